/*
 * Checks the rewriting of texts: substring replacement above all, then trailing parts, shortening
 * and export names. ReplaceSubString is tested three ways: against a table of worked cases,
 * against the plain model ReferenceReplace on random inputs, and through its trace in the log. The
 * model and the tested method share one contract, in which count carries the limit in and the
 * number of replacements out. A change to the resume rule therefore has to be made in the model,
 * the table and the expected trace together.
 */
#include "ZynStringToolsTest.h"
#include "ZynSystemTools.h"
#include <random>

using ST = ZynStringTools;

namespace
{
class StrToolsReplace : public StringToolsLog
{
};

// The replacement rule written out plainly: a search window that is a tail of the result, resumed one
// character behind position + advance after every occurrence.
std::string ReferenceReplace(const std::string& text, const std::string& sub, const std::string& repl,
                             int* count, const std::vector<std::string>* omit)
{
    // A missing, zero or negative count means no limit. The value 0 can stand for that because
    // done is at least 1 when it is compared with limit.
    const int limit = count && *count > 0 ? *count : 0;
    std::string result = text;
    std::string window = text;
    int done = 0;
    size_t pos = window.find(sub);
    while (pos != std::string::npos)
    {
        bool omitted = false;
        if (omit)
            for (const std::string& entry : *omit)
                if (!entry.empty() && window.size() >= pos + entry.size() &&
                    window.compare(pos, entry.size(), entry) == 0)
                {
                    omitted = true;
                    break;
                }
        if (!omitted)
        {
            // pos counts from the start of the window, and the size difference is the part of the
            // result in front of it. The result must be changed first: once the window has its new
            // length, the difference would be wrong. Changing both in the same way keeps the
            // window a tail of the result.
            result.replace(pos + (result.size() - window.size()), sub.size(), repl);
            window.replace(pos, sub.size(), repl);
            if (++done == limit)
                break;
        }
        // For a one-character sub and a replacement at least as long, the search resumes right
        // behind the replacement. With a longer sub, the last characters of the replacement are
        // searched again: 33 to ___ gives advance 1 and resumes at its third character.
        const size_t advance = repl.size() > sub.size() ? repl.size() - sub.size() : 0;
        // Besides ending the search, this keeps substr from throwing when the start would lie
        // beyond the window, as with an empty text and an empty sub.
        if (pos + advance + 1 >= window.size())
            break;
        window = window.substr(pos + advance + 1);
        pos = window.find(sub);
    }
    if (count)
        *count = done;
    return result;
}

// limit is the value count holds before the call, and count the value expected in it afterwards.
struct ReplaceCase
{
    const char* text;
    const char* sub;
    const char* repl;
    int limit;
    const char* expected;
    int count;
};
} // namespace

