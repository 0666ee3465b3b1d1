/*
 * Checks how the task manager splits a run into child runs and which progress range it gives each
 * one. The fixture creates a started main task with a fixed estimate of 600, and SetupForSubprocs
 * then derives the child and preparation tasks from it. The range checks also read the overall
 * progress and time that the shared tachometer holds.
 */
#include "MeasuringTest.h"

namespace
{
class SubprocTasks : public MeasuringTest
{
protected:
    void SetUp() override
    {
        MeasuringTest::SetUp();
        // The input file has to be known before SetupMainTask, which sizes the main task by it;
        // the fixed 600 then overrides that size.
        SetOption("InFile", folder.Write("in/assembly.tsl", "x"));
        Mgr().SetupMainTask();
        Mgr().GetMainTask()->SetEstimate(600);
    }
    std::vector<int> Estimates()
    {
        std::vector<int> estimates;
        for (int k = 1; k <= Mgr().GetNumSubProcs(); ++k)
            estimates.push_back(Mgr().GetSubprocTask(k)->GetEstimate());
        estimates.push_back(Mgr().FindTask("ZynSubprocPreparation")->GetEstimate());
        return estimates;
    }
};
} // namespace

TEST_F(SubprocTasks, ChildTasksReplaceTheStepTasks)
{
    struct Case
    {
        int count;
        int firstExtra;
        int secondExtra;
        std::vector<int> estimates; // per child run, then the preparation
    };
    // The extras count as child runs, so {4, 1, 1} gives six child estimates plus the preparation,
    // which expects three times a regular child (3 * 220 = 660).
    const Case cases[] = {
        {4, 0, 0, {320, 320, 320, 320, 960}},
        {4, 1, 1, {440, 220, 220, 220, 220, 600, 660}},
        {1, 0, 1, {620, 600, 1860}},
    };
    for (const Case& c : cases)
    {
        Task("ZynNXExport::OutOpen");
        Mgr().SetupForSubprocs(c.count, c.firstExtra, c.secondExtra);
        EXPECT_EQ(Mgr().FindTask("ZynNXExport::OutOpen"), nullptr);
        EXPECT_EQ(Mgr().GetSubProcsSetUp(), 1);
        EXPECT_EQ(Estimates(), c.estimates) << c.count << c.firstExtra << c.secondExtra;
        EXPECT_EQ(Mgr().GetTasks().size(), c.estimates.size() + 1);
        EXPECT_EQ(Mgr().GetTasks().front(), Mgr().GetMainTask());
    }
    EXPECT_EQ(SevereWarnings(""), 0);
}

TEST_F(SubprocTasks, RangeOfAChildRun)
{
    struct Case
    {
        int progress;
        int overallTime;
        int estimate;
        int minimum;
        int maximum;
    };
    // The maximum adds the child's share of the overall time: 10 + 100 * 320 / 2000 = 26. From 90
    // the share of 80 would pass the end, so 95 is expected.
    const Case cases[] = {
        {10, 2000, 320, 10, 26},
        {90, 400, 320, 90, 95},
        {96, 400, 320, 96, 97},
        {97, 100000, 1, 97, 97},
    };
    Mgr().SetupForSubprocs(4, 0, 0);
    ZynTachometer& meter = ZynTachometer::GetInstance();
    for (const Case& c : cases)
    {
        Mgr().GetSubprocTask(1)->SetEstimate(c.estimate);
        meter.SetEstimatedOverallProgress(c.progress);
        meter.SetEstimatedOverallTime(c.overallTime);
        EXPECT_EQ(Mgr().GetSubprocRangeMin(), c.minimum);
        EXPECT_EQ(Mgr().GetSubprocRangeMax(1), c.maximum) << c.progress << " " << c.overallTime;
    }
}

TEST_F(SubprocTasks, MissingChildTaskWarnsAndGivesNoRange)
{
    Mgr().SetupForSubprocs(4, 0, 0);
    ClearLog();
    EXPECT_EQ(Mgr().GetSubprocRangeMax(5), 0);
    EXPECT_EQ(LogLines("@@ WARNING : ZynMeasuredTaskMgr::GetSubprocTask index=5 > mNumSubProcs=4").size(),
              1u);
    EXPECT_EQ(SevereWarnings("Internal error in ZynMeasuredTaskMgr::GetSubprocTask"), 1);
    EXPECT_EQ(SevereWarnings("Internal error in ZynMeasuredTaskMgr::GetSubprocRangeMax"), 1);
    EXPECT_EQ(SevereWarnings("--- Trying to access non-existing task ZynSubproc_5"), 2);
}

TEST_F(SubprocTasks, ChildRunsSetUpNothing)
{
    // At this level the set-up has to leave the step task in place and create no children.
    SetOption("RoxLumenSubProcLevel", "1");
    Task("ZynNXExport::OutOpen");
    Mgr().SetupForSubprocs(4, 0, 0);
    EXPECT_EQ(Mgr().GetNumSubProcs(), 0);
    EXPECT_NE(Mgr().FindTask("ZynNXExport::OutOpen"), nullptr);
}
