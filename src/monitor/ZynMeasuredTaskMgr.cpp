/*
 * Holds the measured tasks of the run, tracks the active one and adds their estimates and times
 * into figures for the whole run. Once Init has switched measuring on, GetTask finds or creates a
 * task, and accumulated tasks report back through SetTaskActivation when they start or finish. The
 * sums over the accumulated tasks are scaled by the same calibration factor, so estimate and
 * elapsed time stay comparable.
 */
#include "ZynMeasuredTaskMgr.h"
#include "ZynInfluencingParameter.h"
#include "ZynMeasuredTask.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <ctime>

namespace
{
const std::string kPrefix = "[MEASURED TASK] ";

uint32_t SystemMSecs()
{
    return static_cast<uint32_t>(ZynSystemTools::TimeGetTime());
}

int64_t SystemSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

ZynMeasuredTaskMgr*& Instance()
{
    static ZynMeasuredTaskMgr* instance = nullptr;
    return instance;
}
} // namespace

ZynMeasuredTaskMgr::MilliClock ZynMeasuredTaskMgr::smMilliClock = &SystemMSecs;
ZynMeasuredTaskMgr::SecondClock ZynMeasuredTaskMgr::smSecondClock = &SystemSeconds;

ZynMeasuredTaskMgr* ZynMeasuredTaskMgr::GetInstance()
{
    ZynMeasuredTaskMgr*& instance = Instance();
    if (!instance)
        instance = new ZynMeasuredTaskMgr();
    return instance;
}

ZynMeasuredTaskMgr::~ZynMeasuredTaskMgr()
{
    // Listed tasks are owned, so each must come from new and be listed once; removed tasks and
    // parameters are freed by their unique_ptr members.
    for (ZynMeasuredTask* task : mTasks)
        delete task;
}

void ZynMeasuredTaskMgr::SetClocksForTests(MilliClock milli, SecondClock seconds)
{
    smMilliClock = milli ? milli : &SystemMSecs;
    smSecondClock = seconds ? seconds : &SystemSeconds;
}

void ZynMeasuredTaskMgr::ResetForTests()
{
    delete Instance();
    Instance() = nullptr;
    ResetProgressForTests();
    // The clocks and the calibration step are static and outlive the manager, so they are put back
    // separately.
    SetClocksForTests(nullptr, nullptr);
    SetCalibrationStepForTests(nullptr);
}

void ZynMeasuredTaskMgr::Info(const std::string& text) const
{
    gRoxLumen.InfoMessage(kPrefix + text, "");
}

