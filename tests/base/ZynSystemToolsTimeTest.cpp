/*
 * Checks time differences, time texts, the debug sleep and the millisecond counter. Real clock
 * values cannot be predicted, so texts are matched against patterns and differences are checked by
 * sign or with fixed ZynTime values. A difference of zero is reported as one second, which also
 * shapes the expected text of DumpTimeDiff.
 */
#include "ZynSystemToolsTest.h"
#include "ZynTime.h"
#include <cstring>
#include <ctime>
#include <regex>

using SystemToolsTime = SystemToolsLog;

TEST_F(SystemToolsTime, DifferenceIsNeverZero)
{
    ZynTime result;
    ZynSystemTools::TimeDifference(ZynTime(10), ZynTime(10), result);
    EXPECT_EQ(result.GetSeconds(), 1);
    // The result is the second time minus the first, so 4 after 10 gives -6. Only an exact zero is
    // raised to 1.
    ZynSystemTools::TimeDifference(ZynTime(10), ZynTime(4), result);
    EXPECT_EQ(result.GetSeconds(), -6);
    ZynSystemTools::TimeDifference(ZynTime(10), ZynTime(25), result);
    EXPECT_EQ(result.GetSeconds(), 15);
    // A start in the future gives a negative elapsed time.
    ZynTime future(true);
    // A full hour ahead keeps the result negative however slowly the test runs.
    future += ZynTime(3600);
    ZynSystemTools::ElapsedTime(future, result);
    EXPECT_LT(result.GetSeconds(), 0);
}

TEST_F(SystemToolsTime, TimeTexts)
{
    char date[16];
    char time[16];
    ZynSystemTools::Datim(date, time, 1);
    EXPECT_TRUE(std::regex_match(date, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) << date;
    EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"))) << time;
    // The last argument chooses the separator in the time: 1 gives colons, 0 gives dashes.
    ZynSystemTools::Datim(date, time, 0);
    EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]{2}-[0-9]{2}-[0-9]{2}"))) << time;
    EXPECT_TRUE(
        std::regex_match(ZynSystemTools::ETimeStamp(), std::regex("\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\]")));
    // The asctime form without its line feed.
    EXPECT_TRUE(std::regex_match(ZynSystemTools::TimeStamp(),
                                 std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}")))
        << ZynSystemTools::TimeStamp();
    char cpu[16];
    ZynSystemTools::CPUTime(cpu);
    EXPECT_TRUE(std::regex_match(cpu, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"))) << cpu;
}

TEST_F(SystemToolsTime, DumpTimeDiffRightAfterTheStartSaysOneSecond)
{
    ZynTime start(true);
    ZynSystemTools::DumpTimeDiff(start, "", 1);
    EXPECT_TRUE(Logged("This took the following time (hh:mm:ss) : 00:00:01"));
    ClearLog();
    ZynSystemTools::DumpTimeDiff(start, "Step done", 0);
    EXPECT_TRUE(Logged("Step done"));
    // The last digit is left open, because the clock may have moved on since the start was taken.
    EXPECT_TRUE(Logged("This took the following time (hh:mm:ss) : 00:00:0"));
}

TEST_F(SystemToolsTime, DebugSleepNeedsItsSwitch)
{
    // Without the switch the call must return at once; if it did sleep, the test would take 30
    // seconds.
    ZynSystemTools::DebugSleep(30);
    EXPECT_EQ(Log(), "");
    // Sleeping for no time shows both lines.
    SetTestSwitches("DebugSleep");
    ZynSystemTools::DebugSleep(0);
    EXPECT_TRUE(Logged("Falling asleep for 0 seconds"));
    EXPECT_TRUE(Logged("Waking up :-)"));
}

TEST_F(SystemToolsTime, MillisecondCounterMovesForward)
{
    const int32_t first = ZynSystemTools::TimeGetTime();
    const int32_t second = ZynSystemTools::TimeGetTime();
    // Unsigned subtraction is allowed to wrap, so the check holds even when the counter passes its
    // top: from 2147483647 to -2147483648 the difference is 1.
    EXPECT_GE(static_cast<int32_t>(static_cast<uint32_t>(second) - static_cast<uint32_t>(first)), 0);
}
