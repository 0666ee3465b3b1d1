/*
 * Converts text between UTF-8, UTF-16 and UTF-32 in two layers. The lower layer works on
 * caller-supplied ranges: it decodes or combines one character at a time, checks it, writes it
 * whole or not at all, and reports through a result code where it stopped. The upper layer takes
 * whole texts, sizes a scratch buffer for the worst case, runs the lower layer in strict mode and
 * copies the output into a string of its own. Partial output is dropped there, so an empty result
 * can mean either empty input or a failed conversion.
 */
#include "ZynUnicodeTools.h"
#include "ZynScratchBuffers.h"
#include <cstring>

// The conversion routines follow the Unicode consortium's reference conversion code (ConvertUTF):
// same tables, same result codes, same cursor conventions.

namespace
{
using UTF8 = ZynUnicodeTools::UTF8;
using UTF16 = ZynUnicodeTools::UTF16;
using UTF32 = ZynUnicodeTools::UTF32;
using Result = ZynUnicodeTools::ConversionResult;

constexpr UTF32 kReplacementChar = 0x0000FFFD;
constexpr UTF32 kMaxBmp = 0x0000FFFF;
constexpr UTF32 kMaxUtf16 = 0x0010FFFF;
constexpr UTF32 kSurHighStart = 0xD800;
constexpr UTF32 kSurHighEnd = 0xDBFF;
constexpr UTF32 kSurLowStart = 0xDC00;
constexpr UTF32 kSurLowEnd = 0xDFFF;
// Each half of a surrogate pair carries 10 bits. Together they hold the 20 bits that remain once
// kHalfBase is subtracted from a code point above the basic plane.
constexpr int kHalfShift = 10;
constexpr UTF32 kHalfBase = 0x0010000UL;
constexpr UTF32 kHalfMask = 0x3FFUL;

// Number of trailing bytes that follow a lead byte.
constexpr char kTrailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Magic values subtracted from a buffer value during UTF-8 conversion; they undo the lead-byte marks.
constexpr UTF32 kOffsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                       0x03C82080UL, 0xFA082080UL, 0x82082080UL};

// Marks OR-ed into the first byte of a UTF-8 sequence, by the number of bytes it has.
constexpr UTF8 kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// Accumulates the sequence of extraBytes + 1 bytes at source (already checked for legality).
UTF32 DecodeSequence(const UTF8*& source, int extraBytes)
{
    // The marker bits of the bytes are summed along with the payload and removed by one
    // subtraction at the end. For E2 8C 80 the sum runs 0xE2, 0x390C, 0xE4380; minus 0xE2080 that
    // leaves U+2300.
    UTF32 ch = 0;
    for (int i = 0; i <= extraBytes; ++i)
    {
        ch += *source++;
        if (i < extraBytes)
            ch <<= 6;
    }
    return ch - kOffsetsFromUTF8[extraBytes];
}

// Reads the UTF-8 sequence at source into ch and moves past it; on failure source stays.
Result ReadUTF8(const UTF8*& source, const UTF8* sourceEnd, UTF32& ch)
{
    const int extraBytesToRead = kTrailingBytesForUTF8[*source];
    // The count excludes the lead byte, hence >=: a lead byte E2 with only two bytes left gives 2
    // >= 2 and is exhausted. This test must come before the legality check, which reads the
    // trailing bytes. The caller guarantees at least one byte at source.
    if (extraBytesToRead >= sourceEnd - source)
        return ZynUnicodeTools::sourceExhausted;
    if (!ZynUnicodeTools::IsLegalUTF8(source, extraBytesToRead + 1))
        return ZynUnicodeTools::sourceIllegal;
    ch = DecodeSequence(source, extraBytesToRead);
    return ZynUnicodeTools::conversionOK;
}

bool IsSurrogate(UTF32 ch)
{
    return ch >= kSurHighStart && ch <= kSurLowEnd;
}

