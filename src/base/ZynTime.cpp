/*
 * Stores a time as one 64-bit count of seconds and derives text, parts and sums from it. Whether
 * the count is a point in time or a duration depends on the method called: the date and
 * time-of-day methods convert it to local time, while the duration and part methods simply divide
 * it.
 */
#include "ZynTime.h"
#include <cstdio>
#include <ctime>

namespace
{
// The conversion counts years from 1900; every year prints with all its digits.
int FullYear(int yearsSince1900)
{
    return 1900 + yearsSince1900;
}

bool LocalTime(int64_t seconds, std::tm& parts)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    return localtime_r(&value, &parts) != nullptr;
}
} // namespace

// ZynTime(true) is the current time and ZynTime(1) is one second, since the integer constructor
// excludes bool. ZynTime(false) stays at zero.
ZynTime::ZynTime(bool now)
{
    if (now)
        SetToNow();
}

int64_t ZynTime::SetToNow()
{
    mValue = static_cast<int64_t>(std::time(nullptr));
    return mValue;
}

std::string ZynTime::GetDurationString() const
{
    // 3725 splits into 1, 2 and 5 and prints as 01:02:05; 360000 prints as 100:00:00.
    const int64_t hours = mValue / 3600;
    const int64_t minutes = (mValue - hours * 3600) / 60;
    const int64_t seconds = mValue - hours * 3600 - minutes * 60;
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                  static_cast<int>(seconds));
    return text;
}

std::string ZynTime::GetTimeOfDayString(bool colons) const
{
    std::tm parts{};
    LocalTime(mValue, parts);
    char text[64];
    std::snprintf(text, sizeof text, colons ? "%.2d:%.2d:%.2d" : "%.2d-%.2d-%.2d", parts.tm_hour,
                  parts.tm_min, parts.tm_sec);
    return text;
}

std::string ZynTime::GetDateString() const
{
    std::tm parts{};
    LocalTime(mValue, parts);
    char text[64];
    std::snprintf(text, sizeof text, "%4d-%.2d-%.2d", FullYear(parts.tm_year), parts.tm_mon + 1,
                  parts.tm_mday);
    return text;
}

std::string ZynTime::GetDateTimeString(bool colons) const
{
    // Both halves come from the same stored value, so the date and the time cannot fall on
    // different sides of midnight.
    return GetDateString() + " " + GetTimeOfDayString(colons);
}

int ZynTime::GetHours() const
{
    return static_cast<int>(mValue / 3600);
}

int ZynTime::GetMinutes() const
{
    // Minutes left after the full hours: 3725 gives 2, whereas GetTotalMinutes gives 62.
    return static_cast<int>((mValue - static_cast<int64_t>(GetHours()) * 3600) / 60);
}

int ZynTime::GetSecondsOfMinute() const
{
    return static_cast<int>(mValue - static_cast<int64_t>(GetHours()) * 3600 -
                            static_cast<int64_t>(GetMinutes()) * 60);
}

int ZynTime::GetTotalMinutes() const
{
    return GetHours() * 60 + GetMinutes();
}

int ZynTime::GetTotalSeconds() const
{
    // Wraps like the 32-bit sum it is.
    return static_cast<int>(static_cast<uint32_t>(GetHours()) * 3600u +
                            static_cast<uint32_t>(GetMinutes()) * 60u +
                            static_cast<uint32_t>(GetSecondsOfMinute()));
}

ZynTime& ZynTime::operator+=(const ZynTime& other)
{
    mValue += other.mValue;
    return *this;
}

ZynTime& ZynTime::operator-=(const ZynTime& other)
{
    mValue -= other.mValue;
    return *this;
}

ZynTime ZynTime::operator+(const ZynTime& other) const
{
    // The int64_t argument selects the constructor that takes seconds, not the one that takes a
    // bool.
    return ZynTime(mValue + other.mValue);
}

ZynTime ZynTime::operator-(const ZynTime& other) const
{
    return ZynTime(mValue - other.mValue);
}
