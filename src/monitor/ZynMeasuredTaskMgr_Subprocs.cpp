/*
 * Prepares the measuring for a run that hands its work to child processes, and works out which
 * part of the overall progress each child may fill. SetupForSubprocs must come first: it replaces
 * the tasks by one per child and writes the tachometer file. GetSubprocRangeMin and
 * GetSubprocRangeMax then derive a child's range from the tachometer's current time and progress
 * and from that child's estimate. The range ends up in the child's options, where
 * WriteTachometerFile uses it.
 */
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTachometer.h"

namespace
{
const std::string kSetup = "ZynMeasuredTaskMgr::SetupForSubprocs";
const std::string kRangeMax = "ZynMeasuredTaskMgr::GetSubprocRangeMax";
} // namespace

// The line comes from the caller but the file name from here, so the pair is right only for
// callers in this file.
void ZynMeasuredTaskMgr::SubprocInternalError(const std::string& operation, int line,
                                              const std::string& text) const
{
    gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(operation, line, __FILE__, text));
}

// The extra flags each add one child, so a count of 3 with both set gives 5. With a main estimate
// of 100 seconds, a child then gets 100000 / 5 * 2 + 20000 = 60000 ms, or 60 seconds. The first
// extra gets twice that, the last one the main estimate, and the preparation task 180 seconds.
void ZynMeasuredTaskMgr::SetupForSubprocs(int count, int firstExtra, int secondExtra)
{
    // Only the main process sets up children; a child itself returns here.
    if (!mDoMeasureTasks || ZynOptionList::Int("RoxLumenSubProcLevel") >= 1)
        return;
    const int total = count + (firstExtra ? 1 : 0) + (secondExtra ? 1 : 0);
    mNumSubProcs = total;
    if (mDebugLevel >= 1)
    {
        Info(kSetup + " - before reset");
        Dump(0);
    }
    // Only the main task stays; no step keeps a pointer to the others at this point of the run.
    for (auto it = mTasks.begin(); it != mTasks.end();)
    {
        if (*it == mMainTask)
        {
            ++it;
            continue;
        }
        // Cleared before the delete, so mActiveTask does not point to a task that is gone.
        if (*it == mActiveTask)
            mActiveTask = nullptr;
        delete *it;
        it = mTasks.erase(it);
    }
    const long long mainEstimateMSecs = (mMainTask ? mMainTask->GetOrigEstimate() : 0) * 1000LL;
    // With no children the division is skipped and only the fixed 20 seconds remain.
    const long long subprocEstimateMSecs = (total > 0 ? mainEstimateMSecs / total : 0) * 2 + 20000;
    const int subprocEstimateSecs = static_cast<int>(subprocEstimateMSecs / 1000);
    if (mDebugLevel >= 1)
    {
        Info(kSetup + " - mainEstimateMSecs    = " + std::to_string(mainEstimateMSecs));
        Info(kSetup + " - subprocEstimateMSecs = " + std::to_string(subprocEstimateMSecs));
        Info(kSetup + " - subprocEstimateSecs  = " + std::to_string(subprocEstimateSecs));
    }
    for (int index = 1; index <= total; ++index)
    {
        int created = 0;
        ZynMeasuredTask* task = GetTask(GetSubprocTaskName(index), 0, created);
        // The list was emptied above, so an existing name means that two tasks share it and their
        // times would mix.
        if (!created)
            gRoxLumen.Message("Measured task >" + task->GetName() +
                                  "< already exists, subproc measures will be messed up",
                              "", ZynRoxLumen::MSG_WARNING);
        if (index == 1 && firstExtra)
            task->SetEstimate(2 * subprocEstimateSecs);
        else if (index == total && secondExtra)
            task->SetEstimate(mMainTask ? mMainTask->GetOrigEstimate() : subprocEstimateSecs);
        else
            task->SetEstimate(subprocEstimateSecs);
    }
    int created = 0;
    GetTask("ZynSubprocPreparation", 0, created)->SetEstimate(3 * subprocEstimateSecs);
    if (mDebugLevel >= 1)
    {
        Info(kSetup + " - final");
        Dump(0);
    }
    // Brings the tachometer's overall time and progress up to date with the new tasks; the range
    // methods below read exactly these two values.
    WriteTachometerFile(-1);
    mSubProcsSetUp = 1;
}

