/*
 * Checks what an abort leaves behind: the raised ZynError, the log lines, the error file and the
 * exit code of the run. Run status and abort code are kept apart in gRoxLumen, and GetRC picks
 * between them by customer mode, test switches and child level. Only the first abort writes the
 * head and the error file, so a test that needs both again calls ResetForTests first. The last
 * tests cover the error summary and the text of internal errors.
 */
#include "EngineTestSupport.h"
#include "ZynError.h"

namespace
{
class Abort : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The default error file is written to the working folder, so it is pointed at the
        // temporary one.
        gRoxLumen.SetWorkingDir(dir.Path());
    }
    // The text of the error the abort raised; empty when it returned.
    std::string AbortText(const std::string& reason, int code = 0)
    {
        try
        {
            // Code 0 means no code was given, and Abort then supplies its own, which is 210 as the
            // first test shows.
            if (code)
                gRoxLumen.AbortWithCode(code, reason);
            else
                gRoxLumen.Abort(reason);
        }
        catch (const ZynError& error)
        {
            return error.GetMessage();
        }
        return "";
    }
    TempFolder dir{"morlex_engine_"};
};
} // namespace

TEST_F(Abort, LogsReasonWritesErrorFileAndRaises)
{
    const std::string text = AbortText("disk on fire");
    EXPECT_TRUE(Contains(text, "Exiting KOR/TivenNX due to the following fact [RC = 204] : disk on fire"));
    // The two numbers differ: the status 204 is the one shown in the text, while 210 is the abort
    // code.
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 204);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 210);
    EXPECT_TRUE(Contains(console.str(), "@@ ERROR   : disk on fire\n"));
    EXPECT_TRUE(Contains(console.str(), "Exiting KOR/TivenNX due to the following fact [RC = 204] : \n"
                                        "@@           disk on fire\n"));
    EXPECT_EQ(ReadWholeFile(dir.File("MorlexError.txt")), "KOR/TivenNX ERROR: disk on fire\n");
}

TEST_F(Abort, EmptyReasonIsNamedUnspecified)
{
    AbortText("");
    EXPECT_TRUE(Contains(console.str(), "@@ ERROR   : \n"));
    EXPECT_TRUE(Contains(console.str(), "@@           <reason not specified>\n"));
}

TEST_F(Abort, SecondAbortWritesNoHeadAndNoErrorFile)
{
    AbortText("first");
    // The file of the first abort is removed so that its absence later proves the second one wrote
    // none.
    std::filesystem::remove(dir.File("MorlexError.txt"));
    console.str("");
    AbortText("second");
    EXPECT_TRUE(Contains(console.str(), "@@ ERROR   : second\n"));
    EXPECT_FALSE(Contains(console.str(), "due to the following fact"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("MorlexError.txt")));
}

TEST_F(Abort, ErrorFileOptions)
{
    SetOption("RoxLumenWriteErrorFile", "No");
    AbortText("a");
    EXPECT_FALSE(std::filesystem::exists(dir.File("MorlexError.txt")));

    // Without the reset the next abort would count as a second one and write no error file.
    gRoxLumen.ResetForTests();
    gRoxLumen.SetWorkingDir(dir.Path());
    SetOption("RoxLumenWriteErrorFile", "Yes");
    SetOption("RoxLumenErrorFile", dir.File("sub_err.txt")); // holds a delimiter: used as it stands
    SetOption("RoxLumenTslExport", "Yes");                   // the bare reason
    AbortText("b");
    EXPECT_EQ(ReadWholeFile(dir.File("sub_err.txt")), "b\n");
}

TEST_F(Abort, ContinueSwitchesLetTheRunGoOn)
{
    SetTestSwitches("ContinueOnControlledAbort");
    EXPECT_EQ(AbortText("tolerated"), "");
    // A tolerated abort leaves no abort code, but the run status still records the failure.
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 0);
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 204);
    EXPECT_TRUE(Contains(console.str(), "@@ WARNING!: Oh-la-la, cheat sheet switch is set\n"));
    // An unavailable NX session always stops the run.
    EXPECT_NE(AbortText("no session", 214), "");
}

