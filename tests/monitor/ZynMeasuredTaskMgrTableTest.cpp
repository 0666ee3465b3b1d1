/*
 * Compares the whole table that Dump logs, line by line, with literal text. Tasks are created
 * through the manager, the fake clock is moved by hand, and Table then collects the info lines
 * without their log prefix. Spaces count, so a change to a column width or a trailing blank fails
 * here.
 */
#include "MeasuringTest.h"
#include "TestOptionList.h"

namespace
{
class TaskTable : public MeasuringTest
{
protected:
    std::vector<std::string> Table() const { return LogLines("@@ INFO    : "); }
};

const std::string kRuler =
    "[MEASURED TASK] |-----------------------------------------|-------------|-------|-------|";
const std::string kHeader =
    "[MEASURED TASK] |                                         |       msecs |  secs | estd  |";
} // namespace

TEST_F(TaskTable, OnlyTheMainTask)
{
    ZynMeasuredTask* main = Task("ZynMain", 1);
    // Outside the accumulation the main task still shows its own 2500 msecs, while the total stays
    // at 0 and its estimate at the minimum of 1.
    main->SetAccumulated(0);
    gNowMSecs = 2500;
    Mgr().Dump(0);
    const std::vector<std::string> expected = {
        kRuler + " calibration = 1.0000000 (*single* estd times are for c=1.0, *total* estd time for real c)",
        kHeader,
        kRuler,
        "[MEASURED TASK] | ZynMain                                 |        2500 |     2 | 1     | "
        "[NotAccumulated] ",
        kRuler,
        "[MEASURED TASK] | Total                                   |           0 |     0 | 1     | ",
        kRuler,
        "[MEASURED TASK] | ZynMain/OrigEstimate = 2500/1000",
        kRuler,
    };
    EXPECT_EQ(Table(), expected);
}

TEST_F(TaskTable, TotalsCountStartedAccumulatedTasksAndIndentEveryLine)
{
    // The switch is set before Init, and the first ruler then carries no calibration text.
    SetTestSwitches("DontCalibrateTasks");
    Mgr().Init();
    ZynMeasuredTask* read = Task("ZynTSLImport::ReadFile", 1);
    gNowMSecs = 1500;
    read->Finish(1);
    // This task is left unstarted: it adds 0 msecs to the total but its 4 seconds still count, so
    // the estimates sum to 1 + 4 = 5.
    Task("ZynNXExport::OutOpen")->SetEstimate(4);
    Mgr().Dump(4);
    const std::string indent(4, ' ');
    const std::vector<std::string> expected = {
        indent + kRuler,
        indent + kHeader,
        indent + kRuler,
        indent + "[MEASURED TASK] | ZynTSLImport::ReadFile                  |        1500 |     1 | 1     | "
                 "[Finalized] ",
        indent + "[MEASURED TASK] | ZynNXExport::OutOpen                    |           0 |     0 | 4     | "
                 "[WasNeverStarted] ",
        indent + kRuler,
        indent + "[MEASURED TASK] | Total                                   |        1500 |     1 | 5     | ",
        indent + kRuler,
    };
    // Without a task named ZynMain the table ends with the ruler after the totals.
    EXPECT_EQ(Table(), expected);
}

TEST_F(TaskTable, NothingWhileMeasuringIsOff)
{
    Task("ZynMain", 1);
    SetOption("RoxLumenDoMeasureTasks", "No");
    // The task exists before measuring is switched off, so the empty table comes from the option
    // and not from a lack of tasks.
    Mgr().Init();
    Mgr().Dump(0);
    EXPECT_TRUE(Table().empty());
}