std::string ZynMeasuredTaskMgr::GetSubprocTaskName(int index)
{
    // Child numbers start at 1, as in the loop of SetupForSubprocs.
    return "ZynSubproc_" + std::to_string(index);
}

ZynMeasuredTask* ZynMeasuredTaskMgr::GetSubprocTask(int index)
{
    if (!mDoMeasureTasks)
        return nullptr;
    // An index that is too high only gives a warning. The lookup by name still decides, and a
    // missing task gives null, which callers have to test for.
    if (mNumSubProcs < index)
        gRoxLumen.Message(std::string("ZynMeasuredTaskMgr::GetSubprocTask") + " index=" +
                              std::to_string(index) + " > mNumSubProcs=" + std::to_string(mNumSubProcs),
                          "", ZynRoxLumen::MSG_WARNING);
    const std::string name = GetSubprocTaskName(index);
    ZynMeasuredTask* task = FindTask(name);
    if (!task)
        SubprocInternalError("ZynMeasuredTaskMgr::GetSubprocTask", __LINE__,
                             "Trying to access non-existing task " + name);
    return task;
}

int ZynMeasuredTaskMgr::GetSubprocRangeMin()
{
    // A child's range starts where the overall progress stands now, so ask for it just before that
    // child starts.
    const int minimum = ZynTachometer::GetInstance().GetEstimatedOverallProgress();
    if (mDebugLevel >= 2)
        Info(std::string("ZynMeasuredTaskMgr::GetSubprocRangeMin") +
             " - subRangeMin  = " + std::to_string(minimum));
    return minimum;
}

// Adds the child's share of the overall time to the current progress. At 20 percent, a child of 60
// seconds in a run of 200 seconds gets 20 + 60 / 200 * 100 = 50.
int ZynMeasuredTaskMgr::GetSubprocRangeMax(int index)
{
    if (!mDoMeasureTasks)
        return 0;
    ZynMeasuredTask* task = GetSubprocTask(index);
    if (!task)
    {
        SubprocInternalError(kRangeMax, __LINE__,
                             "Trying to access non-existing task " + GetSubprocTaskName(index));
        return 0;
    }
    const int subEstimate = task->GetEstimate();
    ZynTachometer& meter = ZynTachometer::GetInstance();
    int mainEstimate = meter.GetEstimatedOverallTime();
    // Avoids a division by zero while the tachometer has no overall time yet.
    if (mainEstimate == 0)
        mainEstimate = 1;
    const int mainProgress = meter.GetEstimatedOverallProgress();
    if (mDebugLevel >= 2)
    {
        Info(kRangeMax + " - index        = " + std::to_string(index));
        Info(kRangeMax + " - subEstimate  = " + std::to_string(subEstimate));
        Info(kRangeMax + " - mainEstimate = " + std::to_string(mainEstimate));
        Info(kRangeMax + " - mainProgress = " + std::to_string(mainProgress));
    }
    int maximum = static_cast<int>(mainProgress + static_cast<double>(subEstimate) / mainEstimate * 100.0);
    if (mDebugLevel >= 2)
        Info(kRangeMax + " - subRangeMax  = " + std::to_string(maximum));
    // Leaves room for the work after the child: 80 + 30 = 110 becomes 95, while exactly 100 is
    // kept.
    if (maximum > 100)
    {
        maximum = 95;
        if (mDebugLevel >= 1)
            Info(kRangeMax + " - subRangeMax (2) = " + std::to_string(maximum));
    }
    const int minimum = GetSubprocRangeMin();
    // The cut to 95 can fall below the start of the range. With a progress of 97 the end then
    // becomes 98, so the range does not run backwards.
    if (maximum < minimum)
    {
        maximum = minimum + 1;
        if (mDebugLevel >= 1)
            Info(kRangeMax + " - subRangeMax (3) = " + std::to_string(maximum));
    }
    return maximum;
}
