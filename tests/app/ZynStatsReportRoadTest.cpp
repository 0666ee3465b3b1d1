#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>
#include <sstream>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::MatchesRegex;
using ::testing::Not;

namespace
{
const std::string kRuler = "@@ " + std::string(76, '=');

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The car of the main road's fixture (car, axle, wheel, rim) in a folder of its own, run through the built
// program with its log file beside it.
class StatsReportRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            folder.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
        std::filesystem::create_directory(folder.File("out"));
    }
    RunResult Run(std::vector<std::string> arguments)
    {
        arguments.push_back("-LogFile=" + folder.File("run.log"));
        arguments.push_back("-RoxLumenGotoSleepMode=No");
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    RunResult Forward(const std::string& switches)
    {
        return Run({"-InFile=" + folder.File("assembly.tsl"), "-OutFormat=NX",
                    "-RoxLumenWriteTslFile=" + folder.File("back.tsl"), "-RoxLumenGotoSleepMode=No",
                    "-RoxLumenGenericTestSwitch=" + switches});
    }
    RunResult Reverse(const std::string& switches)
    {
        return Run({"-RoxLumenReverse=Yes", "-InFile=" + folder.File("CAR.prt"), "-OutFormat=TSL",
                    "-OutFile=" + folder.File("out/car.tsl"), "-RoxLumenGenericTestSwitch=" + switches});
    }
    std::string Log() const { return ReadWholeFile(folder.File("run.log")); }

    TempFolder folder{"statsroad_"};
};
} // namespace

// The first forward run changes every file: the report lists them with the legend of what was recorded;
// the second changes nothing, and the opens the NX library reported arrive through its callback.
TEST_F(StatsReportRoad, ForwardRunListsTheChangedFilesWithTheirLegend)
{
    const RunResult first = Forward("");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The name column is as wide as the longest recorded name.
    const std::vector<std::string> lines = Lines(Log());
    const char* const expected[] = {R"(@@ N - \(N\)on-exist\.file or \(N\)ew file was created)",
                                    R"(@@     A - Attribute\(s\)              were effectively changed)",
                                    R"(@@     I - Child instance\(s\)         were effectively added)",
                                    R"(@@ Filename +PrtType   N/U  UpdateTypes )",
                                    R"(@@ AXLE\.prt +\[PRODUCT\] U    AI)",
                                    R"(@@ CAR\.prt \(\*\*\) +\[PRODUCT\] U    AI)",
                                    R"(@@ WHEEL\.prt +\[PRODUCT\] U    AI)",
                                    R"(@@ rim\.prt +\[PART\]    U    A)"};
    for (const char* line : expected)
        EXPECT_THAT(lines, Contains(MatchesRegex(line))) << line << "\n" << Log();

    std::filesystem::remove(folder.File("run.log"));
    const RunResult second = Forward("DumpLocks");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::vector<std::string> again = Lines(Log());
    EXPECT_THAT(again, Contains(MatchesRegex(R"(@@ CAR\.prt \(\*\*\) +\[PRODUCT\] U     OC=1 LU=0)")))
        << Log();
    EXPECT_THAT(again, Not(Contains(HasSubstr("were effectively"))));
}

TEST_F(StatsReportRoad, RunThatRecordsNothingSaysSo)
{
    const RunResult run = Run({"-InFile=" + folder.File("assembly.tsl"), "-RoxLumenScanDisallowed=Only",
                               "-OutFormat=TSL", "-OutFile=" + folder.File("out/scan.tsl")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(Log(), HasSubstr("\n" + kRuler + "\n@@ Morlex processed no files\n" + kRuler + "\n"))
        << Log();
    EXPECT_THAT(run.output, HasSubstr("@@ WARNING SUMMARY:"));
}

// A reverse run writes the check report beside its output only under the test switch.
TEST_F(StatsReportRoad, ReverseRunWritesTheCheckReportBesideItsOutput)
{
    const std::string report = folder.File("out/ROXProbe_CAR.txt");
    const RunResult plain = Reverse("");
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_FALSE(std::filesystem::exists(report));
    EXPECT_THAT(plain.output, HasSubstr("@@ WARNING SUMMARY:"));

    const RunResult probed = Reverse("ROXProbeStats");
    ASSERT_EQ(probed.exitCode, 0) << probed.output;
    EXPECT_THAT(Log(), HasSubstr("Writing report file " + report));
    const std::vector<std::string> lines = Lines(ReadWholeFile(report));
    EXPECT_THAT(lines,
                IsSupersetOf({std::string("ROXProbe report for: "), std::string("Part Number        : CAR"),
                              std::string("  CAR.prt"), std::string("ROXProbe - end of report ")}));
    EXPECT_THAT(Lines(Log()), Contains(MatchesRegex(R"(@@ CAR\.prt +\[PRODUCT\] \[CAR\] .*)")));
}

// A report that cannot be written is a severe warning that names it; the run does not claim to have written
// it.
TEST_F(StatsReportRoad, CheckReportThatCannotBeWrittenIsASevereWarning)
{
    const std::string report = folder.File("out/ROXProbe_CAR.txt");
    std::filesystem::create_directory(report);
    const RunResult run = Reverse("ROXProbeStats");
    EXPECT_THAT(run.output + Log(), HasSubstr("@@ WARNING!: Cannot write the report file >" + report + "<"));
    EXPECT_THAT(Log(), Not(HasSubstr("Writing report file")));
    EXPECT_TRUE(std::filesystem::is_directory(report));
    EXPECT_FALSE(ReadWholeFile(folder.File("out/car.tsl")).empty());
}
