/*
 * Checks the progress line that ZynMeasuredTaskMgr writes to the tachometer file: percentage,
 * estimated seconds and one asterisk per estimate stage. A figure is either passed in or, with -1,
 * computed from the running time and the estimate of the main task. The fake clocks move only when
 * a test sets them, so each percentage can be worked out by hand. The file is shared between a
 * main process and its child runs, and the sub-process level decides who may write what. The last
 * figure and the time of the last refresh persist between calls, so the table tests reset them for
 * each row.
 */
#include "MeasuringTest.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include <fstream>

namespace
{
// A main task estimated at the given seconds, started at millisecond 0.
class Progress : public MeasuringTest
{
protected:
    void SetUp() override
    {
        MeasuringTest::SetUp();
        SetOption("InFile", folder.Write("in/assembly.tsl", "x"));
        Mgr().SetupMainTask();
        // Setting up the main task may log messages of its own; they are dropped so that a test
        // sees only what it causes.
        ClearLog();
    }
    void MainEstimate(int seconds) { Mgr().GetMainTask()->SetEstimate(seconds); }
    std::string File() const { return ReadWholeFile(folder.File("tacho.txt")); }
    void WriteFile(const std::string& line) const
    {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before the manager reads it.
        std::ofstream(folder.File("tacho.txt"), std::ios::trunc) << line << "\n";
    }
};
} // namespace

TEST_F(Progress, ComputedFigureFromTheMainTask)
{
    struct Case
    {
        int stage;
        int mainEstimate;
        uint32_t runningMSecs;
        const char* line;
    };
    // The first row is 30000 x 100 / 60000 = 50. In the second, 70000 ms exceed the 60000
    // estimated, so 70001 is used: 7000000 / 70001 gives 99, and the estimate shows as 70 s.
    const Case cases[] = {
        {2, 50, 30000, "50||60||**\n"}, // E = (50 + 10) s
        {2, 50, 70000, "99||70||**\n"}, // E below M: M + 1, the figure stays below 100
        {3, 50, 0, "0||60||***\n"},     // not started yet
        {2, 50, 59999, "99||60||**\n"}, // truncating
    };
    for (const Case& c : cases)
    {
        // Without the reset the third row could not show 0, because a written figure does not fall
        // below the 99 of the row before.
        ZynMeasuredTaskMgr::ResetProgressForTests();
        Mgr().SetEstimateStage(c.stage);
        MainEstimate(c.mainEstimate);
        gNowMSecs = c.runningMSecs;
        Mgr().WriteTachometerFile(-1);
        EXPECT_EQ(File(), c.line) << c.runningMSecs;
    }
}

TEST_F(Progress, LongRunsComputeInSixtyFourBits)
{
    // M x 100 passes 2^31 after six hours.
    MainEstimate(100000);
    gNowMSecs = 50000000;
    Mgr().WriteTachometerFile(-1);
    // The estimate is 100000 + 10 s, so 50000000 x 100 / 100010000 = 49.99, cut off to 49.
    EXPECT_EQ(File(), "49||100010||**\n");
}

TEST_F(Progress, WrittenFigureNeverGoesDown)
{
    MainEstimate(50);
    gNowMSecs = 70000;
    Mgr().WriteTachometerFile(-1);
    EXPECT_EQ(File(), "99||70||**\n");
    // A passed figure is held to the same rule as a computed one: 98 gives way to 99, while 100 is
    // accepted because it was passed in.
    Mgr().WriteTachometerFile(98);
    EXPECT_EQ(File(), "99||70||**\n");
    Mgr().WriteTachometerFile(100);
    EXPECT_EQ(File(), "100||70||**\n");
}

// The program's monitor as far as a message reaches it: every message asks for a refresh.
class RefreshingMonitor : public ZynEngineServices::TaskMonitor
{
public:
    void Init() override {}
    // This calls back into the manager while its write is still logging, which is the nesting the
    // test below is about; the other overrides do nothing or return a fixed number.
    void UpdateTachometerFile() override { ZynMeasuredTaskMgr::GetInstance()->UpdateTachometerFile(); }
    void StartMeasuredRun() override {}
    void WriteTachometerFile(int) override {}
    void SetupEstimatesFromWorkingDir() override {}
    void SetupEstimatesFromMasterStructure() override {}
    int StartTask(const std::string&) override { return 0; }
    int StartFileTask(const std::string&, const std::string&, double) override { return 0; }
    void FinishTask(int, int) override {}
    void FinalizeTask(const std::string&) override {}
    void FinishMeasuredRun() override {}
    void HookupFunctionMonitor() override {}
    void EndFunctionMonitor() override {}
    void SetupForSubprocs(int, int, int) override {}
    void SetEstimateStage(int) override {}
    void DumpTasks(int) override {}
    int GetSubprocRangeMin() override { return 0; }
    int GetSubprocRangeMax(int) override { return 100; }
};

