#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

// A time value in whole seconds: a point in time (since 1970-01-01 00:00:00 UTC) or a duration.
class ZynTime
{
public:
    ZynTime() = default;
    explicit ZynTime(bool now);
    template <typename T>
    requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)ZynTime(T seconds)
        : mValue(static_cast<int64_t>(seconds))
    {
    }

    int64_t SetToNow();
    int64_t GetSeconds() const { return mValue; }
    void SetSeconds(int64_t seconds) { mValue = seconds; }

    // hh:mm:ss of the value as a duration; hours are not limited.
    std::string GetDurationString() const;
    // Local time of day with ':' or, without colons, with '-'.
    std::string GetTimeOfDayString(bool colons) const;
    // Local date as yyyy-mm-dd.
    std::string GetDateString() const;
    std::string GetDateTimeString(bool colons) const;

    int GetHours() const;
    int GetMinutes() const;
    int GetSecondsOfMinute() const;
    int GetTotalMinutes() const;
    int GetTotalSeconds() const;

    ZynTime& operator+=(const ZynTime& other);
    ZynTime& operator-=(const ZynTime& other);
    ZynTime operator+(const ZynTime& other) const;
    ZynTime operator-(const ZynTime& other) const;
    bool operator==(const ZynTime& other) const { return mValue == other.mValue; }
    bool operator==(int64_t seconds) const { return mValue == seconds; }

private:
    int64_t mValue = 0;
};
