/*
 * Checks the conversions between Latin-1, UTF-8, UTF-16 and the locale's multibyte text.
 * ConvertToUTF8 and ConvertFromUTF8 obey a process-wide switch set through SetUTF8Conversion,
 * which CompareModuloEncoding depends on as well. The tests cover valid and malformed input, the
 * trace output and the switched-off state. The fixture turns the switch on again after each test,
 * and the locale test puts back the character classification it found.
 */
#include "ZynStringToolsTest.h"
#include <clocale>

using ST = ZynStringTools;

namespace
{
class Latin1Utf8 : public StringToolsLog
{
protected:
    void TearDown() override
    {
        // The switch outlives the test, so a test that leaves it off would make later conversions
        // return their input.
        ST::SetUTF8Conversion(1);
        StringToolsLog::TearDown();
    }
    static const char* kMalformed;
};
const char* Latin1Utf8::kMalformed =
    "Internal error in ZynStringTools::ConvertFromUTF8, instr cannot be UTF8";

// Builds a string from byte values. In a literal a hex escape swallows the hex digits after it:
// "\x80b" would be one oversized escape, not the byte 0x80 followed by b.
std::string Bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text.push_back(static_cast<char>(value));
    return text;
}
} // namespace

TEST_F(Latin1Utf8, EveryLatin1ByteRoundTrips)
{
    // Zero is left out because the c_str() call below would end the text at that byte.
    for (int byte = 1; byte < 256; ++byte)
    {
        const std::string latin1(1, static_cast<char>(byte));
        const std::string utf8 = ST::ConvertToUTF8(latin1);
        EXPECT_EQ(ST::ConvertFromUTF8(utf8), latin1) << byte;
        // The same character as the general decoder reads it.
        EXPECT_EQ(ST::UTF8ToWideString(utf8.c_str()), std::u16string(1, static_cast<char16_t>(byte))) << byte;
    }
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    EXPECT_EQ(ST::ConvertFromUTF8(ST::ConvertToUTF8(all)), all);
    EXPECT_FALSE(Logged("@@ WARNING"));
}

TEST_F(Latin1Utf8, ToUtf8EncodesEveryByteFrom0x80AsTwoBytes)
{
    EXPECT_EQ(ST::ConvertToUTF8(""), "");
    EXPECT_EQ(ST::ConvertToUTF8("Part_1 x"), "Part_1 x");
    // 0xE4 is 228: 0xC0 + 228 / 64 = 0xC3 is the lead byte, and 0x80 + 228 % 64 = 0xA4 the
    // continuation byte.
    EXPECT_EQ(ST::ConvertToUTF8("\xE4"), Bytes({0xC3, 0xA4}));
    EXPECT_EQ(ST::ConvertToUTF8("\xA0"), Bytes({0xC2, 0xA0}));
    EXPECT_EQ(ST::ConvertToUTF8("a\xFF"), Bytes({'a', 0xC3, 0xBF}));
    // Input is always taken as Latin-1: UTF-8 text is encoded a second time.
    EXPECT_EQ(ST::ConvertToUTF8(Bytes({0xC3, 0xA4})), Bytes({0xC3, 0x83, 0xC2, 0xA4}));
}

