/*
 * Pins down the pattern language of IsLike, the single-character step CharIsLike, and the calls
 * that choose a comparison by match type. The tests check return values and captured log text side
 * by side, because a refused pattern and an ordinary mismatch both come back as false. Log text
 * accumulates within a test, so ClearLog goes before a comparison with the whole log, and
 * UseSwitches goes before the call whose trace is wanted.
 */
#include "ZynStringToolsTest.h"
#include <random>

using ST = ZynStringTools;

namespace
{
class StrToolsMatching : public StringToolsLog
{
};

struct LikeCase
{
    const char* value;
    const char* pattern;
    bool expected;
};
} // namespace

TEST_F(StrToolsMatching, IsLikePatternLanguage)
{
    // The table fixes the edge rules. '&' takes a remainder of at least one character and ends the
    // comparison: AB fits A& and even A&X, while A does not fit A&. '$' takes the text through the
    // next blank, so $$c on "a b c" leaves c against c. Without a blank, or with nothing behind
    // it, '$' accepts whatever pattern follows, as xy and "x " against $z show.
    const LikeCase cases[] = {
        {"", "", true},         {"", "*", true},         {"", "&", false},       {"", "$", false},
        {"a", "", false},       {"ABC", "A*", true},     {"ABC", "*C", true},    {"ABC", "A?C", true},
        {"ABC", "^^^", true},   {"ABC", "@B@", true},    {"ABC", "A*B*C", true}, {"AbC", "^^^", false},
        {"a1", "@#", true},     {"a1", "##", false},     {"AB", "A&", true},     {"AB", "A&X", true},
        {"A", "A&", false},     {"x y", "$y", true},     {"x y", "$z", false},   {"xy", "$z", true},
        {"x ", "$z", true},     {"x y", "x$", false},    {"b", "!a", true},      {"a", "!a", false},
        {"*", "\\*", true},     {"x", "\\*", false},     {"!", "\\!", true},     {"x", "!\\!", true},
        {"!", "!\\!", false},   {"9", "!#", false},      {"x", "!#", true},      {"ab", "a*b*", true},
        {"abc", "*b", false},   {"abc", "*c*", true},    {"\xE4", "@", false},   {"\xE4", "?", true},
        {"a b c", "$$c", true}, {"a b c", "$$d", false},
    };
    for (const LikeCase& c : cases)
        EXPECT_EQ(ST::IsLike(c.value, c.pattern), c.expected)
            << ">" << c.value << "< like >" << c.pattern << "<";
    // No pattern in the table may be refused; otherwise an expected false could come from the
    // pattern check instead of the comparison.
    EXPECT_FALSE(Logged("WARNING"));
}

TEST_F(StrToolsMatching, CheckPatternRefusesWithItsWarning)
{
    const std::pair<const char*, const char*> refused[] = {
        {"a!!b", "Matching for >a!!b< is not implemented (duplicate negation)"},
        {"a**", "Matching for >a**< is not implemented (duplicate any match)"},
        {"a!*", "Pattern >a!*< has a negated star match, this does not make sense"},
        {"!&", "Pattern >!&< has a negated string remainder match, this does not make sense"},
        {"a!$", "Pattern >a!$< has a negated space termination match, this does not make sense"},
        {"ab!", "Pattern >ab!< ends with a (non-escaped) negation, this does not make sense"},
        {"!", "Pattern >!< ends with a (non-escaped) negation, this does not make sense"},
        {"ab\\", "Pattern >ab\\< ends with a (non-escaped) escape, this does not make sense"},
        {"\\", "Pattern >\\< ends with a (non-escaped) escape, this does not make sense"},
    };
    for (const auto& [pattern, warning] : refused)
    {
        // Log() is compared as a whole below, so the previous pattern's warning has to be gone.
        ClearLog();
        EXPECT_FALSE(ST::IsLike("ab", pattern)) << pattern;
        EXPECT_EQ(Log(), std::string("@@ WARNING : ") + warning + "\n") << pattern;
    }
    ClearLog();
    // An escaped character loses its special role: in a\!!b the first '!' is literal and the
    // second negates b, so this is no duplicate negation. Likewise a doubled escape or an escaped
    // '!' may end a pattern.
    EXPECT_TRUE(ST::CheckPattern("a\\!!b"));
    EXPECT_TRUE(ST::CheckPattern("ab\\\\"));
    EXPECT_TRUE(ST::CheckPattern("a\\!"));
    EXPECT_TRUE(ST::IsLike("ab\\", "ab\\\\"));
    EXPECT_EQ(Log(), "");
}

