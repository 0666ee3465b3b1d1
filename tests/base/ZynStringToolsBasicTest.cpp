/*
 * Pins down the basic text helpers: padding, prefix and suffix tests, case, stripping, cutting,
 * list search and the search for a line in a file, with their warnings and debug switches. One
 * fixture offers only the log; the other adds a temporary folder for tests that need real files.
 * Results are compared directly, while warnings and traces are looked up in the log after the
 * call, which must be cleared where an earlier line could satisfy the check.
 */
#include "ZynStringToolsTest.h"
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using ST = ZynStringTools;

namespace
{
class StrToolsBasics : public StringToolsLog
{
};

// A file in a fresh temporary folder, removed with the fixture.
class StrToolsFile : public StringToolsLog
{
protected:
    std::string Write(const std::string& name, const std::string& content) const
    {
        return mFolder.Write(name, content);
    }
    TempFolder mFolder{"zst-basic-"};
};
} // namespace

TEST_F(StrToolsBasics, FillUpPadsAndWarnsOnNegativeLength)
{
    EXPECT_EQ(ST::FillUp("abc", 5, false, '.'), "abc..");
    EXPECT_EQ(ST::FillUp("abc", 5, true, '0'), "00abc");
    // Text longer than the wanted length is returned whole, not cut.
    EXPECT_EQ(ST::FillUp("abcdef", 3), "abcdef");
    EXPECT_EQ(ST::FillUp("", 4, true, ' '), "    ");
    EXPECT_FALSE(Logged("maxlen < 0"));
    EXPECT_EQ(ST::FillUp("abc", -1), "abc");
    EXPECT_TRUE(Logged("@@ WARNING : ZynStringTools::FillUp : maxlen < 0\n"));
    ClearLog();
    // The warning comes for an empty text too; the log was cleared so that the line from the call
    // before cannot answer for it.
    EXPECT_EQ(ST::FillUp("", -1), "");
    EXPECT_TRUE(Logged("maxlen < 0"));
}

TEST_F(StrToolsBasics, PrefixSuffixAndSubstring)
{
    EXPECT_TRUE(ST::StartsWith("Abc", "aB", false));
    EXPECT_FALSE(ST::StartsWith("Abc", "aB", true));
    EXPECT_FALSE(ST::StartsWith("a", "ab", false));
    EXPECT_TRUE(ST::StartsWith("a", "", true));
    EXPECT_TRUE(ST::EndsWith("x.PRT", ".prt", false));
    EXPECT_FALSE(ST::EndsWith("x.PRT", ".prt", true));
    EXPECT_FALSE(ST::EndsWith("t", ".prt", false));
    // The char16_t forms take no case argument and compare exactly.
    EXPECT_TRUE(ST::EndsWith(u"name.prt", u".prt"));
    EXPECT_FALSE(ST::EndsWith(u"name.PRT", u".prt"));
    EXPECT_TRUE(ST::StartsWith(u"name", u"na"));
    EXPECT_FALSE(ST::StartsWith(u"n", u"na"));
    EXPECT_TRUE(ST::Contains("abc", ""));
    EXPECT_FALSE(ST::Contains("", "a"));
    EXPECT_FALSE(ST::Contains("aXb", "x"));
    EXPECT_TRUE(ST::Contains("aXbX", "X"));
}

TEST_F(StrToolsBasics, ContainsWritesTheCountingTraceUnderTheClassSwitch)
{
    UseSwitches("ZynStringTools");
    EXPECT_TRUE(ST::Contains("abc", "b"));
    // The trace names ReplaceSubString although Contains was called, so anyone searching a log has
    // to look for that name.
    EXPECT_TRUE(Logged("@@ DEBUG   : ReplaceSubString 0  substring = b\n"));
}

TEST_F(StrToolsBasics, CaseConversion)
{
    EXPECT_EQ(ST::ToUpper("Yes_1"), "YES_1");
    EXPECT_EQ(ST::ToLower("PRT"), "prt");
    EXPECT_EQ(ST::ToLower("a-1.;B"), "a-1.;b");
    EXPECT_EQ(ST::ToUpper(""), "");
}