// Writes ch as one unit or a surrogate pair; on failure nothing is written.
Result WriteUTF16(UTF32 ch, UTF16*& target, UTF16* targetEnd, ZynUnicodeTools::ConversionFlags flags)
{
    // Room is tested before the value, so a full target is reported even when ch itself is
    // illegal.
    if (target >= targetEnd)
        return ZynUnicodeTools::targetExhausted;
    const bool strict = flags == ZynUnicodeTools::strictConversion;
    if (ch <= kMaxBmp)
    {
        if (IsSurrogate(ch))
        {
            if (strict)
                return ZynUnicodeTools::sourceIllegal;
            ch = kReplacementChar;
        }
        *target++ = static_cast<UTF16>(ch);
        return ZynUnicodeTools::conversionOK;
    }
    if (ch > kMaxUtf16)
    {
        if (strict)
            return ZynUnicodeTools::sourceIllegal;
        *target++ = static_cast<UTF16>(kReplacementChar);
        return ZynUnicodeTools::conversionOK;
    }
    // A pair needs two free units. Testing this before the first write keeps a high surrogate from
    // being left alone at the end of the target.
    if (target + 1 >= targetEnd)
        return ZynUnicodeTools::targetExhausted;
    // For U+1F600 the remainder is 0xF600: the upper ten bits 0x3D give 0xD83D, the lower ten bits
    // 0x200 give 0xDE00.
    ch -= kHalfBase;
    *target++ = static_cast<UTF16>((ch >> kHalfShift) + kSurHighStart);
    *target++ = static_cast<UTF16>((ch & kHalfMask) + kSurLowStart);
    return ZynUnicodeTools::conversionOK;
}

// Counts units up to the first zero unit, so the text must be non-null and terminated.
template <typename Unit> std::size_t LengthOf(const Unit* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}
} // namespace

int ZynUnicodeTools::SequenceLength(UTF8 leadByte)
{
    return kTrailingBytesForUTF8[leadByte] + 1;
}

// Checks the trailing bytes from last to second by falling through the cases, then the lead byte.
// The length must be the one that the lead byte announces and that many bytes must be readable;
// lengths outside 1 to 4 are refused.
bool ZynUnicodeTools::IsLegalUTF8(const UTF8* source, int length)
{
    UTF8 a = 0;
    const UTF8* srcptr = source + length;
    switch (length)
    {
    default:
        return false;
    case 4:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        [[fallthrough]];
    case 3:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        [[fallthrough]];
    case 2:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        // Here a holds the second byte, already known to be within 80 to BF. Four lead bytes
        // narrow that range further: E0 9F 80, for instance, would spell U+07C0, which fits in two
        // bytes, and is refused.
        switch (*source)
        {
        // No fall-through in this inner switch.
        case 0xE0:
            if (a < 0xA0) // overlong three-byte form
                return false;
            break;
        case 0xED:
            if (a > 0x9F) // surrogate
                return false;
            break;
        case 0xF0:
            if (a < 0x90) // overlong four-byte form
                return false;
            break;
        case 0xF4:
            if (a > 0x8F) // beyond U+10FFFF
                return false;
            break;
        default:
            break;
        }
        [[fallthrough]];
    case 1:
        // 80 to BF are continuation bytes and cannot lead; C0 and C1 could only start overlong
        // forms of ASCII characters.
        if (*source >= 0x80 && *source < 0xC2)
            return false;
    }
    // Lead bytes from F5 upwards would encode values beyond U+10FFFF.
    return *source <= 0xF4;
}

