/*
 * Checks that ToEnglishLocale turns a decimal comma into a point inside number tokens and leaves
 * other text and spacing alone.
 */
#include "ZynStringToolsTest.h"

using ST = ZynStringTools;

namespace
{
class EnglishNotation : public StringToolsLog
{
};
} // namespace

TEST_F(EnglishNotation, OnlyNumberTokensGetADecimalPoint)
{
    // A token with both point and comma, like 22.444,00, is not converted. An exponent needs its
    // sign: 11,3e+5 changes and 1,3e5 does not.
    struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"length 1,3 mm", "length 1.3 mm"},
        {"1,3 -1.3 11,3e+5", "1.3 -1.3 11.3e+5"},
        {"22.444,00", "22.444,00"},
        {"1,3e5", "1,3e5"},
        {"1,3 x1,3", "1.3 x1.3"}, // the text of a number token is replaced wherever it stands
        {"a  1,5  b ", "a  1.5  b "},
        {"", ""},
        {"no numbers here", "no numbers here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ST::ToEnglishLocale(c.text), c.expected) << c.text;
}

TEST_F(EnglishNotation, NumberChecksPassSilently)
{
    UseSwitches("TestIsNumber");
    EXPECT_EQ(ST::ToEnglishLocale("w 1,3 u"), "w 1.3 u");
    EXPECT_EQ(Log(), "");
}
