/*
 * Tests a single measured task: how it sums its intervals, derives an estimate from its
 * parameters, judges its duration and prints its table row. Most tasks here are local objects
 * driven by setting gNowMSecs and then calling Start or Finish. Finish(0) pauses and Finish(1)
 * also finalizes, which replaces the current estimate with the measured seconds but keeps the
 * original one. The parameters belong to the fixture, so they outlive the tasks that point to
 * them.
 */
#include "MeasuringTest.h"
#include "ZynInfluencingParameter.h"
#include <memory>
#include <vector>

namespace
{
class MeasuredTask : public MeasuringTest
{
protected:
    // A FILECOUNT parameter whose estimate is exactly the given seconds (100 items per second).
    ZynInfluencingParameter* Seconds(int seconds)
    {
        auto parameter = std::make_unique<ZynInfluencingParameter>("t", "FILECOUNT", 2, 0);
        // With the factor of 100 each item is worth one second, so 30 items give 30 seconds. Equal
        // item texts are counted separately.
        for (int i = 0; i < seconds; ++i)
            parameter->AddInfluencingItem("item");
        parameter->SetFactor(100.0);
        mParameters.push_back(std::move(parameter));
        // The pointer stays valid when the vector grows, since only the owning unique_ptr objects
        // move.
        return mParameters.back().get();
    }
    std::vector<std::unique_ptr<ZynInfluencingParameter>> mParameters;
};
} // namespace

TEST_F(MeasuredTask, IntervalsSumInThirtyTwoBitsAcrossTheCounterWrap)
{
    struct Case
    {
        uint32_t start;
        uint32_t end;
        uint32_t expected;
    };
    // The difference is taken modulo 2^32: 0x100 - 0xFFFFFF00 gives 0x200, that is 512 msecs.
    // Signed or wider arithmetic without a cut back to 32 bits would fail the wrap row.
    const Case cases[] = {
        {1000, 1000, 0},
        {1000, 3500, 2500},
        {0xFFFFFF00u, 0x100u, 0x200u},    // the counter wrapped during the interval
        {0x7FFFFFFFu, 0x80000063u, 100u}, // across the sign bit of the counter
    };
    for (const Case& c : cases)
    {
        ZynMeasuredTask task("wrap");
        // A task outside the accumulation takes no part in the manager's bookkeeping of the active
        // task.
        task.SetAccumulated(0);
        gNowMSecs = c.start;
        task.Start();
        gNowMSecs = c.end;
        EXPECT_EQ(task.GetElapsedMSecs(), c.expected) << c.start << " running";
        task.Finish(0);
        EXPECT_EQ(task.GetElapsedMSecs(), c.expected) << c.start;
        EXPECT_EQ(task.GetTotalMSecs(), c.expected) << c.start;
    }
}

TEST_F(MeasuredTask, PausedTaskSumsItsIntervalsAndFinalizingFixesTheEstimate)
{
    ZynMeasuredTask task("ZynNXExport::OutOpen");
    task.AddInfluencingParameter(Seconds(30));
    // Adding a parameter does not change the estimate, so it has to be computed explicitly: 30 + 1
    // = 31.
    task.Estimate();
    EXPECT_EQ(task.GetEstimate(), 31);
    EXPECT_EQ(task.GetTotalMSecs(), 0u);
    EXPECT_NE(task.DumpLine(0).find("[WasNeverStarted] "), std::string::npos);

    gNowMSecs = 1000;
    task.Start();
    gNowMSecs = 4000;
    task.Finish(0);
    gNowMSecs = 10000;
    task.Start();
    gNowMSecs = 12500;
    // While running: the ended interval plus the running one.
    EXPECT_EQ(task.GetTotalMSecs(), 5500u);
    gNowMSecs = 14000;
    task.Finish(1);
    // The intervals are 4000 - 1000 and 14000 - 10000; the pause between them is not counted.
    EXPECT_EQ(task.GetTotalMSecs(), 7000u);
    EXPECT_EQ(task.GetTotalSecs(), 7);
    EXPECT_TRUE(task.IsFinalized());
    EXPECT_EQ(task.GetEstimate(), 7);
    EXPECT_EQ(task.GetOrigEstimate(), 31);
    EXPECT_EQ(SevereWarnings("[MEASURED TASK]"), 0);
}