TEST_F(StrToolsMatching, ATailRefusedDeeperDownWarnsWithTheTail)
{
    // The whole pattern passes thanks to its escaped pair; the tail behind the escape does not.
    EXPECT_FALSE(ST::IsLike("!xy", "\\!!x!!a"));
    // After \! has taken the '!', xy is compared with !x!!a, and the check refuses that tail.
    // Since x against !x would give false as well, the warning text is what proves the refusal.
    EXPECT_EQ(Log(), "@@ WARNING : Matching for >!x!!a< is not implemented (duplicate negation)\n");
}

TEST_F(StrToolsMatching, FastAndLoggedMatchingAgree)
{
    // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(815);
    const char alphabet[] = "ab #?@^*&$!\\";
    auto text = [&](const char* chars, size_t count, size_t maxLength)
    {
        std::string s(random() % (maxLength + 1), ' ');
        for (char& c : s)
            c = chars[random() % count];
        return s;
    };
    for (int round = 0; round < 1500; ++round)
    {
        // The blank stands twice among the six characters, so about a third of the value is blanks
        // and '$' gets something to stop at.
        const std::string value = text("ab A1 ", 6, 7);
        // sizeof counts the closing NUL, which must not get into a pattern. The alphabet also
        // yields refused patterns, and both modes have to return the same false for them.
        const std::string pattern = text(alphabet, sizeof alphabet - 1, 6);
        UseSwitches("");
        const bool fast = ST::IsLike(value, pattern);
        // UseSwitches also resets the class's flag; without that the second call could run in the
        // mode of the first.
        UseSwitches("ZSTIsLike");
        const bool logged = ST::IsLike(value, pattern);
        ClearLog();
        ASSERT_EQ(fast, logged) << ">" << value << "< like >" << pattern << "<";
    }
}

TEST_F(StrToolsMatching, IsLikeLogsEveryLevelInnerResultsFirst)
{
    UseSwitches("ZSTIsLike");
    EXPECT_TRUE(ST::IsLike("ab", "a?"));
    const std::string log = Log();
    // A level writes its result line after its tail has been compared: b against ? is logged
    // first, then ab against a?. The texts are padded to 15 and 10 characters, so the search
    // strings need the same padding.
    const size_t inner =
        log.find(ST::FillUp(">b<", 15) + " islike " + ST::FillUp(">?<", 10) + " returns TRUE ");
    const size_t outer =
        log.find(ST::FillUp(">ab<", 15) + " islike " + ST::FillUp(">a?<", 10) + " returns TRUE ");
    ASSERT_NE(inner, std::string::npos);
    ASSERT_NE(outer, std::string::npos);
    EXPECT_LT(inner, outer);
    EXPECT_TRUE(Logged("[ZynStringTools::IsLike] "));
    EXPECT_TRUE(Logged("a is not a pattern-style character\n"));
    EXPECT_TRUE(Logged("? is a single character\n"));
}

TEST_F(StrToolsMatching, SpaceTerminationLogsTheBlankPosition)
{
    UseSwitches("ZSTIsLike");
    EXPECT_TRUE(ST::IsLike("xy", "$z"));
    // -1 stands for no blank found. '$' then covers the whole value, and the z in the pattern no
    // longer matters.
    EXPECT_TRUE(Logged("blankpos within >xy< = >-1<\n"));
}

TEST_F(StrToolsMatching, CharIsLike)
{
    // advance receives the number of pattern characters the first element takes, prefixes
    // included: 1 for #, 2 for !# or \#, 3 for !\#. It is set on a mismatch too, as the last of
    // these shows.
    int advance = 0;
    EXPECT_TRUE(ST::CharIsLike("5", "#", advance));
    EXPECT_EQ(advance, 1);
    EXPECT_TRUE(ST::CharIsLike("x", "!#", advance));
    EXPECT_EQ(advance, 2);
    EXPECT_TRUE(ST::CharIsLike("#", "\\#", advance));
    EXPECT_EQ(advance, 2);
    EXPECT_FALSE(ST::CharIsLike("#", "!\\#", advance));
    EXPECT_EQ(advance, 3);
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(ST::CharIsLike("ab", "", advance));
    EXPECT_EQ(Log(), "@@ WARNING!: Internal error in ZynStringTools::CharIsLike\n");
}

TEST_F(StrToolsMatching, CharIsLikeLogsUnderItsOwnSwitch)
{
    UseSwitches("ZynStringTools::CharIsLike");
    int advance = 0;
    ST::CharIsLike("#", "!\\#", advance);
    EXPECT_TRUE(Logged(">!\\#< is escaped\n"));
    EXPECT_TRUE(Logged(">!\\#< match will be negated\n"));
    EXPECT_TRUE(Logged(">#< char-islike  (escaped) (negated)>!\\#< returns FALSE (advance = 3)\n"));
}

