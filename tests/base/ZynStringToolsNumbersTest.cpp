/*
 * Checks how texts are recognised as truth values or numbers and how numbers are grouped, labelled
 * and split off names. The functions are called directly with literal texts. The tables favour
 * boundary inputs such as empty text, blanks and lone signs, since these mark where the accepted
 * forms end.
 */
#include "ZynStringToolsTest.h"

using ST = ZynStringTools;

namespace
{
class StrToolsNumberTexts : public StringToolsLog
{
};
} // namespace

TEST_F(StrToolsNumberTexts, TruthValues)
{
    for (const char* text : {"yes", "True", "1", "YES"})
        EXPECT_TRUE(ST::IsTrue(text)) << text;
    for (const char* text : {"Y", "on", " yes", "", "2"})
        EXPECT_FALSE(ST::IsTrue(text)) << text;
    for (const char* text : {"no", "FALSE", "0"})
        EXPECT_TRUE(ST::IsFalse(text)) << text;
    EXPECT_FALSE(ST::IsFalse("off"));
    EXPECT_TRUE(ST::IsBoolean("nO"));
    EXPECT_FALSE(ST::IsBoolean("maybe"));
}

TEST_F(StrToolsNumberTexts, IsNumber)
{
    for (const char* text :
         {"13", "1.3", "1,3", "+1.3", "-1.3", "11.3e-3", "11,3e+5", "+", "-", ".", ",", "e+5"})
        EXPECT_TRUE(ST::IsNumber(text)) << text;
    // The exponent needs a lower-case e, a sign and a digit, which rules out +1.3e5, 1E+5 and e+.
    // The digits before it are optional, as e+5 above shows.
    for (const char* text : {"a", "+-50", "+1.3e5", "22.444,00", "1E+5", "1e+5e-3", "", "1 2", "e+", "1-"})
        EXPECT_FALSE(ST::IsNumber(text)) << text;
}

TEST_F(StrToolsNumberTexts, DigitsOnly)
{
    EXPECT_TRUE(ST::IsDigitsOnly("0042"));
    for (const char* text : {"", "-1", "4 2", "4\xB2"})
        EXPECT_FALSE(ST::IsDigitsOnly(text)) << text;
}

TEST_F(StrToolsNumberTexts, GroupDigits)
{
    // Groups are counted from the right. Among leading blanks the separator's place gets a blank,
    // which keeps columns aligned: four blanks and 1234 are 8 characters and become five blanks
    // and 1.234, 10 characters, as long as 12.345.678.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1.234.567"},   {"123", "123"}, {"1234", "1.234"},
        {"    1234", "     1.234"}, {"", ""},       {"12", "12"},
        {"123456", "123.456"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ST::GroupDigits(text, ".", 3), expected) << text;
    EXPECT_EQ(ST::GroupDigits("1234567", "'", 3), "1'234'567");
    EXPECT_EQ(ST::GroupDigits("1234", "<>", 2), "12<>34");
}

TEST_F(StrToolsNumberTexts, RemoveNumberSeparators)
{
    EXPECT_EQ(ST::RemoveNumberSeparators("1.234.567"), "1234567");
    EXPECT_EQ(ST::RemoveNumberSeparators("1,234.5"), "12345");
    // Of two adjacent separators the second stays, the same outcome as deleting '-' from a--b with
    // ReplaceSubString.
    EXPECT_EQ(ST::RemoveNumberSeparators("1..2"), "1.2");
}

TEST_F(StrToolsNumberTexts, CounterTag)
{
    // The counter is padded to the digits of the total but not cut when it is longer; a negative
    // total shows as '?'.
    EXPECT_EQ(ST::CounterTag(7, 120), "[  7|120]");
    EXPECT_EQ(ST::CounterTag(120, 120), "[120|120]");
    EXPECT_EQ(ST::CounterTag(1234, 99), "[1234|99]");
    EXPECT_EQ(ST::CounterTag(5, -1), "[5|?]");
    EXPECT_EQ(ST::CounterTag(0, 0), "[0|0]");
}

TEST_F(StrToolsNumberTexts, SplitTrailingNumber)
{
    struct Case
    {
        const char* name;
        bool result;
        const char* base;
        const char* number;
    } cases[] = {
        {"AB_CD_12", true, "AB_CD", "12"},
        {"AB_CD_12_VEK_MIRRORED", true, "AB_CD_M", "12"},
        {"AB_VEK_MIRRORED_12", true, "AB_M", "12"},
        {"ab_12", false, "", ""},
        {"AB_1x", false, "", ""},
        {"AB12", false, "", ""},
        {"AB_", false, "", ""},
        {"", false, "", ""},
        {"_12", false, "", ""},
    };
    for (const Case& c : cases)
    {
        // The old contents show that a failed split empties both outputs.
        std::string base = "old";
        std::string number = "old";
        EXPECT_EQ(ST::SplitTrailingNumber(c.name, base, number), c.result) << c.name;
        if (c.result)
        {
            EXPECT_EQ(base, c.base) << c.name;
            EXPECT_EQ(number, c.number) << c.name;
        }
        else
            EXPECT_EQ(base + number, "") << c.name;
    }
}
