#include "StepStrings.h"

namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads count hex digits at pos; false when any is missing.
bool ReadHex(std::string_view raw, std::size_t pos, std::size_t count, char32_t& value)
{
    if (pos + count > raw.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        int digit = HexDigit(raw[pos + i]);
        if (digit < 0)
            return false;
        // Eight digits fill the 32 bits of char32_t exactly, so the widest group used here cannot
        // overflow.
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return true;
}

// \X2\ and \X4\ runs: groups of 4 or 8 hex digits up to \X0\. Answers the length used, 0 when malformed.
std::size_t DecodeWide(std::string_view raw, std::size_t pos, std::size_t width, std::string& out)
{
    // Collected apart from out, so a malformed run leaves out untouched and the caller can take
    // the backslash as plain text.
    std::string decoded;
    std::size_t p = pos;
    // A high surrogate waiting for its low half; 0 when none waits.
    char32_t high = 0;
    while (true)
    {
        if (raw.compare(p, 4, "\\X0\\") == 0)
        {
            if (high)
                StepStrings::AppendUtf8(high, decoded);
            out += decoded;
            return p + 4 - pos;
        }
        char32_t unit = 0;
        if (!ReadHex(raw, p, width, unit))
            return 0;
        p += width;
        if (width == 4 && unit >= 0xD800 && unit < 0xDC00)
        {
            // Two high surrogates in a row: the first has no partner and comes out as U+FFFD.
            if (high)
                StepStrings::AppendUtf8(high, decoded);
            high = unit;
            continue;
        }
        if (width == 4 && high && unit >= 0xDC00 && unit < 0xE000)
        {
            // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
            high = 0;
        }
        else if (high)
        {
            // The waiting half got no low surrogate, so it is written as U+FFFD before the current
            // unit.
            StepStrings::AppendUtf8(high, decoded);
            high = 0;
        }
        StepStrings::AppendUtf8(unit, decoded);
    }
}
} // namespace

std::string StepStrings::Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperChar(c);
    return out;
}

std::string StepStrings::Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerChar(c);
    return out;
}

