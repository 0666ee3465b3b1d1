#pragma once
#include <string>

class ZynOption;

// For the life of the object an outside tool runs under its own time-out: SubProcessTimeoutInSeconds takes
// the value of the tool's time-out option unless the user gave it, and is put back afterwards, still counting
// as not given.
class ZynToolTimeout
{
public:
    ZynToolTimeout(const std::string& toolOption, int fallback);
    ~ZynToolTimeout();
    ZynToolTimeout(const ZynToolTimeout&) = delete;
    ZynToolTimeout& operator=(const ZynToolTimeout&) = delete;

private:
    ZynOption* mOption;
    std::string mNoted;
    bool mGiven = false;
};
