#include "../nxparts/NXScanFixture.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
std::string RoadFixture(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name);
}

class ChecksRoad : public ::testing::Test
{
protected:
    RunResult Run(std::vector<std::string> arguments, std::map<std::string, std::string> env = {})
    {
        env["ASAN_OPTIONS"] = "detect_leaks=0";
        return RunProgram(MORLEX_EXE, arguments, dir.Path(), env);
    }
    // The main road on the car assembly of the NX road tests.
    RunResult Forward(std::vector<std::string> more = {}, std::map<std::string, std::string> env = {})
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            dir.Write(name, RoadFixture(name));
        std::vector<std::string> arguments = {"-InFile=" + dir.File("assembly.tsl"), "-OutFormat=NX",
                                              "-RoxLumenVerbosity=Info", "-LogFile=" + dir.File("run.log")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments, env);
    }
    TempFolder dir{"checksroad_"};
};
} // namespace

// A reverse run over an assembly that holds an NX template part checks every loaded part and then ends with
// the template abort; the error file names the template in its section for NX template files.
TEST_F(ChecksRoad, ReverseRunWithATemplatePartAbortsAfterTheCheckOfAllParts)
{
    nxscan::WritePart(dir.File("T.prt"), "part", {},
                      {{"Business-Unit", "QXC"}, {"Department", "Body_in_white"}, {"Template_Type", "seed"}});
    nxscan::WritePart(dir.File("C.prt"), "part");
    const std::string root =
        nxscan::WritePart(dir.File("A.prt"), "product", {{"T.prt", "t"}, {"C.prt", "c"}});
    const RunResult run =
        Run({"-RoxLumenReverse=Yes", "-InFile=" + root, "-OutFormat=TSL", "-OutFile=" + dir.File("out.tsl"),
             "-LogFile=" + dir.File("run.log"), "-RoxLumenScanDisallowed=Only", "-RoxLumenVerbosity=Info",
             "-RoxLumenGotoSleepMode=No"});
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Detected an NX template file : >T.prt<"));
    EXPECT_THAT(run.output, HasSubstr("Finished checking for disallowed products/parts"));
    const std::string log = ReadWholeFile(dir.File("run.log"));
    EXPECT_THAT(log, HasSubstr("return code = [231]")) << log;
    std::string errorText;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().extension() == ".err" ||
            entry.path().filename().string().find("rror") != std::string::npos)
            errorText += ReadWholeFile(entry.path().string());
    EXPECT_THAT(errorText, HasSubstr("T.prt")) << errorText;
    EXPECT_THAT(errorText, Not(HasSubstr("C.prt")));
}

// A version entity without an NX part file gets its product file from the NX template before the assembly
// is built; the run goes on with it.
TEST_F(ChecksRoad, MissingProductFileIsCreatedFromTheTemplate)
{
    const RunResult run = [&]
    {
        for (const char* name : {"assembly.tsl", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            dir.Write(name, RoadFixture(name));
        return Run({"-InFile=" + dir.File("assembly.tsl"), "-OutFormat=NX", "-RoxLumenVerbosity=Info",
                    "-LogFile=" + dir.File("run.log")});
    }();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Trigger a subprocess for creation of >1< product file\n"));
    ASSERT_TRUE(std::filesystem::exists(dir.File("CAR.prt"))) << run.output;
    EXPECT_THAT(ReadWholeFile(dir.File("CAR.prt")), HasSubstr("file=\"AXLE.prt\""));
    // The list file goes with the run.
    EXPECT_FALSE(std::filesystem::exists(dir.File("RoxLumenCreateProducts.txt")));
}

// The product files are made by a child run; its failure ends the run with the child-run code.
TEST_F(ChecksRoad, FailedCreationEndsWithTheChildRunAbortCode)
{
    for (const char* name : {"assembly.tsl", "AXLE.prt", "WHEEL.prt", "rim.prt"})
        dir.Write(name, RoadFixture(name));
    const RunResult run =
        Run({"-InFile=" + dir.File("assembly.tsl"), "-OutFormat=NX", "-RoxLumenVerbosity=Info",
             "-LogFile=" + dir.File("run.log"), "-RoxLumenNXASMTemplateName=no_such_seed.prt",
             "-RoxLumenCPTemplate=" + dir.File("no_fallback.prt")},
            {{"ZYNNX_STANDIN_STRICT_TEMPLATES", "1"}});
    EXPECT_EQ(run.exitCode, 212) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Failed   to create a new file >" + dir.File("CAR.prt")));
    EXPECT_THAT(run.output, HasSubstr("Cannot pickup non-existing fallback template file"));
    EXPECT_THAT(run.output, HasSubstr("Failed to generate new file >" + dir.File("CAR.prt") + "<"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("CAR.prt")));
}

// With ROXLUMEN_DUMP_ENV set the run dumps every environment variable, secret values masked.
TEST_F(ChecksRoad, EnvironmentDumpMasksSecrets)
{
    const RunResult run = Forward({}, {{"ROXLUMEN_DUMP_ENV", ""},
                                       {"MORLEX_ROAD_PASSWORD", "hunter2"},
                                       {"MORLEX_ROAD_URL", "ftp://bob:pw123@files.example/x"},
                                       {"MORLEX_ROAD_PLAIN", "plain-value"}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string log = ReadWholeFile(dir.File("run.log"));
    EXPECT_THAT(log, HasSubstr("Start    dumping ALL environment variables :"));
    EXPECT_THAT(log, HasSubstr("MORLEX_ROAD_PLAIN=plain-value"));
    EXPECT_THAT(log, HasSubstr("MORLEX_ROAD_PASSWORD=********"));
    EXPECT_THAT(log, HasSubstr("MORLEX_ROAD_URL=ftp://********@files.example/x"));
    for (const char* secret : {"hunter2", "pw123"})
    {
        EXPECT_THAT(log, Not(HasSubstr(secret)));
        EXPECT_THAT(run.output, Not(HasSubstr(secret)));
    }
}
