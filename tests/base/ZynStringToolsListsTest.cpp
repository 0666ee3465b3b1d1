/*
 * Covers matching against entry lists and bracketed key patterns, comparing two lists, and
 * shortening a text by dropping tokens. Wrong input of some kinds ends in a ZynError rather than a
 * result; AbortText turns it into its message, so a test can examine the text and also the log. A
 * call that does not abort gives the empty text, and the checks for an expected message then fail.
 */
#include "ZynError.h"
#include "ZynStringToolsTest.h"

using ST = ZynStringTools;
using Items = std::list<std::string>;

namespace
{
class StrToolsListChecks : public StringToolsLog
{
protected:
    // The abort message of the call, or the empty text when it does not abort.
    template <typename Call> std::string AbortText(Call call)
    {
        try
        {
            call();
        }
        catch (const ZynError& error)
        {
            // Other exception types are not caught and make the test fail.
            return error.GetMessage();
        }
        return "";
    }
};

// Each bracket holds a key followed by the values allowed for it; the star allows any value.
const char* const kPattern = "[Unit|U1|U2][Dept|Body][Type|*]";
} // namespace

TEST_F(StrToolsListChecks, ListContainsByFullOrPartialEntries)
{
    EXPECT_FALSE(ST::ListContains({{"Color", FULL_MATCH}}, "color"));
    EXPECT_TRUE(ST::ListContains({{"Color", FULL_MATCH}}, "Color"));
    EXPECT_TRUE(ST::ListContains({{"Col", PARTIAL_MATCH}}, "Color"));
    // A partial match works in both directions: "Color" contains "Col", and "Col" contains "C".
    // "Cx" does neither.
    EXPECT_TRUE(ST::ListContains({{"Col", PARTIAL_MATCH}}, "C"));
    EXPECT_FALSE(ST::ListContains({{"Col", PARTIAL_MATCH}}, "Cx"));
    EXPECT_TRUE(ST::ListContains({{"", PARTIAL_MATCH}}, "anything"));
    EXPECT_FALSE(ST::ListContains({}, "x"));
    // Entries behind the first match are not looked at.
    EXPECT_TRUE(ST::ListContains({{"A", FULL_MATCH}, {"B", 2}}, "A"));
}

TEST_F(StrToolsListChecks, ListContainsEndsTheRunOnOtherMatchTypes)
{
    const std::string text = AbortText(
        [] {
            ST::ListContains({{"Color", FULL_MATCH_NON_CASE_SENSITIVE}}, "x");
        });
    // The message is checked in two parts, because the line number between them changes whenever
    // the source is edited.
    EXPECT_NE(text.find("Internal error in ZynStringTools::ListContains, line "), std::string::npos) << text;
    EXPECT_TRUE(ST::EndsWith(text, " of file >ZynStringTools_Lists.cpp< --- This is NYI")) << text;
    EXPECT_TRUE(Logged("@@ ERROR   : Internal error in ZynStringTools::ListContains, line "));
}

