#include "LogCaptureTest.h"
#include "ZynRoxLumenUtils.h"

class RoxLumenPartNumbersTest : public LogCaptureTest
{
};

TEST_F(RoxLumenPartNumbersTest, AdditionalPropertiesByFileKind)
{
    SetOption("RoxLumenMetaDataAddtlPropsPart", "(Weight:Mass)(Colour:)(Bad)(A:b:c)(Weight:Gewicht)");
    SetOption("RoxLumenMetaDataAddtlPropsProduct", "(Owner:*)");
    using Map = std::map<std::string, std::string>;
    struct Case
    {
        const char* file;
        Map expected;
    };
    const Case cases[] = {
        // A later group replaces an earlier one; an empty mapped name still counts; malformed groups drop.
        {"/w/a.CATPart", {{"Colour", ""}, {"Weight", "Gewicht"}}},
        {"b.CATProduct", {{"Owner", "*"}}},
        {"c.catpart", {}},
        {"d.prt", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZynRoxLumenUtils::GetAddtlProps(c.file), c.expected) << c.file;
    for (const char* broken : {"Weight:Mass)", "(Weight:Mass", ""})
    {
        SetOption("RoxLumenMetaDataAddtlPropsPart", broken);
        EXPECT_TRUE(ZynRoxLumenUtils::GetAddtlProps("a.CATPart").empty()) << broken;
    }
}

TEST_F(RoxLumenPartNumbersTest, PartNumberIsCutBeforeTheEarliestCharacter)
{
    struct Case
    {
        const char* chars;
        const char* partNumber;
        const char* expected;
    };
    const Case cases[] = {
        {"-_", "AB-CD_EF", "AB"},   {"_-", "AB-CD_EF", "AB"}, {"-_", "_ABC", ""},
        {"-_", "ABCDEF", "ABCDEF"}, {"", "AB-CD", "AB-CD"},
    };
    for (const Case& c : cases)
    {
        SetOption("RoxLumenTruncSNRChars", c.chars);
        ClearLog();
        EXPECT_EQ(ZynRoxLumenUtils::RefreshPartNumber(c.partNumber), c.expected)
            << c.chars << " " << c.partNumber;
        EXPECT_EQ(Logged("Changing part number >"), std::string(c.partNumber) != c.expected) << c.partNumber;
    }
}
