/*
 * Converts texts between Latin-1, UTF-8, UTF-16 and the multibyte encoding of the current locale.
 * The Latin-1/UTF-8 pair works byte by byte here and obeys one process-wide switch; when that is
 * off, both directions return their input. The wide conversions ignore the switch: the UTF-8 ones
 * go to ZynUnicodeTools, the locale ones use the C library and the shared scratch buffers.
 * Characters that a narrow target cannot hold become an underscore. CompareModuloEncoding builds
 * on ConvertFromUTF8 and so depends on the switch as well.
 */
#include "ZynLog.h"
#include "ZynRoxLumen.h"
#include "ZynScratchBuffers.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynUnicodeTools.h"
#include <cstring>
#include <cwchar>

namespace
{
// The process-wide Latin-1/UTF-8 conversion switch; on from program start.
int gUTF8Conversion = 1;

// Stands in the Latin-1 text for a character that Latin-1 does not hold.
constexpr char kNotInLatin1 = '_';

// Detailed output comes either from the debug flag of the whole class or from a test switch named
// like the single operation.
bool DebugOutputOf(const char* operation)
{
    return ZynStringTools::IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo(operation) != 0;
}

std::string Number(unsigned value)
{
    return ZynSystemTools::Itoa(value);
}

void LogChange(const char* module, const std::string& input, const std::string& result)
{
    // Unchanged texts are not logged, which keeps pure ASCII input out of the trace.
    if (result == input)
        return;
    gRoxLumen.DebugMessage(module, "instr = >" + input + "<");
    gRoxLumen.DebugMessage(module, "ret   = >" + result + "<");
}

void LogEncodedByte(unsigned char byte, unsigned char first, unsigned char second)
{
    gRoxLumen.DebugMessage("", "chr (int) = >" + Number(byte) + "< chr = >" + std::string(1, byte) + "<");
    gRoxLumen.DebugMessage("", "pB0 (int) = >" + Number(first) + "<");
    gRoxLumen.DebugMessage("", "pB1 (int) = >" + Number(second) + "<");
    gFileLog << ZynLog::Always << "@@ DEBUG   : pB0       = >" << static_cast<char>(first) << "<"
             << std::endl;
    gFileLog << ZynLog::Always << "@@ DEBUG   : pB1       = >" << static_cast<char>(second) << "<"
             << std::endl;
}

// Length of the run of bytes below 0x80 from pos on.
std::size_t AsciiRun(const std::string& text, std::size_t pos)
{
    std::size_t end = pos;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80)
        ++end;
    return end - pos;
}

// Stores the UTF-16 form of a code point at units; returns the new count of units.
std::size_t AppendUTF16(char16_t* buffer, std::size_t units, char32_t codePoint)
{
    if (codePoint <= 0xFFFF)
    {
        buffer[units++] = static_cast<char16_t>(codePoint);
        return units;
    }
    codePoint -= 0x10000;
    buffer[units++] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
    buffer[units++] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    return units;
}
} // namespace

void ZynStringTools::SetUTF8Conversion(int on)
{
    gRoxLumen.DebugMessage("", std::string("[DBGWARNING] ") + (on != 0 ? "SET" : "UNSET") +
                                   " from/to UTF8 conversion, val = " + ZynSystemTools::Itoa(on));
    // Applies to all later conversions in the process, in both directions, until it is set again.
    gUTF8Conversion = on;
}

std::string ZynStringTools::ConvertToUTF8(const std::string& text)
{
    static const char* const kModule = "ZynStringTools::ConvertToUTF8";
    const bool debug = DebugOutputOf(kModule);
    if (gUTF8Conversion == 0)
    {
        if (debug)
            gRoxLumen.DebugMessage(kModule, "Do not ConvertToUTF8");
        return text;
    }
    std::string result;
    // The extra quarter is only a guess for texts with few non-ASCII characters; the string grows
    // further if it needs to.
    result.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t run = AsciiRun(text, i);
        result.append(text, i, run);
        i += run;
        // The text may end with an ASCII run, and then no byte is left to encode.
        if (i == text.size())
            break;
        const unsigned char byte = static_cast<unsigned char>(text[i++]);
        // Each Latin-1 byte from 0x80 up becomes two bytes. For 0xE4 (228), 228 / 64 = 3 gives
        // 0xC3 and 228 % 64 = 36 gives 0xA4. Input is not checked for being UTF-8 already, so
        // converting twice encodes twice.
        const unsigned char first = static_cast<unsigned char>(0xC0 + byte / 64);
        const unsigned char second = static_cast<unsigned char>(0x80 + byte % 64);
        result.push_back(static_cast<char>(first));
        result.push_back(static_cast<char>(second));
        if (debug)
            LogEncodedByte(byte, first, second);
    }
    if (debug)
        LogChange(kModule, text, result);
    return result;
}

