#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynRoxLumen.h"
#include "ZynTachometer.h"
#include <cstdint>

// The clocks the measured tasks read in these tests: they move only when a test moves them.
inline uint32_t gNowMSecs = 0;
inline int64_t gNowSeconds = 1000000;

inline uint32_t FakeMSecs()
{
    return gNowMSecs;
}

inline int64_t FakeSeconds()
{
    return gNowSeconds;
}

// Measuring on, a fresh manager on fake clocks, the working directory and the progress file in a
// folder of the test.
class MeasuringTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynMeasuredTaskMgr::ResetForTests();
        gNowMSecs = 0;
        gNowSeconds = 1000000;
        ZynMeasuredTaskMgr::SetClocksForTests(&FakeMSecs, &FakeSeconds);
        SetOption("RoxLumenDoMeasureTasks", "Yes");
        SetOption("RoxLumenWriteTachometerFile", folder.File("tacho.txt"));
        SetOption("RoxLumenSubProcLevel", "0");
        gRoxLumen.SetWorkingDir(folder.Path());
        ZynTachometer::GetInstance().SetEstimatedOverallProgress(0);
        ZynTachometer::GetInstance().SetEstimatedOverallTime(1);
        Mgr().Init();
    }
    void TearDown() override
    {
        ZynMeasuredTaskMgr::ResetForTests();
        gRoxLumen.SetWorkingDir("");
        LogCaptureTest::TearDown();
    }
    static ZynMeasuredTaskMgr& Mgr() { return *ZynMeasuredTaskMgr::GetInstance(); }
    // A task of the manager, created when new.
    static ZynMeasuredTask* Task(const std::string& name, int start = 0)
    {
        int created = 0;
        return Mgr().GetTask(name, start, created);
    }
    // The number of "WARNING!" lines of the log that hold the text.
    int SevereWarnings(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : LogLines("@@ WARNING!: "))
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    TempFolder folder{"morlex_monitor_"};
};
