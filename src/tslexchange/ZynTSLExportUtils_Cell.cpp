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

constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";

// Writes a number below 100 as two digits, a zero in front.
void WriteTwoDigits(char* out, uint32_t value)
{
    std::memcpy(out, kPairs + 2 * value, 2);
}

// Writes a number below 10^8 as eight digits, zeros in front, two digits at a time.
void WriteEightDigits(char* out, uint32_t value)
{
    for (int pair = 3; pair >= 0; --pair)
    {
        WriteTwoDigits(out + 2 * pair, value % 100);
        value /= 100;
    }
}

// Writes a whole number as std::to_chars does: the numbers before the point of placements are mostly below
// 10^4, and their digits are taken two at a time without the general count of digits.
char* WriteWhole(char* out, char* limit, uint64_t whole)
{
    if (whole >= 10000)
        return std::to_chars(out, limit, whole).ptr;
    const auto high = static_cast<uint32_t>(whole / 100);
    const auto low = static_cast<uint32_t>(whole % 100);
    if (high != 0)
    {
        if (high >= 10)
        {
            WriteTwoDigits(out, high);
            out += 2;
        }
        else
            *out++ = static_cast<char>('0' + high);
        WriteTwoDigits(out, low);
        return out + 2;
    }
    if (low >= 10)
    {
        WriteTwoDigits(out, low);
        return out + 2;
    }
    *out = static_cast<char>('0' + low);
    return out + 1;
}

// The sixteen decimal places of a number of 1/65536ths below one. A placement repeats a few fractions from
// cell to cell (offsets of the same step): the places of the last fractions are kept, by fraction.
struct KeptPlaces
{
    bool made = false;
    uint32_t fraction = 0;
    char text[16];
};
std::array<KeptPlaces, 16> gKeptPlaces;

const char* PlacesOf(uint32_t fraction)
{
    KeptPlaces& slot = gKeptPlaces[(fraction ^ (fraction >> 4) ^ (fraction >> 8) ^ (fraction >> 12)) & 15];
    if (!slot.made || slot.fraction != fraction)
    {
        const uint64_t places = fraction * kPlaceUnit;
        WriteEightDigits(slot.text, static_cast<uint32_t>(places / 100000000));
        WriteEightDigits(slot.text + 8, static_cast<uint32_t>(places % 100000000));
        slot.made = true;
        slot.fraction = fraction;
    }
    return slot.text;
}
} // namespace

void ZynTSLExportUtils::AppendPlacementCell(std::string& text, double value)
{
    char cell[kPlacementCellRoom];
    text.append(cell, WritePlacementCell(cell, value));
}

char* ZynTSLExportUtils::WritePlacementCell(char* out, double value)
{
    const double scaled = value * kBinaryPlaces;
    // Below the exact limit a whole value survives the trip through a 64-bit integer unchanged, which tells
    // it without a library call. Zeros and ones are such values; a negative zero keeps its sign in the
    // general form.
    if (std::fabs(scaled) < kExactLimit)
    {
        const auto whole = static_cast<int64_t>(scaled);
        if (static_cast<double>(whole) == scaled && (whole != 0 || !std::signbit(value)))
        {
            const uint64_t units =
                whole < 0 ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
            char* end = out;
            if (whole < 0)
                *end++ = '-';
            end = WriteWhole(end, out + kPlacementCellRoom, units >> 16);
            *end++ = '.';
            constexpr std::size_t kPlaces = sizeof KeptPlaces::text;
            std::memcpy(end, PlacesOf(static_cast<uint32_t>(units & 0xFFFF)), kPlaces);
            return end + kPlaces;
        }
    }
    return std::to_chars(out, out + kPlacementCellRoom, value, std::chars_format::fixed, 16).ptr;
}
