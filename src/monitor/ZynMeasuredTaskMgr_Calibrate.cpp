#include "ZynFileTools.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpFile.h"
#include <memory>

namespace
{
const std::string kPrefix = "[MEASURED TASK] ";
// 400 iterations in 2000 milliseconds give factor 1.0.
constexpr double kReferenceCount = 400.0;
constexpr uint32_t kCalibrationMSecs = 2000;
} // namespace

ZynMeasuredTaskMgr::CalibrationStep ZynMeasuredTaskMgr::smCalibrationStep =
    &ZynMeasuredTaskMgr::DefaultCalibrationStep;

void ZynMeasuredTaskMgr::SetCalibrationStepForTests(CalibrationStep step)
{
    smCalibrationStep = step ? step : &DefaultCalibrationStep;
}

// The work mix the reference count belongs to: two floating-point operations, a buffer of 3333 bytes
// filled with a text of 3331 blanks, and one appended line.
void ZynMeasuredTaskMgr::DefaultCalibrationStep(double& work, const std::string& file)
{
    work = work / 2.12542;
    work = work * 2.03296;
    auto buffer = std::make_unique<char[]>(3333);
    const std::string blanks = ZynStringTools::FillUp("", 3331);
    blanks.copy(buffer.get(), blanks.size());
    buffer[blanks.size()] = '\0';
    ZynFileTools::ZynAppendLine(file, std::string(ZynSystemTools::Ftoa(work)) + buffer.get());
}

void ZynMeasuredTaskMgr::Calibrate()
{
    if (!mDoMeasureTasks)
        return;
    gRoxLumen.InfoMessage(kPrefix + "Start    to calibrate the task measurement manager", "");
    const ZynTmpFile file("CalibrationFile.txt", 0);
    double work = 10000000000.0;
    const uint32_t start = ClockMSecs();
    uint32_t elapsed = 0;
    int count = 1;
    int linesInFile = 0;
    while (elapsed < kCalibrationMSecs)
    {
        elapsed = ClockMSecs() - start;
        smCalibrationStep(work, file.GetPath());
        // A fast machine makes far more iterations than the reference: the file is emptied so that it
        // never fills the working directory; the work per iteration stays the same.
        if (++linesInFile >= kCalibrationFileLines)
        {
            ZynFileTools::RemoveFile(file.GetPath());
            linesInFile = 0;
        }
        ++count;
    }
    mCalibrationFactor = kReferenceCount / count;
    const std::string factor = ZynSystemTools::Ftoa(mCalibrationFactor);
    const std::string counted = std::to_string(count);
    // The build-tree test only reports. A count far from the reference is no measure of this machine (a
    // fast machine makes hundreds of times the reference count): scaled by it, the estimates shrink to
    // nothing and the progress stays at 99 % all run, so they are used uncalibrated.
    if (ZynRoadServices::Get().IsAtHome() && (count < 200 || count > 800))
        gRoxLumen.Message(kPrefix + "Suspicious calibration factor = " + factor + " (ct = " + counted +
                              ") in my homeplace",
                          "", ZynRoxLumen::MSG_MINOR_WARNING);
    if (count < 40 || count > 4000)
    {
        gRoxLumen.Message(kPrefix + "Suspicious calibration factor = " + factor + " (ct = " + counted +
                              "), progress bar may show unrealistic measures",
                          "", ZynRoxLumen::MSG_MINOR_WARNING);
        mCalibrationFactor = 1.0;
    }
    else
        gRoxLumen.InfoMessage(kPrefix + "Calibration factor = " + factor + " (ct = " + counted + ")", "");
}
