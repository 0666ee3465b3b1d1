#include "PlmxmlTestSupport.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
std::string Fixture(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/plmxml/export/" + name);
}

// The built program on a folder holding the stand-in NX parts of a car (an axle and a wheel below it, the
// wheel shared by car and axle, a rim below the wheel) and the TSL file of the same car.
class PlmxmlExportRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            folder.Write(name, Fixture(std::string("parts/") + name));
        folder.Write("assembly.tsl", Fixture("assembly.tsl"));
    }
    RunResult Run(std::vector<std::string> arguments) const
    {
        arguments.push_back("-OutFile=" + folder.File("test.stp"));
        arguments.push_back("-RoxLumenGotoSleepMode=No");
        return RunProgram(
            MORLEX_EXE, arguments, folder.Path(),
            {{"ASAN_OPTIONS", "detect_leaks=0"},
             {"ZYN_TOOLKIT_CONFIG", std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg"}});
    }
    RunResult Reverse(std::vector<std::string> more = {}) const
    {
        std::vector<std::string> arguments = {"-RoxLumenReverse=Yes", "-InFile=" + folder.File("CAR.prt"),
                                              "-OutFormat=PLMXML"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments);
    }
    // The written file: well-formed, "\n" line ends, the root's end tag last, nothing left beside it, and
    // line by line the golden file with the dates masked.
    void ExpectWrittenAsGolden(const std::string& golden) const
    {
        const std::string written = ReadWholeFile(folder.File("test.plmxml"));
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(plmxmltest::ParseError(written), "");
        EXPECT_EQ(written.find('\r'), std::string::npos);
        const std::vector<std::string> lines = plmxmltest::Lines(plmxmltest::MaskDates(written));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "</PLMXML>");
        const std::vector<std::string> expected = plmxmltest::Lines(Fixture(golden));
        ASSERT_EQ(lines.size(), expected.size());
        for (size_t index = 0; index < lines.size(); ++index)
            EXPECT_EQ(lines[index], expected[index]) << "line " << index + 1;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr("zyn~")));
    }

    TempFolder folder{"morlex_plmxml_road_"};
};
} // namespace

TEST_F(PlmxmlExportRoad, ReverseRunOnNXPartsWritesTheStructure)
{
    const RunResult run = Reverse();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectWrittenAsGolden("reverse.plmxml");
    EXPECT_FALSE(std::filesystem::exists(folder.File("test.stp")));
}

TEST_F(PlmxmlExportRoad, ScanOfATslFileWritesTheStructure)
{
    const RunResult run =
        Run({"-RoxLumenScanDisallowed=Only", "-InFile=" + folder.File("assembly.tsl"), "-OutFormat=PLMXML"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectWrittenAsGolden("scan.plmxml");
}

// The outer PLMXML format finishes the same module at the end of the run: the file is written once.
TEST_F(PlmxmlExportRoad, SubordinateJTFormatKeepsOnePLMXMLFile)
{
    const RunResult run = Reverse({"-SubordinateOutFormat=JT"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectWrittenAsGolden("reverse.plmxml");
}

// The file of an earlier run is replaced as a whole; encoding and number format follow the options.
TEST_F(PlmxmlExportRoad, LaterRunReplacesTheEarlierFile)
{
    folder.Write("test.plmxml", "earlier result\n");
    const RunResult run = Reverse({"-RoxLumenEnableUTF8=No", "-RoxLumenPLMXMLRepresentation=JT",
                                   "-RoxLumenGenericTestSwitch=PLMXMLTrafoAsFloat"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string written = ReadWholeFile(folder.File("test.plmxml"));
    EXPECT_THAT(written, Not(HasSubstr("earlier result")));
    EXPECT_EQ(plmxmltest::ParseError(written), "");
    EXPECT_THAT(written, HasSubstr("encoding=\"ISO-8859-1\""));
    EXPECT_THAT(written, HasSubstr("<Transform id=\"tr6\">0.0000000 -1.0000000 0.0000000"));
}

// The outer STEP format is served; its geometry format JT has no module here, and the run stops.
TEST_F(PlmxmlExportRoad, FormatWithoutModuleStopsTheRun)
{
    const RunResult run = Run({"-RoxLumenReverse=Yes", "-InFile=" + folder.File("CAR.prt"),
                               "-OutFormat=STEP-AP214", "-SubordinateOutFormat=JT"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr("@@ Output format not supported - execution stopped.\n"
                                      "@@ Reason: This module does not support the chosen output format.\n"
                                      "@@ --------------------------------------------------------------"));
}

// One test switch keeps the NX parts' meta data and the PLMXML file in ISO-8859-1; its old name does nothing.
TEST_F(PlmxmlExportRoad, Mantis6506KeepsTheFileInISO8859)
{
    struct Case
    {
        const char* switches;
        const char* declaration;
    };
    const Case cases[] = {{"Mantis6506", "encoding=\"ISO-8859-1\""}, {"Ticket6506", "encoding=\"UTF-8\""}};
    for (const Case& c : cases)
    {
        const RunResult run = Reverse({std::string("-RoxLumenGenericTestSwitch=") + c.switches});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string written = ReadWholeFile(folder.File("test.plmxml"));
        EXPECT_THAT(written, HasSubstr(c.declaration)) << c.switches;
        EXPECT_EQ(plmxmltest::ParseError(written), "") << c.switches;
    }
}
