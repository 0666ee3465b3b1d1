#pragma once

class ZynMeasuredTask;

// The manager of the run's measured tasks; one per process.
class ZynMeasuredTaskMgr
{
public:
    static ZynMeasuredTaskMgr* GetInstance();

    // The active task, or null when none is active.
    ZynMeasuredTask* GetActiveTask() const { return mActiveTask; }
    void SetActiveTask(ZynMeasuredTask* task) { mActiveTask = task; }

private:
    ZynMeasuredTaskMgr() = default;

    ZynMeasuredTask* mActiveTask = nullptr;
};
