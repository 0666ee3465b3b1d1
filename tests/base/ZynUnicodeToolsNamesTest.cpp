/*
 * Checks the helpers that name characters, print their codes, resolve written escapes and dump
 * strings to the log. The conversions are compared as return values, while the dumps are compared
 * with the full log text, so an extra or missing line fails the test. Escapes that are malformed
 * or stand for no character must come through unchanged, without stopping the ones after them.
 */
#include "ZynStringToolsTest.h"
#include "ZynUnicodeTools.h"

using UT = ZynUnicodeTools;

namespace
{
class UnicodeNames : public StringToolsLog
{
};
} // namespace

TEST_F(UnicodeNames, CharNamesComeFromTheAnnotationTable)
{
    // The lookup is exact: 0x2301 lies right after DIAMETER and still yields UNKNOWN. An ordinary
    // letter that isn't in the table and a negative code get the same answer.
    const std::pair<int, const char*> cases[] = {{0x00B0, "DEGREE SIGN"},
                                                 {0x2300, "DIAMETER"},
                                                 {0x24CA, "CIRCLED LATIN CAPITAL LETTER U"},
                                                 {0xF055, "nU STATISTICAL TOLERANCE"},
                                                 {0xFF5E, "FULLWIDTH TILDE"},
                                                 {0x41, "UNKNOWN"},
                                                 {0x2301, "UNKNOWN"},
                                                 {-1, "UNKNOWN"}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(UT::GetCharName(code), name) << code;
}

TEST_F(UnicodeNames, HexTextIsUpperCaseWithoutLeadingZeros)
{
    EXPECT_EQ(UT::ToHexString(0x2300), "2300");
    EXPECT_EQ(UT::ToHexString(0x0a), "A");
    EXPECT_EQ(UT::ToHexString(0), "0");
    EXPECT_EQ(UT::ToHexString(0xFFFF), "FFFF");
}

TEST_F(UnicodeNames, EscapesAndReferencesResolve)
{
    struct
    {
        // Decimal, hexadecimal and backslash forms meet the same limit: 1114111 is 0x10FFFF and
        // resolves, 1114112 is one too many and stays as text. Two escaped surrogates aren't
        // joined into one character, so both are kept as written. Input that isn't valid UTF-8
        // gives an empty result as a whole, even where it holds a good reference.
        const char* text;
        std::u16string expected;
    } cases[] = {
        {"&#x2300;", u"\u2300"},
        {"\\u2300", u"\u2300"},
        {"&#8960;", u"\u2300"},
        {"&#x41;&#x0041;", u"AA"},
        {"&#xaBcD;", u"\uABCD"},
        {"\\U0000abcd!", u"\uABCD!"},
        {"&#X2300;", u"&#X2300;"},     // capital X is no reference
        {"&#x2300", u"&#x2300"},       // no ';'
        {"&#x23g0;", u"&#x23g0;"},     // not a digit before ';'
        {"&#;", u"&#;"},               // no digit at all
        {"&x41;", u"&x41;"},           // no '#'
        {"\\u23x", u"\\u23x"},         // too few digits
        {"\\U0000230", u"\\U0000230"}, // seven digits
        {"a&#x41;\\u0042c", u"aABc"},
        {"&#x1F600;", u"\U0001F600"}, // beyond the basic plane: a surrogate pair
        // A value that is no character keeps its escape as written, the rest is resolved.
        {"&#xD800;", u"&#xD800;"},
        {"a&#xDFFF;&#x41;", u"a&#xDFFF;A"},
        {"&#x110000;", u"&#x110000;"},
        {"\\uD83D\\uDE00", u"\\uD83D\\uDE00"},
        {"\\U00110000x", u"\\U00110000x"},
        {"&#1114111;", u"\U0010FFFF"},
        {"&#1114112;", u"&#1114112;"},
        {"&#99999999999;", u"&#99999999999;"}, // beyond 32 bits: no reference
        {"\xC3\xA4&#x41;", u"\u00E4A"},
        {"\xE4&#x41;", u""}, // not UTF-8
        {"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UT::ResolveCharEscapes(std::string(c.text)), c.expected) << c.text;
    EXPECT_EQ(UT::ResolveCharEscapes(std::u16string(u"x\\u00e4")), u"x\u00E4");
}

TEST_F(UnicodeNames, DumpBytesWritesOneLineAByteAndTheEnd)
{
    UT::DumpBytes("A\xE4");
    // The byte 0xE4 must be printed as unsigned; as a negative char it would come out as a longer
    // hex number. Two bytes give three lines, as the terminator has one of its own.
    EXPECT_EQ(Log(), "[0] = char >A< = hex >0x41<\n"
                     "[1] = char >\xE4< = hex >0xE4<\n"
                     "[2] = >NULL<\n");
}

TEST_F(UnicodeNames, DumpWideStringNamesEveryUnit)
{
    UT::DumpWideString(u"A\u2300");
    // Codes are shown in decimal and hex, and unlike the byte dump there is no line for the
    // terminator.
    EXPECT_EQ(Log(), "[0] = >65< = >0x41< , name = UNKNOWN\n"
                     "[1] = >8960< = >0x2300< , name = DIAMETER\n");
}
