/*
 * Runs a helper program as real child processes and checks what ZynSystemTools reports about them:
 * exit codes, captured output and log lines. The first argument tells the helper what to do, such
 * as exiting with a code, printing or sleeping. Results of 100 and above stand for conditions
 * found by the caller's side: 100 for a program that cannot start, 102 for a bad handle, 103 for a
 * killed child and 259 for one still running. Batch runs are different and turn a failure into 1.
 * The time limit is a shared option, so the fixture resets it after each test.
 */
#include "ScopedEnv.h"
#include "ZynSystemToolsTest.h"
#include <chrono>
#include <csignal>
#include <poll.h>
#include <regex>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// The build has to define this macro as the path of the helper program.
const std::string kHelper = MORLEX_CHILD_HELPER;

// The quotes keep a helper path with blanks together as one word when the command line is split.
std::string Helper(const std::string& arguments)
{
    return "\"" + kHelper + "\" " + arguments;
}

// Gets the exit code of a child started without waiting, once it has ended.
int CodeWhenEnded(void* process)
{
    // The loop asks again without a pause, but gives up after 30 seconds. It then returns
    // EXIT_STILL_ACTIVE, so a hanging child makes the caller's comparison fail instead of blocking
    // the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int code = ZynSystemTools::GetProcessExitCode(process);
    while (code == ZynSystemTools::EXIT_STILL_ACTIVE && std::chrono::steady_clock::now() < deadline)
        code = ZynSystemTools::GetProcessExitCode(process);
    return code;
}

// True when the process has ended (a zombie counts as ended), waiting for it at most ten seconds.
bool ProcessEnds(pid_t pid)
{
    // The process asked about is a grandchild, which waitpid cannot wait for, and a signal probe
    // would still succeed on a zombie. A pidfd works for any process and becomes readable when it
    // ends.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    // ESRCH means that no such process exists any more, so it has ended. Any other error counts as
    // not ended.
    if (fd < 0)
        return errno == ESRCH;
    pollfd entry{fd, POLLIN, 0};
    // The time limit is in milliseconds. On time-out poll returns 0, which gives false.
    const bool ended = poll(&entry, 1, 10000) == 1;
    close(fd);
    return ended;
}
} // namespace

class SystemToolsProcess : public SystemToolsLog
{
protected:
    void TearDown() override
    {
        // Runs even when an assertion leaves the test early, so a limit of 1 or -1 cannot kill the
        // children of a later test.
        SetOption("SubProcessTimeoutInSeconds", "0");
        SystemToolsLog::TearDown();
    }
};

TEST(SystemToolsCommandLine, SplitIntoWords)
{
    using Words = std::vector<std::string>;
    EXPECT_EQ(ZynSystemTools::SplitCommandLine("a b  c"), (Words{"a", "b", "c"}));
    // Quotes may open in the middle of a word and are dropped: -o="a b" becomes the single word
    // -o=a b.
    EXPECT_EQ(ZynSystemTools::SplitCommandLine("\"C:/Program Files/x.exe\" -o=\"a b\" last"),
              (Words{"C:/Program Files/x.exe", "-o=a b", "last"}));
    // An empty pair of quotes still makes a word, while blanks alone make none.
    EXPECT_EQ(ZynSystemTools::SplitCommandLine("x \"\" y"), (Words{"x", "", "y"}));
    EXPECT_EQ(ZynSystemTools::SplitCommandLine("  "), Words{});
    EXPECT_EQ(ZynSystemTools::SplitCommandLine("a\\b c\td"), (Words{"a\\b", "c", "d"}));
}

TEST_F(SystemToolsProcess, ExitCodesOfWaitedChildren)
{
    // A POSIX exit status has eight bits, so 255 is the largest code a child can return.
    for (int code : {0, 3, 255})
        EXPECT_EQ(
            ZynSystemTools::Execute(Helper("exit " + std::to_string(code)), ZynSystemTools::ZYN_SYS_WAIT),
            code);
    EXPECT_EQ(ZynSystemTools::ExecuteSystem(Helper("exit 4"), nullptr, ZynSystemTools::ZYN_SYS_WAIT), 4);
}