void ZynMeasuredTaskMgr::Init()
{
    mDebugLevel = 0;
    mDoMeasureTasks = ZynOptionList::Bool("RoxLumenDoMeasureTasks") ? 1 : 0;
    mCalibrationFactor = 1.0;
    mDoCalibrate = ZynSystemTools::TestSwitchIsSetTo("DontCalibrateTasks") ? 0 : 1;
    mActiveTask = nullptr;
    mMainTask = nullptr;
    mTachometerFile = ZynOptionList::Text("RoxLumenWriteTachometerFile");
    ZynTachometer::GetInstance().SetTachometerFile(mTachometerFile);
    mEstimateStage = 1;
    mNumSubProcs = 0;
    mSubProcsSetUp = 0;
    if (ZynSystemTools::TestSwitchIsSetTo("ZynMeasuredTaskMgr") ||
        ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG"))
        mDebugLevel = 1;
    if (ZynSystemTools::TestSwitchIsSetTo("ZynMeasuredTaskMgr2"))
        mDebugLevel = 2;
}

// With measuring off the result is null and created keeps its old value, so callers must be ready
// for both.
ZynMeasuredTask* ZynMeasuredTaskMgr::GetTask(const std::string& name, int start, int& created)
{
    if (!mDoMeasureTasks)
        return nullptr;
    created = 0;
    ZynMeasuredTask* task = FindTask(name);
    if (!task)
    {
        created = 1;
        task = new ZynMeasuredTask(name, start);
        AddTask(task);
    }
    // A new task was already started by its constructor and is skipped here; a finished one starts
    // again and goes on adding to its total.
    if (start && !task->IsStarted())
        task->Start();
    return task;
}

ZynMeasuredTask* ZynMeasuredTaskMgr::FindTask(const std::string& name)
{
    if (!mDoMeasureTasks)
        return nullptr;
    ZynMeasuredTask* found = nullptr;
    for (ZynMeasuredTask* task : mTasks)
    {
        if (task->GetName() != name)
            continue;
        if (found)
            gRoxLumen.SevereWarning("Found two managed tasks with name >" + name + "<");
        // The search runs on to the end to report duplicates, and the last match is returned.
        found = task;
    }
    return found;
}

// Takes ownership while measuring is on; otherwise the task is not stored and stays with the
// caller.
void ZynMeasuredTaskMgr::AddTask(ZynMeasuredTask* task)
{
    if (mDoMeasureTasks && task)
        mTasks.push_back(task);
}

void ZynMeasuredTaskMgr::RemoveTask(const std::string& name)
{
    if (!mDoMeasureTasks)
        return;
    for (auto it = mTasks.begin(); it != mTasks.end(); ++it)
        if ((*it)->GetName() == name)
        {
            // The caller keeps the task object; pointers to it stay valid.
            if (mMainTask == *it)
                mMainTask = nullptr;
            // Ownership moves to mRemovedTasks before the entry goes. mActiveTask is not touched,
            // so a removed task that is still running can deactivate itself in Finish.
            mRemovedTasks.emplace_back(*it);
            mTasks.erase(it);
            return;
        }
}

void ZynMeasuredTaskMgr::FinalizeTask(const std::string& name)
{
    if (ZynMeasuredTask* task = FindTask(name))
        task->Finalize();
}

// There is one slot, not a stack, and a conflict only warns. If A starts and then B, B takes the
// slot; B's finish empties it, and A's finish then warns because no task is active.
void ZynMeasuredTaskMgr::SetTaskActivation(ZynMeasuredTask* task, int activate)
{
    if (!mDoMeasureTasks)
        return;
    if (activate)
    {
        if (task && mActiveTask)
            gRoxLumen.SevereWarning("Trying to activate task >" + task->GetName() + "< while task >" +
                                    mActiveTask->GetName() + "< is already active");
        mActiveTask = task;
        return;
    }
    if (!task || !mActiveTask)
        gRoxLumen.SevereWarning("Wrong state in " + std::string("ZynMeasuredTaskMgr::SetTaskActivation"));
    else if (task->GetName() != mActiveTask->GetName())
        gRoxLumen.SevereWarning("Trying to deactivate task >" + task->GetName() + "< while task >" +
                                mActiveTask->GetName() + "< is active");
    mActiveTask = nullptr;
}

// The cast cuts off fractions: a sum of 25 with factor 0.5 gives 12.
int ZynMeasuredTaskMgr::Calibrated(long long sum) const
{
    return mDoCalibrate ? static_cast<int>(static_cast<double>(sum) * mCalibrationFactor)
                        : static_cast<int>(sum);
}

// A finalized task counts with its measured time, so the figure moves from forecast to fact as
// tasks are finalized.
int ZynMeasuredTaskMgr::GetEstimateInSeconds()
{
    if (!mDoMeasureTasks)
        return 0;
    long long sum = 0;
    for (ZynMeasuredTask* task : mTasks)
    {
        if (!task->IsAccumulated())
            continue;
        sum += task->GetEstimate();
        if (mDebugLevel >= 1)
            Info(std::string("ZynMeasuredTaskMgr::GetEstimateInSeconds") + " - accumulate " +
                 ZynStringTools::FillUp(std::to_string(task->GetEstimate()), 3, true) + " secs for task " +
                 task->GetName() + (task->IsFinalized() ? " [FINALIZED]" : ""));
    }
    int result = static_cast<int>(sum);
    if (mDoCalibrate)
    {
        result = Calibrated(sum);
        if (mDebugLevel >= 1)
            Info(std::string("ZynMeasuredTaskMgr::GetEstimateInSeconds") +
                 " - calibrate the accumulation with factor " + ZynSystemTools::Ftoa(mCalibrationFactor) +
                 " , result = " + std::to_string(result));
    }
    // An empty list or a sum cut down to 0 yields 1, which keeps 0 for the case that measuring is
    // off.
    return result == 0 ? 1 : result;
}

int ZynMeasuredTaskMgr::GetOrigEstimateInSeconds()
{
    if (!mDoMeasureTasks)
        return 0;
    long long sum = 0;
    for (ZynMeasuredTask* task : mTasks)
        if (task->IsAccumulated())
            sum += task->GetOrigEstimate();
    const int result = Calibrated(sum);
    return result == 0 ? 1 : result;
}

// Each task is cut to whole seconds before adding: two tasks of 1600 ms give 2 here, while
// GetTotalMSecs gives 3200, both at factor 1.0.
int ZynMeasuredTaskMgr::GetTotalSecs()
{
    if (!mDoMeasureTasks)
        return 0;
    long long sum = 0;
    for (ZynMeasuredTask* task : mTasks)
        if (task->IsAccumulated() && task->WasStarted())
            sum += task->GetTotalSecs();
    return Calibrated(sum);
}

unsigned ZynMeasuredTaskMgr::GetTotalMSecs()
{
    if (!mDoMeasureTasks)
        return 0;
    unsigned long long sum = 0;
    for (ZynMeasuredTask* task : mTasks)
        if (task->IsAccumulated() && task->WasStarted())
            sum += task->GetTotalMSecs();
    return mDoCalibrate ? static_cast<unsigned>(static_cast<double>(sum) * mCalibrationFactor)
                        : static_cast<unsigned>(sum);
}

// Ten seconds are added to the main task's estimate, so 50 gives 60; without a main task 10
// remain. No calibration is applied.
int ZynMeasuredTaskMgr::GetMainEstimateInSeconds()
{
    return mMainTask ? mMainTask->GetEstimate() + 10 : 10;
}

int ZynMeasuredTaskMgr::GetMainRunningMSecs()
{
    // This is the current or last interval, not the total over restarts; without a main task the
    // result is 1, not 0.
    return mMainTask ? static_cast<int>(mMainTask->GetElapsedMSecs()) : 1;
}

void ZynMeasuredTaskMgr::FinishMainTask()
{
    if (mMainTask)
        mMainTask->Finish(1);
}

void ZynMeasuredTaskMgr::CheckUnfinishedTasks(int flag)
{
    if (!mDoMeasureTasks)
        return;
    // A task that was finished but not finalized is reported too; with flag 0 nothing is.
    for (ZynMeasuredTask* task : mTasks)
        if (flag && task->WasStarted() && !task->IsFinalized())
            gRoxLumen.Message("Task >" + task->GetName() +
                                  "< has been started, but has not been finalized until the very end",
                              "", ZynRoxLumen::MSG_WARNING);
}
