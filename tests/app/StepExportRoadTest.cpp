/*
 * Runs the built program on a copied TSL assembly and checks the STEP file that comes out. A test
 * hands a format name to Run, then takes the path of the written file from the run's log through
 * ClosedOutputFile, and passes it to ExpectReadableStepFile for the header checks. Run has to come
 * first, because the log is a product of that run. Where MORLEX_STEP_ORACLE is defined, a second
 * program must accept the file too.
 */
#include "RunProgram.h"
#include "TempFolder.h"
#include <gmock/gmock.h>
#include <regex>

using ::testing::HasSubstr;

namespace
{
// The STEP output road on a TSL fixture in a folder of its own.
class StepExportRoad : public ::testing::Test
{
protected:
    RunResult Run(const std::string& format)
    {
        const std::string input =
            folder.Write("assembly.tsl", ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) +
                                                       "/tslexchange/import/assembly.tsl"));
        return RunProgram(
            MORLEX_EXE,
            {"-InFile=" + input, "-RoxLumenScanDisallowed=Only", "-OutFormat=" + format,
             "-OutFile=" + folder.File("assembly.stp"), "-RoxLumenGotoSleepMode=No"},
            folder.Path(),
            {{"ASAN_OPTIONS", "detect_leaks=0"},
             {"ZYN_TOOLKIT_CONFIG", std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg"}});
    }
    // The path of the line "Closed output file" of the run's log file; empty without one.
    std::string ClosedOutputFile() const
    {
        const std::string log = ReadWholeFile(folder.File("assembly.tsl.result.log"));
        std::smatch match;
        // The character class stops at a carriage return as well as a line feed, so a log with
        // CRLF line ends gives a path without a trailing \r.
        static const std::regex line("Closed output file ([^\r\n]+)");
        return std::regex_search(log, match, line) ? match[1].str() : "";
    }
    TempFolder folder{"morlex_steproad_"};
};

void ExpectReadableStepFile(const std::string& path)
{
    const std::string text = ReadWholeFile(path);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // 0 on a match, npos otherwise.
    EXPECT_EQ(text.rfind("ISO-10303-21;\n", 0), 0u) << path;
    EXPECT_THAT(text, HasSubstr("FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));"));
    EXPECT_THAT(text, HasSubstr("'Orvane KOR/VAL Version 391.5','CATIA V5'"));
#ifdef MORLEX_STEP_ORACLE
    const RunResult oracle = RunProgram(MORLEX_STEP_ORACLE, {"status", path}, ".");
    EXPECT_EQ(oracle.exitCode, 0) << oracle.output;
#endif
}
} // namespace

TEST_F(StepExportRoad, ScanRoadFromTslWritesTheFileTheInfoLineNames)
{
    const RunResult run = Run("STEP-AP214");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string written = ClosedOutputFile();
    // Stops the test here, since an empty path would make the file checks below fail for a
    // misleading reason.
    ASSERT_FALSE(written.empty()) << run.output;
    EXPECT_EQ(written, folder.File("assembly.stp"));
    ExpectReadableStepFile(written);
    EXPECT_THAT(run.output, ::testing::Not(HasSubstr("is written as STEP AP214")));
}

TEST_F(StepExportRoad, AnAP203OutputIsTheAP214FileWithAWarning)
{
    const RunResult run = Run("STEP-AP203");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output,
                HasSubstr("Output format >STEP-AP203< is written as STEP AP214, schema >AUTOMOTIVE_DESIGN<"));
    const std::string written = ClosedOutputFile();
    ASSERT_FALSE(written.empty()) << run.output;
    ExpectReadableStepFile(written);
}