TEST_F(StrToolsMatching, MatchesByType)
{
    EXPECT_FALSE(ST::Matches("Hello", "hello", FULL_MATCH));
    EXPECT_TRUE(ST::Matches("Hello", "hello", FULL_MATCH_NON_CASE_SENSITIVE));
    EXPECT_FALSE(ST::Matches("Hello", "ELL", PARTIAL_MATCH));
    EXPECT_TRUE(ST::Matches("Hello", "ELL", PARTIAL_MATCH_NON_CASE_SENSITIVE));
    EXPECT_TRUE(ST::Matches("Hello", "", PARTIAL_MATCH));
    EXPECT_FALSE(ST::Matches("Hello", "h*", PATTERN_MATCH));
    EXPECT_TRUE(ST::Matches("Hello", "h*", PATTERN_MATCH_NON_CASE_SENSITIVE));
    EXPECT_EQ(Log(), "");
    // 0 and 7 lie just outside the match types 1 to 6. Even equal texts do not match under them,
    // and the error is logged rather than thrown.
    for (int type : {0, 7})
    {
        ClearLog();
        EXPECT_FALSE(ST::Matches("Hello", "Hello", type));
        EXPECT_TRUE(Logged("@@ WARNING!: Internal error in ZynStringTools::Matches, line "));
        EXPECT_TRUE(Logged(" of file >ZynStringTools_Match.cpp< --- string match type is not defined\n"));
    }
}

TEST_F(StrToolsMatching, MatchTypeNames)
{
    EXPECT_EQ(ST::MatchTypeToString(1), "FULL_MATCH");
    EXPECT_EQ(ST::MatchTypeToString(4), "PARTIAL_MATCH_NON_CASE_SENSITIVE");
    EXPECT_EQ(ST::MatchTypeToString(6), "PATTERN_MATCH_NON_CASE_SENSITIVE");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(ST::MatchTypeToString(9), "<unknown match type>");
    EXPECT_TRUE(Logged("@@ WARNING!: Internal error in ZynStringTools::MatchTypeToString, line "));
}

TEST_F(StrToolsMatching, AttrMatchToString)
{
    ZynAttrMatch match;
    match.Set("Class", "j0*", FULL_MATCH, PATTERN_MATCH);
    // With 0, 1 the text is returned and nothing is logged; with 2, 0 below, the log gets the
    // lines and the returned text is empty. Both forms show the match type of the value, not that
    // of the name.
    EXPECT_EQ(ST::AttrMatchToString(match, "", 0, 1), "Class == >j0*< [PATTERN_MATCH]");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(ST::AttrMatchToString(match, "P: ", 2, 0), "");
    EXPECT_TRUE(Logged("@@ INFO    :   P: attrname = " + ST::FillUp(">Class<", 20) + "\n"));
    EXPECT_TRUE(Logged("@@ INFO    :   P: attrval  = " + ST::FillUp(">j0*<", 20) + "  [PATTERN_MATCH]\n"));
    match.Clear();
    EXPECT_EQ(match.attrName, "");
    EXPECT_EQ(match.attrVal, "");
    EXPECT_EQ(match.nameMatchType, 0);
    EXPECT_EQ(match.valMatchType, 0);
}

TEST_F(StrToolsMatching, Conditions)
{
    // An empty list holds no condition that could fail, so it matches. Otherwise each condition
    // has to hold: star alone accepts abc, star together with the negated self does not.
    EXPECT_TRUE(ST::MatchesAllConditions("abc", {}));
    ZynMatchCondition self;
    self.pattern = "abc";
    self.matchType = FULL_MATCH;
    self.negate = 1;
    EXPECT_FALSE(ST::MatchesAllConditions("abc", {self}));
    ZynMatchCondition star;
    star.pattern = "a*";
    star.matchType = PATTERN_MATCH;
    EXPECT_TRUE(ST::MatchesAllConditions("abc", {star}));
    EXPECT_FALSE(ST::MatchesAllConditions("abc", {star, self}));
    ZynMatchCondition cleared = star;
    cleared.Clear();
    // Clear leaves a match type that Matches does not know, so the comparison logs an internal
    // error and gives false, which negate turns into true. Setting negate after Clear makes sure
    // it is in force.
    cleared.negate = 1;
    EXPECT_TRUE(ST::MatchesCondition("abc", cleared));
    EXPECT_TRUE(Logged("Internal error in ZynStringTools::Matches"));
}