TEST_F(SystemToolsProcess, ArgumentsReachTheChildAsWords)
{
    TempFolder folder;
    const std::string output = folder.File("out.txt");
    // A shell on the way would run the touch command and cut the command at ";". The helper prints
    // each argument in angle brackets, so the empty last one shows up as "<>".
    const int code =
        ZynSystemTools::Execute(std::vector<std::string>{kHelper, "args", "a b", "$(touch x)", ";", ""},
                                ZynSystemTools::ZYN_SYS_WAIT, nullptr, output.c_str());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadWholeFile(output), "<a b>\n<$(touch x)>\n<;>\n<>\n");
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(SystemToolsProcess, OutputAndErrorsGoToTheOutputFile)
{
    TempFolder folder;
    const std::string output = folder.Write("out.txt", "old content\n");
    EXPECT_EQ(
        ZynSystemTools::Execute(Helper("print hello"), ZynSystemTools::ZYN_SYS_WAIT, nullptr, output.c_str()),
        0);
    // The old content is gone, and both output streams of the child end up in the one file.
    EXPECT_EQ(ReadWholeFile(output), "hello\nerror text\n");
}

TEST_F(SystemToolsProcess, MissingProgram)
{
    EXPECT_EQ(ZynSystemTools::Execute("/nonexisting/program arg", ZynSystemTools::ZYN_SYS_WAIT), 100);
    EXPECT_TRUE(Logged("WinExecute: cannot start the program >/nonexisting/program arg<"));
    ClearLog();
    // A task-list command starts quietly: the failure is a debug line only.
    SetTestSwitches("DoDebugConsoleTrace");
    EXPECT_EQ(ZynSystemTools::Execute("/nonexisting/TaskList.bat", ZynSystemTools::ZYN_SYS_WAIT), 100);
    EXPECT_TRUE(Logged("@@ DEBUG   : WinExecute: cannot start the program >/nonexisting/TaskList.bat<"));
    EXPECT_FALSE(Logged("@@ WARNING!"));
    EXPECT_FALSE(Logged("CreateProcess command is:"));
    EXPECT_EQ(ZynSystemTools::Execute("", ZynSystemTools::ZYN_SYS_WAIT), 100);
}

TEST_F(SystemToolsProcess, StartedAndFinishedLines)
{
    SetTestSwitches("DoDebugConsoleTrace");
    ZynSystemTools::ExecuteSystem(Helper("exit 0"), nullptr, ZynSystemTools::ZYN_SYS_WAIT);
    EXPECT_TRUE(Logged("Execute call: Process starting at "));
    // The command is logged from its split words, so the quotes that Helper puts around the path
    // do not appear.
    EXPECT_TRUE(Logged("CreateProcess command is: " + kHelper + " exit 0"));
    EXPECT_TRUE(Logged("Execute call: Process finished at "));
}

TEST_F(SystemToolsProcess, BatchRunsKeepTheStartedAndFinishedLines)
{
    SetTestSwitches("DoDebugConsoleTrace");
    EXPECT_EQ(ZynSystemTools::ExecuteBatch(Helper("exit 0"), ZynSystemTools::ZYN_SYS_WAIT), 0);
    const std::string log = Log();
    const size_t started = log.find("@@ DEBUG   : Execute call: Process starting at ");
    const size_t finished = log.find("@@ DEBUG   : Execute call: Process finished at ");
    // Both positions must be real before they are compared: npos is the largest size_t, so a
    // missing finish line would pass the check for order.
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(finished, std::string::npos) << log;
    EXPECT_LT(started, finished);
}

TEST_F(SystemToolsProcess, ChildStartedWithoutWaiting)
{
    gFileLog.SetLevel("Trace");
    void* process = reinterpret_cast<void*>(1);
    EXPECT_EQ(ZynSystemTools::Execute(Helper("sleep"), ZynSystemTools::ZYN_SYS_NOWAIT, &process), 0);
    ASSERT_NE(process, nullptr);
    // 259 cannot be confused with a real exit code, because those end at 255.
    EXPECT_EQ(ZynSystemTools::GetProcessExitCode(process), 259);
    EXPECT_TRUE(Logged("Process handling: Child still running."));
    ZynSystemTools::TerminateProcess(process);
    // Right after TerminateProcess the code must be there without polling, and it is the same 103
    // as after a time-out.
    EXPECT_EQ(ZynSystemTools::GetProcessExitCode(process), 103);

    EXPECT_EQ(ZynSystemTools::Execute(Helper("exit 7"), ZynSystemTools::ZYN_SYS_NOWAIT, &process), 0);
    EXPECT_EQ(CodeWhenEnded(process), 7);
    // The system hands over the status of an ended child just once, yet a second query has to
    // answer 7 again.
    EXPECT_EQ(ZynSystemTools::GetProcessExitCode(process), 7);
    EXPECT_TRUE(Logged("Process handling: Child has returned with code 7"));

    // An address that Execute never handed out has to be recognised as no process.
    int notAHandle = 0;
    EXPECT_EQ(ZynSystemTools::GetProcessExitCode(&notAHandle), 102);
    EXPECT_TRUE(Logged("Process handling: Child status error."));
    gFileLog.SetLevel("Warning");
}

