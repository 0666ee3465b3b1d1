#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

// Size thresholds are texts holding a number: their leading digits are read as a signed 64-bit value,
// held at the ends of the range when too large (0 when the text does not begin with a number), so that a
// threshold beyond 2 GB is not turned into a negative or small one.
inline int64_t ZynSubAssThresholdValue(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}
