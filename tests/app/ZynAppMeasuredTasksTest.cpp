/*
 * Checks that the program's measured tasks can be started and finished through the TSL import and
 * export services, through the engine's services and by name. The fixture replaces the clock,
 * registers the tasks, turns measuring on by option and then initialises the engine. The tests
 * look the tasks up in the shared task manager to see what a call did. As that manager and the
 * engine's state outlive a test, they are reset around it.
 */
#include "ZynAppMeasuredTasks.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynEngineServices.h"
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynRoxLumen.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLImportServices.h"
#include "ZynTachometer.h"

namespace
{
// Half a second per read: the calibration ends after a few iterations.
uint32_t gNow = 0;
// Moves on by 500 with each call, so time passes without waiting. The counter is not set back
// between tests, so a test can rely on differences but not on absolute times.
uint32_t FastClock()
{
    return gNow += 500;
}

// The program's task monitor registered with the engine, measuring on, the files in a folder of the test.
class AppMeasuredTasks : public LogCaptureTest
{
protected:
    // The order matters: the reset comes before the clock is set, and InitMeasuredTasks comes
    // last, once the registration, the options and the input file are in place.
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynMeasuredTaskMgr::ResetForTests();
        ZynMeasuredTaskMgr::SetClocksForTests(&FastClock, nullptr);
        ZynAppMeasuredTasks::Register();
        SetOption("RoxLumenDoMeasureTasks", "Yes");
        SetOption("RoxLumenWriteTachometerFile", folder.File("tacho.txt"));
        SetOption("InFile", folder.Write("assembly.tsl", "x"));
        gRoxLumen.SetWorkingDir(folder.Path());
        ZynEngineServices::InitMeasuredTasks();
    }
    // Clears the working directory because it is global, while the folder it names belongs to this
    // test.
    void TearDown() override
    {
        ZynEngineServices::ResetForTests();
        ZynMeasuredTaskMgr::ResetForTests();
        gRoxLumen.SetWorkingDir("");
        LogCaptureTest::TearDown();
    }
    static ZynMeasuredTaskMgr& Mgr() { return *ZynMeasuredTaskMgr::GetInstance(); }
    TempFolder folder{"morlex_app_tasks_"};
};
} // namespace

TEST_F(AppMeasuredTasks, TslExchangeTasksRunThroughTheEngine)
{
    // Started with a file, this task gets a FILESIZE parameter. The input is one byte long, so its
    // share comes out as 0 secs.
    const int read = ZynTSLImportServices::Get().StartFileTask(folder.File("assembly.tsl"),
                                                               "ZynTSLImport::ReadFile", 1500);
    ASSERT_NE(read, 0);
    ZynMeasuredTask* task = Mgr().FindTask("ZynTSLImport::ReadFile");
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->IsStarted());
    EXPECT_EQ(task->GetInfluParamsText(), "[FILESIZE : 0 secs]");
    ZynTSLImportServices::Get().FinishTask(read);
    EXPECT_TRUE(task->IsFinalized());

    const int write = ZynTSLExportServices::Get().StartTask("ZynTSLExport::WriteAllFiles");
    EXPECT_NE(write, read);
    ZynTSLExportServices::Get().FinishTask(write);
    EXPECT_TRUE(Mgr().FindTask("ZynTSLExport::WriteAllFiles")->IsFinalized());
}

TEST_F(AppMeasuredTasks, HandleOfADeletedTaskReachesNothing)
{
    ZynEngineServices::StartMeasuredRun();
    ASSERT_NE(Mgr().GetMainTask(), nullptr);
    const int step = ZynEngineServices::StartTask("ZynNXExport::OutOpen");
    // The task is finished once while it exists. The same handle is used again below, after the
    // task is gone.
    ZynEngineServices::FinishTask(step, 0);
    // The child runs' tasks replace the step tasks.
    ZynEngineServices::SetupForSubprocs(2, 0, 0);
    EXPECT_EQ(Mgr().FindTask("ZynNXExport::OutOpen"), nullptr);
    // Tries three handles without a task: the one of the deleted step, zero, and 99, which was not
    // handed out here. None of them may crash or disturb the progress read next.
    ZynEngineServices::FinishTask(step, 1);
    ZynEngineServices::FinishTask(0, 1);
    ZynEngineServices::FinishTask(99, 1);
    // The child runs' range begins at the progress reached so far, so the overall display does not
    // jump back.
    EXPECT_EQ(ZynEngineServices::GetSubprocRangeMin(),
              ZynTachometer::GetInstance().GetEstimatedOverallProgress());
    EXPECT_GT(ZynEngineServices::GetSubprocRangeMax(1), ZynEngineServices::GetSubprocRangeMin());
    ZynEngineServices::FinishMeasuredRun();
    EXPECT_TRUE(Mgr().GetMainTask()->IsFinalized());
    EXPECT_TRUE(Logged("| ZynSubproc_2 "));
}

TEST_F(AppMeasuredTasks, NXExportStepsStartAndFinishTheirTasksByName)
{
    ZynAppMeasuredTasks::StartTask("ZynNXExport::WriteAllFiles");
    ZynMeasuredTask* task = Mgr().FindTask("ZynNXExport::WriteAllFiles");
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->IsStarted());
    ZynAppMeasuredTasks::FinishTask("ZynNXExport::WriteAllFiles", 1);
    EXPECT_TRUE(task->IsFinalized());
    // A step whose task was never made finishes nothing.
    ZynAppMeasuredTasks::FinishTask("ZynNXExport::Unknown", 1);
    // Looking up the name shows that finishing an unknown step does not create its task on the
    // way.
    EXPECT_EQ(Mgr().FindTask("ZynNXExport::Unknown"), nullptr);
}
