/*
 * Calls the steps of the main program in-process, one at a time: run mode check, finish, exit line
 * and local work. The steps share the global gRoxLumen state and the option list, so tests set or
 * reset these before a call. Results are read from gRoxLumen, from the captured console and file
 * streams, or from a thrown ZynError. CheckRunMode turns such an error into text, so that accepted
 * and refused runs can be compared alike.
 */
#include "EngineTestSupport.h"
#include "ZYNNXSysUtils.h"
#include "ZynError.h"
#include "ZynMain.h"
#include "ZynProcessorInfo.h"
#include <sys/stat.h>

namespace
{
class MainSteps : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A value exported in the developer's shell would otherwise carry over into the test
        // process.
        unsetenv("MORLEX_CHEAT_SHEET");
        SetOption("RoxLumenVerbosity", "Info");
    }
    // The log stream and the elapsed time live outside the fixture, so they are put back here;
    // ExitLine, for one, changes the elapsed time.
    void TearDown() override
    {
        ZYNNXSysUtils_SetLogStream(&std::cout, "", "");
        ZynProcessorInfo::GetInstance().SetElapsedTime("00:00");
        EngineTest::TearDown();
    }
    // The text of the error the run-mode check raised; empty when it passed.
    std::string CheckRunMode(const std::string& inFile, const std::string& outFormat)
    {
        SetOption("InFile", inFile);
        SetOption("OutFormat", outFormat);
        try
        {
            ZynMainCheckRunMode();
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

TEST_F(MainSteps, ForwardRunModeCheck)
{
    struct Case
    {
        const char* file;
        const char* format;
        const char* refusal; // empty when the check passes
    };
    const Case cases[] = {
        {"car.tsl", "NX", ""},
        {"car.stp", "CATIA", ""},
        {"car.tsl", "TSL", "(Disallowed option combination for Morlex (repair), OutFormat = >TSL<)"},
        {"car", "NX", "(Disallowed input file for Morlex (repair), suffix = ><)"},
        {"car.STP", "NX", "(Disallowed input file for Morlex (repair), suffix = >STP<)"},
    };
    for (const Case& c : cases)
    {
        // Each row starts afresh, since a refusal leaves abort code 211 behind in gRoxLumen. The
        // reset covers the options too, so the error file has to be pointed into the temp folder
        // again.
        ResetAllOptions();
        gRoxLumen.ResetForTests();
        gRoxLumen.SetWorkingDir(dir.Path());
        SetOption("RoxLumenErrorFile", dir.File("err.txt"));
        const std::string refusal = CheckRunMode(dir.Write(c.file, "x"), c.format);
        EXPECT_TRUE(gRoxLumen.IsInitialised()) << c.file;
        if (*c.refusal == '\0')
        {
            EXPECT_EQ(refusal, "") << c.file << " " << c.format;
            continue;
        }
        EXPECT_TRUE(Contains(refusal, c.refusal)) << refusal;
        EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
    }
}

// In reverse mode a folder is a valid input and gives run mode 4. x.prt is not created, yet the
// refusal names the option combination, so that rule is reported ahead of a missing file.
TEST_F(MainSteps, ReverseRunModeCheck)
{
    SetOption("RoxLumenReverse", "Yes");
    EXPECT_EQ(CheckRunMode(dir.Path(), "TSL"), "");
    EXPECT_TRUE(Contains(console.str(), "@@ INFO    : Infile is a directory, scanning complete contents of\n"
                                        "@@           " +
                                            dir.Path() + "\n"));
    EXPECT_EQ(gRoxLumen.GetRunMode(), 4);

    gRoxLumen.ResetForTests();
    SetOption("RoxLumenErrorFile", dir.File("err.txt"));
    EXPECT_TRUE(Contains(CheckRunMode(dir.File("x.prt"), "NX"),
                         "(Disallowed option combination for Morlex (NX->NX conversion))"));
    gRoxLumen.ResetForTests();
    EXPECT_TRUE(Contains(CheckRunMode(dir.Write("x.txt", "x"), "TSL"),
                         "(Disallowed input file for Morlex (NX->TSL conversion), suffix = >txt<)"));
}

// A patch run skips the suffix and format rules: p.any with TXT passes and gives run mode 1, while
// a path that does not exist is refused.
TEST_F(MainSteps, PatchRunNeedsAnExistingInputOnly)
{
    SetOption("RoxLumenPatchTslFile", "Yes");
    SetOption("RoxLumenErrorFile", dir.File("err.txt"));
    const std::string missing = dir.File("missing.tsl");
    EXPECT_TRUE(Contains(CheckRunMode(missing, "TXT"),
                         "File/directory subject to patch/scan does not exist : " + missing));
    gRoxLumen.ResetForTests();
    EXPECT_EQ(CheckRunMode(dir.Write("p.any", "x"), "TXT"), "");
    EXPECT_EQ(gRoxLumen.GetRunMode(), 1);
}

TEST_F(MainSteps, FinishedLineFollowsTheRunStatus)
{
    gRoxLumen.SetWorkingDir(dir.Path());
    gRoxLumen.SetCustMode(1);
    ZynMainFinishRun(1);
    EXPECT_TRUE(Contains(file.str(), "\n*** Morlex finished successfully ! *** \n\n"));
    EXPECT_TRUE(Contains(file.str(), "Morlex [V391.5] finished successfully."));

    // Emptying the stream keeps the first run's line from being found by the next check.
    file.str("");
    // One severe warning is enough to drop the success line of a normal run, although the same
    // argument is passed to ZynMainFinishRun.
    gRoxLumen.SevereWarning("trouble");
    ZynMainFinishRun(1);
    EXPECT_FALSE(Contains(file.str(), "finished successfully ! ***"));
}

// A child run that finishes says so whatever it reported: its parent takes the warnings and errors over from
// its log. Only an aborted child leaves the line out.
TEST_F(MainSteps, ChildRunFinishedLineAndErrorSummaryFile)
{
    const std::string line = "\n*** KOR/TivenNX <<SubProc 7>> finished successfully ! *** \n\n";
    gRoxLumen.SetWorkingDir(dir.Path());
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenSubProcID", "7");
    SetOption("RoxLumenWriteErrorFile", "OnError");
    gRoxLumen.Message("a warning");
    ZynMainFinishRun(1);
    EXPECT_TRUE(Contains(file.str(), line));
    EXPECT_FALSE(std::filesystem::exists(dir.File("MorlexError.txt"))); // no error was logged

    file.str("");
    // In a child run the severe warning and the error leave the finished line in place; the error
    // is what makes the OnError setting write the summary file.
    gRoxLumen.SevereWarning("trouble");
    gRoxLumen.ErrorMessage("an error");
    ZynMainFinishRun(1);
    EXPECT_TRUE(Contains(file.str(), line));
    EXPECT_TRUE(Contains(ReadWholeFile(dir.File("MorlexError.txt")), "@@ ERROR   : an error"));

    file.str("");
    // With this switch Abort returns to its caller, so the test can go on to ZynMainFinishRun with
    // the run marked as aborted.
    SetOption("RoxLumenGenericTestSwitch", "ContinueOnControlledAbort");
    gRoxLumen.Abort("stop");
    ZynMainFinishRun(1);
    EXPECT_FALSE(Contains(file.str(), "finished successfully ! ***"));
}

// Code 0 and an elapsed time that was not set leave their parts out of the line; 204 and 00:01:02
// bring them in. Console and log file must receive identical text.
TEST_F(MainSteps, ExitLine)
{
    ZynMainExitLine(0);
    EXPECT_TRUE(Contains(console.str(), "@@ INFO    : Exiting KOR/TivenNX at ["));
    EXPECT_FALSE(Contains(console.str(), "after"));
    EXPECT_FALSE(Contains(console.str(), "return code"));

    console.str("");
    file.str("");
    ZynProcessorInfo::GetInstance().SetElapsedTime("00:01:02");
    ZynMainExitLine(204);
    EXPECT_TRUE(Contains(console.str(), "] after [00:01:02] \n@@           return code = [204]\n"));
    EXPECT_EQ(console.str(), file.str());
}

// Inode and modification time are compared down to the nanosecond, because a copy written back
// over the input would have equal content and go unnoticed otherwise. InFile must name the
// original path after the failure, not a path in the local folder.
TEST_F(MainSteps, FailedLocalWorkRunLeavesTheInputFolderAsItWas)
{
    const std::string input = dir.Write("in/car.tsl", "<tsl/>\n");
    std::filesystem::create_directories(dir.File("local"));
    struct stat before
    {
    };
    ASSERT_EQ(stat(input.c_str(), &before), 0);
    SetOption("InFile", input);
    SetOption("RoxLumenWorkLocally", "Always");
    SetOption("RoxLumenWorkLocallyIn", dir.File("local"));
    EXPECT_THROW(ZynMainWorkLocally(), ZynError);

    // The same file, untouched: not copied back over itself.
    struct stat after
    {
    };
    ASSERT_EQ(stat(input.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ZynOptionList::Text("InFile"), input);
    EXPECT_TRUE(Contains(file.str(), "@@ ERROR   : Subprocess in local directory failed")) << file.str();
}