TEST_F(StrToolsReplace, ResumeRuleCases)
{
    // Two cases by the rule: aabab with aab to xa becomes xaab, the search resumes at index 1,
    // finds aab again and ends with xxa. An empty sub is found at the start of each window, so abc
    // gets X before a, b and c but none at the end, since nothing is left behind c. Replacing ab
    // by ab still counts as two replacements.
    const ReplaceCase cases[] = {
        {"1223334444555551223334444555551223334444555551", "1", "_", 0,
         "_22333444455555_22333444455555_22333444455555_", 4},
        {"1223334444555551223334444555551223334444555551", "1", "__", 0,
         "__22333444455555__22333444455555__22333444455555__", 4},
        {"333122333444455555122333444455555122333444455555122333", "33", "_", 0,
         "_3122_3444455555122_3444455555122_3444455555122_3", 5},
        {"333122333444455555122333444455555122333444455555122333", "33", "___", 0,
         "___3122___3444455555122___3444455555122___3444455555122___3", 5},
        {"333122333444455555122333444455555122333444455555122333", "33", "3", 0,
         "3312233444455555122334444555551223344445555512233", 5},
        {"44441223334444555551223334444555551223334444555551224444", "44", "_", 0,
         "__122333__55555122333__55555122333__55555122__", 10},
        // Deleting skips the character behind each deleted occurrence.
        {"a--b", "-", "", 0, "a-b", 1},
        {"aaaa", "a", "", 0, "aa", 2},
        {"x.y.z", ".", "", 0, "xyz", 2},
        // A longer replacement of a multi-character substring is searched again from inside itself.
        {"aabab", "aab", "xa", 0, "xxa", 2},
        {"a_b_c_d", "_", "-", 2, "a-b-c_d", 2},
        {"a_b_c_d", "_", "-", 0, "a-b-c-d", 3},
        {"a_b_c_d", "_", "-", -4, "a-b-c-d", 3},
        {"abc", "", "X", 0, "XaXbXc", 3},
        {"", "", "X", 0, "X", 1},
        {"abc", "", "", 0, "abc", 3},
        {"abc", "z", "X", 0, "abc", 0},
        {"", "a", "X", 0, "", 0},
        {"abab", "ab", "ab", 0, "abab", 2},
    };
    for (const ReplaceCase& c : cases)
    {
        int count = c.limit;
        EXPECT_EQ(ST::ReplaceSubString(c.text, c.sub, c.repl, &count), c.expected)
            << c.text << " / " << c.sub << " / " << c.repl;
        EXPECT_EQ(count, c.count) << c.text << " / " << c.sub << " / " << c.repl;
    }
}

TEST_F(StrToolsReplace, OmitListProtectsOccurrencesThatBeginWithAnEntry)
{
    // The empty entry must have no effect. The first '.' begins .cd and stays; omitted occurrences
    // are not counted, so count is 2 and not 3.
    const std::vector<std::string> omit = {"", ".cd"};
    int count = 0;
    EXPECT_EQ(ST::ReplaceSubString("ab.cd.ab.ce", ".", "#", &count, &omit), "ab.cd#ab#ce");
    EXPECT_EQ(count, 2);
    // An entry longer than what is left of the window does not hit.
    const std::vector<std::string> longEntry = {".cdx"};
    EXPECT_EQ(ST::ReplaceSubString("ab.cd", ".", "#", nullptr, &longEntry), "ab#cd");
    // The advance is applied behind an omitted occurrence too: the '&' right behind '&lt;' stays.
    const std::vector<std::string> refs = {"&lt;"};
    EXPECT_EQ(ST::ReplaceSubString("x&lt;&y", "&", "&amp;", nullptr, &refs), "x&lt;&y");
    // Here the advance is 5 - 1 = 4, so after the omitted '&' at index 1 the search resumes at 1 +
    // 4 + 1 = 6. In x&lt;a&y that index holds the second '&'; in x&lt;&y it holds y, and the '&'
    // at 5 has been passed over.
    EXPECT_EQ(ST::ReplaceSubString("x&lt;a&y", "&", "&amp;", nullptr, &refs), "x&lt;a&amp;y");
}

TEST_F(StrToolsReplace, AgreesWithThePlainRuleOnRandomInputs)
{
    std::mt19937 random(4711);
    auto text = [&](size_t maxLength)
    {
        std::string s(random() % (maxLength + 1), 'a');
        // Three letters and short strings make hits, overlaps and empty subs frequent.
        for (char& c : s)
            c = "ab_"[random() % 3];
        return s;
    };
    for (int round = 0; round < 3000; ++round)
    {
        const std::string input = text(24);
        const std::string sub = text(3);
        const std::string repl = text(4);
        const std::vector<std::string> omit = {text(3), text(2)};
        const bool withOmit = round % 2 == 0;
        // The limit runs from -1 to 2, which covers no limit in both spellings as well as an early
        // stop.
        const int limit = static_cast<int>(random() % 4) - 1;
        // Each call overwrites its counter, so the model and the tested method need one each,
        // starting from the same limit.
        int expectedCount = limit;
        int count = limit;
        const std::string expected =
            ReferenceReplace(input, sub, repl, &expectedCount, withOmit ? &omit : nullptr);
        ASSERT_EQ(ST::ReplaceSubString(input, sub, repl, &count, withOmit ? &omit : nullptr), expected)
            << "input >" << input << "< sub >" << sub << "< repl >" << repl << "< limit " << limit;
        ASSERT_EQ(count, expectedCount);
    }
}

