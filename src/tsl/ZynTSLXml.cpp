/*
 * Turns attribute values into text that fits on one line of an XML attribute, and turns such text
 * back. Escape works in stages, special characters before carriage returns and other control
 * characters, because a reference written too early would have its own '&' escaped. HasSpecialByte
 * answers from a table, without building a string, whether a value holds a byte that needs
 * attention. Unescape walks the text once and leaves each '&' to DecodeReference, which builds
 * numeric references through AppendCodePoint.
 */
#include "ZynTSLXml.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace
{
// The control characters other than tab, line feed and carriage return, which the line breaks replace.
bool IsControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // A zero byte does not count, since DecodeReference refuses code 0 and could not bring it
    // back.
    return byte != 0 && byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
}
} // namespace

std::string ZynTSLXml::Escape(const std::string& value)
{
    std::string escaped = ZynStringTools::ReplaceSpecialXMLChars(value, 1, 1);
    // An XML reader turns a bare carriage return into a line feed, so it would not read back
    // unchanged.
    if (escaped.find('\r') != std::string::npos)
        escaped = ZynStringTools::ReplaceSubString(escaped, "\r", "&#xD;");
    // A control character has no place in an XML document as it is; it is kept as a character reference,
    // which the reader takes back.
    if (std::none_of(escaped.begin(), escaped.end(), IsControl))
        return escaped;
    std::string kept;
    kept.reserve(escaped.size() + 8);
    for (const char c : escaped)
    {
        if (!IsControl(c))
        {
            kept += c;
            continue;
        }
        // Codes here lie between 1 and 0x1F, so two hex digits suffice: 0x1F becomes "&#x1f;" and
        // 0x01 becomes "&#x1;".
        char digits[2];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(c), 16);
        kept.append("&#x").append(digits, end).append(1, ';');
    }
    return kept;
}

bool ZynTSLXml::HasSpecialByte(const char* text, std::size_t size)
{
    static const std::array<bool, 256> special = []
    {
        std::array<bool, 256> table{};
        for (const char c : std::string_view("&\t\"'<>\n\r"))
            table[static_cast<unsigned char>(c)] = true;
        for (std::size_t c = 1; c < 0x20; ++c)
            table[c] = true;
        for (std::size_t c = 0x80; c < table.size(); ++c)
            table[c] = true;
        return table;
    }();
    return std::any_of(text, text + size, [](char c) { return special[static_cast<unsigned char>(c)]; });
}

namespace
{
// Code 0xE9 becomes the bytes C3 A9 with utf8 set and the single byte E9 without it. The caller
// rules out codes above 0x10FFFF, so four bytes are enough.
void AppendCodePoint(std::string& out, unsigned long code, bool utf8)
{
    if (code < 0x80 || (!utf8 && code < 0x100))
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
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

// Length of the reference at value[pos] ('&'), with its character(s) in decoded, or 0 when there is none.
std::size_t DecodeReference(const std::string& value, std::size_t pos, bool utf8, std::string& decoded)
{
    static const struct
    {
        const char* name;
        char c;
    } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& entry : named)
        if (value.compare(pos, std::strlen(entry.name), entry.name) == 0)
        {
            decoded.assign(1, entry.c);
            return std::strlen(entry.name);
        }
    if (value.compare(pos, 2, "&#") != 0)
        return 0;
    const std::size_t semicolon = value.find(';', pos + 2);
    // The highest code, "&#x10FFFF;", has its semicolon 9 places after the '&'. The bound leaves
    // room for a few leading zeros and keeps a distant semicolon from being taken for the end.
    if (semicolon == std::string::npos || semicolon - pos > 12)
        return 0;
    const bool hex = pos + 2 < value.size() && (value[pos + 2] == 'x' || value[pos + 2] == 'X');
    const char* first = value.data() + pos + (hex ? 3 : 2);
    const char* last = value.data() + semicolon;
    unsigned long code = 0;
    auto [end, ec] = std::from_chars(first, last, code, hex ? 16 : 10);
    // The digits must fill the whole span: "&#12a;" stops at 'a' and is refused, as is the empty
    // "&#;".
    if (first == last || ec != std::errc() || end != last || code == 0 || code > 0x10FFFF ||
        (!utf8 && code > 0xFF))
        return 0;
    decoded.clear();
    AppendCodePoint(decoded, code, utf8);
    return semicolon - pos + 1;
}
} // namespace

std::string ZynTSLXml::Unescape(const std::string& value, bool utf8)
{
    if (value.find('&') == std::string::npos)
        return value;
    std::string result;
    result.reserve(value.size());
    std::string decoded;
    for (std::size_t pos = 0; pos < value.size();)
    {
        // Decoded text is not scanned again, so "&amp;lt;" yields "&lt;" and not '<'. An '&' that
        // starts no reference is copied like other characters.
        const std::size_t length = value[pos] == '&' ? DecodeReference(value, pos, utf8, decoded) : 0;
        if (length)
        {
            result += decoded;
            pos += length;
        }
        else
            result += value[pos++];
    }
    return result;
}
