/*
 * Checks a time value that holds a signed number of seconds and is read in two ways: as a duration
 * split into hours, minutes and seconds, and as a moment shown in local time. The duration tests
 * use plain numbers, while the date tests first turn calendar fields into seconds with Local. Both
 * directions use the time zone of the machine, so the expected texts hold wherever the tests run.
 */
#include "ZynTime.h"
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace
{
// The value of a local date and time.
int64_t Local(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    // std::tm counts years from 1900 and months from 0, so 2023-06-01 goes in as 123, 5 and 1. The
    // value -1 for tm_isdst lets mktime decide about daylight saving; a fixed 0 would shift summer
    // dates by an hour in zones that have it. The noon default keeps such a shift from changing
    // the date.
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts));
}
} // namespace

TEST(Time, ConstructionAndZero)
{
    EXPECT_EQ(ZynTime().GetSeconds(), 0);
    EXPECT_EQ(ZynTime(false).GetSeconds(), 0);
    EXPECT_GT(ZynTime(true).GetSeconds(), 0);
    EXPECT_EQ(ZynTime().GetDurationString(), "00:00:00");
    EXPECT_TRUE(ZynTime(0) == 0);
    EXPECT_FALSE(ZynTime(5) == 0);
}

TEST(Time, DurationParts)
{
    struct Case
    {
        int64_t seconds;
        const char* text;
        int hours, minutes, secondsPart, totalMinutes, totalSeconds;
    };
    // Hours run on past a day, so 90000 gives 25:00:00. Negative values are cut towards zero: -61
    // has 0 hours, -1 minute and -1 second, and the minus sign shows up in both parts of the text.
    const Case cases[] = {
        {3661, "01:01:01", 1, 1, 1, 61, 3661},      {59, "00:00:59", 0, 0, 59, 0, 59},
        {90000, "25:00:00", 25, 0, 0, 1500, 90000}, {360000, "100:00:00", 100, 0, 0, 6000, 360000},
        {-61, "00:-1:-1", 0, -1, -1, -1, -61},
    };
    for (const Case& c : cases)
    {
        const ZynTime t(c.seconds);
        EXPECT_EQ(t.GetDurationString(), c.text) << c.seconds;
        EXPECT_EQ(t.GetHours(), c.hours) << c.seconds;
        EXPECT_EQ(t.GetMinutes(), c.minutes) << c.seconds;
        EXPECT_EQ(t.GetSecondsOfMinute(), c.secondsPart) << c.seconds;
        EXPECT_EQ(t.GetTotalMinutes(), c.totalMinutes) << c.seconds;
        EXPECT_EQ(t.GetTotalSeconds(), c.totalSeconds) << c.seconds;
    }
}

TEST(Time, ArithmeticAndComparison)
{
    ZynTime a(100);
    const ZynTime b(30);
    EXPECT_EQ((a - b).GetSeconds(), 70);
    EXPECT_EQ((b - a).GetSeconds(), -70);
    EXPECT_EQ((a + b).GetSeconds(), 130);
    a += b;
    EXPECT_EQ(a.GetSeconds(), 130);
    a -= ZynTime(130);
    EXPECT_TRUE(a == 0);
    EXPECT_TRUE(ZynTime(4) == ZynTime(4));
    a.SetSeconds(9);
    EXPECT_EQ(a.GetSeconds(), 9);
}

TEST(Time, LocalDatesPrintEveryYearAsItIs)
{
    struct Case
    {
        int year, month, day;
        const char* date;
    };
    const Case cases[] = {{2023, 6, 1, "2023-06-01"}, {2100, 12, 31, "2100-12-31"},
                          {2101, 1, 1, "2101-01-01"}, {1985, 7, 4, "1985-07-04"},
                          {1991, 1, 2, "1991-01-02"}, {1970, 1, 2, "1970-01-02"}};
    for (const Case& c : cases)
        EXPECT_EQ(ZynTime(Local(c.year, c.month, c.day)).GetDateString(), c.date);
}

TEST(Time, TimeOfDayWithColonsOrDashes)
{
    const ZynTime t(Local(2026, 3, 5, 9, 5, 3));
    EXPECT_EQ(t.GetTimeOfDayString(false), "09-05-03");
    EXPECT_EQ(t.GetTimeOfDayString(true), "09:05:03");
    EXPECT_EQ(t.GetDateTimeString(true), "2026-03-05 09:05:03");
}