TEST_F(StrToolsReplace, TraceLinesGoToTheLogFileUnderTheClassSwitch)
{
    // Without a switch the trace must stay off, although the log captures at Trace level.
    ST::ReplaceSubString("a.b", ".", "-");
    EXPECT_FALSE(Logged("ReplaceSubString"));
    UseSwitches("ZYNTOOLSDEBUG");
    const std::vector<std::string> omit = {".x"};
    ST::ReplaceSubString("a.b.x", ".", "-", nullptr, &omit);
    // Positions refer to the current window. The first '.' at 1 is followed by b, so it is
    // replaced and the window is cut to b.x. The second '.', again at 1, begins .x and is omitted,
    // which is why no 3a and 3b lines follow. The last window x has no hit, logged as -1. Text and
    // order are compared exactly.
    const std::string expected = "@@ DEBUG   : ReplaceSubString ----------------\n"
                                 "@@ DEBUG   : ReplaceSubString 0  start \n"
                                 "@@ DEBUG   : ReplaceSubString 0  str       = a.b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 0  substring = .\n"
                                 "@@ DEBUG   : ReplaceSubString 0  repl      = -\n"
                                 "@@ DEBUG   : ReplaceSubString 1  pos       = 1\n"
                                 "@@ DEBUG   : ReplaceSubString 1  newStr    = a.b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 1  searchStr = a.b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 2 check omit match = .x\n"
                                 "@@ DEBUG   : ReplaceSubString 3a repl  pos = 1\n"
                                 "@@ DEBUG   : ReplaceSubString 3a newStr    = a.b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 3a searchStr = a.b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 3b newStr    = a-b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 3b searchStr = a-b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 4a searchStr = a-b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 4a pos       = 1\n"
                                 "@@ DEBUG   : ReplaceSubString 4a advance   = 0\n"
                                 "@@ DEBUG   : ReplaceSubString 4b pos       = 1\n"
                                 "@@ DEBUG   : ReplaceSubString 4b searchStr = b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 1  pos       = 1\n"
                                 "@@ DEBUG   : ReplaceSubString 1  newStr    = a-b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 1  searchStr = b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 2 check omit match = .x\n"
                                 "@@ DEBUG   : ReplaceSubString 2 omit match = .x\n"
                                 "@@ DEBUG   : ReplaceSubString 2 do not replace pos = 1\n"
                                 "@@ DEBUG   : ReplaceSubString 4a searchStr = b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 4a pos       = 1\n"
                                 "@@ DEBUG   : ReplaceSubString 4a advance   = 0\n"
                                 "@@ DEBUG   : ReplaceSubString 4b pos       = -1\n"
                                 "@@ DEBUG   : ReplaceSubString 4b searchStr = x\n"
                                 "@@ DEBUG   : ReplaceSubString 5  final \n"
                                 "@@ DEBUG   : ReplaceSubString 5  newStr    = a-b.x\n"
                                 "@@ DEBUG   : ReplaceSubString 5  searchStr = x\n";
    EXPECT_EQ(Log(), expected);
}

