/*
 * Runs the developer modes that OddVlmHacks starts when their options are set, and calls some of
 * them directly. OddVlmHacks returns 0 if no mode is set and 1 once one was chosen, even if that
 * mode then fails. What a mode did is read from the log and, for the merge, from the files it
 * leaves. The options are shared state, so the fixture empties them after each test.
 */
#include "ZynSystemToolsTest.h"

namespace
{
const std::string kHelper = MORLEX_CHILD_HELPER;
}

class SystemToolsDevModes : public SystemToolsLog
{
protected:
    void TearDown() override
    {
        // An option left set would make OddVlmHacks start that mode in a later test.
        for (const char* name :
             {"OpenLastFileOf", "OpenLastFileOfType", "DiffLastFileOf", "MergeVEKMsgFile", "ExecuteCommand"})
            SetOption(name, "");
        SystemToolsLog::TearDown();
    }
};

TEST_F(SystemToolsDevModes, NoModeSet)
{
    EXPECT_EQ(ZynSystemTools::OddVlmHacks(), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(SystemToolsDevModes, OnlyTheFirstModeRuns)
{
    TempFolder folder;
    SetTestSwitches("DoDebugConsoleTrace");
    SetOption("OpenLastFileOf", folder.File("missing"));
    SetOption("ExecuteCommand", "\"" + kHelper + "\" exit 0");
    EXPECT_EQ(ZynSystemTools::OddVlmHacks(), 1);
    EXPECT_TRUE(Logged(folder.File("missing") + " is not an exisiting directory"));
    // ExecuteCommandRunsTheCommand sees this line under the same switch, so its absence here shows
    // that the second mode was not started, although the first one failed.
    EXPECT_FALSE(Logged("CreateProcess command is:"));
}

TEST_F(SystemToolsDevModes, ExecuteCommandRunsTheCommand)
{
    SetTestSwitches("DoDebugConsoleTrace");
    SetOption("ExecuteCommand", "\"" + kHelper + "\" exit 0");
    EXPECT_EQ(ZynSystemTools::OddVlmHacks(), 1);
    // The quotes around the program name are gone in the logged command.
    EXPECT_TRUE(Logged("CreateProcess command is: " + kHelper + " exit 0"));
}

TEST_F(SystemToolsDevModes, DiffNeedsTheReferenceCopy)
{
    TempFolder folder;
    const std::string file = folder.Write("result.txt", "x\n");
    SetOption("DiffLastFileOf", folder.Path());
    EXPECT_EQ(ZynSystemTools::OddVlmHacks(), 1);
    // The folder's single file is the last one, and its reference is expected beside it under the
    // same name plus .REF.
    EXPECT_TRUE(Logged(file + ".REF does not exist"));
    ClearLog();
    EXPECT_EQ(ZynSystemTools::DiffLastFileOf(folder.File("none")), 0);
    EXPECT_TRUE(Logged(folder.File("none") + " is not an exisiting directory"));
}

TEST_F(SystemToolsDevModes, MergeCarriesTheMarkersOver)
{
    TempFolder folder;
    // Lines of the .NEW file are matched with the old lines without their markers. E2 is missing
    // from .NEW and disappears, while E0 is new and gets no marker.
    const std::string file = folder.Write(
        "msg.txt", "E1234 some text [REPAIR::IGNORE][SCAN::IGNORE]\nE2 plain\nE3 only [SCAN::IGNORE]  \n");
    folder.Write("msg.txt.NEW", "E0 new\nE1234 some text\nE3 only\n");
    SetOption("MergeVEKMsgFile", file);
    EXPECT_EQ(ZynSystemTools::OddVlmHacks(), 1);
    EXPECT_EQ(ReadWholeFile(file),
              "E0 new\nE1234 some text [SCAN::IGNORE][REPAIR::IGNORE]\nE3 only [SCAN::IGNORE]\n");
    EXPECT_TRUE(Logged("Final merge result : >" + file + "<"));
    EXPECT_TRUE(Logged("    E1234 some text"));
    // The merge is built in the .MERGED file, which is gone once the result stands under the
    // original name.
    EXPECT_FALSE(std::filesystem::exists(file + ".MERGED"));
}

TEST_F(SystemToolsDevModes, MergeOfALineFoundTwiceStaysPartial)
{
    TempFolder folder;
    const std::string original = "E1 twice [SCAN::IGNORE]\n";
    const std::string file = folder.Write("msg.txt", original);
    // With two equal lines there is no single place for the marker, so neither gets it and the
    // original file stays untouched.
    folder.Write("msg.txt.NEW", "E1 twice\nE1 twice\n");
    // The return value is 0 here too, so a caller learns of the partial merge from the log; 1
    // stands for a missing input file.
    EXPECT_EQ(ZynSystemTools::MergeVEKMsgFile(file), 0);
    EXPECT_TRUE(Logged("Line >E1 twice< is not uniquely contained in"));
    EXPECT_TRUE(Logged(">" + file + ".MERGED< (ct = 2), cannot merge!"));
    EXPECT_TRUE(Logged("Partial merge result : >" + file + ".MERGED<"));
    EXPECT_EQ(ReadWholeFile(file), original);
    EXPECT_EQ(ReadWholeFile(file + ".MERGED"), "E1 twice\nE1 twice\n");
}

TEST_F(SystemToolsDevModes, MergeNeedsBothFiles)
{
    TempFolder folder;
    EXPECT_EQ(ZynSystemTools::MergeVEKMsgFile(folder.File("msg.txt")), 1);
    EXPECT_TRUE(Logged(folder.File("msg.txt") + " does not exist"));
    const std::string file = folder.Write("msg.txt", "x\n");
    EXPECT_EQ(ZynSystemTools::MergeVEKMsgFile(file), 1);
    EXPECT_TRUE(Logged(file + ".NEW does not exist"));
}
