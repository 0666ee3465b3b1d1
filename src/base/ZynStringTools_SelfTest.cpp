/*
 * Checks string replacement, text matching and path matching against fixed expected results.
 * SelfTest calls one helper per row; the helper takes the next number, runs the routine and
 * reports through Passed or Failed. The counter is shared by the three helpers and runs on from
 * one SelfTest to the next, so numbers identify a check only by its place in the sequence.
 * Inserting a row shifts the numbers of those behind it.
 */
#include "ZynFileTools.h"
#include "ZynPath.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
// Numbers the checks of every self-test run of the process.
int gCheckCounter = 0;

void Passed(const char* routine)
{
    // The number is filled up to four characters, which keeps the report lines aligned up to
    // "#999".
    const std::string number = std::string("#") + ZynSystemTools::Itoa(gCheckCounter);
    gRoxLumen.ForcedInfo("Test " + ZynStringTools::FillUp(number, 4, true) + " OK : " + routine, "");
}

// Ends the run unless a test switch lets it go on past the abort.
void Failed(const char* routine, int line, const std::string& out, const std::string& expected)
{
    // The line comes from the helper that failed and not from the row in SelfTest, so the out and
    // exp texts are what leads back to the row.
    gRoxLumen.Abort(std::string("Internal error in ") + routine + ", line " + std::to_string(line) +
                        " of file >" + ZynFileTools::GetFileName(__FILE__) + "<" + " --- " + "\nout = >" +
                        out + "< \nexp = >" + expected + "<",
                    1);
}

const char* TruthText(bool value)
{
    return value ? "TRUE" : "FALSE";
}
} // namespace

void ZynReplaceTestSingle(const char* input, const char* substring, const char* replacement,
                          const char* expected)
{
    // Counted before the comparison, so numbering starts at 1 and a failed check uses up its
    // number too.
    ++gCheckCounter;
    const std::string result = ZynStringTools::ReplaceSubString(input, substring, replacement);
    if (result != expected)
    {
        // Abort can come back when a test switch allows it. Without the return below, the same
        // check would then be reported as failed and as OK.
        Failed("ZynReplaceTestSingle", __LINE__, result, expected);
        return;
    }
    Passed("ZynReplaceTestSingle");
}

void ZynMatchTestSingle(const char* value, const char* pattern, int matchType, bool expected)
{
    ++gCheckCounter;
    const bool result = ZynStringTools::Matches(value, pattern, matchType);
    if (result != expected)
    {
        Failed("ZynMatchTestSingle", __LINE__, TruthText(result), TruthText(expected));
        return;
    }
    Passed("ZynMatchTestSingle");
}

void ZynMatchPathSingle(const char* path, const char* patternPath, int matchType, bool expected,
                        bool wholeText, int first, int last)
{
    ++gCheckCounter;
    const ZynPath value(path);
    const ZynPath pattern(patternPath);
    // The first argument's path is the value and the second the pattern; swapping them would
    // change the outcome of partial and wildcard checks.
    const bool result = value.Matches(pattern, matchType, wholeText, first, last);
    if (result != expected)
    {
        Failed("ZynMatchPathSingle", __LINE__, TruthText(result), TruthText(expected));
        return;
    }
    Passed("ZynMatchPathSingle");
}

void ZynStringTools::ResetSelfTestNumbersForTests()
{
    // The next check is #1 again. Without this call a second complete run begins at #33, as one
    // run makes 32 checks.
    gCheckCounter = 0;
}

