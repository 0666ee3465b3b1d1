#include "ZynTSLExportUtils.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// Writes a number below 10^8 as eight digits, zeros in front, two digits at a time.
void WriteEightDigits(char* out, uint32_t value)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    for (int pair = 3; pair >= 0; --pair)
    {
        const uint32_t two = value % 100;
        value /= 100;
        out[2 * pair] = kPairs[2 * two];
        out[2 * pair + 1] = kPairs[2 * two + 1];
    }
}
// The sixteen decimal places of a number of 1/65536ths below one. A placement repeats a few fractions from
// cell to cell (offsets of the same step): the places of the last fractions are kept, by fraction.
std::string_view PlacesOf(uint32_t fraction)
{
    struct Kept
    {
        bool made = false;
        uint32_t fraction = 0;
        char text[16];
    };
    static std::array<Kept, 16> kept;
    Kept& slot = kept[(fraction ^ (fraction >> 4) ^ (fraction >> 8) ^ (fraction >> 12)) & 15];
    if (!slot.made || slot.fraction != fraction)
    {
        const uint64_t places = fraction * kPlaceUnit;
        WriteEightDigits(slot.text, static_cast<uint32_t>(places / 100000000));
        WriteEightDigits(slot.text + 8, static_cast<uint32_t>(places % 100000000));
        slot.made = true;
        slot.fraction = fraction;
    }
    return {slot.text, sizeof slot.text};
}
} // namespace

void ZynTSLExportUtils::AppendPlacementCell(std::string& text, double value)
{
    char cell[kPlacementCellRoom];
    text.append(cell, WritePlacementCell(cell, value));
}

char* ZynTSLExportUtils::WritePlacementCell(char* out, double value)
{
    // Rotations are mostly zeros and ones.
    static constexpr std::string_view zero = "0.0000000000000000";
    static constexpr std::string_view one = "1.0000000000000000";
    if (value == 0 && !std::signbit(value))
        return std::copy(zero.begin(), zero.end(), out);
    if (value == 1)
        return std::copy(one.begin(), one.end(), out);
    const double scaled = value * kBinaryPlaces;
    // A negative zero keeps its sign in the general form. Below the exact limit a whole value survives the
    // trip through a 64-bit integer unchanged, which tells it without a library call.
    if (std::fabs(scaled) < kExactLimit && scaled == static_cast<double>(static_cast<int64_t>(scaled)) &&
        value != 0)
    {
        const auto units = static_cast<uint64_t>(std::fabs(scaled));
        char* end = out;
        if (value < 0)
            *end++ = '-';
        end = std::to_chars(end, out + kPlacementCellRoom, units >> 16).ptr;
        *end++ = '.';
        const std::string_view places = PlacesOf(static_cast<uint32_t>(units & 0xFFFF));
        std::memcpy(end, places.data(), places.size());
        return end + places.size();
    }
    return std::to_chars(out, out + kPlacementCellRoom, value, std::chars_format::fixed, 16).ptr;
}