TEST_F(Latin1Utf8, FromUtf8DecodesWholeSequences)
{
    // A valid character above 0xFF has no Latin-1 byte and becomes one underscore, however many
    // bytes it took. This is not malformed input, so no warning may appear.
    struct
    {
        const char* name;
        std::string utf8;
        std::string latin1;
    } cases[] = {
        {"two-byte", Bytes({0xC3, 0xA4}), "\xE4"},
        {"no-break space", Bytes({0xC2, 0xA0}), "\xA0"},
        {"euro sign", Bytes({0xE2, 0x82, 0xAC}), "_"},
        {"four-byte", Bytes({'a', 0xF0, 0x9F, 0x98, 0x80, 'b'}), "a_b"},
        {"mixed", Bytes({'M', 0xC3, 0xBC, 'l', 'l', 0xE2, 0x82, 0xAC, 'r'}), "M\xFCll_r"},
        {"ascii", "abc", "abc"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ST::ConvertFromUTF8(c.utf8), c.latin1) << c.name;
    EXPECT_FALSE(Logged(kMalformed));
}

TEST_F(Latin1Utf8, MalformedInputWarnsOnceAndKeepsItsBytes)
{
    // Bytes that do not form a valid sequence are copied unchanged, and decoding goes on after
    // them: in the last case 0xFC stays and 0xC3 0xA4 still becomes 0xE4. The overlong case spells
    // NUL in two bytes, and the surrogate case spells U+D800; UTF-8 allows neither.
    struct
    {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"lead byte at the end", Bytes({'a', 0xC3}), Bytes({'a', 0xC3})},
        {"truncated three-byte", Bytes({0xE2, 0x82}), Bytes({0xE2, 0x82})},
        {"truncated four-byte", Bytes({0xF0, 0x9F, 0x98}), Bytes({0xF0, 0x9F, 0x98})},
        {"stray continuation", Bytes({'a', 0x80, 'b'}), Bytes({'a', 0x80, 'b'})},
        {"overlong", Bytes({0xC0, 0x80}), Bytes({0xC0, 0x80})},
        {"encoded surrogate", Bytes({0xED, 0xA0, 0x80}), Bytes({0xED, 0xA0, 0x80})},
        {"latin-1 text", "M\xFCller \xE4", "M\xFCller \xE4"},
        {"valid after invalid", Bytes({0xFC, 0xC3, 0xA4}), Bytes({0xFC, 0xE4})},
    };
    for (const auto& c : cases)
    {
        // The count below is per input, so the warnings of earlier cases must be gone.
        ClearLog();
        EXPECT_EQ(ST::ConvertFromUTF8(c.input), c.expected) << c.name;
        // One warning per call, not per bad byte: the latin-1 text has two bad bytes and still
        // gives a count of 1.
        EXPECT_EQ(CountInFile(std::string("@@ WARNING : ") + kMalformed + "\n"), 1) << c.name;
        EXPECT_TRUE(Logged("Input = >" + c.input + "<")) << c.name;
    }
}

TEST_F(Latin1Utf8, SwitchedOffBothReturnTheirInput)
{
    ST::SetUTF8Conversion(0);
    // These bytes are not valid UTF-8, so decoding them would warn; the silent log shows that
    // nothing was decoded.
    const std::string odd = Bytes({'x', 0xE4, 0xC3});
    EXPECT_EQ(ST::ConvertToUTF8(odd), odd);
    EXPECT_EQ(ST::ConvertFromUTF8(odd), odd);
    EXPECT_FALSE(Logged("@@ WARNING"));
    ST::SetUTF8Conversion(1);
    EXPECT_EQ(ST::ConvertToUTF8("\xE4"), Bytes({0xC3, 0xA4}));
}

TEST_F(Latin1Utf8, SetUtf8ConversionLogsTheChange)
{
    ST::SetUTF8Conversion(0);
    // The change is logged although this test sets no trace switch.
    EXPECT_TRUE(Logged("@@ DEBUG   : [DBGWARNING] UNSET from/to UTF8 conversion, val = 0\n"));
    ST::SetUTF8Conversion(1);
    EXPECT_TRUE(Logged("@@ DEBUG   : [DBGWARNING] SET from/to UTF8 conversion, val = 1\n"));
}

TEST_F(Latin1Utf8, DebugOutputUnderTheOperationsSwitch)
{
    ST::ConvertToUTF8("\xE4");
    // Without its switch the conversion must write nothing at all.
    EXPECT_EQ(Log(), "");
    UseSwitches("ZynStringTools::ConvertToUTF8");
    ST::ConvertToUTF8("a\xE4");
    // The module name is padded to 45 columns, so the expected lines have to be built with the
    // same FillUp call.
    const std::string module = ST::FillUp("[ZynStringTools::ConvertToUTF8] ", 45);
    EXPECT_TRUE(Logged("@@ DEBUG   : chr (int) = >228< chr = >\xE4<\n"));
    EXPECT_TRUE(Logged("@@ DEBUG   : pB0 (int) = >195<\n"));
    EXPECT_TRUE(Logged("@@ DEBUG   : pB1 (int) = >164<\n"));
    EXPECT_TRUE(Logged("@@ DEBUG   : pB0       = >\xC3<\n"));
    EXPECT_TRUE(Logged("@@ DEBUG   : pB1       = >\xA4<\n"));
    EXPECT_TRUE(Logged("@@ DEBUG   : " + module + "instr = >a\xE4<\n"));
    EXPECT_TRUE(Logged("@@ DEBUG   : " + module + "ret   = >a\xC3\xA4<\n"));
    ST::SetUTF8Conversion(0);
    ST::ConvertToUTF8("x");
    // With conversion off the trace reports the skipped conversion.
    EXPECT_TRUE(Logged(module + "Do not ConvertToUTF8\n"));

    ClearLog();
    // Conversion has to be on again before the decoding trace can be checked, since the lines
    // above turned it off.
    ST::SetUTF8Conversion(1);
    UseSwitches("ZynStringTools::ConvertFromUTF8");
    ST::ConvertFromUTF8("\xC3\xA4");
    const std::string fromModule = ST::FillUp("[ZynStringTools::ConvertFromUTF8] ", 45);
    EXPECT_TRUE(Logged("@@ DEBUG   : chr0  (int) = >195< chr01 = >\xC3\xA4<\n"));
    EXPECT_TRUE(Logged("@@ DEBUG   : ascii (int) = >228<\n"));
    EXPECT_TRUE(Logged(fromModule + "ret   = >\xE4<\n"));
}

