/*
 * Looks up names of annotation symbols, replaces numeric character escapes in texts and writes
 * texts unit by unit to the log. Escape resolution works on UTF-32, so that one element is one
 * character whatever its value: the input is converted, scanned once from left to right by two
 * parsers that either recognise an escape at the current position or decline, and the output is
 * converted to UTF-16. The log dumps use the same name lookup and hexadecimal formatting as other
 * callers.
 */
#include "ZynLog.h"
#include "ZynStringTools.h"
#include "ZynUnicodeTools.h"
#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{
// Entries are found by binary search on codePoint, so a new one must be inserted at its sorted
// place.
struct CharName
{
    int codePoint;
    const char* name;
};

// Annotation symbols of drawings and attribute texts, in ascending code-point order.
constexpr CharName kCharNames[] = {
    {0x00B0, "DEGREE SIGN"},
    {0x00B1, "PLUS-MINUS SIGN"},
    {0x00B5, "MICRO SIGN"},
    {0x03B8, "THETA"},
    {0x03C3, "SIGMA"},
    {0x203B, "REFERENCE MARK"},
    {0x2103, "DEGREE CELSIUS"},
    {0x2104, "CENTRE LINE SYMBOL"},
    {0x2126, "OHM SIGN"},
    {0x2197, "NORTH EAST ARROW"},
    {0x21A7, "DOWNWARDS ARROW FROM BAR"},
    {0x2220, "ANGLE"},
    {0x2225, "PARALLEL TO"},
    {0x2264, "LESS-THAN OR EQUAL TO"},
    {0x2265, "GREATER-THAN OR EQUAL TO"},
    {0x22A5, "UP TACK"},
    {0x2300, "DIAMETER"},
    {0x2312, "ARC"},
    {0x2313, "SEGMENT"},
    {0x2316, "POSITION"},
    {0x232D, "CYLINDRICITY"},
    {0x232E, "ALL AROUND-PROFILE"},
    {0x232F, "SYMMETRY"},
    {0x2330, "TOTAL-RUNOUT"},
    {0x2331, "DIMENSION ORIGIN"},
    {0x2332, "CONICAL TAPER"},
    {0x2333, "SLOPE"},
    {0x2334, "COUNTERBORE"},
    {0x2335, "COUNTERSINK"},
    {0x233E, "APL FUNCTIONAL SYMBOL CIRCLE JOT"},
    {0x23E4, "STRAIGHTNESS"},
    {0x24BA, "CIRCLED LATIN CAPITAL LETTER E"},
    {0x24BB, "CIRCLED LATIN CAPITAL LETTER F"},
    {0x24C1, "CIRCLED LATIN CAPITAL LETTER L"},
    {0x24C2, "CIRCLED LATIN CAPITAL LETTER M"},
    {0x24C5, "CIRCLED LATIN CAPITAL LETTER P"},
    {0x24C8, "CIRCLED LATIN CAPITAL LETTER S"},
    {0x24C9, "CIRCLED LATIN CAPITAL LETTER T"},
    {0x24CA, "CIRCLED LATIN CAPITAL LETTER U"},
    {0x25A1, "WHITE SQUARE"},
    {0x25B2, "BLACK UP-POINTING TRIANGLE"},
    {0x25B3, "WHITE UP-POINTING TRIANGLE"},
    {0x25BC, "BLACK DOWN-POINTING TRIANGLE"},
    {0x25BD, "WHITE DOWN-POINTING TRIANGLE"},
    {0x25C6, "BLACK DIAMOND"},
    {0x25C7, "WHITE DIAMOND"},
    {0x25EF, "LARGE CIRCLE"},
    {0x2605, "BLACK STAR"},
    {0x2606, "WHITE STAR"},
    {0xF000, "nU FLATNESS"},
    {0xF055, "nU STATISTICAL TOLERANCE"},
    {0xF056, "nU BETWEEN"},
    {0xFF5E, "FULLWIDTH TILDE"},
};

// Returns -1 for anything that is not a digit, which the parsers take as the end of a valid
// escape. DecimalDigitValue keeps the same convention and signature, so that either can be chosen
// through one function pointer.
int HexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

int DecimalDigitValue(char32_t c)
{
    return c >= U'0' && c <= U'9' ? static_cast<int>(c - U'0') : -1;
}

// Adds a digit to a 32-bit value; false when the value would pass 0xFFFFFFFF.
bool Accumulate(std::uint32_t& value, int base, int digit)
{
    // Computed in 64 bits so that the overflow is visible: 429496729 followed by the digit 5 gives
    // 4294967295 and is accepted, while a 6 would give 4294967296 and is refused.
    const std::uint64_t next = static_cast<std::uint64_t>(value) * base + digit;
    if (next > 0xFFFFFFFFull)
        return false;
    value = static_cast<std::uint32_t>(next);
    return true;
}

