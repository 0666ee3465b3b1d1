/*
 * Runs the built program as a child process and judges it by exit code, console output and the
 * files it leaves behind. RunMorlex passes arguments, a working directory and extra environment
 * variables; each MainRun test works in its own temp folder, so default output such as
 * MorlexError.txt lands there. The runs cover refused options and inputs, log and configuration
 * files, the NX session start and the cleanup of directories. Messages are compared literally, so
 * rewording one in the program means changing its test.
 */
#include "EngineTestSupport.h"
#include "RunProgram.h"
#include "ZynMain.h"
#include <map>
#include <vector>

namespace
{
// Runs the built program in directory cwd with the given arguments.
RunResult RunMorlex(const std::vector<std::string>& arguments, const std::string& cwd,
                    const std::map<std::string, std::string>& variables = {})
{
    return RunProgram(MORLEX_EXE, arguments, cwd, variables);
}

// The separator line of a message block: the marker, a blank and 62 dashes.
const std::string kRuler = "@@ " + std::string(62, '-');

class MainRun : public ::testing::Test
{
protected:
    TempFolder dir{"morlex_engine_"};
};
} // namespace

// The output is compared as a whole, so an extra line anywhere fails the test. Showing the usage
// counts as success, hence exit code 0.
TEST_F(MainRun, WithoutArgumentsShowsBannerAndUsage)
{
    const RunResult run = RunMorlex({}, dir.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kRuler + "\n@@ INFO    : Starting NX processing via KOR/TivenNX (R391.5)\n" +
                              kRuler +
                              "\nNo input parameters specified / No options file specified\nKOR/TivenNX\n"
                              "Version: 391.5\n\n");
}

// A disallowed suffix stops the run without the usual exit line. Two numbers appear: the message
// block names RC 211, while the process leaves with 204. The input must keep both its content and
// its time stamp.
TEST_F(MainRun, ForwardRunOnAnInputItCannotServe)
{
    const std::string input = dir.Write("input.xyz", "untouched\n");
    const auto before = std::filesystem::last_write_time(input);
    const RunResult run = RunMorlex({"-InFile=" + input, "-OutFormat=NX"}, dir.Path());
    EXPECT_EQ(run.exitCode, 204);
    const std::string reason = "(Disallowed input file for Morlex (repair), suffix = >xyz<)";
    EXPECT_TRUE(Contains(run.output, "@@ ERROR   : " + reason + "\n")) << run.output;
    EXPECT_TRUE(Contains(run.output,
                         "Exiting Morlex due to the following fact [RC = 211] : \n@@           " + reason));
    EXPECT_FALSE(Contains(run.output, "Exiting Morlex at"));
    EXPECT_TRUE(Contains(ReadWholeFile(dir.File("MorlexError.txt")), "Morlex ERROR: " + reason));
    EXPECT_EQ(ReadWholeFile(input), "untouched\n");
    EXPECT_EQ(std::filesystem::last_write_time(input), before);
}

// The suffix tsl is accepted, so this run fails later, on the content. Return code 299 is printed
// in full while the process status is capped at 255. The log file sits beside the input and takes
// its name with .result.log appended.
TEST_F(MainRun, RunThatStopsOnAnErrorEndsWithTheExitLine)
{
    const std::string input = dir.Write("car.tsl", "<tsl/>\n");
    const RunResult run = RunMorlex({"-InFile=" + input, "-OutFormat=NX"}, dir.Path());
    // Customer mode 1 gives the abort code, a code above 255 leaves the process as 255.
    EXPECT_EQ(run.exitCode, 255) << run.output;
    // The NX road reads the input first; this one is no TSL file.
    EXPECT_TRUE(Contains(run.output, "Input tsl file " + input + ", line 1: the file does not end with"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "@@ INFO    : Exiting Morlex at [")) << run.output;
    EXPECT_TRUE(Contains(run.output, "@@           return code = [299]")) << run.output;

    const std::string log = ReadWholeFile(input + ".result.log");
    EXPECT_TRUE(Contains(log, "@@ INFO    : Externally specified options at program start:")) << log;
    EXPECT_TRUE(Contains(log, "-InFile=" + input + "\n")) << log;
    EXPECT_TRUE(Contains(log, "@@ INFO    : Exiting Morlex at [")) << log;
}