TEST_F(Latin1Utf8, CompareModuloEncodingComparesConvertedAndUnconvertedForms)
{
    const std::string utf8 = Bytes({0xC3, 0xA4});
    // The number after each text is its encoding code. A text with code 2 is also compared in its
    // form converted from UTF-8, so 0xC3 0xA4 matches the single byte 0xE4, in either argument
    // order.
    EXPECT_EQ(ST::CompareModuloEncoding(utf8, 2, "\xE4", 1), 1);
    EXPECT_EQ(ST::CompareModuloEncoding("\xE4", 1, utf8, 2), 1);
    EXPECT_EQ(ST::CompareModuloEncoding(utf8, 2, utf8, 2), 1);
    EXPECT_EQ(ST::CompareModuloEncoding("abc", 0, "abc", 2), 1);
    EXPECT_EQ(ST::CompareModuloEncoding(utf8, 1, "\xE4", 1), 0); // no conversion without code 2
    EXPECT_EQ(ST::CompareModuloEncoding(utf8, 0, "\xE4", 0), 0);
    EXPECT_EQ(ST::CompareModuloEncoding("a", 2, "b", 2), 0);
    ST::SetUTF8Conversion(0);
    // With the switch off ConvertFromUTF8 returns its input, so the pair that matched above now
    // differs.
    EXPECT_EQ(ST::CompareModuloEncoding(utf8, 2, "\xE4", 1), 0);
}

TEST_F(Latin1Utf8, WideTexts)
{
    EXPECT_EQ(ST::UTF8ToWideString("a\xE2\x82\xAC"), u"a\u20AC");
    // A lone 0xE4 is not valid UTF-8, and the whole result is empty rather than "a" alone.
    EXPECT_EQ(ST::UTF8ToWideString("a\xE4"), u"");
    // U+1F600 is a surrogate pair in UTF-16 and must come out as one four-byte sequence, not as
    // two encoded halves.
    EXPECT_EQ(ST::WideToUTF8(u"a\u20AC\U0001F600"), "a\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(ST::WideToUTF8(std::u16string(u"\u00E4")), "\xC3\xA4");
    EXPECT_EQ(ST::WideToUTF8(std::u16string(1, char16_t(0xD800))), "");

    // Under the "C" character classification only ASCII has a multibyte form.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(ST::ToWideString("ab c"), u"ab c");
    EXPECT_EQ(ST::ToWideString("M\xFCller"), u"M\u00FCller"); // a refused byte stands for itself
    EXPECT_EQ(ST::ToWideString(""), u"");
    // In this direction a character without a multibyte form becomes an underscore.
    EXPECT_EQ(ST::WideToNarrow(u"a\u00E4b"), "a_b");
    EXPECT_EQ(ST::WideToNarrow(std::u16string(u"")), "");
    // The system may lack this locale; setlocale then returns null and the block is skipped.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr)
    {
        EXPECT_EQ(ST::ToWideString("a\xC3\xA4\xF0\x9F\x98\x80"), u"a\u00E4\U0001F600");
        EXPECT_EQ(ST::WideToNarrow(u"a\u00E4\U0001F600"), "a\xC3\xA4\xF0\x9F\x98\x80");
        // A lone surrogate costs just its own place here, whereas WideToUTF8 above returns an
        // empty text for one.
        EXPECT_EQ(ST::WideToNarrow(std::u16string{u'x', char16_t(0xDC00), u'y'}), "x_y");
    }
    // The saved name is a string copy, because later setlocale calls may overwrite the text behind
    // the pointer it returned.
    std::setlocale(LC_CTYPE, saved.c_str());
}