TEST_F(MeasuredTask, EstimateIsTheAverageOfItsParametersPlusOne)
{
    struct Case
    {
        std::vector<int> seconds;
        int absInc;
        int expected;
    };
    // The expected values fit a sum that starts at 1 and is then divided as an integer: (1 + 10 +
    // 21) / 2 = 16, but (1 + 10 + 20) / 2 = 15. For {0, 0} that gives 0, which is raised to 1. The
    // increment comes after the division: 31 + 2 = 33.
    const Case cases[] = {
        {{}, 0, 1},    {{0}, 0, 1},   {{0, 0}, 0, 1},    {{10, 21}, 0, 16},
        {{30}, 2, 33}, {{30}, 0, 31}, {{10, 20}, 0, 15},
    };
    for (const Case& c : cases)
    {
        ZynMeasuredTask task("estimate");
        for (int seconds : c.seconds)
            task.AddInfluencingParameter(Seconds(seconds));
        // This call also brings the estimate up to date, even with an increment of 0; without it
        // the added parameters would not show.
        task.SetAbsInc(c.absInc);
        EXPECT_EQ(task.GetEstimate(), c.expected) << c.seconds.size() << " parameters";
        EXPECT_EQ(task.GetOrigEstimate(), c.expected);
    }
    // The same parameter twice counts once; adding does not re-estimate.
    ZynMeasuredTask task("twice");
    ZynInfluencingParameter* ten = Seconds(10);
    task.AddInfluencingParameter(ten);
    task.AddInfluencingParameter(ten);
    EXPECT_EQ(task.GetEstimate(), 1);
    task.Estimate();
    EXPECT_EQ(task.GetEstimate(), 11);
    EXPECT_EQ(task.GetInfluParamsText(), "[FILECOUNT : 10 secs]");
}

TEST_F(MeasuredTask, DurationJudgement)
{
    struct Case
    {
        int actualSecs;
        int estimate;
        int judgement;
        const char* text;
    };
    // The rows sit at the limits: 10 of 100 seconds is still -1 and 6 is -2, 133 passes and 134 is
    // too long, 1000 is still 1 and 1001 is 2. An estimate of 0 must give a result too.
    const Case cases[] = {
        {5, 5, 0, ""},
        {6, 100, -2, "*** TOO SHORT ***"},
        {10, 100, -1, "TOO  SHORT"},
        {60, 100, -1, "TOO  SHORT"},
        {75, 100, 0, ""},
        {133, 100, 0, ""},
        {134, 100, 1, "TOO  LONG"},
        {1000, 100, 1, "TOO  LONG"},
        {1001, 100, 2, "*** TOO LONG  ***"},
        {6, 0, 2, "*** TOO LONG  ***"},
    };
    for (const Case& c : cases)
    {
        ZynMeasuredTask task("judge");
        task.SetAccumulated(0);
        task.SetEstimate(c.estimate);
        gNowMSecs = 0;
        task.Start();
        gNowMSecs = static_cast<uint32_t>(c.actualSecs) * 1000u;
        task.Finish(0);
        EXPECT_EQ(task.GetDurationJudgement(), "<NOT FINALIZED>");
        EXPECT_EQ(task.JudgeDuration(), c.judgement) << c.actualSecs << "/" << c.estimate;
        // The text is available only once the task is finalized, and must still judge against the
        // estimate set above although finalizing moves the current one.
        task.Finalize();
        EXPECT_EQ(task.GetDurationJudgement(), c.text) << c.actualSecs << "/" << c.estimate;
    }
}

TEST_F(MeasuredTask, TableRowKeepsItsColumnsAndShiftsForLongNames)
{
    ZynMeasuredTask task("ZynTSLImport::ReadFile");
    task.SetAbsInc(2);
    gNowMSecs = 0;
    task.Start();
    gNowMSecs = 12345;
    task.Finish(1);
    // The estimate column shows 3, the 1 + 2 from before finalizing, and not the 12 measured
    // seconds.
    EXPECT_EQ(task.DumpLine(4),
              "    [MEASURED TASK] | ZynTSLImport::ReadFile                  |       12345 |    12 | 3     "
              "| [AbsInc = 2 secs][Finalized] ");
    // A name wider than its column is not cut; it pushes the rest of the row to the right.
    ZynMeasuredTask longName(std::string(45, 'n'));
    longName.SetAccumulated(0);
    EXPECT_EQ(longName.DumpLine(0),
              "[MEASURED TASK] | " + std::string(45, 'n') +
                  "|           0 |     0 | 1     | [WasNeverStarted] [NotAccumulated] ");
    // DumpLine returns the row and also logs it, so two calls leave two lines.
    EXPECT_EQ(LogLines("@@ INFO    : ").size(), 2u);
}

TEST_F(MeasuredTask, MisuseWarnsAndMeasuresOn)
{
    ZynMeasuredTask task("misused");
    task.SetAccumulated(0);
    gNowMSecs = 100;
    task.Start();
    gNowMSecs = 200;
    task.Start(); // the earlier start stamp is replaced
    gNowMSecs = 700;
    task.Finish(1);
    EXPECT_EQ(task.GetTotalMSecs(), 500u);
    task.Finish(0); // a second finish adds the time since the last start again
    EXPECT_EQ(task.GetTotalMSecs(), 1000u);
    // The Finish calls came in between, so this start is reported for the finalized state and not
    // as a second start.
    task.Start();
    EXPECT_EQ(SevereWarnings("Starting >misused< a second time before End()!"), 1);
    EXPECT_EQ(SevereWarnings("Finished >misused< a second time before a restart!"), 1);
    EXPECT_EQ(SevereWarnings("Starting the finalized task >misused<!"), 1);
    EXPECT_EQ(gRoxLumen.GetRunStatus(), ZynRoxLumen::MSG_SEVERE_WARNING);
}
