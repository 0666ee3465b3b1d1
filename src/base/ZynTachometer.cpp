#include "ZynTachometer.h"

ZynTachometer& ZynTachometer::GetInstance()
{
    static ZynTachometer* instance = new ZynTachometer();
    return *instance;
}

void ZynTachometer::WriteTachometerFile(ZYN_TASKMEASURE_QTY) {}
void ZynTachometer::DisassembleTachometerFile(int& progress, int& time, ZYN_TASKMEASURE_QTY& quantity)
{
    progress = 0;
    time = 100;
    quantity = 1;
}
int ZynTachometer::ReadTachometerFileEstimatedOverallProgress()
{
    return 0;
}
void ZynTachometer::DisplayTachometerFile(int) {}
void ZynTachometer::DisplayTachometerFile(const std::string&, int) {}
void ZynTachometer::TrackTachometerFile(const std::string&) {}
void ZynTachometer::ResetLastDisplayTimeForTests() {}
void ZynTachometer::ReadProgressFile(const std::string&, int&, int&, ZYN_TASKMEASURE_QTY&) {}
std::string AssembleProgressLine(const std::string& progress, const std::string& time, const std::string& run)
{
    return progress + "||" + time + "||" + run;
}
void DisAssembleProgressLine(const std::string&, int& progress, int& time, std::string&)
{
    progress = 0;
    time = 0;
}
