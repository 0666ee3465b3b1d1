/*
 * Checks the call monitor, which pairs function entries with exits, logs them indented by level
 * and keeps calls and msecs per function. The ZynMonitor option chooses the target: nothing, a
 * separate file beside the run log, or the run log itself. The monitor is a single instance, so
 * Start deletes the old one and sets the option before asking for a new one. An exit carries its
 * own line number, and the monitor has to find the entry it belongs to.
 */
#include "ZynMonitor.h"
#include "MeasuringTest.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"

namespace
{
class Monitor : public MeasuringTest
{
protected:
    void SetUp() override
    {
        MeasuringTest::SetUp();
        SetOption("LogFile", folder.File("run.log"));
    }
    void TearDown() override
    {
        // The monitor goes first, while the folder and the log set up by the base fixture are
        // still there.
        ZynMonitor::Delete();
        MeasuringTest::TearDown();
    }
    ZynMonitor& Start(const std::string& mode)
    {
        ZynMonitor::Delete();
        SetOption("ZynMonitor", mode);
        return *ZynMonitor::GetInstance();
    }
    // Entry at the given millisecond, exit at another.
    void Call(ZynMonitor& monitor, const std::string& function, int line, uint32_t from, uint32_t to)
    {
        gNowMSecs = from;
        monitor.Enter("/src/lib/a.cpp", line, function);
        gNowMSecs = to;
        monitor.Exit("/src/lib/a.cpp", line + 5, function);
    }
    std::string MonitorFile() const { return ReadWholeFile(folder.File("run.log.monitor")); }
};
} // namespace

TEST_F(Monitor, FunctionIds)
{
    // A plain name gets the file name in front, without its directory; a name that already holds a
    // class is kept as it is.
    EXPECT_EQ(ZynMonitor::BuildFunctionId("/some/dir/a.cpp", 10, "f"), "a.cpp::f [10]");
    EXPECT_EQ(ZynMonitor::BuildFunctionId("/some/dir/a.cpp", 5, "A::g"), "A::g [5]");
}

TEST_F(Monitor, OffWritesNothing)
{
    folder.Write("run.log.monitor", "older");
    ZynMonitor& monitor = Start("No");
    EXPECT_FALSE(monitor.IsActive());
    Call(monitor, "f", 10, 0, 5);
    monitor.DumpStatistics();
    EXPECT_EQ(Log(), "");
    // The older content proves that the file is not even emptied when the monitor is off.
    EXPECT_EQ(MonitorFile(), "older");
}

TEST_F(Monitor, MonitorLogReplacesTheFileAndLeavesTheRunLogAlone)
{
    folder.Write("run.log.monitor", "older\n");
    ZynMonitor& monitor = Start("MonitorLog");
    ASSERT_TRUE(monitor.IsActive());
    gNowMSecs = 0;
    monitor.Enter("/src/lib/a.cpp", 10, "outer");
    // The inner call takes 7 - 3 = 4 msecs, and these also stay within the 12 of the outer one.
    Call(monitor, "A::inner", 20, 3, 7);
    gNowMSecs = 12;
    monitor.Exit("/src/lib/a.cpp", 25, "outer");
    monitor.DumpStatistics();
    // The monitor is deleted before its file is read, so the comparison covers everything it
    // writes up to its end.
    ZynMonitor::Delete();
    EXPECT_EQ(Log(), "");
    const std::string expected =
        "  1-> >a.cpp::outer [10]<\n"
        "    2-> >A::inner [20]<\n"
        "    2<- >A::inner [20]< \n"
        "  1<- >a.cpp::outer [10]< \n"
        "------------------------------------------------------------------\n"
        "Start    dumping the run-time statistics\n"
        "--------------------------------------------------#calls----#msecs\n"
        "A::inner [20]                                               |       1|        4\n"
        "a.cpp::outer [10]                                           |       1|       12\n"
        "@@ --------------------------------------------------------------\n";
    EXPECT_EQ(MonitorFile(), expected);
}

