/*
 * Checks the whole path of a child run: ProcessSubAssy chooses the overrides for a mode, writes
 * the option file, starts the child, carries its log over into the parent's and judges the result.
 * The fake child finds its log file and identifier in the option file it is given, as a real one
 * must. Success needs the closing line in the child's log, not just exit code 0. Run numbers come
 * from a state shared by the whole process, so SetUp clears it and the order of runs within a test
 * shows in the expected tags.
 */
#include "AsmStruct.h"
#include "ChildRunTestSupport.h"
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynBatchJob.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

// The parent in this process, the child a real process: a script named by ZYN_EXECUTABLE that keeps a copy
// of its option file and writes its log as a child run of the program would.
class ChildRunTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        // A fresh state starts the run count again, which the _1 in identifiers and the first
        // number in the [1|1] tags depend on.
        ZynSubAssManager::GetState() = ZynSubAssState{};
        // A child run without a node is named after the main structure's first root: here there is none.
        AsmStruct::GetMainStruct()->Clear();
        input = folder.Write("assembly.tsl", "<tsl/>\n");
        SetOption("InFile", input);
        gRoxLumen.SetWorkingDir(folder.Path());
    }

    // ending: the script's last lines; "$log" is the child's log file, "$id" its identifier.
    void FakeChild(const std::string& ending)
    {
        // The option file is copied before anything else, so seen.opt also tells whether the
        // script was started at all. The two sed calls rely on one option a line. The log is begun
        // with '>', so an ending has to append with '>>' or the first line is lost.
        const std::string script = folder.Write(
            "fakechild.sh", "#!/bin/sh\ncp \"$1\" \"" + folder.File("seen.opt") +
                                "\"\nlog=$(sed -n 's/^-LogFile=//p' \"$1\")\nid=$(sed -n "
                                "'s/^-RoxLumenSubProcID=//p' \"$1\")\n" +
                                "echo \"@@ INFO    : child at work\" > \"$log\"\n" + ending + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        executable.emplace("ZYN_EXECUTABLE", script);
    }

    // The identifier is filled in by the shell when the script runs, because the test does not
    // know it when it writes the script.
    std::string SuccessLine() const
    {
        return "printf '*** %s <<SubProc %s>> finished successfully ! *** \\n' '" +
               ZynBatchJob::ChildProgramName() + "' \"$id\" >> \"$log\"";
    }

    // The copy is read because the run deletes the real option file after a success.
    std::string SeenOptions() const { return ReadWholeFile(folder.File("seen.opt")); }

    TempFolder folder{"morlex_childrun_"};
    std::string input;
    std::optional<ScopedEnv> executable;
};

TEST_F(ChildRunTest, SuccessfulChildIsLoggedJudgedAndCleanedUp)
{
    FakeChild(SuccessLine());
    SetOption("RoxLumenWriteTslFile", folder.File("back.tsl"));
    EXPECT_EQ(ZynSubAssManager::ProcessSubAssy(nullptr, 14, ""), 0);

    // The identifier is made of this process's id, 0x0 for the null node and 1 for the first run
    // of the test.
    const std::string id = std::to_string(ZynSystemTools::GetPID()) + "_0x0_1";
    const std::string childInput = folder.File(id + ".tsl");
    const std::string options = SeenOptions();
    // The literals are wrapped in std::string because a braced list in a range-based for needs
    // elements of one type.
    for (const std::string& line :
         {"-InFile=" + childInput, "-LogFile=" + childInput + ".log", "-OutFile=" + folder.Path(),
          std::string("-RoxLumenSubProcMode=14"), std::string("-RoxLumenSubProcLevel=1"),
          "-RoxLumenSubProcID=" + id, std::string("-RoxLumenWorkLocally=No"),
          std::string("-RoxLumenDoMeasureTasks=No"), std::string("-RoxLumenConsoleLogPrefix=[1|1][PRD-CRTN]"),
          std::string("-RoxLumenTslValidation=None"), std::string("-RoxLumenRelPathPNF=../"),
          std::string("-RoxLumenSubAssHandling=Never")})
        EXPECT_THAT(options, HasSubstr(line + "\n"));
    EXPECT_THAT(options, Not(HasSubstr("RoxLumenWriteTslFile"))); // a child writes no TSL file of its own
    EXPECT_THAT(options, Not(HasSubstr("RoxLumenSubProcGoUp")));

    EXPECT_TRUE(Logged("[MAJORPROC] [1|1] Start    processing [PRODUCT CREATION]"));
    EXPECT_TRUE(Logged("For [PRODUCT CREATION] we do not work in a subdir"));
    // The child's log lines reach the parent's log with the child's tag in front.
    EXPECT_TRUE(Logged("[PRD-CRTN] @@ INFO    : child at work"));
    EXPECT_TRUE(Logged("Successfully processed subprocess "));
    EXPECT_TRUE(Logged("[MAJORPROC] [1|1] Finished processing [PRODUCT CREATION]"));
    EXPECT_FALSE(ZynFileTools::Exists(childInput));
    EXPECT_FALSE(ZynFileTools::Exists(childInput + ".opt"));
    // The child's log is not deleted with its other files; it is only marked as a candidate for
    // deletion.
    EXPECT_TRUE(gRoxLumen.IsDeleteCandidateByName(childInput + ".log"));
    EXPECT_TRUE(ZynFileTools::Exists(input));
}