TEST_F(StrToolsListChecks, CheckMultiPatternCases)
{
    // The second text names the parts compared with regard to case: "Key", "Value", both or none.
    // The values must bring exactly the keys of the pattern, in any order: a missing key, an extra
    // one or an empty value gives 0.
    struct Case
    {
        const char* values;
        const char* caseSensitivity;
        int expected;
    } cases[] = {
        {"[Unit|U1][Dept|BODY][Type|T9]", "No", 1},
        {"[Unit|U1][Dept|BODY][Type|T9]", "Value", 0},
        {"[UNIT|U1][Dept|Body][Type|T9]", "No", 1},
        {"[UNIT|U1][Dept|Body][Type|T9]", "Key", 0},
        {"[UNIT|U1][Dept|Body][Type|T9]", "KeyValue", 0},
        {"[Unit|U1][Dept|Body][Type|T9]", "KeyValue", 1},
        {"[Unit|][Dept|Body][Type|T9]", "No", 0},
        {"[Dept|Body][Type|T9]", "No", 0},
        {"[Unit|U3][Dept|Body][Type|T9]", "No", 0},
        {"[Unit|U2][Dept|Body][Type|anything]", "No", 1},
        {"[Unit|U1][Dept|Body][Type|T9][Extra|x]", "No", 0},
        {"[Type|T9][Unit|U1][Dept|Body]", "No", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ST::CheckMultiPattern(kPattern, c.values, c.caseSensitivity, nullptr), c.expected)
            << c.values << " / " << c.caseSensitivity;
}

TEST_F(StrToolsListChecks, CheckMultiPatternFillsTheKeyListAndLogs)
{
    Items keys = {"before"};
    EXPECT_EQ(ST::CheckMultiPattern(kPattern, "", "No", &keys), 0);
    // Keys are appended behind what the list already holds, and they are filled in even though the
    // empty values give 0.
    EXPECT_EQ(keys, (Items{"before", "Unit", "Dept", "Type"}));
    EXPECT_TRUE(Logged("pattern         = >" + std::string(kPattern) + "<\n"));
    EXPECT_TRUE(Logged("values          = ><\n"));
    EXPECT_TRUE(Logged("caseSensitivity = >No<\n"));
    // Empty values end the call before the result line is written.
    EXPECT_FALSE(Logged("result"));
    ST::CheckMultiPattern(kPattern, "[Unit|U1][Dept|Body][Type|T9]", "No", nullptr);
    EXPECT_TRUE(Logged("[ZynStringTools::CheckMultiPattern] "));
    EXPECT_TRUE(Logged("result          = >1<\n"));
}

TEST_F(StrToolsListChecks, CheckMultiPatternEndsTheRunOnMalformedItems)
{
    // A key without a value is an error in the pattern (II). Among the values, an item must have
    // just one value, so "U1|U2" is refused there (III), though the pattern may list several.
    EXPECT_TRUE(ST::EndsWith(AbortText([] { ST::CheckMultiPattern("[Unit]", "[Unit|U1]", "No", nullptr); }),
                             ": Internal error (II) in ZynStringTools::CheckMultiPattern"));
    EXPECT_TRUE(
        ST::EndsWith(AbortText([] { ST::CheckMultiPattern(kPattern, "[Unit|U1|U2]", "No", nullptr); }),
                     ": Internal error (III) in ZynStringTools::CheckMultiPattern"));
    EXPECT_TRUE(Logged("@@ ERROR   : Internal error (III) in ZynStringTools::CheckMultiPattern\n"));
}

TEST_F(StrToolsListChecks, ListDifference)
{
    // Each item that is missing on one side is mapped to the side that has it; "b" is on both and
    // drops out, and the repeated "a" appears once.
    const std::map<std::string, std::string> expected = {
        {"a", "onlyleft"}, {"c", "onlyleft"}, {"d", "onlyright"}};
    EXPECT_EQ(ST::ListDifference({"a", "b", "c", "a"}, {"b", "d"}), expected);
    EXPECT_TRUE(ST::ListDifference({"x"}, {"x"}).empty());
}

TEST_F(StrToolsListChecks, ShrinkKeepsFirstLastAndMatchingTokens)
{
    // The first and last tokens stay whatever the patterns say; those between need a match, and
    // empty ones vanish. "K517_FP003_3_1" splits into K517, FP003, 3 and 1: FP003 fits FP###, 3
    // does not, which leaves "K517_FP003_1".
    struct Case
    {
        const char* text;
        const char* keep;
        const char* expected;
    } cases[] = {
        {"K517", "(FP###)", "K517"},
        {"K517_1", "(FP###)", "K517_1"},
        {"K517__3_1", "(FP###)", "K517_1"},
        {"K517_XX_3_1", "(FP###)", "K517_1"},
        {"K517_FP003_3_1", "(FP###)", "K517_FP003_1"},
        {"FP001_FP003_3_1", "(FP###)", "FP001_FP003_1"},
        {"QRS_K517_3_1", "(FP###)(K*)(M*)", "QRS_K517_1"},
        {"QRS_M517_3_1", "(FP###)(K*)(M*)", "QRS_M517_1"},
        // A token that matches several patterns is kept once.
        {"QRS_KM17_3_1", "(K*)(*M*)(?M#7)", "QRS_KM17_1"},
        {"", "(FP###)", ""},
        {"A_B_C_D", "", "A_D"},
        {"A_B", "", "A_B"},
        {"A__B", "", "A_B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ST::Shrink(c.text, "_", 1, c.keep), c.expected) << c.text << " / " << c.keep;
    EXPECT_EQ(Log(), "");
}

TEST_F(StrToolsListChecks, ShrinkModeZeroAndLongSeparators)
{
    // Mode 0 only reduces runs of the separator to one and drops no token, so the pattern has no
    // effect.
    EXPECT_EQ(ST::Shrink("a___b", "_", 0, "(x)"), "a_b");
    EXPECT_EQ(ST::Shrink("a____b__c", "__", 0, ""), "a__b__c");
    EXPECT_EQ(Log(), "");
    // Token dropping is limited to separators of one character. With "__" the runs are still
    // reduced, but "b_x" stays and a warning is logged.
    EXPECT_EQ(ST::Shrink("a____b_x_c", "__", 1, ""), "a__b_x_c");
    EXPECT_EQ(Log(), "@@ WARNING!: NYI func in ZynStringTools::Shrink\n");
    // An empty separator cannot split anything, so the text is returned as it came.
    EXPECT_EQ(ST::Shrink("a_b", "", 1, "(x)"), "a_b");
}

TEST_F(StrToolsListChecks, ShrinkLogsUnderItsSwitch)
{
    UseSwitches("ZynStringTools::Shrink");
    // The return value is ignored, since the trace is what counts: 3 is reported as no match, and
    // the text grows from "K517_FP003" to "K517_FP003_1".
    ST::Shrink("K517_FP003_3_1", "_", 1, "(FP###)");
    EXPECT_TRUE(Logged("[ZynStringTools::Shrink] "));
    EXPECT_TRUE(Logged("kip = >(FP###)<\n"));
    EXPECT_TRUE(Logged("Token >FP003< is     matching pattern >FP###<\n"));
    EXPECT_TRUE(Logged("Token >3< is not matching pattern >FP###<\n"));
    EXPECT_TRUE(Logged("ret2 [2] = >K517_FP003<\n"));
    EXPECT_TRUE(Logged("retLL[4] = >K517_FP003_1<\n"));
    EXPECT_TRUE(Logged("Exiting  with ret = >K517_FP003_1<\n"));
}
