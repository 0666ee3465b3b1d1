#pragma once
#include <string>

// Kind of estimate the measured-task manager currently uses (1 to 4); written as a run of '*'.
typedef int ZYN_TASKMEASURE_QTY;

// The progress file: one line "progress||time||***" that another process can watch.
class ZynTachometer
{
public:
    static ZynTachometer& GetInstance();

    int GetEstimatedOverallTime() const { return mEstimatedOverallTime; }
    // 0 is stored as 1.
    void SetEstimatedOverallTime(int seconds) { mEstimatedOverallTime = seconds == 0 ? 1 : seconds; }
    int GetEstimatedOverallProgress() const { return mEstimatedOverallProgress; }
    void SetEstimatedOverallProgress(int percent) { mEstimatedOverallProgress = percent; }
    std::string GetTachometerFile() const { return mTachometerFile; }
    void SetTachometerFile(const std::string& path) { mTachometerFile = path; }

    void WriteTachometerFile(ZYN_TASKMEASURE_QTY quantity);
    void DisassembleTachometerFile(int& progress, int& time, ZYN_TASKMEASURE_QTY& quantity);
    int ReadTachometerFileEstimatedOverallProgress();
    void DisplayTachometerFile(int decreasedProgress);
    static void DisplayTachometerFile(const std::string& path, int decreasedProgress);
    // Polls the file forever; returns at once for an empty path.
    static void TrackTachometerFile(const std::string& path);

    // Forgets the time of the previous display; used only by tests.
    static void ResetLastDisplayTimeForTests();

private:
    ZynTachometer() = default;
    ~ZynTachometer() = default;
    ZynTachometer(const ZynTachometer&) = delete;
    ZynTachometer& operator=(const ZynTachometer&) = delete;

    static void ReadProgressFile(const std::string& path, int& progress, int& time,
                                 ZYN_TASKMEASURE_QTY& quantity);

    int mEstimatedOverallTime = 1;
    int mEstimatedOverallProgress = 0;
    std::string mTachometerFile;
};

std::string AssembleProgressLine(const std::string& progress, const std::string& time,
                                 const std::string& run);
void DisAssembleProgressLine(const std::string& line, int& progress, int& time, std::string& run);
