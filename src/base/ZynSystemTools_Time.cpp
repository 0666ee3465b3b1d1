/*
 * Supplies clock text, CPU time, time differences, a millisecond counter and pauses. Datim and
 * CPUTime take their figures first and then hand them to FormatInto, which cuts the text to the
 * fixed buffer size each caller must provide. ElapsedTime and DumpTimeDiff both go through
 * TimeDifference, so a difference of zero reaches neither of them. TimeStamp works apart from
 * these and returns a pointer into one static buffer.
 */
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <thread>

namespace
{
char gTimeStampBuffer[100];

std::tm LocalNow()
{
    // localtime_r fills the local struct, so the result does not depend on the static buffer that
    // localtime shares between callers.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return parts;
}

// Formats into a roomy buffer and copies what fits into the caller's buffer of size characters.
template <typename... Args> void FormatInto(char* target, size_t size, const char* format, Args... arguments)
{
    char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, arguments...);
#pragma GCC diagnostic pop
    // This check must come before size - 1, which would wrap to a huge value for size 0. With size
    // 9 and a text of 10 characters, 8 are copied and the terminator goes to index 8.
    if (size == 0)
        return;
    const size_t length = std::min(size - 1, std::strlen(text));
    std::memcpy(target, text, length);
    target[length] = '\0';
}

double Seconds(const timeval& value)
{
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}
} // namespace

// The pointer stays valid, but the next call overwrites the text, so callers that need to keep it
// must copy it.
char* ZynSystemTools::TimeStamp()
{
    static const char* const days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm parts = LocalNow();
    // The asctime form, without its line feed.
    std::snprintf(gTimeStampBuffer, sizeof gTimeStampBuffer, "%.3s %.3s%3d %.2d:%.2d:%.2d %d",
                  days[parts.tm_wday % 7], months[parts.tm_mon % 12], parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, 1900 + parts.tm_year);
    return gTimeStampBuffer;
}

std::string ZynSystemTools::ETimeStamp()
{
    char date[16];
    char time[16];
    Datim(date, time, 1);
    return std::string("[") + time + "]";
}

// Either pointer may be null to skip that part. Otherwise time needs room for 9 characters and
// date for 11, terminator included.
void ZynSystemTools::Datim(char* date, char* time, int colons)
{
    const std::tm parts = LocalNow();
    if (time)
        FormatInto(time, 9, colons ? "%.2d:%.2d:%.2d" : "%.2d-%.2d-%.2d", parts.tm_hour, parts.tm_min,
                   parts.tm_sec);
    if (date)
        FormatInto(date, 11, "%4d-%.2d-%.2d", 1900 + parts.tm_year, parts.tm_mon + 1, parts.tm_mday);
}

void ZynSystemTools::CPUTime(char* text)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added before the fraction is dropped: 1.6 s and 1.6 s give 3, not
    // 2. A total of 3725 becomes 01:02:05.
    const long total = static_cast<long>(Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    FormatInto(text, 9, "%.2d:%.2d:%.2d", static_cast<int>(total / 3600),
               static_cast<int>((total % 3600) / 60), static_cast<int>(total % 60));
}

void ZynSystemTools::Time(ZynTime& now)
{
    now.SetToNow();
}

// Start and end are copies, so result may be the same object as either argument. Only an exact
// zero is raised to one second; a negative difference stays negative.
void ZynSystemTools::TimeDifference(ZynTime start, ZynTime end, ZynTime& result)
{
    result = end - start;
    if (result == 0)
        result.SetSeconds(1);
}

void ZynSystemTools::ElapsedTime(ZynTime start, ZynTime& result)
{
    ZynTime now;
    now.SetToNow();
    TimeDifference(start, now, result);
}

// The steady clock is not moved by changes of the system time, so the values suit measuring
// intervals, not telling the time of day. After 2147483647 the next value is -2147483648.
int32_t ZynSystemTools::TimeGetTime()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // A 32-bit millisecond counter that wraps.
    return static_cast<int32_t>(static_cast<uint32_t>(milliseconds));
}

// The second argument selects the unit: Sleep(2, 0) waits two seconds, Sleep(2, 1) two
// milliseconds.
void ZynSystemTools::Sleep(int amount, int milliseconds)
{
    if (amount <= 0)
        return;
    if (milliseconds != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(amount));
    else
        std::this_thread::sleep_for(std::chrono::seconds(amount));
}

void ZynSystemTools::DebugSleep(int seconds)
{
    if (!TestSwitchIsSetTo("DebugSleep"))
        return;
    gRoxLumen.ForcedInfo(std::string("Falling asleep for ") + Itoa(seconds) + " seconds", "");
    Sleep(seconds, 0);
    gRoxLumen.ForcedInfo("Waking up :-)", "");
}

void ZynSystemTools::DumpTimeDiff(ZynTime start, const std::string& text, int forced)
{
    ZynTime now;
    now.SetToNow();
    ZynTime duration;
    TimeDifference(start, now, duration);
    const std::string line = "This took the following time (hh:mm:ss) : " + duration.GetDurationString();
    // Without a text the duration line itself becomes the message and the detail stays empty;
    // otherwise it moves to the detail.
    const std::string message = text.empty() ? line : text;
    const std::string detail = text.empty() ? "" : line;
    if (forced != 0)
        gRoxLumen.ForcedInfo(message, detail);
    else
        gRoxLumen.InfoMessage(message, detail, ZynRoxLumen::MSG_INFO, 1);
}
