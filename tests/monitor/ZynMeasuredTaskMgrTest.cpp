/*
 * Exercises the manager that owns the list of measured tasks: lookup and creation by name, the
 * single active task, the sums, and the set-up of estimates from files on disk. Time comes from a
 * fake clock that the tests move through gNowMSecs. Options take effect through Init, so a test
 * that changes one calls Init afterwards. The manager and the mode settings are shared state,
 * which is why some tests reset them between rounds.
 */
#include "MeasuringTest.h"
#include "ZynFileTools.h"
#include "ZynMDModes.h"
#include <filesystem>

namespace
{
class TaskManager : public MeasuringTest
{
};

// Measuring is off unless the option says Yes.
class TaskManagerOff : public MeasuringTest
{
protected:
    void SetUp() override
    {
        MeasuringTest::SetUp();
        SetOption("RoxLumenDoMeasureTasks", "No");
        Mgr().Init();
    }
};
} // namespace

TEST_F(TaskManagerOff, IsInertAndSilent)
{
    // The odd start value shows that GetTask leaves the out parameter untouched when measuring is
    // off; a 0 could not be told from a written result.
    int created = 7;
    EXPECT_EQ(Mgr().GetTask("ZynMain", 1, created), nullptr);
    EXPECT_EQ(created, 7);
    EXPECT_EQ(Mgr().GetEstimateInSeconds(), 0);
    EXPECT_EQ(Mgr().GetOrigEstimateInSeconds(), 0);
    EXPECT_EQ(Mgr().GetSubprocTask(1), nullptr);
    EXPECT_EQ(Mgr().GetSubprocRangeMax(1), 0);
    Mgr().SetupMainTask();
    Mgr().Calibrate();
    Mgr().WriteTachometerFile(1);
    Mgr().Dump(0);
    Mgr().CheckUnfinishedTasks(1);
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(std::filesystem::exists(folder.File("tacho.txt")));
    EXPECT_EQ(Mgr().GetCalibrationFactor(), 1.0);
}

TEST_F(TaskManager, GetTaskCreatesOnceAndRestartsOnlyAFinishedTask)
{
    int created = 0;
    ZynMeasuredTask* task = Mgr().GetTask("ZynNXExport::OutOpen", 1, created);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(task->IsStarted());
    gNowMSecs = 300;
    // Asking again for a running task must not restart it. A restart at 300 would lose the
    // interval, and the total below would be 0 instead of 300.
    EXPECT_EQ(Mgr().GetTask("ZynNXExport::OutOpen", 1, created), task);
    EXPECT_EQ(created, 0);
    task->Finish(0);
    EXPECT_EQ(task->GetTotalMSecs(), 300u);
    // After Finish(0) the task is only paused, so the same call starts it again and returns the
    // same object.
    EXPECT_EQ(Mgr().GetTask("ZynNXExport::OutOpen", 1, created), task);
    EXPECT_TRUE(task->IsStarted());
    EXPECT_EQ(SevereWarnings(""), 0);
}

TEST_F(TaskManager, TwoTasksOfOneNameAnswerTheLaterAndRemoveTheEarlier)
{
    auto* first = new ZynMeasuredTask("twin");
    auto* second = new ZynMeasuredTask("twin");
    Mgr().AddTask(first);
    Mgr().AddTask(second);
    // With two equal names the lookup answers the task added last and warns, whereas RemoveTask
    // takes out the one added first.
    EXPECT_EQ(Mgr().FindTask("twin"), second);
    EXPECT_EQ(SevereWarnings("Found two managed tasks with name >twin<"), 1);
    Mgr().RemoveTask("twin");
    ASSERT_EQ(Mgr().GetTasks().size(), 1u);
    EXPECT_EQ(Mgr().GetTasks().front(), second);
}

TEST_F(TaskManager, OneActiveTaskAtATime)
{
    ZynMeasuredTask* a = Task("A");
    ZynMeasuredTask* b = Task("B");
    a->Start();
    // The second start is reported but still wins: B becomes the active task.
    b->Start();
    EXPECT_EQ(SevereWarnings("Trying to activate task >B< while task >A< is already active"), 1);
    EXPECT_EQ(Mgr().GetActiveTask(), b);
    b->Finish(0);
    EXPECT_EQ(Mgr().GetActiveTask(), nullptr);
    // A lost its active place to B, so finishing it now no longer matches the manager's state and
    // is reported.
    a->Finish(0);
    EXPECT_EQ(SevereWarnings("Wrong state in ZynMeasuredTaskMgr::SetTaskActivation"), 1);

    // The main task is not accumulated and never takes part.
    ZynMeasuredTask* main = Task("ZynMain");
    main->SetAccumulated(0);
    a->Start();
    main->Start();
    main->Finish(0);
    EXPECT_EQ(Mgr().GetActiveTask(), a);
}

