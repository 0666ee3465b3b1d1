#include "ZynTSLExportUtils.h"
#include <charconv>
#include <cmath>
#include <cstdint>

namespace
{
// A value with at most sixteen binary places below the point (halves, quarters, ... 1/65536ths) has at most
// sixteen decimal places: "%.16f" shows it exactly, without rounding, and its digits can be made from whole
// numbers. Placements are mostly such values (zeros, ones, offsets in binary fractions of a unit).
constexpr double kBinaryPlaces = 65536.0;
// 10^16 / 2^16: one 1/65536th in units of the sixteenth decimal place.
constexpr uint64_t kPlaceUnit = 152587890625ULL;
// Below 2^53 every whole number is a double, and the scaled value is exact.
constexpr double kExactLimit = 9007199254740992.0;

void AppendDigits(std::string& text, uint64_t value, int width)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const auto count = static_cast<int>(result.ptr - digits);
    if (count < width)
        text.append(static_cast<std::size_t>(width - count), '0');
    text.append(digits, result.ptr);
}
} // namespace

void ZynTSLExportUtils::AppendPlacementCell(std::string& text, double value)
{
    const double scaled = value * kBinaryPlaces;
    // A negative zero keeps its sign in the general form.
    if (std::fabs(scaled) < kExactLimit && scaled == std::trunc(scaled) &&
        !(value == 0 && std::signbit(value)))
    {
        const auto units = static_cast<uint64_t>(std::fabs(scaled));
        if (value < 0)
            text += '-';
        AppendDigits(text, units >> 16, 1);
        text += '.';
        AppendDigits(text, (units & 0xFFFF) * kPlaceUnit, 16);
        return;
    }
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 16);
    text.append(digits, result.ptr);
}