TEST_F(ChildRunTest, FailingChildEndsTheRunWith212)
{
    struct Case
    {
        std::string ending;
        std::string timeout;
        std::string abortText;
        std::string logged;
    };
    // In the first row the child ends with 0 but never writes its success line, which is enough to
    // fail the run. The other two fail in the batch job itself, by a bad exit code and by the
    // time-out.
    const Case cases[] = {
        {"exit 0", "0", "Error processing (sub)assembly ", "Logfile of subprocess : "},
        {"exit 101", "0", "Processor batch execution aborted ",
         "Processor batch execution aborted, rc = >101<"},
        {"sleep 60 &\necho $! > \"" + folder.File("grandchild.pid") + "\"\nwait", "1",
         "Processor batch execution aborted ", "Timeout reached, subprocess was killed after 1 seconds !"},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        FakeChild(c.ending);
        SetOption("SubProcessTimeoutInSeconds", c.timeout);
        EXPECT_THAT(AbortText([] { ZynSubAssManager::ProcessSubAssy(nullptr, 14, ""); }),
                    HasSubstr(c.abortText))
            << c.ending;
        EXPECT_EQ(gRoxLumen.GetAbortCode(), ZynBatchJob::ABORT_EXECUTION) << c.ending;
        EXPECT_TRUE(Logged(c.logged)) << c.ending;
    }
    std::string grandchild = ReadWholeFile(folder.File("grandchild.pid"));
    // echo ends the number with a line break: for "123\n" the last other character is at 2, so the
    // text is cut from 3. An empty text stays empty and stops the test at the next check.
    grandchild.erase(grandchild.find_last_not_of("\n") + 1);
    ASSERT_FALSE(grandchild.empty());
    EXPECT_TRUE(ProcessHasEnded(grandchild)) << "grandchild " << grandchild << " is still there";
}

TEST_F(ChildRunTest, ModesGetTheirOverridesAndRunTags)
{
    struct Case
    {
        int mode;
        std::vector<std::string> lines;
    };
    // The first number in a tag counts the runs, so the rows must stay in this order: mode 9 gets
    // 1, mode 10 gets 2 and mode 13 gets 3. Mode 12 is the fourth run, though its tag is not
    // checked.
    const Case cases[] = {
        {9,
         {"-RoxLumenMMLAnalysis=Only", "-RoxLumenDisallowCacheMode=Yes",
          "-RoxLumenConsoleLogPrefix=[1|?][MML-A]"}},
        {10, {"-RoxLumenMMLAnalysis=OnlyAFC", "-RoxLumenConsoleLogPrefix=[2|?][MML-A-AFC]"}},
        {13,
         {"-RoxLumenRecoverUUIDImport=Yes", "-RoxLumenMDProcessing=NoBB", "-RoxLumenSendBBox=No",
          "-RoxLumenConsoleLogPrefix=[3|1][UUID]"}},
        {12, {"-RoxLumenActivateSendToOnly=Yes", "-RoxLumenSubAssHandling=Never"}},
    };
    FakeChild(SuccessLine());
    SetOption("RoxLumenConsoleLogPrefix", "");
    for (const Case& c : cases)
    {
        EXPECT_EQ(ZynSubAssManager::ProcessSubAssy(nullptr, c.mode, ""), 0);
        const std::string options = SeenOptions();
        for (const std::string& line : c.lines)
            EXPECT_THAT(options, HasSubstr(line + "\n")) << c.mode;
        EXPECT_THAT(options, Not(HasSubstr("-RoxLumenGenericTestSwitch=_"))) << c.mode;
    }
    // A grandchild's prefix carries its parent's first.
    SetOption("RoxLumenConsoleLogPrefix", "[1|1][ASM-MD]");
    // At level 1 this process counts as a child itself, so its child gets level 2. The tag shows
    // 5, one more than the four runs so far, while the stored count stays at 4.
    SetOption("RoxLumenSubProcLevel", "1");
    ZynSubAssManager::ProcessSubAssy(nullptr, 14, "");
    EXPECT_THAT(SeenOptions(), HasSubstr("-RoxLumenConsoleLogPrefix=[1|1][ASM-MD] [5|1][PRD-CRTN]\n"));
    EXPECT_THAT(SeenOptions(), HasSubstr("-RoxLumenSubProcLevel=2\n"));
    EXPECT_EQ(ZynSubAssManager::GetState().mMainLevelSubProcCount, 4); // the grandchild's run is not counted
}

TEST_F(ChildRunTest, LocalWorkRunsOnTheInputItselfWithItsOwnLogFile)
{
    FakeChild(SuccessLine());
    // The child must get a log named after its identifier, not the parent's log file.
    SetOption("LogFile", folder.File("parent.log"));
    ZynSubAssManager::ProcessSubAssy(nullptr, 15, "");
    const std::string options = SeenOptions();
    EXPECT_THAT(options, HasSubstr("-InFile=" + input + "\n"));
    const std::string id = std::to_string(ZynSystemTools::GetPID()) + "_0x0_1";
    EXPECT_THAT(options, HasSubstr("-LogFile=" + folder.File(id + ".tsl.log") + "\n"));
    EXPECT_THAT(options, HasSubstr("-RoxLumenWorkLocally=No\n"));
    EXPECT_TRUE(Logged("For [WORK LOCALLY] we do not work in a subdir"));
    // The child worked on the caller's own input, so the clean-up has to spare it and remove only
    // the option file.
    EXPECT_TRUE(ZynFileTools::Exists(input));
    EXPECT_FALSE(ZynFileTools::Exists(folder.File(id + ".tsl.opt")));
}

TEST_F(ChildRunTest, ModesThatNeedANodeRefuseToRunWithout)
{
    FakeChild(SuccessLine());
    for (int mode : {2, 5, 6, 8, 11})
        EXPECT_THAT(AbortText([mode] { ZynSubAssManager::ProcessSubAssy(nullptr, mode, ""); }),
                    HasSubstr("Internal error III in ZynSubAssManager::ProcessSubAssy"))
            << mode;
    // Copying its options is the script's first step, so a missing copy shows that no child was
    // started for these modes.
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("seen.opt")));
}
