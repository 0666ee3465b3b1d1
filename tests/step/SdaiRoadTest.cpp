/*
 * Runs the whole program on a sample STEP file and judges it from outside: exit code, console
 * output, log file, the written TSL file and the CDA folders left behind. Scan prepares the input
 * and the environment and starts the run; the tests vary only the extra arguments and the toolkit
 * configuration. The program's temporary folder is redirected to a folder of the test, so that
 * leftovers can be counted.
 */
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// The CDA folders a run left in its temporary folder.
int CDAFolders(const std::string& tempFolder)
{
    // Comparing rfind from position 0 with 0 is a prefix test, so a name with "cdalib_" further
    // inside does not count.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tempFolder))
        if (entry.path().filename().string().rfind("cdalib_", 0) == 0)
            ++count;
    return count;
}

// A file that cannot be opened gives an empty string, so a search in it simply finds nothing.
std::string Text(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What differs between two runs. The extra arguments are placed after the fixed ones, and an empty
// config stands for a missing toolkit configuration.
struct ScanRun
{
    std::vector<std::string> extraArguments;
    std::string config;
};
} // namespace

class SdaiRoadTest : public ::testing::Test
{
protected:
    RunResult Scan(const ScanRun& run)
    {
        // A copy of the sample: a run writes its logs beside its input.
        const std::string input = work.Path() + "/as1-oc-214.stp";
        std::filesystem::copy_file(MORLEX_STEP_SAMPLES "/as1-oc-214.stp", input,
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> arguments = {"-RoxLumenScanDisallowed=Only",
                                              "-InFile=" + input,
                                              "-OutFormat=TSL",
                                              "-OutFile=" + work.Path() + "/as1.tsl",
                                              "-RoxLumenGotoSleepMode=No",
                                              "-LogFile=" + work.Path() + "/run.log"};
        arguments.insert(arguments.end(), run.extraArguments.begin(), run.extraArguments.end());
        // Both TMPDIR and TEMP are set because platforms differ in which one they read; CDAFolders
        // looks in this same folder. Leak detection is off because in an AddressSanitizer build a
        // leak report would change the exit code the tests check.
        return RunProgram(MORLEX_EXE, arguments, work.Path(),
                          {{"ZYN_TOOLKIT_CONFIG", run.config},
                           {"TMPDIR", scratch.Path()},
                           {"TEMP", scratch.Path()},
                           {"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    TempFolder work{"morlex_sdai_road_"};
    TempFolder scratch{"morlex_sdai_tmp_"};
    const std::string config = std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg";
};

TEST_F(SdaiRoadTest, AStepInputRunsThroughTheSessionAndLeavesNoCDAFolder)
{
    const RunResult result = Scan({{}, config});
    // On failure only the last 3000 characters are shown: an output of 5000 starts at 2000. The
    // size is compared first because the unsigned subtraction would wrap for a shorter output.
    EXPECT_EQ(result.exitCode, 0) << result.output.substr(
        result.output.size() > 3000 ? result.output.size() - 3000 : 0);
    EXPECT_TRUE(std::filesystem::exists(work.Path() + "/as1.tsl"));
    EXPECT_EQ(CDAFolders(scratch.Path()), 0);
    EXPECT_EQ(result.output.find("SDAI error"), std::string::npos);
}

TEST_F(SdaiRoadTest, KeepCDALeavesTheFolderAndSaysSo)
{
    // The notice about the kept folder is looked for in the log of a run with Trace verbosity, and
    // exactly one folder must remain.
    const RunResult result = Scan({{"-KeepCDA=Yes", "-RoxLumenVerbosity=Trace"}, config});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(CDAFolders(scratch.Path()), 1);
    EXPECT_NE(Text(work.Path() + "/run.log").find(" not removed!"), std::string::npos);
}

TEST_F(SdaiRoadTest, WithoutToolkitConfigurationTheRunEndsWithTheSessionError)
{
    // The run must stop before it writes any result, and must leave no CDA folder behind either.
    const RunResult result = Scan({{}, ""});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("KORVAL_TOOLKIT_CONFIG environment variable not defined."),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/as1.tsl"));
    EXPECT_EQ(CDAFolders(scratch.Path()), 0);
}

TEST_F(SdaiRoadTest, TheStandInsOwnConfigurationFileStartsTheSession)
{
    // The file the README's STEP command names when ZYN_TOOLKIT_CONFIG is unset.
    const std::string shipped = std::string(MORLEX_FIXTURES_DIR) + "/../../platform/steptoolkit/toolkit.cfg";
    // Asserted first, so that a missing configuration file is reported as such and not as a failed
    // run.
    ASSERT_TRUE(std::filesystem::is_regular_file(shipped));
    const RunResult result = Scan({{}, shipped});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(work.Path() + "/as1.tsl"));
}