ZynUnicodeTools::ConversionResult ZynUnicodeTools::ConvertUTF8toUTF16(const UTF8** sourceStart,
                                                                      const UTF8* sourceEnd,
                                                                      UTF16** targetStart, UTF16* targetEnd,
                                                                      ConversionFlags flags)
{
    // Stays conversionOK for an empty source, since the loop is then not entered.
    Result result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd)
    {
        // An ASCII byte that meets a full target skips this shortcut and goes through WriteUTF16,
        // which reports targetExhausted.
        if (*source < 0x80 && target < targetEnd)
        {
            *target++ = *source++; // ASCII needs no decoding
            continue;
        }
        // ReadUTF8 moves source past the sequence before it is known whether the character can be
        // written, so the start is kept for stepping back.
        const UTF8* sequenceStart = source;
        UTF32 ch = 0;
        if ((result = ReadUTF8(source, sourceEnd, ch)) != conversionOK)
            break;
        if ((result = WriteUTF16(ch, target, targetEnd, flags)) != conversionOK)
        {
            source = sequenceStart; // back up to the start of the sequence
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ZynUnicodeTools::ConversionResult ZynUnicodeTools::ConvertUTF16toUTF8(const UTF16** sourceStart,
                                                                      const UTF16* sourceEnd,
                                                                      UTF8** targetStart, UTF8* targetEnd,
                                                                      ConversionFlags flags)
{
    Result result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd)
    {
        const UTF16* oldSource = source; // back up here when the target is full
        // The unit is consumed before it is judged, so each exit that rejects it has to step back;
        // the caller's cursor then points at the offending unit.
        UTF32 ch = *source++;
        if (ch >= kSurHighStart && ch <= kSurHighEnd)
        {
            if (source < sourceEnd)
            {
                const UTF32 ch2 = *source;
                if (ch2 >= kSurLowStart && ch2 <= kSurLowEnd)
                {
                    // Reverses the split done in WriteUTF16: D83D DE00 gives 0x3D << 10 = 0xF400,
                    // plus 0x200, plus 0x10000, which is U+1F600.
                    ch = ((ch - kSurHighStart) << kHalfShift) + (ch2 - kSurLowStart) + kHalfBase;
                    ++source;
                }
                else if (flags == strictConversion)
                {
                    --source;
                    result = sourceIllegal;
                    break;
                }
            }
            else
            {
                // Reported in lenient mode too, because the low surrogate may follow in the next
                // piece of input.
                --source; // a high surrogate ends the buffer
                result = sourceExhausted;
                break;
            }
        }
        else if (flags == strictConversion && ch >= kSurLowStart && ch <= kSurLowEnd)
        {
            --source;
            result = sourceIllegal;
            break;
        }
        int bytesToWrite = 0;
        if (ch < 0x80)
            bytesToWrite = 1;
        else if (ch < 0x800)
            bytesToWrite = 2;
        else if (ch < 0x10000)
            bytesToWrite = 3;
        else if (ch < 0x110000)
            bytesToWrite = 4;
        else
        {
            bytesToWrite = 3;
            ch = kReplacementChar;
        }
        // The whole sequence must fit before any byte is written. Stepping back to oldSource also
        // returns both units of a pair.
        if (targetEnd - target < bytesToWrite)
        {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        // Bytes are filled from the last to the first, six bits at a time, with target already
        // behind the sequence. U+2300 yields 80, then 8C, and the remaining 2 joined with the mark
        // E0 gives E2.
        target += bytesToWrite;
        UTF8* out = target;
        for (int i = bytesToWrite; i > 1; --i)
        {
            *--out = static_cast<UTF8>((ch | 0x80) & 0xBF);
            ch >>= 6;
        }
        *--out = static_cast<UTF8>(ch | kFirstByteMark[bytesToWrite]);
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ZynUnicodeTools::ConversionResult ZynUnicodeTools::ConvertUTF8toUTF32(const UTF8** sourceStart,
                                                                      const UTF8* sourceEnd,
                                                                      UTF32** targetStart, UTF32* targetEnd,
                                                                      ConversionFlags flags)
{
    Result result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF32* target = *targetStart;
    while (source < sourceEnd)
    {
        const UTF8* sequenceStart = source;
        UTF32 ch = 0;
        if ((result = ReadUTF8(source, sourceEnd, ch)) != conversionOK)
            break;
        // Tested after decoding, so an illegal or truncated sequence is reported in preference to
        // a full target.
        if (target >= targetEnd)
        {
            source = sequenceStart;
            result = targetExhausted;
            break;
        }
        // Legal sequences never exceed U+10FFFF; only surrogates are left to refuse.
        if (IsSurrogate(ch))
        {
            if (flags == strictConversion)
            {
                source = sequenceStart;
                result = sourceIllegal;
                break;
            }
            ch = kReplacementChar;
        }
        *target++ = ch;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ZynUnicodeTools::ConversionResult ZynUnicodeTools::ConvertUTF32toUTF16(const UTF32** sourceStart,
                                                                       const UTF32* sourceEnd,
                                                                       UTF16** targetStart, UTF16* targetEnd,
                                                                       ConversionFlags flags)
{
    Result result = conversionOK;
    const UTF32* source = *sourceStart;
    UTF16* target = *targetStart;
    // The source cursor advances only after a successful write, so on failure it rests on the
    // value that was not converted.
    for (; source < sourceEnd; ++source)
        if ((result = WriteUTF16(*source, target, targetEnd, flags)) != conversionOK)
            break;
    *sourceStart = source;
    *targetStart = target;
    return result;
}

std::u16string ZynUnicodeTools::UTF8ToUTF16(const char* text)
{
    const std::size_t n = std::strlen(text);
    if (n == 0)
        return {};
    // One unit per byte is enough: sequences of one to three bytes become one unit and four bytes
    // become two.
    UTF16* buffer = ZynScratchBuffers::GetInstance().GetUTF16Buffer201(n + 1);
    const UTF8* source = reinterpret_cast<const UTF8*>(text);
    UTF16* target = buffer;
    if (ConvertUTF8toUTF16(&source, source + n, &target, buffer + n, strictConversion) != conversionOK)
        return {};
    // The length comes from the cursor, so the buffer needs no terminator.
    return std::u16string(buffer, target);
}

std::u16string ZynUnicodeTools::UTF8ToUTF16(const std::string& text)
{
    // Passing c_str() means that the text ends at its first zero byte, unlike in UTF8ToUTF32,
    // which converts the full size.
    return UTF8ToUTF16(text.c_str());
}

std::string ZynUnicodeTools::UTF16ToUTF8(const char16_t* text)
{
    const std::size_t n = LengthOf(text);
    if (n == 0)
        return {};
    ZynScratchBuffers& pool = ZynScratchBuffers::GetInstance();
    UTF16* copy = pool.GetUTF16Buffer201(n + 1);
    std::memcpy(copy, text, (n + 1) * sizeof(UTF16));
    // Ample room: a single unit needs at most three bytes and a surrogate pair four, so the target
    // cannot run out.
    const std::size_t room = 6 * n + 1;
    UTF8* buffer = pool.GetUTF8Buffer200(room);
    const UTF16* source = copy;
    UTF8* target = buffer;
    if (ConvertUTF16toUTF8(&source, copy + n, &target, buffer + room, strictConversion) != conversionOK)
        return {};
    return std::string(reinterpret_cast<const char*>(buffer), target - buffer);
}

std::u32string ZynUnicodeTools::UTF8ToUTF32(const std::string& text)
{
    const std::size_t n = text.size();
    // Each sequence has at least one byte and gives one code point, so n units suffice; the extra
    // one holds the terminator written after the conversion.
    UTF32* buffer = ZynScratchBuffers::GetInstance().GetUTF32Buffer202(n + 1);
    const UTF8* source = reinterpret_cast<const UTF8*>(text.data());
    UTF32* target = buffer;
    if (ConvertUTF8toUTF32(&source, source + n, &target, buffer + n, strictConversion) != conversionOK)
        return {};
    *target = 0;
    return std::u32string(buffer, target);
}

std::u16string ZynUnicodeTools::UTF32ToUTF16(const std::u32string& text)
{
    // Room for a surrogate pair per code point: characters beyond the basic plane are kept.
    const std::size_t n = text.size();
    // The doubled room covers a text made up wholly of characters beyond the basic plane, so only
    // an illegal value can make the conversion fail.
    const std::size_t room = 2 * n;
    UTF16* buffer = ZynScratchBuffers::GetInstance().GetUTF16Buffer201(room + 1);
    const UTF32* source = text.data();
    UTF16* target = buffer;
    if (ConvertUTF32toUTF16(&source, source + n, &target, buffer + room, strictConversion) != conversionOK)
        return {};
    return std::u16string(buffer, target);
}

bool ZynUnicodeTools::StartsWithLegalUTF8(const char* text)
{
    const std::size_t n = std::strlen(text);
    // An empty text counts as legal; this also keeps the terminator from being taken for a lead
    // byte.
    if (n == 0)
        return true;
    const UTF8* source = reinterpret_cast<const UTF8*>(text);
    const int length = SequenceLength(*source);
    // A first character cut off by the end of the text is not legal. Without this test IsLegalUTF8
    // would read behind the terminator. Bytes after the first character are not examined.
    if (static_cast<std::size_t>(length) > n)
        return false;
    return IsLegalUTF8(source, length);
}