TEST_F(SystemToolsProcess, TimeOutKillsTheChildAndItsChildren)
{
    TempFolder folder;
    // The helper starts a child of its own and leaves that child's process id in this file, so the
    // test can check that the kill reached it as well.
    const std::string pidFile = folder.File("grandchild.pid");
    SetOption("SubProcessTimeoutInSeconds", "1");
    EXPECT_EQ(ZynSystemTools::Execute(Helper("family " + pidFile), ZynSystemTools::ZYN_SYS_WAIT), 103);
    EXPECT_TRUE(Logged("WinExecute: Killed child process due to timeout after 1 seconds."));
    EXPECT_FALSE(Logged("WinExecute: subprocess runs for "));
    const pid_t grandchild = std::stoi(ReadWholeFile(pidFile));
    EXPECT_TRUE(ProcessEnds(grandchild));
}

TEST_F(SystemToolsProcess, NegativeTimeOutWritesProgressLines)
{
    // The sign only switches the progress lines on: -1 still means a limit of one second.
    SetOption("SubProcessTimeoutInSeconds", "-1");
    EXPECT_EQ(ZynSystemTools::Execute(Helper("sleep"), ZynSystemTools::ZYN_SYS_WAIT), 103);
    EXPECT_GE(CountInFile("WinExecute: subprocess runs for "), 1);
    EXPECT_TRUE(Logged("WinExecute: Killed child process due to timeout after 1 seconds."));
}

TEST_F(SystemToolsProcess, BatchOutputGoesToTheLog)
{
    // Quotes, "$(", ";" and "'" all have a meaning in a shell. The child must get them as plain
    // text and the log must show them unchanged.
    EXPECT_EQ(ZynSystemTools::ExecuteBatch(Helper("print \"quoted; $(not run) 'x'\""),
                                           ZynSystemTools::ZYN_SYS_WAIT),
              0);
    EXPECT_TRUE(Logged("@@ INFO    : Result of [" + Helper("print \"quoted; $(not run) 'x'\"") + "]"));
    EXPECT_TRUE(Logged("quoted; $(not run) 'x'"));
    // The error output stays out of the captured result.
    EXPECT_FALSE(Logged("error text"));
}

TEST_F(SystemToolsProcess, BatchLeavesNothingBehind)
{
    TempFolder folder;
    // Batch files are made in the temp folder, so pointing TMPDIR at an empty folder makes any
    // leftover visible.
    ScopedEnv tmpdir("TMPDIR", folder.Path());
    EXPECT_EQ(ZynSystemTools::ExecuteBatch(Helper("exit 0"), ZynSystemTools::ZYN_SYS_WAIT), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // A failing command keeps its files for a look.
    EXPECT_EQ(ZynSystemTools::ExecuteBatch(Helper("exit 3"), ZynSystemTools::ZYN_SYS_WAIT), 1);
    // The child's code 3 has been reduced to 1, but the message still names the command and the
    // batch file that was kept.
    EXPECT_TRUE(Logged("Failure from batch execution >" + Helper("exit 3") + "< --- >"));
    // The batch counter runs for the whole process, so only its form is fixed here.
    const std::regex batchFile("/" + std::to_string(getpid()) + "_[0-9]+\\.bat<");
    EXPECT_TRUE(std::regex_search(Log(), batchFile)) << Log();
}

TEST_F(SystemToolsProcess, BatchOfAMissingProgramFails)
{
    // Execute answers 100 for a missing program; through a batch the same case is an ordinary
    // failure with 1.
    EXPECT_EQ(ZynSystemTools::ExecuteBatch("/nonexisting/program", ZynSystemTools::ZYN_SYS_WAIT), 1);
    EXPECT_TRUE(Logged("Failure from batch execution >/nonexisting/program< --- >"));
}
