#pragma once
#include <cstdint>
#include <string>

// Static conversions between UTF-8, UTF-16 and UTF-32, character names of annotation symbols,
// resolution of character escapes and dumps of texts into the log.
class ZynUnicodeTools
{
public:
    // The reference conversion routines work on these units.
    using UTF8 = unsigned char;
    using UTF16 = char16_t;
    using UTF32 = char32_t;

    enum ConversionResult
    {
        conversionOK = 0,    // the whole source was converted
        sourceExhausted = 1, // the source ends inside a character
        targetExhausted = 2, // the target has no room for the next character
        sourceIllegal = 3    // an illegal sequence or value was met
    };
    enum ConversionFlags
    {
        strictConversion = 0,
        lenientConversion = 1 // illegal values become U+FFFD
    };

    // Each routine advances both cursors over what it converted.
    static ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                               UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
    static ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                               UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
    static ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                               UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
    static ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                                UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
    // Whether the one sequence of the given length at source is legal UTF-8.
    static bool IsLegalUTF8(const UTF8* source, int length);
    // Length of the sequence that the lead byte announces (1 to 6; 5 and 6 are never legal).
    static int SequenceLength(UTF8 leadByte);

    // Conversions of whole texts; every failure gives an empty result.
    static std::string UTF16ToUTF8(const char16_t* text);
    static std::u16string UTF8ToUTF16(const char* text);
    static std::u16string UTF8ToUTF16(const std::string& text);
    static std::u32string UTF8ToUTF32(const std::string& text);
    static std::u16string UTF32ToUTF16(const std::u32string& text);
    static bool StartsWithLegalUTF8(const char* text);

    // Names, escapes and dumps.
    static std::string GetCharName(int codePoint);
    static std::string ToHexString(char16_t unit);
    static std::u16string ResolveCharEscapes(const std::string& text);
    static std::u16string ResolveCharEscapes(const std::u16string& text);
    static void DumpWideString(const std::u16string& text);
    static void DumpBytes(const char* text);
};