TEST_F(TaskManager, SumsCountAccumulatedTasksAndApplyTheFactor)
{
    Task("main")->SetAccumulated(0);
    // With no accumulated task the estimates answer 1 rather than 0, while the measured total is
    // 0.
    EXPECT_EQ(Mgr().GetEstimateInSeconds(), 1);
    EXPECT_EQ(Mgr().GetOrigEstimateInSeconds(), 1);
    EXPECT_EQ(Mgr().GetTotalSecs(), 0);
    Task("three")->SetEstimate(3);
    Task("four")->SetEstimate(4);
    // The sum is 3 + 4; the estimate of 1 of the task left out of the accumulation would make it
    // 8.
    EXPECT_EQ(Mgr().GetEstimateInSeconds(), 7);
    EXPECT_EQ(Mgr().GetMainEstimateInSeconds(), 10);
    EXPECT_EQ(Mgr().GetMainRunningMSecs(), 1);
}

TEST_F(TaskManager, UnfinishedCheckWarnsOnlyForStartedTasksNotFinalized)
{
    Task("never");
    // Finish(0) ends the interval without finalizing, which is the one state that the check
    // reports. Finish(1) finalizes, and a task that was not started is passed over.
    Task("paused", 1)->Finish(0);
    Task("done", 1)->Finish(1);
    Mgr().CheckUnfinishedTasks(1);
    const std::vector<std::string> warnings = LogLines("@@ WARNING : ");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Task >paused< has been started, but has not been finalized until the very end");
}

TEST_F(TaskManager, MainTaskSizedByTheFilesBesideATslInput)
{
    folder.Write("in/a.prt", std::string(1000, 'p'));
    folder.Write("in/b.jt", "j");
    folder.Write("in/x.PRT", "ignored: the suffix is compared exactly");
    struct Case
    {
        const char* inFile;
        size_t parameters;
    };
    for (const Case& c : {Case{"in/assembly.tsl", 3}, Case{"in/assembly.TSL", 2}})
    {
        // Each round needs a fresh manager, because the main task of the previous round would
        // otherwise remain. The fake clocks go in before anything in the round reads the time.
        ZynMeasuredTaskMgr::ResetForTests();
        ZynMeasuredTaskMgr::SetClocksForTests(&FakeMSecs, &FakeSeconds);
        const std::string inFile = folder.Write(c.inFile, "tsl");
        SetOption("InFile", inFile);
        Mgr().Init();
        // Clearing here makes sure that the table line looked for below was written by this
        // round's SetupMainTask.
        ClearLog();
        Mgr().SetupMainTask();
        ZynMeasuredTask* main = Mgr().GetMainTask();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetName(), "ZynMain");
        EXPECT_TRUE(main->IsStarted());
        EXPECT_FALSE(main->IsAccumulated());
        EXPECT_EQ(Mgr().GetEstimateStage(), 2);
        // 201 seconds per 100 files: two files (a.prt, b.jt) give 4; the byte sizes round to 0.
        const std::string expected = c.parameters == 3
                                         ? "[FILESIZE : 0 secs][FILECOUNT : 4 secs][FILESIZE : 0 secs]"
                                         : "[FILESIZE : 0 secs][FILECOUNT : 4 secs]";
        EXPECT_EQ(main->GetInfluParamsText(), expected) << c.inFile;
        // The table follows the set-up.
        EXPECT_TRUE(Logged("| ZynMain/OrigEstimate = ")) << c.inFile;
    }
}

TEST_F(TaskManager, WorkingDirPassSetsUpTheTasksOfTheTslMode)
{
    folder.Write("x.PRT", "x");
    folder.Write("y.prt", "y");
    folder.Write("z.jt", "z");
    // The mode is static state shared by the tests, so it is reset before use and again at the
    // end.
    ZynMDModes::ResetForTests();
    ZynMDModes::SetTslMode(ZynMDModes::IMPORT_CREATE);
    Mgr().SetupEstimatesFromWorkingDir();
    EXPECT_EQ(Mgr().GetEstimateStage(), 4);
    ZynMeasuredTask* write = Mgr().FindTask("ZynTSLExport::WriteAllFiles");
    ASSERT_NE(write, nullptr);
    // The file count rounds to 0 seconds here, and the fixed increment of 2 is listed as an entry
    // of its own.
    EXPECT_EQ(write->GetInfluParamsText(), "[FILECOUNT : 0 secs][AbsInc = 2 secs]");
    EXPECT_NE(Mgr().FindTask("ZynNXScannerPDM::GetRootDocuments"), nullptr);
    EXPECT_NE(Mgr().FindTask("ZynNXScannerPDM::CreateAsmStruct"), nullptr);
    EXPECT_TRUE(Logged("Finished setting up the time estimates for tasks depending on the files present in "
                       "the working directory"));

    // For these two modes the pass must create no task at all.
    for (int mode : {0, 5})
    {
        ZynMeasuredTaskMgr::ResetForTests();
        Mgr().Init();
        ZynMDModes::ResetForTests();
        ZynMDModes::SetTslMode(mode);
        Mgr().SetupEstimatesFromWorkingDir();
        EXPECT_TRUE(Mgr().GetTasks().empty()) << mode;
    }
    ZynMDModes::ResetForTests();
}