TEST_F(StrToolsReplace, TrailingSubstringAndDelimiter)
{
    EXPECT_EQ(ST::ReplaceTrailingSubString("name.CATPart", ".CATPart", ".prt"), "name.prt");
    EXPECT_EQ(ST::ReplaceTrailingSubString("a.CATPart.x", ".CATPart", ".prt"), "a.CATPart.x");
    EXPECT_EQ(ST::ReplaceTrailingSubString("a.x.x", ".x", ".y"), "a.x.y");
    // An empty substring fits the end of any text, so the replacement is appended.
    EXPECT_EQ(ST::ReplaceTrailingSubString("name", "", ".prt"), "name.prt");
    EXPECT_EQ(ST::ChopTrailingDelimiter("dir\\/"), "dir");
    EXPECT_EQ(ST::ChopTrailingDelimiter("dir/\\"), "dir/");
    EXPECT_EQ(ST::ChopTrailingDelimiter("dir//"), "dir/");
}

TEST_F(StrToolsReplace, ShortenInMiddle)
{
    std::string text;
    for (int k = 0; k < 70; ++k)
        text += static_cast<char>('A' + k % 26);
    // Two ends of 30 would fill all 60 places. The gap needs at least two blanks, so each end
    // gives up one character: 29 + 2 + 29 = 60.
    EXPECT_EQ(ST::ShortenInMiddle(text, 60, 30), text.substr(0, 29) + "  " + text.substr(41));
    // Ends of 5 leave 20 - 10 = 10 places: a blank, eight dots and a blank.
    EXPECT_EQ(ST::ShortenInMiddle(text, 20, 5), text.substr(0, 5) + " ........ " + text.substr(65));
    EXPECT_EQ(ST::ShortenInMiddle(text, 20, 5).size(), 20u);
    EXPECT_EQ(ST::ShortenInMiddle(text, 70, 5), text);
    // A length of 1 has no room for the two blanks, so the text stays as it is. The negative end
    // length below counts as 0.
    EXPECT_EQ(ST::ShortenInMiddle(text, 1, 0), text);
    EXPECT_EQ(ST::ShortenInMiddle(text, 10, -3), " ........ ");
}

TEST_F(StrToolsReplace, Exportify)
{
    EXPECT_EQ(ST::Exportify("Part-1 (A).x"), "Part_1__A__x");
    EXPECT_EQ(ST::Exportify("M\xFCller"), "M_ller");
    const std::string dash = "-";
    EXPECT_EQ(ST::Exportify("a/b:c", "/:", &dash), "a-b-c");
    // An empty character list replaces nothing, whereas a null list selects the default set. An
    // empty replacement text, as in the next case, deletes the characters.
    EXPECT_EQ(ST::Exportify("a/b:c", "", &dash), "a/b:c");
    const std::string none;
    EXPECT_EQ(ST::Exportify("a b", nullptr, &none), "ab");
    const std::string longer = "<>";
    EXPECT_EQ(ST::Exportify("a b", nullptr, &longer), "a<>b");
}

TEST_F(StrToolsReplace, ExportifyWritesItsDebugLinesUnderTheClassSwitch)
{
    UseSwitches("ZynStringTools");
    ST::Exportify("a b");
    EXPECT_TRUE(Logged("replace : 1| \n"));
    EXPECT_TRUE(Logged("ret     : 2|a_b\n"));
    EXPECT_TRUE(Logged("Out      = a_b\n"));
    EXPECT_TRUE(Logged("tgtchar  = >_<\n"));
}

TEST_F(StrToolsReplace, ExportifyFileNameTouchesOnlyTheBaseName)
{
    // The delimiter comes from ZynSystemTools, so the expectation holds on each platform. The
    // blank in the folder name stays, and of several dots in the base name the last is kept.
    const std::string d = ZynSystemTools::PathDelimStr();
    EXPECT_EQ(ST::ExportifyFileName("dir one" + d + "my part.prt"), "dir one" + d + "my_part.prt");
    EXPECT_EQ(ST::ExportifyFileName("my part"), "my_part");
    EXPECT_EQ(ST::ExportifyFileName("a-b.tar.gz"), "a_b_tar.gz");
}
