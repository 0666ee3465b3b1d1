/*
 * Checks the log file that child runs share to report back: how the main run chooses, clears and
 * registers it, and how a child opens it for appending. SetupSubProcInfoFile publishes the path
 * through the option RoxLumenLogSubProcInfoFile, and OpenSubProcInfoFile reads it from there, so
 * the option is the only link between the two halves. Set-up refuses unsuitable paths by ending
 * the run, whereas a failed opening just gives a null stream and a warning.
 */
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSubAssManager.h"
#include <filesystem>

namespace
{
class InfoFileTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    std::string SetUpInfoFile()
    {
        return AbortText([] { ZynSubAssManager::SetupSubProcInfoFile(); });
    }
    TempFolder folder;
};
} // namespace

TEST_F(InfoFileTest, MainRunNamesOneFileInItsWorkingDirectoryForAllChildren)
{
    const std::string expected = folder.File("RoxlSubProcInfo.log");
    // Old content must not mix with the new run's lines, so set-up has to remove this file; the
    // check for absence below relies on it having existed.
    folder.Write("RoxlSubProcInfo.log", "left by an earlier run");
    ASSERT_EQ(SetUpInfoFile(), "");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenLogSubProcInfoFile"), expected);
    // Specified, so every child's option file carries it.
    EXPECT_TRUE(ZynOptionList::IsSpecified("RoxLumenLogSubProcInfoFile"));
    EXPECT_FALSE(std::filesystem::exists(expected));
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count(expected), 1u);
}

// A run without a working directory of its own yet (the parent of the local work) names the file in the
// folder it is given, never in the current folder.
TEST_F(InfoFileTest, RunWithoutWorkingDirectoryNamesTheFileInTheGivenFolder)
{
    // Undoes the working directory given in SetUp; the second folder differs from it, so a name
    // built from the wrong one would show.
    gRoxLumen.SetWorkingDir("");
    TempFolder local("morlex_infofile_local_");
    const std::string expected = local.File("RoxlSubProcInfo.log");
    ASSERT_EQ(AbortText([&] { ZynSubAssManager::SetupSubProcInfoFile(local.Path()); }), "");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenLogSubProcInfoFile"), expected);
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count(expected), 1u);
}

TEST_F(InfoFileTest, NamedFileMustLieInTheWorkingDirectoryAndNotEndInTxt)
{
    struct Case
    {
        std::string path;
        const char* abortText; // "" when the set-up passes
    };
    // "infotxt" is refused without any dot, so the last three letters decide, and "info.TXT"
    // passes because case counts. "../outside.log" starts with the working directory as text but
    // leads out of it, so comparing the beginning of the unresolved path would not be enough.
    const Case cases[] = {
        {folder.File("info.log"), ""},
        {folder.File("sub/info.log"), ""},
        // Only the design-table extension in its own case is refused.
        {folder.File("info.TXT"), ""},
        {folder.File("info.txt"), "ends with 'design table extension' .txt"},
        {folder.File("infotxt"), "ends with 'design table extension' .txt"},
        {"/tmp/elsewhere/info.log", "does not lie in the working directory"},
        {folder.File("../outside.log"), "does not lie in the working directory"},
    };
    for (const Case& c : cases)
    {
        SetOption("RoxLumenLogSubProcInfoFile", c.path);
        const std::string text = SetUpInfoFile();
        if (*c.abortText == '\0')
            EXPECT_EQ(text, "") << c.path;
        else
        {
            EXPECT_NE(text.find(c.abortText), std::string::npos) << c.path << ": " << text;
            EXPECT_EQ(gRoxLumen.GetAbortCode(), 211) << c.path;
        }
    }
}

TEST_F(InfoFileTest, KeepSwitchesLeaveTheFileAlone)
{
    const std::string path = folder.Write("RoxlSubProcInfo.log", "kept");
    // Both switches are set together, so this test does not tell which of them protects the file.
    SetTestSwitches("KeepSubProcInfoFile KeepEverything");
    ASSERT_EQ(SetUpInfoFile(), "");
    EXPECT_EQ(ReadWholeFile(path), "kept");
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count(path), 0u);
}

TEST_F(InfoFileTest, OnlyChildRunsAppendToTheNamedFile)
{
    const std::string path = folder.Write("info.log", "first child\n");
    std::string opened;
    // Two conditions must hold before a stream is returned: first neither is met, then the option
    // alone is set, and only with a sub-process level as well does the file open. Until then the
    // name passed by reference stays empty.
    EXPECT_EQ(ZynSubAssManager::OpenSubProcInfoFile("MML info", opened), nullptr);
    SetOption("RoxLumenLogSubProcInfoFile", path);
    EXPECT_EQ(ZynSubAssManager::OpenSubProcInfoFile("MML info", opened), nullptr);
    EXPECT_EQ(opened, "");
    SetOption("RoxLumenSubProcLevel", "1");
    {
        // The inner scope destroys the stream, so its text is flushed and the file closed before
        // it is read back.
        std::unique_ptr<std::ostream> stream = ZynSubAssManager::OpenSubProcInfoFile("MML info", opened);
        ASSERT_NE(stream, nullptr);
        *stream << "second child\n";
    }
    EXPECT_EQ(opened, path);
    EXPECT_EQ(ReadWholeFile(path), "first child\nsecond child\n");
    EXPECT_TRUE(Logged("(Append-)opening MML info output file " + path));
}

TEST_F(InfoFileTest, UnopenableFileCostsTheInformationWithASevereWarning)
{
    // A directory at the path makes opening for writing fail whatever rights the test user has.
    std::filesystem::create_directory(folder.File("adir"));
    SetOption("RoxLumenLogSubProcInfoFile", folder.File("adir"));
    SetOption("RoxLumenSubProcLevel", "2");
    std::string opened;
    // The failure must not end the run: the caller gets null, so it has to check before writing,
    // and the run status becomes 1.
    EXPECT_EQ(ZynSubAssManager::OpenSubProcInfoFile("design table info", opened), nullptr);
    EXPECT_TRUE(Logged("Cannot open file for logging, design table info will be incomplete : "));
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 1);
}
