/*
 * Copies text into fixed buffers, converts numbers without using the locale, and checks UTF-8 for
 * XML. The functions share no state and report bad input through their return value rather than by
 * throwing.
 */
#include "ZYNNXTextTools.h"
#include <cctype>
#include <charconv>
#include <cstring>

int ZYNNXTextTools::CopyToBuffer(char* buf, long size, std::string_view text)
{
    if (!buf || size <= 0)
        return 0;
    // One byte is kept for the terminator: size 4 with "abcdef" gives "abc". The cut counts bytes,
    // so it can fall inside a multi-byte character.
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return 1;
}

std::string ZYNNXTextTools::FormatDouble(double value)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool ZYNNXTextTools::ParseDouble(std::string_view text, double& value)
{
    // from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "1.5x" answers false, although value already holds 1.5 by
    // then.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

bool ZYNNXTextTools::ParseInt(std::string_view text, int& value)
{
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

std::string ZYNNXTextTools::ToUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool ZYNNXTextTools::IsXmlText(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    // Reading past the end yields 0, so a sequence cut off at the end of the text fails the checks
    // below.
    auto byteAt = [&](size_t k) { return k < n ? static_cast<unsigned char>(text[k]) : 0u; };
    auto isCont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF)
    {
        unsigned b = byteAt(k);
        return k < n && b >= lo && b <= hi;
    };
    while (i < n)
    {
        unsigned c = byteAt(i);
        if (c < 0x80)
        {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            i += 1;
        }
        else if (c >= 0xC2 && c <= 0xDF)
        {
            if (!isCont(i + 1))
                return false;
            i += 2;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            // After E0 a second byte below A0 would be an overlong form; after ED one above 9F
            // would be a surrogate.
            unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
            unsigned hi = c == 0xED ? 0x9F : 0xBF;
            if (!isCont(i + 1, lo, hi) || !isCont(i + 2))
                return false;
            // U+FFFE and U+FFFF are no XML characters.
            if (c == 0xEF && byteAt(i + 1) == 0xBF && byteAt(i + 2) >= 0xBE)
                return false;
            i += 3;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            // The limits after F0 exclude overlong forms, those after F4 anything above U+10FFFF.
            unsigned lo = c == 0xF0 ? 0x90 : 0x80;
            unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
            if (!isCont(i + 1, lo, hi) || !isCont(i + 2) || !isCont(i + 3))
                return false;
            i += 4;
        }
        else
            return false;
    }
    return true;
}