// The same failing input under another customer mode: printed code and process status are both
// 204, and the exit line names KOR/TivenNX instead of Morlex.
TEST_F(MainRun, OtherCustomerModesEndWithTheRunStatusCode)
{
    const std::string input = dir.Write("car.tsl", "<tsl/>\n");
    const RunResult run =
        RunMorlex({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenCustMode=Vantor"}, dir.Path());
    EXPECT_EQ(run.exitCode, 204) << run.output;
    EXPECT_TRUE(Contains(run.output, "@@ INFO    : Exiting KOR/TivenNX at [")) << run.output;
    EXPECT_TRUE(Contains(run.output, "@@           return code = [204]")) << run.output;
}

// The missing OutFormat ends the run, so car.tsl need not exist. Counting exactly one occurrence
// catches a line that is printed twice as well as one that is absent.
TEST_F(MainRun, OptionErrorIsReportedAndFailsTheRun)
{
    const RunResult run = RunMorlex({"-InFile=" + dir.File("car.tsl")}, dir.Path());
    EXPECT_EQ(run.exitCode, 204) << run.output;
    // Before the log file is open the file log writes to the console too: each line still shows once.
    EXPECT_EQ(Count(run.output, "@@ output format not specified, execution stopped !\n"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "@@ INFO    : Exiting KOR/TivenNX at ["), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "return code = [204]"), 1u) << run.output;
}

// Searches the whole output for a doubled marker, then requires the star line to begin on a new
// line with a single one.
TEST_F(MainRun, StopBlockCarriesOneMarker)
{
    const std::string input = dir.Write("car.tsl", "<tsl/>\n");
    const RunResult run = RunMorlex({"-InFile=" + input, "-OutFormat=NX"}, dir.Path());
    EXPECT_FALSE(Contains(run.output, "@@ @@")) << run.output;
    EXPECT_TRUE(Contains(run.output, "\n@@ " + std::string(62, '*') + "\n@@ It is [")) << run.output;
}

// The temp folder itself serves as the second case: it exists, but it cannot be read as an INI
// file.
TEST_F(MainRun, ConfigurationFileThatCannotBeRead)
{
    // A missing file and a folder alike: the INI error, and the run fails with its own exit code.
    for (const std::string& iniFile : {dir.File("missing.ini"), dir.Path()})
    {
        const std::string input = dir.Write("car.tsl", "<tsl/>\n");
        const RunResult run =
            RunMorlex({"-InFile=" + input, "-OutFormat=NX"}, dir.Path(), {{"ZYN_CONFIG_FILE", iniFile}});
        EXPECT_EQ(run.exitCode, 204) << run.output;
        EXPECT_EQ(Count(run.output, "@@ Could not read INI file [" + iniFile + "].\n"), 1u) << run.output;
        EXPECT_TRUE(Contains(run.output, "return code = [204]")) << run.output;
    }
}

// The log path is already taken by a link to another file. The run has to leave the target's text
// alone, keep the link in place and send its log to stderr instead.
TEST_F(MainRun, LogFileIsNotWrittenThroughALink)
{
    const std::string input = dir.Write("car.tsl", "<tsl/>\n");
    const std::string victim = dir.Write("victim.txt", "keep me\n");
    std::filesystem::create_symlink(victim, input + ".result.log");
    const RunResult run = RunMorlex({"-InFile=" + input, "-OutFormat=NX"}, dir.Path());
    EXPECT_EQ(ReadWholeFile(victim), "keep me\n");
    EXPECT_TRUE(std::filesystem::is_symlink(input + ".result.log"));
    EXPECT_TRUE(Contains(run.output, "LogFile is a symbolic link, it is not written through it: " + input +
                                         ".result.log\nLogFile cannot be created: " + input +
                                         ".result.log, redirecting output to stderr.\n"))
        << run.output;
}

// The environment variable makes the NX start fail. This road ends with code 1 and without an exit
// line, unlike the error runs that leave with 204.
TEST_F(MainRun, NxSessionThatCannotStart)
{
    const std::string input = dir.Write("car.tsl", "<tsl/>\n");
    const RunResult run =
        RunMorlex({"-InFile=" + input, "-OutFormat=NX"}, dir.Path(), {{"ZYNNX_STANDIN_UFINIT_FAIL", "1"}});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "@@ WARNING!: Failure from UFInitialize() !\n")) << run.output;
    EXPECT_FALSE(Contains(run.output, "Exiting "));
}

