#pragma once
#include <string>

// Hands the run engine, the NX exporter and the TSL exchange the measured-task manager, its progress file
// and the function monitor.
class ZynAppMeasuredTasks
{
public:
    static void Register();
    // The NX exporter's steps: the task by name, started; finished (and finalized) by name.
    static void StartTask(const std::string& name);
    static void FinishTask(const std::string& name, int finalize);
};
