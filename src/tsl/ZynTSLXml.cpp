#include "ZynTSLXml.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::string ZynTSLXml::Escape(const std::string& value)
{
    std::string escaped = ZynStringTools::ReplaceSpecialXMLChars(value, 1, 1);
    if (escaped.find('\r') != std::string::npos)
        escaped = ZynStringTools::ReplaceSubString(escaped, "\r", "&#xD;");
    return escaped;
}

void ZynTSLXml::PutAttributeLine(char* room, std::string_view name, std::string_view value)
{
    room[0] = ' ';
    room[1] = ' ';
    std::memcpy(room + 2, name.data(), name.size());
    char* end = room + 2 + name.size();
    end[0] = '=';
    end[1] = '"';
    std::memcpy(end + 2, value.data(), value.size());
    end += 2 + value.size();
    end[0] = '"';
    end[1] = '\n';
}

namespace
{
// One table look-up per byte.
bool HasSpecialByte(const char* text, std::size_t size)
{
    static const std::array<bool, 256> special = []
    {
        std::array<bool, 256> table{};
        for (const char c : std::string_view("&\t\"'<>\n\r"))
            table[static_cast<unsigned char>(c)] = true;
        for (std::size_t c = 0x80; c < table.size(); ++c)
            table[c] = true;
        return table;
    }();
    return std::any_of(text, text + size, [](char c) { return special[static_cast<unsigned char>(c)]; });
}

#if defined(__SSE2__)
// Whether any of sixteen bytes is one Escape replaces or not ASCII. Pairs of special characters one bit
// apart are found with one comparison each: tab and carriage return, '&' and '\'', '<' and '>'.
bool HasSpecialByte(__m128i bytes)
{
    const auto is = [](__m128i value, char c) { return _mm_cmpeq_epi8(value, _mm_set1_epi8(c)); };
    const auto with = [](__m128i value, char bit) { return _mm_or_si128(value, _mm_set1_epi8(bit)); };
    const __m128i lineEnds = _mm_or_si128(is(with(bytes, 4), '\r'), is(bytes, '\n'));
    const __m128i quotes = _mm_or_si128(is(bytes, '"'), is(with(bytes, 1), '\''));
    const __m128i found = _mm_or_si128(_mm_or_si128(lineEnds, quotes), is(with(bytes, 2), '>'));
    // Bytes from 0x80 up have their top bit set.
    return _mm_movemask_epi8(_mm_or_si128(found, bytes)) != 0;
}

template <typename Word> __m128i TwoWords(const char* first, const char* second)
{
    Word a;
    Word b;
    std::memcpy(&a, first, sizeof a);
    std::memcpy(&b, second, sizeof b);
    if constexpr (sizeof(Word) == 8)
        return _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
    else
        return _mm_set_epi32(0, 0, static_cast<int>(b), static_cast<int>(a));
}
#endif
} // namespace

bool ZynTSLXml::IsPlain(std::string_view value)
{
    const char* text = value.data();
    const std::size_t size = value.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time; the last block and shorter texts are read as overlapping words, so no byte
    // outside the text is read.
    if (size >= 16)
    {
        for (std::size_t at = 0; at + 16 <= size; at += 16)
            if (HasSpecialByte(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at))))
                return false;
        return !HasSpecialByte(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + size - 16)));
    }
    if (size >= 8)
        return !HasSpecialByte(TwoWords<uint64_t>(text, text + size - 8));
    if (size >= 4)
        return !HasSpecialByte(TwoWords<uint32_t>(text, text + size - 4));
#endif
    return !HasSpecialByte(text, size);
}

namespace
{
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
    if (semicolon == std::string::npos || semicolon - pos > 12)
        return 0;
    const bool hex = pos + 2 < value.size() && (value[pos + 2] == 'x' || value[pos + 2] == 'X');
    const char* first = value.data() + pos + (hex ? 3 : 2);
    const char* last = value.data() + semicolon;
    unsigned long code = 0;
    auto [end, ec] = std::from_chars(first, last, code, hex ? 16 : 10);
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