TEST_F(MainRun, VacuumCleanersRunInTheirOrder)
{
    // A flat scan of a missing file ends the run.
    const std::string input = dir.File("missing.tsl");
    std::filesystem::create_directories(dir.File("first"));
    std::filesystem::create_directories(dir.File("second"));
    const std::string kept = dir.Write("second/kept.txt", "x");
    // The run aborts after the cleaners were added and writes its error file into the second folder: the
    // cleaner must remove it, and only it.
    const std::string errorFile = dir.File("second/error.txt");
    // Given through the environment, the value keeps the reference to the variable.
    const RunResult run = RunMorlex(
        {"-InFile=" + input, "-OutFormat=NX", "-RoxLumenScanFlat=Yes", "-RoxLumenErrorFile=" + errorFile},
        dir.Path(),
        {{"SECOND_DIR", dir.File("second")},
         {"ROXLUMEN_CleanupTempDirs", "(" + dir.File("first") + ")(%SECOND_DIR%)"}});
    const std::string output = run.output;
    // A plain path ends the message right after the bracket; the second entry also shows the
    // variable reference it was written with.
    const size_t added1 = output.find("Adding a vacuum cleaner for directory >" + dir.File("first") + "<\n");
    const size_t added2 =
        output.find("Adding a vacuum cleaner for directory >" + dir.File("second") + "< (%SECOND_DIR%)\n");
    const size_t run1 = output.find("Executing vacuum cleaner for directory >" + dir.File("first") + "<");
    const size_t run2 = output.find("Executing vacuum cleaner for directory >" + dir.File("second") + "<");
    // A text that is not found gives npos, the largest size_t, so added1 < added2 would hold even
    // without the second message. Presence must therefore be settled before the order is compared.
    ASSERT_NE(added1, std::string::npos) << output;
    ASSERT_NE(added2, std::string::npos) << output;
    ASSERT_NE(run1, std::string::npos) << output;
    ASSERT_NE(run2, std::string::npos) << output;
    EXPECT_LT(added1, added2);
    EXPECT_LT(run1, run2);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(Contains(output, "-InFile points to an invalid file/directory >" + input + "<")) << output;
    EXPECT_FALSE(std::filesystem::exists(errorFile));
}

TEST_F(MainRun, CleanupDirectoriesThatCannotBeUsed)
{
    const std::string input = dir.Write("car.tsl", "<tsl/>\n");
    const std::string missing = dir.File("missing");
    RunResult run =
        RunMorlex({"-InFile=" + input, "-OutFormat=NX", "-CleanupTempDirs=" + missing}, dir.Path());
    EXPECT_TRUE(Contains(run.output, "@@ WARNING : Option -CleanupTempDirs=>" + missing +
                                         "< references non-existing directory >" + missing +
                                         "<, this will be ignored\n"))
        << run.output;
    EXPECT_FALSE(Contains(run.output, "Executing vacuum cleaner"));

    // With an unmatched closing bracket the value brings neither a cleaner nor a warning, so the
    // output does not mention the option at all.
    run =
        RunMorlex({"-InFile=" + input, "-OutFormat=NX", "-CleanupTempDirs=" + dir.Path() + ")"}, dir.Path());
    EXPECT_FALSE(Contains(run.output, "vacuum cleaner")) << run.output;
    EXPECT_FALSE(Contains(run.output, "CleanupTempDirs")) << run.output;
}

// A POSIX exit status keeps just the low eight bits, so 299 would arrive as 43, and 256 as 0,
// which reads as success. Codes up to 255 pass unchanged and larger ones become 255.
TEST(MainExitCode, CodesAboveTheByteLeaveAs255)
{
    const std::pair<int, int> cases[] = {{0, 0}, {204, 204}, {255, 255}, {299, 255}, {300, 255}};
    for (const auto& [code, status] : cases)
        EXPECT_EQ(ZynMainProcessExitCode(code), status) << code;
}