TEST_F(Abort, SpecificContinueSwitchUsesTheFirstTwentyCharacters)
{
    // "Cannot open the file" is exactly 20 characters long. The first reason matches in all of
    // them; the second differs from the 17th on, where "part" stands for "file", and so still
    // raises.
    SetTestSwitches("ContinueOnSpecificAbort::Cannot open the file");
    EXPECT_EQ(AbortText("Cannot open the file x.prt"), "");
    EXPECT_NE(AbortText("Cannot open the part y.prt"), "");
}

TEST_F(Abort, ExitCodeByRunStatusAndSwitches)
{
    struct Case
    {
        int status; // message type that sets it, 0 for none
        const char* switches;
        int custMode;
        int subProcLevel;
        int expected;
    };
    // Alone in mode 2, message type 2 gives 202, types 1 and 22 give 203, and type 21 leaves 0.
    // OmitRCs, DetailedRCs and customer mode 1 each bring the 203 of type 1 back to 0.
    const Case cases[] = {
        {0, "", 2, 0, 0},  {2, "", 2, 0, 202},      {1, "", 2, 0, 203},          {22, "", 2, 0, 203},
        {21, "", 2, 0, 0}, {1, "OmitRCs", 2, 0, 0}, {1, "DetailedRCs", 2, 0, 0}, {1, "", 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The status of the previous row would otherwise carry over into the row without a
        // message.
        gRoxLumen.ResetForTests();
        SetTestSwitches(c.switches);
        gRoxLumen.SetCustMode(c.custMode);
        if (c.status)
            gRoxLumen.Message("m", "", c.status);
        EXPECT_EQ(gRoxLumen.GetRC(), c.expected) << c.status << " " << c.switches << " " << c.custMode;
    }
}

TEST_F(Abort, ExitCodeAfterAbortInEachMode)
{
    // The given code 299 shows only in customer mode 1; before that the exit code is the general
    // 204. A child run reports 0 for the same abort.
    AbortText("x", 299);
    EXPECT_EQ(gRoxLumen.GetRC(), 204);
    gRoxLumen.SetCustMode(1);
    EXPECT_EQ(gRoxLumen.GetRC(), 299);
    SetOption("RoxLumenSubProcLevel", "1");
    EXPECT_EQ(gRoxLumen.GetRC(), 0);
}

TEST_F(Abort, ErrorWithoutAbortStillFailsTheRun)
{
    gRoxLumen.SetFailedWithoutAbort(211);
    EXPECT_EQ(gRoxLumen.GetRC(), 204);
    gRoxLumen.SetCustMode(1);
    EXPECT_EQ(gRoxLumen.GetRC(), 211);
}

TEST_F(Abort, ErrorSummaryFile)
{
    const std::string path = dir.File("summary.txt");
    // Nothing has been logged yet, so no empty file is created.
    gRoxLumen.WriteErrorSummaryFile(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    gRoxLumen.ErrorMessage("e1", "d1");
    gRoxLumen.SevereWarning("w1");
    // A repeated line is listed again at its own place.
    gRoxLumen.ErrorMessage("e1", "d1");
    gRoxLumen.ErrorMessage("e1", "d2");
    gRoxLumen.WriteErrorSummaryFile(path);
    // 46 dashes, the same length as the heading text between the rulers.
    const std::string ruler = "@@ " + std::string(46, '-') + "\n";
    EXPECT_EQ(ReadWholeFile(path), ruler + "@@ SUMMARY OF ALL ERRORS (IN ORDER OF APPEARANCE)\n" + ruler +
                                       "@@ ERROR   : e1 - d1\n@@ WARNING!: w1\n@@ ERROR   : e1 - d1\n"
                                       "@@ ERROR   : e1 - d2\n");
}

TEST_F(Abort, InternalErrorText)
{
    // The folder part of the source path is cut off, and the message is put in unchanged, even
    // with its own angle brackets.
    EXPECT_EQ(ZynRoxLumen::InternalErrorText("A::B", 12, "/src/x/File.cpp", "bad >v<"),
              "Internal error in A::B, line 12 of file >File.cpp< --- bad >v<");
}
