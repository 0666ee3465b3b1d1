/*
 * Checks how a batch job is prepared, run, judged and cleaned up, with a real child process in
 * place of the program. The child is a shell script that ZYN_EXECUTABLE points to, so each test
 * chooses its exit code, running time and output. ProcessBatchJob creates the work directory,
 * writes the option file, starts the child and judges its return code; failures on the way end in
 * an abort, which AbortText catches as text. The job object lives outside the caught call, so its
 * return code and status can still be read after an abort.
 */
#include "ChildRunTestSupport.h"
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "ZynBatchJob.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

class BatchJobTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        gRoxLumen.SetWorkingDir(folder.Path());
        input = folder.Write("input.tsl", "<tsl/>\n");
    }

    // A fake child: a shell script run as the program, with the option file as its argument.
    void FakeChild(const std::string& body)
    {
        // A later call overwrites the same script, which lets a test run several children one
        // after the other.
        const std::string script = folder.Write("fakechild.sh", "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // emplace destroys the former ScopedEnv before it builds the new one, so two settings of
        // the variable never overlap.
        executable.emplace("ZYN_EXECUTABLE", script);
    }

    // Only names are set here: neither the work directory nor the option file exists until the job
    // is processed.
    ZynBatchJob MakeJob()
    {
        ZynBatchJob job;
        job.SetWorkDir(folder.File("work"));
        job.SetInFile(input);
        job.SetOptionFile(folder.File("work/child.opt"));
        job.SetOption("LogFile", folder.File("work/child.log"));
        return job;
    }

    TempFolder folder{"morlex_batchjob_"};
    std::string input;
    std::optional<ScopedEnv> executable;
};

