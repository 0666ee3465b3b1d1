#include "RunProgram.h"
#include "TempFolder.h"
#include "ZynZipTools.h"

#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <regex>
#include <set>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string StandInPart(const std::string& kind)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind +
           "\">\n</ZynNXPart>\n";
}

// A folder holding the root part robot.prt and its kinematics set: the folder robot with a simulation
// file and a companion, and the archive robot.zip packed from it.
class NXKinRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.Write("robot.prt", StandInPart("product"));
        WriteSet({"robot.sim", "robot.afu"});
        Pack();
    }

    void WriteSet(const std::vector<std::string>& files)
    {
        fs::remove_all(dir.File("robot"));
        for (const auto& file : files)
            dir.Write("robot/" + file, file.ends_with(".sim") ? StandInPart("simulation") : "companion");
    }

    // Packs the folder robot into robot.zip as the PDM delivers it, with its folder entry.
    void Pack()
    {
        fs::remove(dir.File("robot.zip"));
        const std::string command = "cd '" + dir.Path() + "' && zip -q -r robot.zip robot";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    RunResult Run(std::vector<std::string> arguments)
    {
        arguments.push_back("-LogFile=" + dir.File("run.log"));
        arguments.push_back("-RoxLumenUnzipTool=/usr/bin/unzip");
        return RunProgram(MORLEX_EXE, arguments, dir.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    RunResult Reverse()
    {
        return Run({"-RoxLumenReverse=Yes", "-InFile=" + dir.Path(), "-OutFormat=TSL",
                    "-OutFile=" + dir.File("assembly.tsl")});
    }

    RunResult Forward() { return Run({"-InFile=" + dir.File("assembly.tsl"), "-OutFormat=NX"}); }

    TempFolder dir{"kinroad_"};
};
} // namespace

// The set is found twice, zipped and unzipped; one of them stays and becomes the archive node below the root.
TEST_F(NXKinRoad, ReverseRoadWritesOneArchiveNodeForASetFoundTwice)
{
    const RunResult run = Reverse();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Every search for the input's sets says so: the listing of the input's kinematics at the start of the
    // run, the scan that builds the structure, and the listing at the end of the run.
    EXPECT_EQ(Count(run.output,
                    "'Removing' duplicate kinematics node [robot], maybe it's data is present both "
                    "zipped *AND* unzipped"),
              3u)
        << run.output;
    const std::string tsl = ReadWholeFile(dir.File("assembly.tsl"));
    EXPECT_EQ(Count(tsl, "Class=\"j0NXKin\""), 1u) << tsl;
    EXPECT_EQ(Count(tsl, "Class2=\"j0NXKin\""), 1u) << "one relation from the root part's version";
    EXPECT_THAT(tsl, HasSubstr("Relativepath=\"robot.zip\""));
    EXPECT_THAT(tsl, HasSubstr("Dataitemdesc=\"NX kinematics for robot.prt\""));
    EXPECT_THAT(tsl, HasSubstr("&quot;robot/robot.afu&quot;"));
    EXPECT_THAT(tsl, HasSubstr("&quot;robot/robot.sim&quot;"));
}

// The forward road unpacks the archive, and the unpacked set goes at the end of the run.
TEST_F(NXKinRoad, ForwardRoadUnpacksTheArchiveOnlyForTheRun)
{
    ASSERT_EQ(Reverse().exitCode, 0);
    fs::remove_all(dir.File("robot"));
    const std::string archive = ReadWholeFile(dir.File("robot.zip"));
    const RunResult run = Forward();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(ReadWholeFile(dir.File("run.log")), HasSubstr("Deleting obsolete directory >robot<"));
    EXPECT_FALSE(fs::exists(dir.File("robot")));
    EXPECT_EQ(ReadWholeFile(dir.File("robot.zip")), archive);
}

// A set the user left unpacked beside a missing archive is used, and it stays.
TEST_F(NXKinRoad, ForwardRoadKeepsASetItDidNotUnpack)
{
    ASSERT_EQ(Reverse().exitCode, 0);
    fs::remove(dir.File("robot.zip"));
    const RunResult run = Forward();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("< does exist. Is this intended?"));
    EXPECT_TRUE(fs::exists(dir.File("robot/robot.sim")));
    EXPECT_TRUE(fs::exists(dir.File("robot/robot.afu")));
}