TEST_F(Progress, RefreshAskedForByTheMessagesOfAWriteWaitsForIt)
{
    RefreshingMonitor monitor;
    ZynEngineServices::Register(&monitor);
    // The detailed messages of a write; the last refresh is long past.
    SetOption("RoxLumenGenericTestSwitch", "ZynMeasuredTaskMgr");
    Mgr().Init();
    Mgr().SetupMainTask();
    MainEstimate(50);
    gNowMSecs = 70000; // a refresh of its own would show 99
    gNowSeconds += 5;
    ClearLog();
    Mgr().WriteTachometerFile(98);
    // The monitor lives on the stack of this test, so it is taken out before it goes out of scope.
    ZynEngineServices::Register(static_cast<ZynEngineServices::TaskMonitor*>(nullptr));
    SetOption("RoxLumenGenericTestSwitch", "");

    std::vector<std::string> shown;
    for (const std::string& line : LogLines("@@ INFO    : "))
        if (line.find("% Remaining:") != std::string::npos)
            shown.push_back(line.substr(0, line.find('%')));
    std::cerr << Log();
    EXPECT_EQ(shown, std::vector<std::string>{" 98"});
    EXPECT_EQ(File(), "98||70||**\n");
}

TEST_F(Progress, MainProcessTakesUpWhatAChildWrote)
{
    MainEstimate(50);
    gNowMSecs = 1000;
    Mgr().WriteTachometerFile(1);
    WriteFile("60||1000||**");
    gNowMSecs = 27000; // 45 %
    Mgr().WriteTachometerFile(-1);
    // The child's 60 beats the computed 27000 x 100 / 60000 = 45, but the child's 1000 s are
    // replaced by the main task's own 60.
    EXPECT_EQ(File(), "60||60||**\n");
}

TEST_F(Progress, ChildRunWritesIntoItsRangeOfTheParentsFile)
{
    struct Case
    {
        int rangeMin;
        int rangeMax;
        int progress;
        const char* line;
    };
    // The child's progress is scaled into its range: 20 + 50 x (60 - 20) / 100 = 40. A result of
    // 100 is held at 99, and the seconds and asterisks of the parent are kept.
    const Case cases[] = {
        {20, 60, 50, "40||777||****\n"},
        {20, 60, 100, "60||777||****\n"},
        {0, 100, 100, "99||777||****\n"},
        {0, 100, 0, "0||777||****\n"},
    };
    SetOption("RoxLumenSubProcLevel", "1");
    for (const Case& c : cases)
    {
        ZynMeasuredTaskMgr::ResetProgressForTests();
        SetOption("RoxLumenSubProcMTRangeMin", std::to_string(c.rangeMin));
        SetOption("RoxLumenSubProcMTRangeMax", std::to_string(c.rangeMax));
        // Each row starts from the parent's 5; the last one still writes 0, so the figure found in
        // the file is no lower limit for a child.
        WriteFile("5||777||****");
        Mgr().WriteTachometerFile(c.progress);
        EXPECT_EQ(File(), c.line) << c.rangeMin << "-" << c.rangeMax << " " << c.progress;
    }
    // Without a parent's file of a mark above 1 the child writes nothing.
    WriteFile("5||777||*");
    Mgr().WriteTachometerFile(50);
    EXPECT_EQ(File(), "5||777||*\n");
}

TEST_F(Progress, DeeperChildRunsWriteNothing)
{
    SetOption("RoxLumenSubProcLevel", "2");
    Mgr().WriteTachometerFile(50);
    Mgr().WriteTachometerFile(-1);
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("tacho.txt")) != 0);
}

TEST_F(Progress, RefreshIsLimitedByTheDeltaAndOffWhileTracking)
{
    struct Case
    {
        const char* delta;
        const char* track;
        std::vector<int> secondsAfterStart; // the moments of the refresh calls
        std::vector<bool> written;
    };
    // With delta 1 more than one second must have passed since the last write: second 1 is too
    // early, 2 is written, 3 is again only one second later, 5 is written. Delta 0 or a tracked
    // file switches the refresh off.
    const Case cases[] = {
        {"1", "", {0, 1, 2, 3, 5}, {true, false, true, false, true}},
        {"0", "", {0, 10}, {false, false}},
        {"1", "other.txt", {0, 10}, {false, false}},
    };
    for (const Case& c : cases)
    {
        ZynMeasuredTaskMgr::ResetProgressForTests();
        SetOption("RoxLumenWriteTachometerDelta", c.delta);
        SetOption("RoxLumenTrackTachometerFile", c.track);
        for (size_t i = 0; i < c.secondsAfterStart.size(); ++i)
        {
            // The file is removed before each call, so its presence afterwards proves that this
            // very call wrote it.
            std::remove(folder.File("tacho.txt").c_str());
            gNowSeconds = 1000000 + c.secondsAfterStart[i];
            Mgr().UpdateTachometerFile();
            EXPECT_EQ(ZynFileTools::Exists(folder.File("tacho.txt")) != 0, c.written[i])
                << c.delta << " " << c.track << " call " << i;
        }
    }
}