TEST_F(BatchJobTest, OptionFileListsTheOptionsByNameOnePerLineReadableByTheUserOnly)
{
    SetOption("RoxLumenVerbosity", "Info");
    ZynBatchJob job = MakeJob();
    job.CopyCurrentOptions({});
    job.SetOption("RoxLumenVerbosity", "Warning"); // the caller's setting wins over a copied one
    job.SetOption("RoxLumenSubProcID", "42_0x1");
    // A second value for the same name replaces the first, so the file holds one line for it.
    job.SetOption("RoxLumenSubProcID", "42_0x2");
    job.SetOption("OutFile", "");
    job.SetOption("aLowerName", "a b=c");
    // WriteOptionFile is called directly here, so the directory that ProcessBatchJob would create
    // has to be made first.
    ZynBatchJob::CreateWorkDir(folder.File("work"));
    job.WriteOptionFile();

    const std::string text = ReadWholeFile(folder.File("work/child.opt"));
    // Names are sorted by character code, which puts aLowerName after the capitals. An empty value
    // still gets its line, and blanks and '=' in a value are written as they are, without quotes.
    EXPECT_EQ(text, "-InFile=" + input + "\n-LogFile=" + folder.File("work/child.log") +
                        "\n-OutFile=\n-RoxLumenConsoleLogDelta=0\n-RoxLumenGenericTestSwitch=\n-"
                        "RoxLumenSubProcID=42_0x2\n"
                        "-RoxLumenVerbosity=Warning\n-aLowerName=a b=c\n");
    const auto permissions = std::filesystem::status(folder.File("work/child.opt")).permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(BatchJobTest, CopiesOnlySpecifiedOptionsOutsideTheOmitSet)
{
    SetOption("RoxLumenVerbosity", "Info");
    SetOption("RoxLumenWriteTslFile", folder.File("back.tsl"));
    ZynBatchJob job;
    job.CopyCurrentOptions({"RoxLumenWriteTslFile"});
    EXPECT_EQ(job.GetOptions().at("RoxLumenVerbosity"), "Info");
    EXPECT_FALSE(job.GetOptions().contains("RoxLumenWriteTslFile"));
    EXPECT_FALSE(job.GetOptions().contains("RoxLumenSleepTimeOutInMin")); // never given
    // Asking for an option that is not set gives an empty string and a log line, not an abort.
    EXPECT_EQ(job.GetOption("RoxLumenNoSuchOption"), "");
    EXPECT_TRUE(Logged("Option >RoxLumenNoSuchOption< is not set for ZynBatchJob"));
}

TEST_F(BatchJobTest, ControlCharacterInAValueIsRefusedBeforeTheFileIsWritten)
{
    FakeChild("exit 0");
    // The option file holds one option a line, so a line break inside a value would split it in
    // two. A tab is refused by the same check.
    for (const char* value : {"a\nInFile=/etc/passwd", "a\rb", "tab\there"})
    {
        ZynBatchJob job = MakeJob();
        job.SetOption("RoxLumenConsoleLogPrefix", value);
        const std::string error = AbortText([&] { job.ProcessBatchJob(); });
        EXPECT_THAT(error,
                    HasSubstr("Issue with batch job preparation: Option >RoxLumenConsoleLogPrefix< holds "
                              "the control character"));
        EXPECT_EQ(gRoxLumen.GetAbortCode(), ZynBatchJob::ABORT_PREPARATION);
        EXPECT_FALSE(ZynFileTools::Exists(folder.File("work/child.opt")));
    }
}

TEST_F(BatchJobTest, ExitCodesAreJudgedLikeTheChildRunReportsThem)
{
    struct Case
    {
        const char* body;
        int code;
        int status;
        bool aborts;
    };
    // A child ended by a signal is reported as the negated signal number: SIGSEGV is 11, hence
    // -11. A shell would show the same death as 128 + 11 = 139, but here 139 is an ordinary exit
    // code and aborts. STATUS_FAILED alone does not mean an abort: 7, 100, 202 and 204 fail and
    // still return to the caller.
    const Case cases[] = {
        {"exit 0", 0, ZynBatchJob::STATUS_SUCCEEDED, false},
        {"exit 7", 7, ZynBatchJob::STATUS_FAILED, false},
        {"exit 100", 100, ZynBatchJob::STATUS_FAILED, false},
        {"exit 202", 202, ZynBatchJob::STATUS_FAILED, false},
        {"exit 204", 204, ZynBatchJob::STATUS_FAILED, false},
        {"kill -SEGV $$", -11, ZynBatchJob::STATUS_FAILED, false}, // crashed: the child's log decides
        {"exit 139", 139, ZynBatchJob::STATUS_FAILED, true},       // an exit code, whatever its number
        {"exit 101", 101, ZynBatchJob::STATUS_FAILED, true},
        {"exit 205", 205, ZynBatchJob::STATUS_FAILED, true},
        {"exit 255", 255, ZynBatchJob::STATUS_FAILED, true}, // a code above 255 leaves the child as 255
    };
    for (const Case& c : cases)
    {
        FakeChild(c.body);
        // Without this, a log line from an earlier row could satisfy the checks of the next one.
        ClearLog();
        ZynBatchJob job = MakeJob();
        const std::string error = AbortText([&] { job.ProcessBatchJob(); });
        EXPECT_EQ(job.GetReturnCode(), c.code) << c.body;
        EXPECT_EQ(job.GetStatus(), c.status) << c.body;
        EXPECT_TRUE(
            Logged("[MAJORPROC] Finished the subprocess [Return code = " + std::to_string(c.code) + "]"))
            << c.body;
        if (c.aborts)
        {
            EXPECT_THAT(error, HasSubstr("Processor batch execution aborted "));
            EXPECT_TRUE(Logged("Processor batch execution aborted, rc = >" + std::to_string(c.code) + "<"));
            EXPECT_EQ(gRoxLumen.GetAbortCode(), ZynBatchJob::ABORT_EXECUTION);
        }
        else
            EXPECT_EQ(error, "") << c.body;
    }
}

TEST_F(BatchJobTest, TimeOutEndsTheChildAndItsGrandchildren)
{
    SetOption("SubProcessTimeoutInSeconds", "1");
    // One grandchild in the child's process group, one in a session of its own (as a child run's own
    // child runs are).
    FakeChild("sleep 60 &\necho $! > \"" + folder.File("grandchild.pid") +
              "\"\nsetsid sleep 60 &\necho $! >> \"" + folder.File("grandchild.pid") + "\"\nwait\n");
    ZynBatchJob job = MakeJob();
    const std::string error = AbortText([&] { job.ProcessBatchJob(); });
    EXPECT_EQ(job.GetReturnCode(), 103);
    EXPECT_TRUE(
        Logged("[MAJORPROC] Timeout reached, subprocess was killed after 1 seconds ! [Return code = 103]"));
    EXPECT_TRUE(Logged("Processor batch execution aborted, rc = >103<"));
    EXPECT_THAT(error, HasSubstr("Processor batch execution aborted "));
    std::istringstream pids(ReadWholeFile(folder.File("grandchild.pid")));
    int count = 0;
    for (std::string grandchild; pids >> grandchild; ++count)
        EXPECT_TRUE(ProcessHasEnded(grandchild)) << "grandchild " << grandchild << " is still there";
    // Guards against an empty pid file, with which the loop above would check nothing and pass.
    EXPECT_EQ(count, 2);
}

TEST_F(BatchJobTest, ChildGetsItsOptionFileAndNoRoxLumenVariables)
{
    const ScopedEnv option("ROXLUMEN_RoxLumenVerbosity", "Trace");
    const ScopedEnv other("MORLEX_BATCHJOB_MARK", "kept");
    // The script records its whole environment, then its argument count and first argument, so an
    // extra argument would show up as a number other than 1.
    FakeChild("env > \"" + folder.File("env.txt") + "\"\necho \"$#:$1\" > \"" + folder.File("args.txt") +
              "\"");
    ZynBatchJob job = MakeJob();
    EXPECT_EQ(job.ProcessBatchJob(), 0);
    const std::string environment = ReadWholeFile(folder.File("env.txt"));
    EXPECT_THAT(environment, Not(HasSubstr("ROXLUMEN_")));
    EXPECT_THAT(environment, HasSubstr("MORLEX_BATCHJOB_MARK=kept"));
    EXPECT_EQ(ReadWholeFile(folder.File("args.txt")), "1:" + folder.File("work/child.opt") + "\n");
    EXPECT_TRUE(Logged("[MAJORPROC] Start the following subprocess: "));
}

TEST_F(BatchJobTest, PreparationFailuresAbortBeforeAnythingStarts)
{
    {
        // The variable is set for this block only; the next block runs without it.
        const ScopedEnv missing("ZYN_EXECUTABLE", folder.File("no-such-program"));
        ZynBatchJob job = MakeJob();
        EXPECT_THAT(
            AbortText([&] { job.ProcessBatchJob(); }),
            HasSubstr("Batch executable >" + folder.File("no-such-program") + "< not found on file system"));
        EXPECT_EQ(gRoxLumen.GetAbortCode(), ZynBatchJob::ABORT_PREPARATION);
        // The executable is looked up only after the option file has been written, so this kind of
        // failure leaves the file behind.
        EXPECT_TRUE(ZynFileTools::Exists(folder.File("work/child.opt"))); // written by then
    }
    {
        ZynBatchJob job = MakeJob();
        job.SetInFile(folder.File("gone.tsl"));
        EXPECT_EQ(AbortText([&] { job.ProcessBatchJob(); }),
                  "Input file does not exist: " + folder.File("gone.tsl") + ", execution stopped!");
    }
}

TEST_F(BatchJobTest, CleanupRemovesTheWorkDirectoryOrTheJobFilesUnlessTheyAreKept)
{
    FakeChild("exit 0");
    ZynBatchJob job = MakeJob();
    // The input is moved into the work directory so that Cleanup has a job file to remove besides
    // the option file.
    job.SetInFile(folder.Write("work/child.tsl", "x"));
    job.ProcessBatchJob();
    SetOption("KeepBatchConversionTmpDir", "Yes");
    // KeepBatchConversionTmpDir is read at the time of the call: Yes makes even Cleanup(1) keep
    // everything. With No, Cleanup(0) removes the job's files and leaves the directory, and
    // Cleanup(1) removes the directory too.
    job.Cleanup(1);
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("work/child.opt")));
    SetOption("KeepBatchConversionTmpDir", "No");
    job.Cleanup(0);
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("work/child.opt")));
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("work/child.tsl")));
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("work")));
    job.Cleanup(1);
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("work")));
    EXPECT_TRUE(ZynFileTools::Exists(input));
}

TEST_F(BatchJobTest, AsynchronousJobIsPolledToItsEnd)
{
    FakeChild("exit 4");
    ZynBatchJob job = MakeJob();
    job.SetOutFile(folder.File("work/out.tsl"));
    job.SetMode(ZynBatchJob::MODE_ASYNCHRONOUS);
    // The 0 says only that the job was started; the child's own code 4 is known after polling.
    EXPECT_EQ(job.ProcessBatchJob(), 0);
    EXPECT_EQ(job.GetStatus(), ZynBatchJob::STATUS_RUNNING);
    // The status changes through Poll, so a loop that only read it would not end.
    while (job.GetStatus() == ZynBatchJob::STATUS_RUNNING)
        job.Poll();
    EXPECT_EQ(job.GetReturnCode(), 4);
    EXPECT_EQ(job.GetStatus(), ZynBatchJob::STATUS_SUCCEEDED); // 4 counts as success when polled
    // The name comes from the output file: out.tsl loses its extension and gains _stdout.txt.
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("work/out_stdout.txt")));
}
