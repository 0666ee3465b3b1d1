#include "MeasuringTest.h"
#include "TestOptionList.h"
#include "ZynFileTools.h"
#include <filesystem>

namespace
{
// The millisecond counter of a calibration that makes exactly gIterations iterations: the first read is
// the start, the read of the last iteration passes the two seconds.
int gReads = 0;
int gIterations = 0;
uint32_t CountingClock()
{
    return ++gReads >= gIterations ? 2000u : 0u;
}
void NoWork(double&, const std::string&) {}

// The biggest calibration file seen in the working directory, looked at on every clock read.
std::string gFolder;
uintmax_t gBiggest = 0;
uint32_t WatchingClock()
{
    for (const auto& entry : std::filesystem::directory_iterator(gFolder))
        if (entry.path().filename().string().ends_with("CalibrationFile.txt"))
            gBiggest = std::max<uintmax_t>(gBiggest, entry.file_size());
    return CountingClock();
}

class Calibration : public MeasuringTest
{
protected:
    void Calibrate(int loopCount, bool realWork = false)
    {
        gReads = 0;
        // The loop count starts at 1 and grows once per iteration: the start and loopCount - 1 reads.
        gIterations = loopCount;
        ZynMeasuredTaskMgr::SetClocksForTests(realWork ? &WatchingClock : &CountingClock, &FakeSeconds);
        ZynMeasuredTaskMgr::SetCalibrationStepForTests(realWork ? nullptr : &NoWork);
        ClearLog();
        Mgr().Calibrate();
    }
    bool CalibrationFileLeft() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().ends_with("CalibrationFile.txt"))
                return true;
        return false;
    }
};
} // namespace

TEST_F(Calibration, FactorAndItsReportForEveryLoopCount)
{
    struct Case
    {
        int loopCount;
        const char* factor;
        bool suspicious;
    };
    const Case cases[] = {
        {400, "1.0000000", false}, {4000, "0.1000000", false}, {4001, "0.0999750", true},
        {40, "10.0000000", false}, {39, "10.2564103", true},   {800, "0.5000000", false},
    };
    for (const Case& c : cases)
    {
        const int statusBefore = gRoxLumen.GetRunStatus();
        Calibrate(c.loopCount);
        // A suspicious count leaves the estimates uncalibrated.
        EXPECT_EQ(Mgr().GetCalibrationFactor(), c.suspicious ? 1.0 : 400.0 / c.loopCount) << c.loopCount;
        const std::string counted = " (ct = " + std::to_string(c.loopCount) + ")";
        EXPECT_EQ(LogLines("@@ INFO    : [MEASURED TASK] Start    to calibrate the task measurement manager")
                      .size(),
                  1u);
        const std::vector<std::string> info = LogLines("@@ INFO    : [MEASURED TASK] Calibration factor = ");
        const std::vector<std::string> warning =
            LogLines("@@ WARNING.: [MEASURED TASK] Suspicious calibration factor = ");
        if (c.suspicious)
        {
            EXPECT_TRUE(info.empty()) << c.loopCount;
            ASSERT_EQ(warning.size(), 1u) << c.loopCount;
            EXPECT_EQ(warning[0], c.factor + counted + ", progress bar may show unrealistic measures");
        }
        else
        {
            EXPECT_TRUE(warning.empty()) << c.loopCount;
            ASSERT_EQ(info.size(), 1u) << c.loopCount;
            EXPECT_EQ(info[0], c.factor + counted);
        }
        // The report does not touch the run's status.
        EXPECT_EQ(gRoxLumen.GetRunStatus(), statusBefore) << c.loopCount;
        // Away from the build tree there is no homeplace test.
        EXPECT_FALSE(Logged("in my homeplace"));
    }
}

TEST_F(Calibration, FileIsEmptiedAtItsLineLimitAndRemovedAtTheEnd)
{
    gFolder = folder.Path();
    gBiggest = 0;
    Calibrate(2 * ZynMeasuredTaskMgr::kCalibrationFileLines + 10, true);
    // One line: the work value with seven decimals and 3331 blanks.
    const uintmax_t lineBytes = 3331 + std::string("4783153826.3915854").size() + 1;
    EXPECT_GT(gBiggest, (ZynMeasuredTaskMgr::kCalibrationFileLines - 2) * 3332u);
    EXPECT_LE(gBiggest, ZynMeasuredTaskMgr::kCalibrationFileLines * lineBytes);
    EXPECT_FALSE(CalibrationFileLeft());
    EXPECT_EQ(Mgr().GetCalibrationFactor(), 1.0);
}

TEST_F(Calibration, FactorScalesTheSumsUnlessSwitchedOff)
{
    Calibrate(800);
    Task("three")->SetEstimate(3);
    Task("four")->SetEstimate(4);
    EXPECT_EQ(Mgr().GetEstimateInSeconds(), 3);
    EXPECT_EQ(Mgr().GetOrigEstimateInSeconds(), 3);

    SetTestSwitches("DontCalibrateTasks");
    Mgr().Init();
    Calibrate(800);
    // Still measured, but not applied.
    EXPECT_EQ(Mgr().GetCalibrationFactor(), 0.5);
    EXPECT_EQ(Mgr().GetEstimateInSeconds(), 7);
}
