/*
 * Checks the path, environment and temp-folder functions of ZynSystemTools against literal
 * results. The path and reference tests walk tables of input and expected text, so a new rule
 * usually needs just a new row. The other tests change state that belongs to the whole process:
 * variables are set through ScopedEnv objects, and the working directory is put back by hand. The
 * temp-folder tests steer the lookup by setting or removing TMPDIR, TEMP and TMP, and then look at
 * the returned path, the return code and the disk.
 */
#include "ScopedEnv.h"
#include "ZynSystemToolsTest.h"
#include <unistd.h>

using SystemToolsPaths = SystemToolsLog;

TEST_F(SystemToolsPaths, UniquePathNormalises)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // A ".." cancels the nearest part before it: in "C:\a\b\..\c" it removes b and leaves
    // "C:/a/c". In "a\..\..\c" the first ".." uses up a, the second finds nothing to cancel and
    // stays, which gives "../c". Below a root there is no parent, so there the extra ".." is
    // dropped.
    const Case cases[] = {
        {"C:/a/./b//c/", "C:/a/b/c"},
        {"C:\\a\\b\\..\\c", "C:/a/c"},
        {"a\\b\\..\\..\\c", "c"},
        {"a\\..\\..\\c", "../c"},
        // Leading ".." parts name the parents of the current folder and stay.
        {"..\\..\\c", "../../c"},
        {"x\\..", ""},
        // The root stays, whichever delimiter marks it.
        {"\\a\\b", "/a/b"},
        {"/a/../b", "/b"},
        {"/a//b/./c/", "/a/b/c"},
        {"/..", "/"},
        {"/../x", "/x"},
        {"./a/../b", "a/../b"},
        {"\\\\srv\\share\\..\\x", "//srv/x"},
        {"file.txt", "file.txt"},
        {"..", ".."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZynSystemTools::GetUniquePath(c.path, 0), c.expected) << c.path;
    EXPECT_EQ(ZynSystemTools::GetUniquePath("a b/c", 1), "a b/c");
}

TEST_F(SystemToolsPaths, UniquePathSwitchedOff)
{
    // With this switch the text comes back untouched: backslashes, ".." and the doubled slash all
    // survive.
    SetTestSwitches("OmitGetUniquePath");
    EXPECT_EQ(ZynSystemTools::GetUniquePath("a\\..\\b//c", 0), "a\\..\\b//c");
}

TEST_F(SystemToolsPaths, DelimiterTexts)
{
    // Both kinds of trailing delimiter are stripped until none is left, so a lone delimiter ends
    // as an empty text. The inner backslash shows that trimming does not convert.
    EXPECT_EQ(ZynSystemTools::TrimPathDelim("C:\\a\\/"), "C:\\a");
    EXPECT_EQ(ZynSystemTools::TrimPathDelim("\\"), "");
    EXPECT_EQ(ZynSystemTools::CorrectPathDelim("a\\b/c"), "a/b/c");
    const std::list<std::string> paths = {"/x/a.txt", "/y/b.txt"};
    EXPECT_EQ(ZynSystemTools::PathListContains("/y/b.txt", paths), 1);
    // The folder of one entry and the name of the other do not add up to a match: whole paths are
    // compared, and upper and lower case differ.
    EXPECT_EQ(ZynSystemTools::PathListContains("/x/b.txt", paths), 0);
    EXPECT_EQ(ZynSystemTools::PathListContains("/Y/b.txt", paths), 0);
}

TEST_F(SystemToolsPaths, SetAndReadEnvironment)
{
    ScopedEnv guard("ZYN_TEST_VARIABLE", std::nullopt);
    EXPECT_EQ(ZynSystemTools::GetEnvVar("ZYN_TEST_VARIABLE"), "");
    EXPECT_EQ(ZynSystemTools::SetEnvVar("ZYN_TEST_VARIABLE", "v1"), 0);
    EXPECT_EQ(ZynSystemTools::GetEnvVar("ZYN_TEST_VARIABLE"), "v1");
    EXPECT_EQ(Log(), "");
    // An empty value removes the variable, and that cannot be double-checked.
    EXPECT_EQ(ZynSystemTools::SetEnvVar("ZYN_TEST_VARIABLE", ""), 1);
    EXPECT_TRUE(
        Logged("Could not double-check setting of environment variable >ZYN_TEST_VARIABLE< to value ><"));
    // GetEnvVar gives an empty text for a missing variable too, so getenv is asked directly: its
    // null pointer proves that the variable is gone and not merely empty.
    EXPECT_EQ(std::getenv("ZYN_TEST_VARIABLE"), nullptr);
    // A name the environment refuses.
    ClearLog();
    // The '=' separates name and value in the environment, so setenv rejects it inside a name. The
    // result is 1 as for the empty value above, but here nothing is logged.
    EXPECT_EQ(ZynSystemTools::SetEnvVar("A=B", "x"), 1);
    EXPECT_EQ(Log(), "");
}