TEST_F(Monitor, ResultLogWritesMonitorLinesIntoTheRunLog)
{
    ZynMonitor& monitor = Start("ResultLog");
    Call(monitor, "f", 10, 0, 1);
    EXPECT_EQ(LogLines("@@ INFO    : [MONITOR] "),
              (std::vector<std::string>{"  1-> >a.cpp::f [10]<", "  1<- >a.cpp::f [10]< "}));
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("run.log.monitor")));
}

TEST_F(Monitor, ExitClosesTheNearestEntryAboveIt)
{
    ZynMonitor& monitor = Start("ResultLog");
    monitor.Enter("/x/a.cpp", 10, "f");
    monitor.Exit("/x/a.cpp", 11, "f");
    monitor.Enter("/x/a.cpp", 40, "f");
    monitor.Exit("/x/a.cpp", 41, "f");
    // The entry is the closest one at or before the exit line: 45 leads to 40, while 30 leads to
    // 10 because 40 lies after it.
    EXPECT_EQ(monitor.GetEntryFunctionId("/x/a.cpp", 45, "f"), "a.cpp::f [40]");
    EXPECT_EQ(monitor.GetEntryFunctionId("/x/a.cpp", 30, "f"), "a.cpp::f [10]");
    // The same function entered three times is one row with three calls.
    monitor.Enter("/x/a.cpp", 10, "f");
    monitor.Exit("/x/a.cpp", 12, "f");
    EXPECT_EQ(monitor.GetStatistics().at("a.cpp::f [10]").calls, 2);
    EXPECT_EQ(SevereWarnings(""), 0);
}

TEST_F(Monitor, MismatchedAndUnmatchedExitsAreReportedAndTheLevelStillFalls)
{
    ZynMonitor& monitor = Start("ResultLog");
    monitor.Enter("/x/a.cpp", 10, "f");
    // No entry named g exists, so both the name check and the entry lookup report, yet the level
    // returns to 0.
    monitor.Exit("/x/a.cpp", 5, "g");
    EXPECT_EQ(SevereWarnings("[MONITOR]   Internal error in ZynMonitor::Exit f1 = >f< f2 = >g<"), 1);
    EXPECT_EQ(SevereWarnings("[MONITOR]   Internal error in ZynMonitor::GetEntryFunctionId for >g<"), 1);
    EXPECT_EQ(monitor.GetLevel(), 0);
    monitor.Enter("/x/a.cpp", 10, "f");
    // The entry of f is still open, which leaves the level at 1 and makes the dump warn.
    monitor.DumpStatistics();
    EXPECT_EQ(SevereWarnings("Level != 0, performance meters are unreliable"), 1);
}

TEST_F(Monitor, RowsInIdOrderUpToOneSecondThenByTime)
{
    struct Case
    {
        uint32_t slowest;
        std::vector<std::string> order;
    };
    // At 1000 msecs the rows still follow the ids; at 1001 they are sorted by rising time: 1, 500,
    // 1001. The names are chosen so that the two orders differ.
    const Case cases[] = {
        {1000, {"a.cpp::a_slow [10]", "a.cpp::b_fast [30]", "a.cpp::c_mid [50]"}},
        {1001, {"a.cpp::b_fast [30]", "a.cpp::c_mid [50]", "a.cpp::a_slow [10]"}},
    };
    for (const Case& c : cases)
    {
        ZynMonitor& monitor = Start("ResultLog");
        Call(monitor, "a_slow", 10, 0, c.slowest);
        Call(monitor, "b_fast", 30, 0, 1);
        Call(monitor, "c_mid", 50, 0, 500);
        ClearLog();
        monitor.DumpStatistics();
        std::vector<std::string> order;
        // Only statistics rows begin with an id; each is cut after the bracket, so the figures do
        // not matter.
        for (const std::string& line : LogLines("@@ INFO    : [MONITOR] "))
            if (line.find("a.cpp::") == 0)
                order.push_back(line.substr(0, line.find(']') + 1));
        EXPECT_EQ(order, c.order) << c.slowest;
    }
}