// "&#" decimal digits ";" or "&#x" hexadecimal digits ";" at pos; on success value and the position
// behind the ';'.
bool ParseNumericReference(const std::u32string& text, std::size_t pos, std::uint32_t& value,
                           std::size_t& end)
{
    const std::size_t n = text.size();
    if (pos + 1 >= n || text[pos] != U'&' || text[pos + 1] != U'#')
        return false;
    std::size_t i = pos + 2;
    // Only a lower-case x selects hexadecimal. In "&#X41;" the X is read as a decimal digit and
    // the reference is declined.
    const bool hex = i < n && text[i] == U'x';
    if (hex)
        ++i;
    const int base = hex ? 16 : 10;
    int (*digitValue)(char32_t) = hex ? HexDigitValue : DecimalDigitValue;
    // Demands at least one digit, so "&#;" is not taken as a reference to the value 0.
    if (i >= n || digitValue(text[i]) < 0)
        return false;
    value = 0;
    // The number of digits is limited only by the 32-bit range. "&#176;" accumulates 1, 17, 176,
    // which is U+00B0, and end lands six positions after pos.
    for (; i < n && text[i] != U';'; ++i)
    {
        const int digit = digitValue(text[i]);
        if (digit < 0 || !Accumulate(value, base, digit))
            return false;
    }
    if (i >= n)
        return false; // the text ends before the ';'
    end = i + 1;
    return true;
}

// True for the values that may stand alone as a character; surrogates are left out because the
// strict UTF-32 conversion would refuse them and empty the whole result.
bool IsScalarValue(std::uint32_t value)
{
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// "\u" and four or "\U" and eight hexadecimal digits at pos.
bool ParseBackslashEscape(const std::u32string& text, std::size_t pos, std::uint32_t& value, std::size_t& end)
{
    const std::size_t n = text.size();
    if (pos + 1 >= n || text[pos] != U'\\' || (text[pos + 1] != U'u' && text[pos + 1] != U'U'))
        return false;
    const std::size_t digits = text[pos + 1] == U'u' ? 4 : 8;
    if (pos + 2 + digits > n)
        return false;
    value = 0;
    for (std::size_t i = pos + 2; i < pos + 2 + digits; ++i)
    {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || !Accumulate(value, 16, digit))
            return false;
    }
    end = pos + 2 + digits;
    return true;
}
} // namespace

std::string ZynUnicodeTools::GetCharName(int codePoint)
{
    // The search yields the first entry not below the code, which may be a different one: 0x00B2
    // lands on 0x00B5. Hence the equality test afterwards.
    auto it = std::lower_bound(std::begin(kCharNames), std::end(kCharNames), codePoint,
                               [](const CharName& entry, int code) { return entry.codePoint < code; });
    if (it != std::end(kCharNames) && it->codePoint == codePoint)
        return it->name;
    return "UNKNOWN";
}

std::string ZynUnicodeTools::ToHexString(char16_t unit)
{
    // A 16-bit unit gives at most four digits and a terminator. There is no padding, so 0x00B0
    // becomes "B0".
    char text[8];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(unit));
    return text;
}

std::u16string ZynUnicodeTools::ResolveCharEscapes(const std::string& text)
{
    // Text that is not legal UTF-8 gives an empty input here and therefore an empty result.
    const std::u32string input = UTF8ToUTF32(text);
    std::u32string output;
    output.reserve(input.size());
    std::size_t pos = 0;
    while (pos < input.size())
    {
        std::uint32_t value = 0;
        std::size_t end = 0;
        // An escape of a value that is no character (a surrogate, or beyond U+10FFFF) stays as written.
        if ((ParseNumericReference(input, pos, value, end) || ParseBackslashEscape(input, pos, value, end)) &&
            IsScalarValue(value))
        {
            output.push_back(static_cast<char32_t>(value));
            pos = end;
        }
        else
            output.push_back(input[pos++]);
    }
    return UTF32ToUTF16(output);
}

std::u16string ZynUnicodeTools::ResolveCharEscapes(const std::u16string& text)
{
    // The detour over UTF-8 ends at the first zero unit, and an unpaired surrogate makes the
    // result empty.
    return ResolveCharEscapes(UTF16ToUTF8(text.c_str()));
}

void ZynUnicodeTools::DumpWideString(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        // Works on single units, so a character beyond the basic plane appears as two entries,
        // both named UNKNOWN.
        gFileLog << ZynLog::Always << "[" << static_cast<unsigned long>(i) << "] = >"
                 << static_cast<unsigned int>(unit) << "< = >0x" << ToHexString(unit) << "<"
                 << " , name = " << GetCharName(unit) << std::endl;
    }
}

void ZynUnicodeTools::DumpBytes(const char* text)
{
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i)
    {
        // Without the unsigned cast, a byte such as E2 could be sign-extended and print as
        // 0xFFFFFFE2.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        gFileLog << ZynLog::Always << "[" << static_cast<unsigned long>(i) << "] = char >" << text[i]
                 << "< = hex >" << ZynStringTools::Format("0x%02X", static_cast<unsigned>(byte)) << "<"
                 << std::endl;
    }
    // Here i equals the byte length, so an empty text logs just this entry at index 0.
    gFileLog << ZynLog::Always << "[" << static_cast<unsigned long>(i) << "] = >NULL<" << std::endl;
}
