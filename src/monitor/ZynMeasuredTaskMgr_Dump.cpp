/*
 * Prints the table of measured tasks to the log through gRoxLumen: a header, one row for each task
 * in mTasks, which the task writes itself, a total row and, if a ZynMain task exists, its measured
 * time against the original estimate.
 */
#include "ZynMeasuredTask.h"
#include "ZynMeasuredTaskMgr.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

void ZynMeasuredTaskMgr::Dump(int indentation)
{
    if (!mDoMeasureTasks)
        return;
    // In the build tree the table is asked for explicitly; everywhere else it is always printed.
    if (ZynRoadServices::Get().IsAtHome() && !ZynSystemTools::TestSwitchIsSetTo("ZynMeasuredTaskMgr"))
        return;
    // A negative indentation counts as 0, so the fill width does not drop below zero.
    const std::string prefix =
        ZynStringTools::FillUp("", indentation > 0 ? indentation : 0) + "[MEASURED TASK] ";
    const std::string ruler =
        prefix + "|-----------------------------------------|-------------|-------|-------|";
    auto line = [](const std::string& text) { gRoxLumen.InfoMessage(text, ""); };

    line(ruler + (mDoCalibrate ? " calibration = " + std::string(ZynSystemTools::Ftoa(mCalibrationFactor)) +
                                     " (*single* estd times are for c=1.0, *total* estd time for real c)"
                               : ""));
    line(prefix + "|                                         |       msecs |  secs | estd  |");
    line(ruler);
    for (ZynMeasuredTask* task : mTasks)
        task->DumpLine(indentation);
    line(ruler);
    // Read once, so the total row and the ratio at the end show the same estimate.
    const int origEstimate = GetOrigEstimateInSeconds();
    line(prefix + "| Total                                   |  " +
         ZynStringTools::FillUp(std::to_string(GetTotalMSecs()), 10, true) + " | " +
         ZynStringTools::FillUp(std::to_string(GetTotalSecs()), 5, true) + " | " +
         ZynStringTools::FillUp(std::to_string(origEstimate), 5) + " | ");
    line(ruler);
    if (ZynMeasuredTask* main = FindTask("ZynMain"))
    {
        // Both figures are milliseconds: an estimate of 120 seconds appears as 120000. The product
        // is taken in 64 bits because an int would overflow above 2147483 seconds.
        line(prefix + "| ZynMain/OrigEstimate = " + std::to_string(main->GetTotalMSecs()) + "/" +
             std::to_string(static_cast<long long>(origEstimate) * 1000));
        line(ruler);
    }
}
