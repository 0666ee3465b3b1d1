/*
 * Turns numeric character references into text, prints markup as one line per tag and formats
 * printf-style arguments into a string. Decoding runs as a state machine over the bytes: it
 * collects the digits between "&#" and ";", converts them with DecimalValue and looks the code up
 * in CharRefText. Anything that proves not to be a reference is copied unchanged from its
 * ampersand on.
 */
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace
{
// Longest digit run of a character reference; a longer one is no reference.
constexpr std::size_t kMaxRefDigits = 63;

int DecimalValue(const std::string& digits)
{
    // Codes beyond the int range name no character: they are all "<UNKNOWN>".
    long long value = 0;
    for (char digit : digits)
    {
        // The range is checked after each digit, so value stays far below the limit of long long
        // however many digits follow. Leading zeros do no harm: "00228" gives 228.
        value = value * 10 + (digit - '0');
        if (value > 0x7FFFFFFF)
            return -1;
    }
    return static_cast<int>(value);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

std::string ZynStringTools::CharRefText(int code)
{
    // Codes 196 to 252 in this table come back as one byte of the same value, so 228 gives 0xE4
    // and not a UTF-8 sequence.
    switch (code)
    {
    case 176:
        return "`";
    case 196:
        return "\xC4";
    case 214:
        return "\xD6";
    case 220:
        return "\xDC";
    case 223:
        return "\xDF";
    case 228:
        return "\xE4";
    case 246:
        return "\xF6";
    case 252:
        return "\xFC";
    case 8960:
        return "<DIAMETER>";
    case 8982:
        return "<POSITION>";
    case 9005:
        return "<CYLINDRICITY>";
    case 9007:
        return "<SYMMETRY>";
    case 9008:
        return "<TOTAL-RUNOUT>";
    case 9418:
        return "(U)";
    default:
        return "<UNKNOWN>";
    }
}

// The text must be a valid zero-terminated string. "&#228;" becomes the byte 0xE4, while "&#;"
// counts as code 0 and gives "<UNKNOWN>".
std::string ZynStringTools::DecodeCharRefs(const char* text)
{
    enum class State
    {
        Normal,
        AfterAmpersand,
        PendingFlush, // "&" and one byte that is not "#": written as they are at the next step
        Digits
    };
    std::string result;
    State state = State::Normal;
    // Position of the ampersand that opened the current candidate, valid in every state but
    // Normal.
    std::size_t refStart = 0;
    std::string digits;
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i)
    {
        const char c = text[i];
        // The flush comes before the switch so that the current byte is then handled as normal
        // text and may itself open a reference.
        if (state == State::PendingFlush)
        {
            result.append(text + refStart, i - refStart);
            state = State::Normal;
        }
        switch (state)
        {
        case State::Normal:
            if (c == '&')
            {
                refStart = i;
                state = State::AfterAmpersand;
            }
            else
                result.push_back(c);
            break;
        case State::AfterAmpersand:
            if (c == '#')
            {
                digits.clear();
                state = State::Digits;
            }
            else
                state = State::PendingFlush;
            break;
        case State::Digits:
            if (IsDigit(c) && digits.size() < kMaxRefDigits)
                digits.push_back(c);
            else if (c == ';')
            {
                result += CharRefText(digits.empty() ? 0 : DecimalValue(digits));
                state = State::Normal;
            }
            else
            {
                // Not a reference: keep it as written and look at this byte again.
                result.append(text + refStart, i - refStart);
                state = State::Normal;
                // Together with the increment of the loop this reads the byte a second time, now
                // in the normal state. In "&#12&#228;" the second ampersand can thus start a
                // reference of its own.
                --i;
            }
            break;
        case State::PendingFlush:
            break;
        }
    }
    // A reference left open at the end of the text is kept as written.
    if (state != State::Normal)
        result.append(text + refStart, i - refStart);
    return result;
}

void ZynStringTools::DumpTagLines(const std::string& text, const std::string& file)
{
    // Lines are appended one by one, so an old file has to go first or its content would stay in
    // front.
    if (!file.empty() && ZynFileTools::Exists(file))
        ZynFileTools::RemoveFile(file);
    std::string line;
    for (char c : text)
    {
        // A new '<' discards what was collected before it, and text after the last '>' is not
        // written: "ab<c>de" gives the single line "<c>".
        if (c == '<')
            line.assign(1, '<');
        else if (c == '>')
        {
            line += '>';
            if (file.empty())
                gRoxLumen.ForcedInfo(line, "");
            else
                ZynFileTools::ZynAppendLine(file, line);
            line.clear();
        }
        else
            line += c;
    }
}

std::string ZynStringTools::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf only measures and uses up its argument list, so it works on a copy and
    // the original remains for the real output.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
    {
        va_end(arguments);
        return std::string();
    }
    // The measured length does not include the terminating zero, hence one byte more.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}
