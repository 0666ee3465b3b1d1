/*
 * Checks how texts are split into lists, sets and pairs, and how such collections are joined to
 * text again. Most cases circle around empty items, repeated delimiters and malformed entries,
 * where the splitting functions differ: some keep an empty item, some drop it and some stop. The
 * results are ordinary containers, so a map result shows sorted keys and merges equal ones.
 */
#include "ZynStringToolsTest.h"

using ST = ZynStringTools;
using Items = std::list<std::string>;
using Pairs = std::map<std::string, std::string>;

namespace
{
class StrToolsTokens : public StringToolsLog
{
};
} // namespace

TEST_F(StrToolsTokens, TokenizeAtADelimiterString)
{
    struct Case
    {
        const char* text;
        const char* delimiter;
        int drop;
        // The delimiter is matched as a whole and from the left, so a;;;b at ;; leaves ;b. A lone
        // delimiter separates two empty items, but an empty text gives no item at all. A non-zero
        // drop removes the empty ones.
        Items expected;
    } cases[] = {
        {"a;b;c", ";", 0, {"a", "b", "c"}},
        {"a;;b;", ";", 0, {"a", "", "b", ""}},
        {"a;;b;", ";", 1, {"a", "b"}},
        {";", ";", 0, {"", ""}},
        {";", ";", 1, {}},
        {"", ";", 0, {}},
        {"a)(b)(c", ")(", 0, {"a", "b", "c"}},
        {"ab", "abc", 0, {"ab"}},
        {"a;;;b", ";;", 0, {"a", ";b"}},
        {"abc", "", 0, {"abc"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ST::Tokenize(c.text, c.delimiter, c.drop), c.expected) << c.text << " at " << c.delimiter;
        const std::vector<std::string> asVector(c.expected.begin(), c.expected.end());
        EXPECT_EQ(ST::TokenizeToVector(c.text, c.delimiter, c.drop), asVector) << c.text;
    }
    // The set is a map whose values are all "1"; the second b falls together with the first.
    EXPECT_EQ(ST::TokenizeToSet("b;a;b", ";"), (Pairs{{"a", "1"}, {"b", "1"}}));
}

TEST_F(StrToolsTokens, DblTokenizeStopsAtTheFirstItemThatIsNoPair)
{
    EXPECT_EQ(ST::DblTokenize("a=1; b=2", "; ", "="), (Pairs{{"a", "1"}, {"b", "2"}}));
    // Empty items are skipped, and a later value for the same key replaces the earlier one.
    EXPECT_EQ(ST::DblTokenize("a=1;;a=3", ";", "="), (Pairs{{"a", "3"}}));
    EXPECT_EQ(Log(), "");
    // The item b has no '='. The pairs before it are returned, c=3 is not read any more, and the
    // warning quotes the whole text.
    EXPECT_EQ(ST::DblTokenize("a=1; b; c=3", "; ", "="), (Pairs{{"a", "1"}}));
    EXPECT_EQ(Log(),
              "@@ WARNING!: Internal error in ZynStringTools::DblTokenize. Cannot handle >a=1; b; c=3<\n");
}

TEST_F(StrToolsTokens, SplitAtChar)
{
    struct Case
    {
        const char* text;
        const char* separator;
        std::vector<std::string> expected;
    } cases[] = {
        {"a  b c", " ", {"a", "b", "c"}},
        {" a", " ", {"", "a"}},
        {"a ", " ", {"a", ""}},
        {"", " ", {}},
        {"x\ty\t\tz", nullptr, {"x", "y", "z"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> items;
        ST::SplitAtChar(c.text, &items, c.separator);
        EXPECT_EQ(items, c.expected) << ">" << c.text << "<";
    }
    std::vector<std::string> kept = {"old"};
    // A NUL as separator splits nothing. The result is appended, so existing items stay.
    const char nul = '\0';
    ST::SplitAtChar("a b", &kept, &nul);
    EXPECT_EQ(kept, (std::vector<std::string>{"old", "a b"}));
}

TEST_F(StrToolsTokens, PairLists)
{
    EXPECT_EQ(ST::ParsePairList("(x:1)(y:2)", ":"), (Pairs{{"x", "1"}, {"y", "2"}}));
    // An item without exactly one separator is left out and the others are kept; an empty value is
    // allowed.
    EXPECT_EQ(ST::ParsePairList("(x:1)(y)", ":"), (Pairs{{"x", "1"}}));
    EXPECT_EQ(ST::ParsePairList("x:1", ":"), Pairs{});
    EXPECT_EQ(ST::ParsePairList("(a:b:c)", ":"), Pairs{});
    EXPECT_EQ(ST::ParsePairList("(x:)", ":"), (Pairs{{"x", ""}}));
    // Numbering the keys keeps the list order in the sorted map and saves both b entries. A
    // rejected item uses up no number: behind (x), a gets 00002.
    EXPECT_EQ(ST::ParsePairList("(b:1)(a:2)(b:3)", ":", 1),
              (Pairs{{"00001_b", "1"}, {"00002_a", "2"}, {"00003_b", "3"}}));
    EXPECT_EQ(ST::ParsePairList("(b::1)(x)(a::2)", "::", 1), (Pairs{{"00001_b", "1"}, {"00002_a", "2"}}));
    EXPECT_EQ(ST::MakePairList({{"x", "1"}, {"y", "2"}}, ":"), "(x:1)(y:2)");
    EXPECT_EQ(ST::MakePairList({}, ":"), "");
}

TEST_F(StrToolsTokens, BracketLists)
{
    // The closing bracket follows from the opening one. Text without brackets is a single item,
    // while a bracket without its partner gives an empty list.
    EXPECT_EQ(ST::SplitBracketList("(dirA)(dirB)", "("), (Items{"dirA", "dirB"}));
    EXPECT_EQ(ST::SplitBracketList("dirA", "("), (Items{"dirA"}));
    EXPECT_EQ(ST::SplitBracketList("(dirA", "("), Items{});
    EXPECT_EQ(ST::SplitBracketList("dirA]", "["), Items{});
    EXPECT_EQ(ST::SplitBracketList("[a][b]", "["), (Items{"a", "b"}));
    EXPECT_EQ(ST::SplitBracketList("[a][][b]", "["), (Items{"a", "", "b"}));
}

TEST_F(StrToolsTokens, Joining)
{
    EXPECT_EQ(ST::JoinToString({"a", "b"}), "[a,b]");
    EXPECT_EQ(ST::JoinToString({"a", "b"}, " | "), "[a | b]");
    EXPECT_EQ(ST::JoinToString({}), "[]");
    EXPECT_EQ(ST::JoinWithSeparator({"a", "b"}, "; "), "a; b");
    EXPECT_EQ(ST::JoinWithSeparator({}, "; "), "");
    EXPECT_EQ(ST::JoinMapKeys({{"k2", "x"}, {"k1", "y"}}, "<", ", ", ">"), "<k1>, <k2>");
    EXPECT_EQ(ST::JoinMapKeys({}, "<", ", ", ">"), "");
}

TEST_F(StrToolsTokens, FixedTexts)
{
    EXPECT_EQ(ST::RepeatChar('-', 3), "---");
    // A count of zero or less selects the default width of 80.
    EXPECT_EQ(ST::RepeatChar('-', 0), std::string(80, '-'));
    EXPECT_EQ(ST::RepeatChar('=', -2), std::string(80, '='));
    EXPECT_EQ(ST::RulerLine(), "@@ " + std::string(76, '='));
    EXPECT_EQ(ST::RulerLine().size(), 79u);
}