TEST_F(NXKinRoad, ForwardRoadWithAnInvalidArchiveEnds297)
{
    ASSERT_EQ(Reverse().exitCode, 0);
    struct Case
    {
        const char* name;
        std::vector<std::string> files; // of the archive; none: no archive and no folder
        const char* reason;
    };
    const Case cases[] = {
        {"no simulation file", {"notes.txt"}, "No .sim file is present in the subdirectory"},
        {"nothing delivered", {}, "A directory with the expected name does not exist"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSet(c.files);
        fs::remove(dir.File("robot.zip"));
        if (!c.files.empty())
            Pack();
        fs::remove_all(dir.File("robot"));
        const RunResult run = Forward();
        EXPECT_EQ(run.exitCode, 255) << "297 leaves the process as 255";
        EXPECT_THAT(run.output,
                    HasSubstr(std::string("NX kinematics >robot.zip< does not appear to be clonable [") +
                              c.reason + "]"));
        EXPECT_THAT(run.output, HasSubstr("return code = [297]"));
        EXPECT_THAT(ReadWholeFile(dir.File("MorlexError.txt")), HasSubstr(c.reason));
    }
}

// The cell uses the robot, a geometry part with its kinematics set; the PDM sends the robot under a new name.
// Reference editing renames the set along: its folder, its simulation file and the simulation's reference.
TEST_F(NXKinRoad, SendToRenamingTakesTheSetAlong)
{
    dir.Write("robot.prt",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"part\">\n"
              "</ZynNXPart>\n");
    dir.Write("cell.prt",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
              " <Component id=\"1\" name=\"ROBOT\" file=\"robot.prt\">\n"
              "  <Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"0 0 0\" scale=\"1\"/>\n"
              " </Component>\n</ZynNXPart>\n");
    dir.Write("robot/robot.sim", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<ZynNXPart format=\"1\" kind=\"simulation\">\n"
                                 "<Reference type=\"8\" file=\"robot.prt\"/>\n</ZynNXPart>\n");
    Pack();
    ASSERT_EQ(Reverse().exitCode, 0);
    fs::remove_all(dir.File("robot"));
    std::string tsl = ReadWholeFile(dir.File("assembly.tsl"));
    tsl = std::regex_replace(tsl, std::regex("J0originalfilename=\"robot\\.(prt|zip)\""),
                             "J0originalfilename=\"robot2.$1\"");
    dir.Write("assembly.tsl", tsl);

    const RunResult run =
        Run({"-InFile=" + dir.File("assembly.tsl"), "-OutFormat=NX", "-RoxLumenActivateSendTo=Yes",
             "-RoxLumenRenameMethod=NXEdit", "-RoxLumenZipTool=/usr/bin/zip",
             "-RoxLumenWriteTslFile=" + dir.File("back.tsl"), "-RoxLumenGotoSleepMode=No"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(ReadWholeFile(dir.File("run.log")), HasSubstr("Result kinematics >robot2< validates"));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"NXScannerOrphanProductFiles.txt", "NXScannerRootProductFiles.txt",
                                           "assembly.tsl", "back.tsl", "cell.prt", "robot2.prt", "robot2.zip",
                                           "run.log"}));
    std::vector<std::string> names;
    std::vector<bool> links;
    ASSERT_TRUE(ZynZipTools::ListEntryNames(dir.File("robot2.zip"), names, links));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"robot2/robot.afu", "robot2/robot2.sim"}));
    const std::string command = "cd '" + dir.Path() + "' && unzip -q robot2.zip robot2/robot2.sim -d check";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_THAT(ReadWholeFile(dir.File("check/robot2/robot2.sim")), HasSubstr("file=\"robot2.prt\""));
    EXPECT_THAT(ReadWholeFile(dir.File("back.tsl")), Not(HasSubstr("Containedfiles")));
}
