/*
 * Checks the ASCII-only character helpers of ZynStringTools: case-blind comparison, the letter
 * test and the parity of a character sum.
 */
#include "ZynStringToolsTest.h"

using ST = ZynStringTools;

TEST(StringCaseCompare, EqualsNoCaseAndCompareCase)
{
    // The third field is the CompareCase result: 1 for identical texts, 2 for texts that differ
    // just in ASCII case, 0 otherwise. EqualsNoCase must hold for 1 and 2. Case is not folded
    // outside ASCII, so 0xE4 and 0xC4 differ.
    struct
    {
        const char* a;
        const char* b;
        int compare;
    } cases[] = {{"Part", "pART", 2}, {"Part", "Part", 1}, {"Part", "Parts", 0}, {"", "", 1},
                 {"ab", "ac", 0},     {"a_1", "A_1", 2},   {"\xE4", "\xC4", 0},  {"a", "", 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ST::CompareCase(c.a, c.b), c.compare) << c.a << "|" << c.b;
        EXPECT_EQ(ST::EqualsNoCase(c.a, c.b), c.compare != 0) << c.a << "|" << c.b;
    }
}

TEST(StringCaseCompare, IsAsciiLetterTakesTheLowByte)
{
    EXPECT_TRUE(ST::IsAsciiLetter('z'));
    EXPECT_TRUE(ST::IsAsciiLetter('Q'));
    EXPECT_TRUE(ST::IsAsciiLetter(0x100 + 'a'));
    for (int c : {int('_'), int('0'), int('@'), int('['), int('`'), int('{'), 0})
        EXPECT_FALSE(ST::IsAsciiLetter(c)) << c;
    for (int c = 0x80; c < 0x100; ++c)
        EXPECT_FALSE(ST::IsAsciiLetter(c)) << c;
}

TEST(StringCaseCompare, CharSumParityKeepsTheSignOfTheSum)
{
    // 97 is odd and gives 1, 97 + 98 = 195 gives 1, and 97 + 98 + 99 = 294 gives 0.
    EXPECT_EQ(ST::CharSumParity("a"), 1);
    EXPECT_EQ(ST::CharSumParity("ab"), 1);
    EXPECT_EQ(ST::CharSumParity("abc"), 0);
    EXPECT_EQ(ST::CharSumParity(""), 0);
    EXPECT_EQ(ST::CharSumParity("\xFF"), -1);     // -1
    EXPECT_EQ(ST::CharSumParity("\x80\x81"), -1); // -128 - 127
    EXPECT_EQ(ST::CharSumParity("\x80"), 0);
}