TEST_F(StrToolsBasics, StripByMode)
{
    // Mode 0 strips both ends, 1 the front, 2 the back, and 3 leaves the text alone. A null
    // character argument stands for blanks. Of a longer argument only the first character counts:
    // "xay" with "xyz" keeps its "y".
    struct Case
    {
        const char* text;
        const char* ch;
        int mode;
        const char* expected;
    } cases[] = {
        {"  a b  ", nullptr, 0, "a b"},
        {"  a b  ", nullptr, 1, "a b  "},
        {"  a b  ", nullptr, 2, "  a b"},
        {"  a b  ", nullptr, 3, "  a b  "},
        {"xxx", "x", 0, ""},
        {"xxx", "x", 2, ""},
        {"xay", "xyz", 0, "ay"},
        {"", nullptr, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ST::Strip(c.text, c.ch, c.mode), c.expected) << c.text << " mode " << c.mode;
}

TEST_F(StrToolsBasics, CutCharactersByMode)
{
    EXPECT_EQ(ST::CutCharacters("abcdef", 2, 0), "cd");
    // Mode 0 takes the number from both ends: 3 + 3 uses up all six characters, while a seventh
    // would remain in the middle.
    EXPECT_EQ(ST::CutCharacters("abcdef", 3, 0), "");
    EXPECT_EQ(ST::CutCharacters("abcdefg", 3, 0), "d");
    EXPECT_EQ(ST::CutCharacters("abc", 3, 1), "");
    // Unknown modes leave the text as it is, but a number that reaches the length gives the empty
    // text before the mode matters.
    EXPECT_EQ(ST::CutCharacters("abc", 3, 7), "");
    EXPECT_EQ(ST::CutCharacters("abc", 1, 7), "abc");
    EXPECT_EQ(ST::CutCharacters("abc", 1, 1), "bc");
    EXPECT_EQ(ST::CutCharacters("abc", 1, 2), "ab");
}

TEST_F(StrToolsBasics, TrimFromChar)
{
    // The arguments after the character are: which occurrence, with 0 for the last; 1 for the part
    // behind it or 0 for the part before; and 1 to keep the character itself. Without an
    // occurrence the text comes back unchanged.
    EXPECT_EQ(ST::TrimFromChar("a.b.c", '.', 1, 1, 0), "b.c");
    EXPECT_EQ(ST::TrimFromChar("a.b.c", '.', 2, 1, 0), "c");
    EXPECT_EQ(ST::TrimFromChar("a.b.c", '.', 1, 0, 0), "a");
    EXPECT_EQ(ST::TrimFromChar("a.b.c", '.', 0, 0, 1), "a.b.");
    EXPECT_EQ(ST::TrimFromChar("a.b.c", '.', 1, 1, 1), ".b.c");
    EXPECT_EQ(ST::TrimFromChar("abc", '.', 1, 1, 0), "abc");
}

TEST_F(StrToolsBasics, UmlautsAndTrailingDelimiters)
{
    EXPECT_FALSE(ST::HasNoUmlauts("M\xFCller"));
    EXPECT_FALSE(ST::HasNoUmlauts("\xC4rger"));
    EXPECT_TRUE(ST::HasNoUmlauts("Mueller"));
    // The sharp s does not count as an umlaut. The literal is split because "\xDFe" would be read
    // as one longer hex escape.
    EXPECT_TRUE(ST::HasNoUmlauts("Stra\xDF"
                                 "e"));
    EXPECT_EQ(ST::StripTrailingDelimiters("a\\/"), "a");
    // Slashes are taken off first and backslashes after them, with no second round, so a slash
    // that stood before a backslash stays.
    EXPECT_EQ(ST::StripTrailingDelimiters("a/\\"), "a/");
    EXPECT_EQ(ST::StripTrailingDelimiters("a//"), "a");
}

TEST_F(StrToolsBasics, FindFirstInLists)
{
    const std::list<std::string> items = {"one.prt", "two.jt", "three.jt"};
    EXPECT_EQ(ST::FindFirstContaining(items, "t"), "one.prt");
    EXPECT_EQ(ST::FindFirstContaining(items, "thr"), "three.jt");
    // An empty search text finds nothing here, although Contains accepts it for every text tried
    // above.
    EXPECT_EQ(ST::FindFirstContaining(items, ""), "");
    EXPECT_EQ(ST::FindFirstEndingWith(items, ".jt"), "two.jt");
    EXPECT_EQ(ST::FindFirstEndingWith(items, ".JT"), "");
    EXPECT_EQ(ST::FindFirstEndingWith(items, ""), "");
}

TEST_F(StrToolsFile, FindLineInFileGivesTheLastMatchingLine)
{
    const std::string path = Write("log.txt", "a\nSUCCESS 1\nb\r\nc\nSUCCESS 2\r\nd\n");
    std::string line = "old";
    EXPECT_EQ(ST::FindLineInFile(path, "SUCCESS", &line), 5);
    EXPECT_EQ(line, "SUCCESS 2");
    EXPECT_EQ(ST::FindLineInFile(path, "missing", &line), 0);
    // A search without a hit empties the caller's string instead of leaving the old line.
    EXPECT_EQ(line, "");
    EXPECT_EQ(ST::FindLineInFile(path, "SUCCESS"), 5);
}

TEST_F(StrToolsFile, FindLineInFileWithEmptyTextDoesNotRead)
{
    const std::string path = Write("unreadable.txt", "x\n");
    // Without read permission, an attempt to open the file would show up as a warning in the log.
    fs::permissions(path, fs::perms::none);
    std::string line = "old";
    EXPECT_EQ(ST::FindLineInFile(path, "", &line), 1);
    EXPECT_EQ(line, "");
    EXPECT_FALSE(Logged("cannot be opened"));
}

TEST_F(StrToolsFile, FindLineInFileStopsAtAnOverlongLine)
{
    const std::string path = Write("long.txt", "first\n" + std::string(5000000, 'x') + "\nneedle\n");
    // Reading ends at the line of five million characters, so the match behind it is missed;
    // matches before it still count.
    EXPECT_EQ(ST::FindLineInFile(path, "needle"), 0);
    EXPECT_EQ(ST::FindLineInFile(path, "first"), 1);
}

TEST_F(StrToolsFile, FindLineInFileWarnsAboutMissingFiles)
{
    const std::string path = mFolder.File("none.txt");
    EXPECT_EQ(ST::FindLineInFile(path, "x"), 0);
    EXPECT_TRUE(Logged("@@ WARNING : " + path + " does not exist\n"));
}

TEST_F(StrToolsBasics, ClassFlagIsDecidedOnceFromEitherSwitch)
{
    UseSwitches("ZYNTOOLSDEBUG");
    EXPECT_TRUE(ST::IsDebugOn());
    // SetTestSwitches changes the switches but not the flag decided earlier; UseSwitches has it
    // decided afresh.
    SetTestSwitches("");
    EXPECT_TRUE(ST::IsDebugOn());
    UseSwitches("ZynStringTools::CharIsLike");
    EXPECT_TRUE(ST::IsDebugOn());
    UseSwitches("Other");
    EXPECT_FALSE(ST::IsDebugOn());
    SetTestSwitches("ZynStringTools");
    EXPECT_FALSE(ST::IsDebugOn());
}

TEST_F(StrToolsBasics, InternalErrorIsASevereWarningWithPlaceAndReason)
{
    ST::InternalError("Op", 12, "/some/dir/Unit.cpp", "why");
    // Only the file name is left of the path. With the operation alone, line, file and reason are
    // left out of the message.
    EXPECT_TRUE(
        Logged("@@ WARNING!: Internal error in ZynStringTools::Op, line 12 of file >Unit.cpp< --- why\n"));
    ST::InternalError("Bare");
    EXPECT_TRUE(Logged("@@ WARNING!: Internal error in ZynStringTools::Bare\n"));
}