TEST_F(SystemToolsPaths, ReplaceEnvironmentReferences)
{
    ScopedEnv home("ZYN_TEST_HOME", "/h");
    ScopedEnv unset("ZYN_TEST_UNSET", std::nullopt);
    ScopedEnv b("ZYN_TEST_B", "bee");
    // Equal name lengths keep an inserted reference where a rescan of the text would find it.
    ScopedEnv r1("ZYN_TEST_R1", "%ZYN_TEST_R2%");
    ScopedEnv r2("ZYN_TEST_R2", "two");
    // This value holds a reference to itself plus more text, so expanding inserted text again
    // would make the result grow without end.
    ScopedEnv grow("ZYN_TEST_GROW", "%ZYN_TEST_GROW%ZYN_TEST_GROW%");
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // An unknown name leaves its reference as written, and so does a '%' without a partner. In the
    // last row the first reference is replaced by its value and the rest, "ZYN_TEST_GROW%", is
    // copied behind it, which makes three names.
    const Case cases[] = {
        {"%ZYN_TEST_UNSET%\\x", "%ZYN_TEST_UNSET%\\x"},
        {"100%%", "100%%"},
        {"%ZYN_TEST_HOME%", "/h"},
        {"%ZYN_TEST_HOME%/a:%ZYN_TEST_HOME%", "/h/a:/h"},
        // The character after a closing '%' is not examined: the reference to B is missed.
        {"%ZYN_TEST_UNSET%%ZYN_TEST_B%", "%ZYN_TEST_UNSET%%ZYN_TEST_B%"},
        {"x %ZYN_TEST_B% y", "x bee y"},
        {"%ZYN_TEST_B", "%ZYN_TEST_B"},
        // Inserted values are not expanded again; a value that names itself is inserted once.
        {"%ZYN_TEST_R1% %ZYN_TEST_R1%", "%ZYN_TEST_R2% %ZYN_TEST_R2%"},
        {"%ZYN_TEST_R1%:%ZYN_TEST_R2%", "%ZYN_TEST_R2%:two"},
        {"%ZYN_TEST_GROW%", "%ZYN_TEST_GROW%ZYN_TEST_GROW%"},
        {"%ZYN_TEST_GROW%ZYN_TEST_GROW%", "%ZYN_TEST_GROW%ZYN_TEST_GROW%ZYN_TEST_GROW%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZynSystemTools::ReplaceEnvVars(c.text), c.expected) << c.text;
}

TEST_F(SystemToolsPaths, WorkingDirectory)
{
    TempFolder folder;
    const std::string before = ZynSystemTools::GetCurrentWorkingDir();
    ZynSystemTools::SetCurrentWorkingDir(folder.Path());
    // The temp path may contain symbolic links, while the system reports the working directory
    // with links resolved, so the expected value is resolved as well. With a null second argument
    // realpath allocates the result, hence the free below.
    char* real = realpath(folder.Path().c_str(), nullptr);
    EXPECT_EQ(ZynSystemTools::GetCurrentWorkingDir(), real);
    std::free(real);
    ZynSystemTools::SetCurrentWorkingDir(folder.File("missing"));
    // The working directory is shared by all tests of the process, so it has to be restored for
    // those that run later.
    ZynSystemTools::SetCurrentWorkingDir(before);
    EXPECT_EQ(ZynSystemTools::GetCurrentWorkingDir(), before);
}

TEST_F(SystemToolsPaths, TempFolderFromTheEnvironment)
{
    TempFolder folder;
    // Neither of the two levels exists yet, so the function has to create the whole chain.
    const std::string wanted = folder.File("tmp/deeper");
    ScopedEnv tmpdir("TMPDIR", wanted);
    std::string temp;
    EXPECT_EQ(ZynSystemTools::GetOSTempFolder(temp), 1);
    EXPECT_EQ(temp, wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));

    const std::string suffix =
        "_" + ZynSystemTools::GetLoginName() + "_" + ZynSystemTools::Itoa(ZynSystemTools::GetPID());
    // "Not specified" and an empty base both fall back to the system temp folder. Any other base
    // is used as it stands, so "/base/" keeps its slash and yields a double one.
    EXPECT_EQ(ZynSystemTools::GetTempFolder("pre", "Not specified"), wanted + "/pre" + suffix);
    EXPECT_EQ(ZynSystemTools::GetTempFolder("pre", ""), wanted + "/pre" + suffix);
    EXPECT_EQ(ZynSystemTools::GetTempFolder("pre", "/base/"), "/base//pre" + suffix);
}

TEST_F(SystemToolsPaths, TempFolderOrder)
{
    TempFolder folder;
    // TMPDIR would win over the other two, so it must be absent for TEMP to be reached. Each step
    // below removes the current winner: TEMP, then TMP, then the fixed "/tmp".
    ScopedEnv tmpdir("TMPDIR", std::nullopt);
    ScopedEnv temp("TEMP", folder.File("temp"));
    ScopedEnv tmp("TMP", folder.File("tmp"));
    std::string chosen;
    ZynSystemTools::GetOSTempFolder(chosen);
    EXPECT_EQ(chosen, folder.File("temp"));
    ScopedEnv noTemp("TEMP", std::nullopt);
    ZynSystemTools::GetOSTempFolder(chosen);
    EXPECT_EQ(chosen, folder.File("tmp"));
    ScopedEnv noTmp("TMP", std::nullopt);
    ZynSystemTools::GetOSTempFolder(chosen);
    EXPECT_EQ(chosen, "/tmp");
}

TEST_F(SystemToolsPaths, TempFolderThatCannotBeMade)
{
    TempFolder folder;
    // A plain file stands where the path needs a folder, so creating "sub" below it fails whatever
    // rights the user has.
    const std::string blocker = folder.Write("file", "x");
    ScopedEnv tmpdir("TMPDIR", blocker + "/sub");
    std::string temp;
    EXPECT_EQ(ZynSystemTools::GetOSTempFolder(temp), 0);
    // The wanted path is handed out even on failure, so callers have to look at the return value.
    EXPECT_EQ(temp, blocker + "/sub");
    EXPECT_TRUE(Logged("Could not create temp. folder >" + blocker + "/sub<."));
}
