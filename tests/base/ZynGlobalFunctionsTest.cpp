/*
 * Checks the global string helpers on boundary inputs, then the STEP session hooks and the
 * preparation of the CDA library directory. The hooks forward to one globally registered access
 * object, so their test covers the state without one first, then registers a counting fake and
 * removes it again. The directory test redirects the temporary folder through environment
 * variables before its first call.
 */
#include "ZynGlobalFunctions.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "ZynError.h"
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

TEST(GlobalStringFunctions, StrEqualComparesBytes)
{
    EXPECT_FALSE(StrEqual("a", "A"));
    EXPECT_TRUE(StrEqual("", ""));
    EXPECT_TRUE(StrEqual(std::string("ab"), "ab"));
    EXPECT_TRUE(StrEqual("ab", std::string("ab")));
    EXPECT_FALSE(StrEqual(std::string("ab"), std::string("abc")));
}

// A blank or underscore on either side matches any one character, but never a missing one. For "a
// b" against "a_" the blank meets the underscore, then "b" has no partner, so the result is false.
TEST(GlobalStringFunctions, KeywordEqualsIgnoresCaseAndWildcardsBlankAndUnderscore)
{
    struct
    {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {{"Info", "INFO", true},
                 {"A_B", "A-B", true},
                 {"AB", "A", false},
                 {"", "", true},
                 {"Two_Words", "Two Words", true},
                 {"Two_Words", "TwoXWords", true},
                 {"ab", "abc", false},
                 {"a b", "a_", false},
                 {"_", "x", true},
                 {"ab", "ac", false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeywordEquals(c.a, c.b), c.equal) << c.a << "|" << c.b;
        // Swapping the arguments checks that the match is symmetric, and passing std::string
        // covers that form of the call too.
        EXPECT_EQ(KeywordEquals(std::string(c.b), std::string(c.a)), c.equal) << c.b << "|" << c.a;
    }
}

TEST(GlobalStringFunctions, StrDupAndStrTrimRight)
{
    char* copy = StrDup("ab  ");
    EXPECT_STREQ(StrTrimRight(copy), "ab");
    // Releasing with std::free requires StrDup to take its memory from the malloc family; new[]
    // would not match.
    std::free(copy);
    char blanks[] = "   ";
    EXPECT_STREQ(StrTrimRight(blanks), "");
    // Only blanks are trimmed, so a trailing tab stays.
    char tab[] = "ab\t";
    EXPECT_STREQ(StrTrimRight(tab), "ab\t");
    char empty[] = "";
    EXPECT_STREQ(StrTrimRight(empty), "");
}

TEST(GlobalStringFunctions, MaskNonPrintableMasksControlAndHighBytes)
{
    std::string text = "a\tb\xFC";
    MaskNonPrintable(text);
    EXPECT_EQ(text, "a*b*");
    // The five bytes sit on both edges of the printable range: 0x1F is masked, 0x20 and 0x7E stay,
    // 0x7F and 0x80 are masked.
    std::string edges = std::string("\x1F \x7E\x7F\x80", 5);
    MaskNonPrintable(edges);
    EXPECT_EQ(edges, "* ~**");
}

TEST(GlobalStringFunctions, StrNCaseCompare)
{
    EXPECT_EQ(StrNCaseCompare("abc", "ABD", 2), 0);
    // The limit decides the result: two characters compare equal without case, while the third
    // sets "c" against "d" and gives a negative value.
    EXPECT_LT(StrNCaseCompare("abc", "ABD", 3), 0);
    EXPECT_GT(StrNCaseCompare("b", "A", 1), 0);
    EXPECT_EQ(StrNCaseCompare("ab", "AB", 10), 0); // stops at the terminator
    EXPECT_LT(StrNCaseCompare("a", "ab", 10), 0);
    EXPECT_EQ(StrNCaseCompare("x", "y", 0), 0);
}

namespace
{
class FakeStepAccess : public ZynStepSessionAccess
{
public:
    void StartSession() override { ++starts; }
    void CloseCurrentModel() override { ++closes; }
    void WriteOutputModels(bool onlyFlagged) override { writes.push_back(onlyFlagged); }
    int starts = 0;
    int closes = 0;
    std::vector<bool> writes;
};
} // namespace

TEST(StepSessionHooks, HooksReachTheRegisteredAccessObject)
{
    // Without an access object, closing is a harmless no-op, but starting and writing must throw.
    SetStepSessionAccess(nullptr);
    EXPECT_THROW(StartStepSession(), ZynError);
    EXPECT_NO_THROW(CloseCurrentStepModel());
    // Output that cannot be written is an error, never a silent success.
    EXPECT_THROW(WriteStepOutputModels(true), ZynError);

    FakeStepAccess access;
    SetStepSessionAccess(&access);
    StartStepSession();
    CloseCurrentStepModel();
    CloseCurrentStepModel();
    EXPECT_EQ(access.starts, 1);
    EXPECT_EQ(access.closes, 2);
    WriteStepOutputModels(true);
    WriteStepOutputModels(false);
    // The flags are kept in call order, which shows that each argument reaches the object
    // unchanged.
    EXPECT_EQ(access.writes, (std::vector<bool>{true, false}));
    // The fake lives on this test's stack, so it must be unregistered before the scope ends.
    SetStepSessionAccess(nullptr);
}

TEST(StepSessionHooks, PrepareCDALibDirStartsWithAnEmptyStore)
{
    namespace fs = std::filesystem;
    const TempFolder temp("zgf-cda-");
    // The store's directory goes below the temporary folder, which also lands in TEMP.
    const ScopedEnv tmpDir("TMPDIR", temp.Path());
    const ScopedEnv tempVar("TEMP", temp.Path());
    PrepareCDALibDir();
    const char* name = std::getenv("ZYN_CDA_LIB");
    // This has to stop the test, because building a path from a null pointer is undefined.
    ASSERT_NE(name, nullptr);
    const fs::path store = fs::path(temp.Path()) / name;
    EXPECT_TRUE(fs::is_directory(store));
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // second call, which must then remove it.
    std::ofstream(store / "model.cda") << "x";
    PrepareCDALibDir();
    EXPECT_TRUE(fs::is_directory(store));
    EXPECT_TRUE(fs::is_empty(store));
}