void StepStrings::AppendUtf8(char32_t code, std::string& out)
{
    // A surrogate on its own is no character: UTF-8 cannot hold it.
    if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        code = 0xFFFD;
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        // U+20AC becomes E2 82 AC: 4 bits in the first byte, then 6 and 6.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::size_t StepStrings::ReadUtf8(std::string_view text, char32_t& code)
{
    if (text.empty())
        return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(0);
    // The leading bits give the length: 110 starts two bytes, 1110 three, 11110 four. A
    // continuation byte cannot start a sequence and gives 0.
    std::size_t length = first < 0x80         ? 1
                         : (first >> 5) == 6  ? 2
                         : (first >> 4) == 14 ? 3
                         : (first >> 3) == 30 ? 4
                                              : 0;
    if (length == 0 || length > text.size())
        return 0;
    // The shifted mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    code = length == 1 ? first : first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Smallest code point for each length, indexed by the length. It refuses overlong forms: C0 AF
    // would give 0x2F, which is below 0x80. On a 0 answer, code may already have been changed and
    // means nothing.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return 0;
    return length;
}

std::string StepStrings::Decode(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t p = 0; p < raw.size();)
    {
        char c = raw[p];
        if (c == '\n' || c == '\r')
        {
            // Line breaks inside a string are not part of its value.
            ++p;
            continue;
        }
        if (c == '\'')
        {
            out += '\'';
            // A doubled apostrophe counts as one; a single one is accepted as well.
            p += (p + 1 < raw.size() && raw[p + 1] == '\'') ? 2 : 1;
            continue;
        }
        if (c == '\\')
        {
            if (raw.compare(p, 2, "\\\\") == 0)
            {
                out += '\\';
                // Both backslashes are passed together, so the second cannot start a directive.
                p += 2;
                continue;
            }
            char32_t code = 0;
            if (raw.compare(p, 3, "\\X\\") == 0 && ReadHex(raw, p + 3, 2, code))
            {
                // An ISO 8859-1 byte equals its code point, so \X\E9 gives U+00E9.
                AppendUtf8(code, out);
                p += 5;
                continue;
            }
            if (raw.compare(p, 4, "\\X2\\") == 0 || raw.compare(p, 4, "\\X4\\") == 0)
            {
                std::size_t used = DecodeWide(raw, p + 4, raw[p + 2] == '2' ? 4 : 8, out);
                if (used)
                {
                    // Four characters of opening directive plus the digits and the closing \X0\.
                    // An empty run still uses 4, so it is not mistaken for a malformed one.
                    p += 4 + used;
                    continue;
                }
            }
            if (raw.compare(p, 3, "\\S\\") == 0 && p + 3 < raw.size())
            {
                AppendUtf8(static_cast<unsigned char>(raw[p + 3]) + 128u, out);
                // The apostrophe after \S\ (U+00A7) stands doubled in the file, like every apostrophe.
                p += raw[p + 3] == '\'' && p + 4 < raw.size() && raw[p + 4] == '\'' ? 5 : 4;
                continue;
            }
            if (p + 3 < raw.size() && raw[p + 1] == 'P' && raw[p + 3] == '\\' && raw[p + 2] >= 'A' &&
                raw[p + 2] <= 'I')
            {
                // Code pages other than ISO 8859-1 are read as ISO 8859-1.
                p += 4;
                continue;
            }
            // A backslash that starts no directive is a plain character, as real files hold it.
            out += '\\';
            ++p;
            continue;
        }
        char32_t code = 0;
        std::size_t length = ReadUtf8(raw.substr(p), code);
        if (length == 0)
        {
            // A byte that starts no valid sequence is at least 0x80; a lone E9 is written as C3
            // A9.
            AppendUtf8(static_cast<unsigned char>(c), out);
            ++p;
            continue;
        }
        out.append(raw.substr(p, length));
        p += length;
    }
    return out;
}

// The quoted text is appended, so whatever out already holds stays.
void StepStrings::Encode(std::string_view text, std::string& out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '\'';
    for (std::size_t p = 0; p < text.size();)
    {
        unsigned char c = static_cast<unsigned char>(text[p]);
        if (c >= 32 && c < 127)
        {
            if (c == '\'')
                out += "''";
            else if (c == '\\')
                out += "\\\\";
            else
                out += static_cast<char>(c);
            ++p;
            continue;
        }
        char32_t code = 0;
        std::size_t length = c < 0x80 ? 0 : ReadUtf8(text.substr(p), code);
        if (length == 0)
        {
            // A control character or a byte that is not UTF-8: one ISO 8859-1 character.
            out += "\\X\\";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++p;
            continue;
        }
        // A run of characters beyond ASCII in one directive.
        bool wide = false;
        std::size_t q = p;
        while (q < text.size() && static_cast<unsigned char>(text[q]) >= 0x80)
        {
            std::size_t n = ReadUtf8(text.substr(q), code);
            if (n == 0)
                break;
            // One character above 0xFFFF switches the whole run to eight digits, so the run must
            // be scanned before its directive is written.
            wide = wide || code > 0xFFFF;
            q += n;
        }
        out += wide ? "\\X4\\" : "\\X2\\";
        for (std::size_t r = p; r < q;)
        {
            // The first pass has accepted these sequences, so the length is never 0 here and r
            // moves on. U+00E9 and U+20AC together give \X2\00E920AC\X0\.
            r += ReadUtf8(text.substr(r), code);
            int digits = wide ? 8 : 4;
            for (int d = digits - 1; d >= 0; --d)
                out += kHex[(code >> (4 * d)) & 15];
        }
        out += "\\X0\\";
        p = q;
    }
    out += '\'';
}
