/*
 * Offers the engine a task and progress monitor on top of the measured-task manager and the
 * function monitor. Tasks cross this interface as integer handles instead of pointers: starting or
 * finding a task stores its name and returns the position, and finishing turns the position back
 * into a name and looks the task up again. Callers that know the name can use the static methods
 * at the end without a handle. Register has to run before the engine can reach the adapter.
 */
#include "ZynAppMeasuredTasks.h"
#include "ZYNNXSysUtils.h"
#include "ZynEngineServices.h"
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynMonitor.h"
#include <vector>

namespace
{
ZynMeasuredTaskMgr& Manager()
{
    return *ZynMeasuredTaskMgr::GetInstance();
}

void MonitorEnterCallback(const char* file, int line, const char* function)
{
    // Null names from the caller become empty strings before they reach the monitor.
    ZynMonitor::GetInstance()->Enter(file ? file : "", line, function ? function : "");
}

void MonitorExitCallback(const char* file, int line, const char* function)
{
    ZynMonitor::GetInstance()->Exit(file ? file : "", line, function ? function : "");
}

class TaskMonitor final : public ZynEngineServices::TaskMonitor
{
public:
    void Init() override { Manager().Init(); }
    void UpdateTachometerFile() override { Manager().UpdateTachometerFile(); }
    // Prepares the main task and calibrates before the tachometer file is first written, at 1
    // percent.
    void StartMeasuredRun() override
    {
        Manager().SetupMainTask();
        Manager().Calibrate();
        Manager().WriteTachometerFile(1);
    }
    void WriteTachometerFile(int percent) override { Manager().WriteTachometerFile(percent); }
    void SetupEstimatesFromWorkingDir() override { Manager().SetupEstimatesFromWorkingDir(); }
    void SetupEstimatesFromMasterStructure() override { Manager().SetupEstimatesFromMasterStructure(); }
    int StartTask(const std::string& name) override
    {
        int created = 0;
        // GetTask requires the created flag as an output, but the handle is the same for new and
        // existing tasks, so its value is not used.
        return Handle(Manager().GetTask(name, 1, created));
    }
    int StartFileTask(const std::string& file, const std::string& name, double factor) override
    {
        return Handle(Manager().GetTaskWithFileParameter(file, name, 1, factor));
    }
    void FinishTask(int task, int finalize) override
    {
        // Handles count from 1, so handle 3 means mNames[2]. Zero, which stands for no task, and
        // numbers beyond the list are ignored, so the result of a failed lookup can be passed in
        // unchecked.
        if (task < 1 || task > static_cast<int>(mNames.size()))
            return;
        ZynAppMeasuredTasks::FinishTask(mNames[task - 1], finalize);
    }
    void FinalizeTask(const std::string& name) override { Manager().FinalizeTask(name); }
    // The main task is finished first, so that the dump and the check for unfinished tasks see it
    // in its final state.
    void FinishMeasuredRun() override
    {
        Manager().FinishMainTask();
        Manager().Dump(0);
        Manager().CheckUnfinishedTasks(1);
    }
    void HookupFunctionMonitor() override
    {
        // With an inactive monitor the callbacks are not installed.
        if (!ZynMonitor::GetInstance()->IsActive())
            return;
        ZYNNXSysUtils_SetMonitorCallbackEnter(&MonitorEnterCallback);
        ZYNNXSysUtils_SetMonitorCallbackExit(&MonitorExitCallback);
    }
    void EndFunctionMonitor() override
    {
        // The statistics live in the monitor, so they are dumped before it is deleted.
        ZynMonitor::GetInstance()->DumpStatistics();
        ZynMonitor::Delete();
    }
    void SetupForSubprocs(int count, int firstExtra, int secondExtra) override
    {
        Manager().SetupForSubprocs(count, firstExtra, secondExtra);
    }
    void SetEstimateStage(int stage) override { Manager().SetEstimateStage(stage); }
    void DumpTasks(int indentation) override { Manager().Dump(indentation); }
    int GetSubprocRangeMin() override { return Manager().GetSubprocRangeMin(); }
    int GetSubprocRangeMax(int index) override { return Manager().GetSubprocRangeMax(index); }
    int StartExistingTask(const std::string& name) override { return Started(Manager().FindTask(name)); }
    // Unlike StartExistingTask, this only looks the task up and does not start it.
    int FindTask(const std::string& name) override { return Handle(Manager().FindTask(name)); }
    int StartSubprocTask(int index) override { return Started(Manager().GetSubprocTask(index)); }
    int GetNumSubProcs() override { return Manager().GetNumSubProcs(); }
    int GetSubProcsSetUp() override { return Manager().GetSubProcsSetUp(); }

private:
    // Starts the task if there is one and returns its handle; null passes through to Handle and
    // gives 0.
    int Started(ZynMeasuredTask* task)
    {
        if (task)
            task->Start();
        return Handle(task);
    }

    // Handles name their task, so that a task the manager deleted meanwhile is never reached.
    int Handle(ZynMeasuredTask* task)
    {
        if (!task)
            return 0;
        // Each call adds an entry, even for a known task: asking twice for the same task may give
        // 1 and then 2, and both lead to it. Entries are not removed, which keeps earlier handles
        // valid.
        mNames.push_back(task->GetName());
        return static_cast<int>(mNames.size());
    }

    std::vector<std::string> mNames;
};

TaskMonitor gTaskMonitor;
} // namespace

void ZynAppMeasuredTasks::Register()
{
    // The cast registers the object under the engine's task-monitor interface rather than its
    // local class.
    ZynEngineServices::Register(static_cast<ZynEngineServices::TaskMonitor*>(&gTaskMonitor));
}

// No handle is returned; the task is finished later by passing the same name to FinishTask.
void ZynAppMeasuredTasks::StartTask(const std::string& name)
{
    int created = 0;
    Manager().GetTask(name, 1, created);
}

void ZynAppMeasuredTasks::FinishTask(const std::string& name, int finalize)
{
    // A name the manager does not know, for instance of a task already deleted, has no effect.
    if (ZynMeasuredTask* task = Manager().FindTask(name))
        task->Finish(finalize);
}