std::string ZynStringTools::ConvertFromUTF8(const std::string& text)
{
    static const char* const kModule = "ZynStringTools::ConvertFromUTF8";
    const bool debug = DebugOutputOf(kModule);
    if (gUTF8Conversion == 0)
    {
        if (debug)
            gRoxLumen.DebugMessage(kModule, "Do not ConvertFromUTF8");
        return text;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::string result;
    result.reserve(n);
    bool warned = false;
    // Each round copies an ASCII run and then turns one sequence, or one byte that is not UTF-8,
    // into exactly one output byte. The result is thus never longer than the input.
    for (std::size_t i = 0; i < n;)
    {
        const std::size_t run = AsciiRun(text, i);
        result.append(text, i, run);
        i += run;
        if (i == n)
            break;
        const unsigned char lead = bytes[i];
        const int length = ZynUnicodeTools::SequenceLength(lead);
        unsigned char out = lead;
        std::string sequence = debug ? "unknown" : "";
        // The length test must come before the legality test, which is told to look at length
        // bytes and would otherwise go past the end of the text.
        if (static_cast<std::size_t>(length) <= n - i && ZynUnicodeTools::IsLegalUTF8(bytes + i, length))
        {
            // A whole sequence, of two, three or four bytes, is one character; only two-byte sequences
            // can hold a Latin-1 character.
            const unsigned codePoint = length == 2 ? ((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu) : 0x800u;
            out = codePoint <= 0xFF ? static_cast<unsigned char>(codePoint) : kNotInLatin1;
            if (debug)
                sequence = text.substr(i, length);
            i += length;
        }
        else
        {
            // Not UTF-8 here (a truncated sequence, a stray continuation byte, an overlong form):
            // the byte is kept as the Latin-1 character it is.
            if (!warned)
                gRoxLumen.Message("Internal error in ZynStringTools::ConvertFromUTF8, instr cannot be UTF8",
                                  "Input = >" + text + "<", ZynRoxLumen::MSG_WARNING);
            warned = true;
            // Moves on by one byte only, so a valid sequence right after the bad byte is still
            // recognised. The warning appears once per call, however many such bytes follow.
            ++i;
        }
        result.push_back(static_cast<char>(out));
        if (debug)
        {
            gRoxLumen.DebugMessage("", "chr0  (int) = >" + Number(lead) + "< chr01 = >" + sequence + "<");
            gRoxLumen.DebugMessage("", "ascii (int) = >" + Number(out) + "<");
        }
    }
    if (debug)
        LogChange(kModule, text, result);
    return result;
}

std::u16string ZynStringTools::ToWideString(const char* text)
{
    // A wide text never has more units than its multibyte form has bytes.
    const std::size_t n = std::strlen(text);
    // The buffer is shared, so the result is copied into a string before returning. One byte
    // yields at most one unit, and a pair of units comes only from a longer sequence, so n + 2
    // units are enough.
    char16_t* buffer = ZynScratchBuffers::GetInstance().GetWideBuffer4(n + 2);
    std::size_t units = 0;
    std::mbstate_t state{};
    for (std::size_t i = 0; i < n;)
    {
        wchar_t wide = 0;
        const std::size_t used = std::mbrtowc(&wide, text + i, n - i, &state);
        // Covers an invalid sequence, one cut off by the end of the text, and a zero length, which
        // would otherwise keep the loop in place.
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) || used == 0)
        {
            // A byte the locale refuses stands for itself, as the "C" locale of the original platform
            // takes it, instead of ending the text there.
            state = std::mbstate_t{};
            buffer[units++] = static_cast<unsigned char>(text[i++]);
            continue;
        }
        units = AppendUTF16(buffer, units, static_cast<char32_t>(wide));
        i += used;
    }
    return std::u16string(buffer, units);
}

std::u16string ZynStringTools::UTF8ToWideString(const char* text)
{
    return ZynUnicodeTools::UTF8ToUTF16(text);
}

std::string ZynStringTools::WideToUTF8(const char16_t* text)
{
    return ZynUnicodeTools::UTF16ToUTF8(text);
}

std::string ZynStringTools::WideToUTF8(const std::u16string& text)
{
    // Only the pointer is passed on; the length of the string is not.
    return WideToUTF8(text.c_str());
}

// Converts character by character, because wcstombs fails for a whole text as soon as one
// character has no form in the locale. This way only that character becomes an underscore. The
// text must end with a zero unit.
std::string ZynStringTools::WideToNarrow(const char16_t* text)
{
    std::string result;
    for (std::size_t i = 0; text[i] != 0; ++i)
    {
        // wchar_t holds a whole character here, so a surrogate pair is converted as one.
        char32_t character = text[i];
        // Reading text[i + 1] stays inside the text: at worst it is the terminating zero, which is
        // no low surrogate.
        if (character >= 0xD800 && character <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            // Reverses the split into surrogates: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            character = 0x10000 + ((character - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        const wchar_t single[2] = {static_cast<wchar_t>(character), 0};
        // With a null target wcstombs only reports the byte count, without the terminator; the
        // buffer below adds room for it.
        const std::size_t length = std::wcstombs(nullptr, single, 0);
        if (length == static_cast<std::size_t>(-1))
        {
            result += "_";
            continue;
        }
        char* buffer = ZynScratchBuffers::GetInstance().GetCharBuffer3(length + 2);
        std::wcstombs(buffer, single, length + 2);
        result += buffer;
    }
    return result;
}

std::string ZynStringTools::WideToNarrow(const std::u16string& text)
{
    // The conversion stops at the first zero unit, so anything after an embedded zero is left out.
    return WideToNarrow(text.c_str());
}

int ZynStringTools::CompareModuloEncoding(const std::string& a, int encodingA, const std::string& b,
                                          int encodingB)
{
    // Equal bytes count as equal whatever the encodings say, and this spares the conversions and
    // their possible warning.
    if (a == b)
        return 1;
    // Encoding 2 marks UTF-8; a text with any other value is compared as it stands. "\xE4" with
    // encoding 1 equals "\xC3\xA4" with encoding 2, because the second converts to 0xE4. With the
    // conversion switch off, only identical texts match.
    const std::string convertedA = encodingA == 2 ? ConvertFromUTF8(a) : a;
    const std::string convertedB = encodingB == 2 ? ConvertFromUTF8(b) : b;
    return a == convertedB || convertedA == b || convertedA == convertedB ? 1 : 0;
}
