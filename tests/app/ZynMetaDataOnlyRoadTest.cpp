/*
 * Runs the converter executable on a copied car assembly with its meta-data-only option set and
 * checks what it leaves on disk. The fixture fills a fresh temporary folder for each test, since
 * the run may change the parts in place. Run starts the program there and hands back its exit code
 * and output, which the tests check before the files.
 */
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// The road that only updates meta and master data of the parts a TSL file names, then writes the TSL file
// back: run over the car of the NX road fixtures.
class MetaDataOnlyRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            folder.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
    }
    RunResult Run(const std::vector<std::string>& more = {})
    {
        // The result goes to back.tsl, a name SetUp does not create, so finding that file
        // afterwards proves that the run wrote it.
        std::vector<std::string> arguments = {"-InFile=" + folder.File("assembly.tsl"),
                                              "-OutFormat=NX",
                                              "-RoxLumenActivateMetaDataOnly=Yes",
                                              "-RoxLumenWriteTslFile=" + folder.File("back.tsl"),
                                              "-RoxLumenGotoSleepMode=No",
                                              "-RoxLumenVerbosity=Info"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        // Leak detection is off so that leaks in an address-sanitized build cannot turn the exit
        // code into a failure.
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    TempFolder folder{"morlex_mdonly_"};
};
} // namespace

TEST_F(MetaDataOnlyRoad, PartsGetTheirMasterDataAndTheTslFileIsWritten)
{
    const RunResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, Not(HasSubstr("not available in this build")));
    EXPECT_THAT(ReadWholeFile(folder.File("CAR.prt")),
                HasSubstr("<Attribute name=\"PARTNUMBER\" type=\"string\">CAR</Attribute>"));
    EXPECT_TRUE(std::filesystem::exists(folder.File("back.tsl")));
}

TEST_F(MetaDataOnlyRoad, TestSwitchLeavesThePartsAlone)
{
    // Taken before the run, because the whole content is compared afterwards and one changed byte
    // fails the test.
    const std::string before = ReadWholeFile(folder.File("CAR.prt"));
    const RunResult result = Run({"-RoxLumenGenericTestSwitch=OmitUpdateAllMetaAndMasterData"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadWholeFile(folder.File("CAR.prt")), before);
    EXPECT_TRUE(std::filesystem::exists(folder.File("back.tsl")));
}