void ZynStringTools::SelfTest()
{
    // Replacement: single characters, whole runs and pairs inside runs of three and four, each with a
    // shorter, an equally long and a longer replacement; occurrences go left to right without overlap
    // and the replaced text is not searched again.
    const char* ones = "1223334444555551223334444555551223334444555551";
    ZynReplaceTestSingle(ones, "1", "_", "_22333444455555_22333444455555_22333444455555_");
    ZynReplaceTestSingle(ones, "1", "__", "__22333444455555__22333444455555__22333444455555__");
    // An empty replacement makes the result shorter; each "1" stands alone here, so one character
    // is removed at a time.
    ZynReplaceTestSingle(ones, "1", "", "223334444555552233344445555522333444455555");
    const char* fives = "55555122333444455555122333444455555122333444455555";
    ZynReplaceTestSingle(fives, "55555", "_", "_1223334444_1223334444_1223334444_");
    ZynReplaceTestSingle(fives, "55555", "#####", "#####1223334444#####1223334444#####1223334444#####");
    ZynReplaceTestSingle(fives, "55555", "abcdefg",
                         "abcdefg1223334444abcdefg1223334444abcdefg1223334444abcdefg");
    const char* threes = "333122333444455555122333444455555122333444455555122333";
    ZynReplaceTestSingle(threes, "33", "_", "_3122_3444455555122_3444455555122_3444455555122_3");
    // A run of three holds one pair and a rest: the first two characters of "333" are replaced and
    // the third stays, hence "##3".
    ZynReplaceTestSingle(threes, "33", "##", "##3122##3444455555122##3444455555122##3444455555122##3");
    ZynReplaceTestSingle(threes, "33", "___", "___3122___3444455555122___3444455555122___3444455555122___3");
    const char* fours = "44441223334444555551223334444555551223334444555551224444";
    // A run of four holds two adjacent pairs, so the second hit begins directly behind the first
    // replacement. This covers the step from one replacement to the next.
    ZynReplaceTestSingle(fours, "44", "_", "__122333__55555122333__55555122333__55555122__");
    ZynReplaceTestSingle(fours, "44", "##", "####122333####55555122333####55555122333####55555122####");
    ZynReplaceTestSingle(fours, "44", "___",
                         "______122333______55555122333______55555122333______55555122______");
    // The replacement "3" and the "3" left over from the run form a new "33". It has to stay, so
    // "333" becomes "33" and not "3".
    ZynReplaceTestSingle(threes, "33", "3", "3312233444455555122334444555551223344445555512233");

    // Matching by match type.
    ZynMatchTestSingle("AAA", "AAA", FULL_MATCH, true);
    ZynMatchTestSingle("AAA", "AAAA", FULL_MATCH, false);
    ZynMatchTestSingle("AAA", "Aaa", FULL_MATCH_NON_CASE_SENSITIVE, true);
    ZynMatchTestSingle("AAA", "aaaa", FULL_MATCH_NON_CASE_SENSITIVE, false);
    ZynMatchTestSingle("AAA", "A", PARTIAL_MATCH, true);
    ZynMatchTestSingle("AAA", "AAA", PARTIAL_MATCH, true);
    // Partial matching looks for the pattern inside the value and not the other way round, so a
    // pattern longer than the value fails.
    ZynMatchTestSingle("AAA", "AAAA", PARTIAL_MATCH, false);
    ZynMatchTestSingle("Aab", "aB", PARTIAL_MATCH_NON_CASE_SENSITIVE, true);
    ZynMatchTestSingle("AAA", "AAB", PARTIAL_MATCH_NON_CASE_SENSITIVE, false);
    ZynMatchTestSingle("AAA", "B", PARTIAL_MATCH_NON_CASE_SENSITIVE, false);
    // The question mark stands for the "A" and the star for the rest, here "D".
    ZynMatchTestSingle("ABCD", "?BC*", PATTERN_MATCH, true);

    // Matching of '/'-separated paths, element by element or as a whole text.
    const char* shortPath = "Ich/bin";
    const char* longPath = "Ich/bin/ein/guter/Pfadfinder";
    ZynMatchPathSingle(shortPath, "Ich/bi", PARTIAL_MATCH, true, false, 0, -1);
    ZynMatchPathSingle(shortPath, "Ich/bi", PARTIAL_MATCH, true, true, 0, -1);
    // Element by element, "ute" is found inside "guter" while the other elements are equal.
    ZynMatchPathSingle(longPath, "Ich/bin/ein/ute/Pfadfinder", PARTIAL_MATCH, true, false, 0, -1);
    ZynMatchPathSingle(longPath, "Ich/bin/ein/*/Pfadfinder", PATTERN_MATCH, true, false, 0, -1);
    ZynMatchPathSingle(longPath, "Ich/bin/ein/*/pfadfinder", PATTERN_MATCH_NON_CASE_SENSITIVE, true, false, 0,
                       -1);
    ZynMatchPathSingle(longPath, "Ich/bin/ein/*/Pfadfinder", PATTERN_MATCH, true, false, 3, 4);
    // The paths differ in element 2, "ein" against "kein", counted from 0. The range 3 to 4 leaves
    // that element out and matches; the next check starts at 2 and must fail.
    ZynMatchPathSingle(longPath, "Ich/bin/kein/guter/Pfadfinder", FULL_MATCH_NON_CASE_SENSITIVE, true, false,
                       3, 4);
    ZynMatchPathSingle(longPath, "Ich/bin/kein/guter/Pfadfinder", FULL_MATCH_NON_CASE_SENSITIVE, false, false,
                       2, 4);
}
