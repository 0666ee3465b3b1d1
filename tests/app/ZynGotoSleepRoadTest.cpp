#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// The main road of the NX road fixture in "job", started from "work" with the shipped defaults: the
// handshake is left to its default unless a case says otherwise.
class GotoSleepRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            dir.Write("job/" + std::string(name),
                      ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
        std::filesystem::create_directories(dir.File("work"));
    }
    RunResult Forward(std::vector<std::string> more)
    {
        std::vector<std::string> arguments = {"-InFile=" + Job("assembly.tsl"), "-OutFormat=NX",
                                              "-RoxLumenWriteTslFile=" + Job("back.tsl")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, dir.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    std::string Job(const std::string& name) const { return dir.File("job/" + name); }

    TempFolder dir{"gotosleeproad_"};
};
} // namespace

// Only customer mode 1 waits for the controller by default: an XPDM run (customer mode 7) that writes its
// TSL file goes its road at once.
TEST_F(GotoSleepRoad, AnotherCustomerModeDoesNotWait)
{
    const std::string xpdm = std::string(MORLEX_FIXTURES_DIR) + "/plmxml/xpdm/";
    dir.Write("xpdm/car.xpdm", ReadWholeFile(xpdm + "road_car.xpdm"));
    for (const char* name : {"car.prt", "axle.prt"})
        dir.Write("xpdm/" + std::string(name), ReadWholeFile(xpdm + "road_product.prt"));
    dir.Write("xpdm/wheel.prt", ReadWholeFile(xpdm + "road_part.prt"));
    const RunResult run = RunProgram(MORLEX_EXE,
                                     {"-InFile=" + dir.File("xpdm/car.xpdm"), "-OutFormat=NX",
                                      "-RoxLumenWriteTslFile=" + dir.File("xpdm/back.tsl")},
                                     dir.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    // The fixture's products get instance-list warnings.
    EXPECT_THAT(run.exitCode, ::testing::AnyOf(0, 202)) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("'Goto sleep mode' gets activated")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("xpdm/wq-lic.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("xpdm/back.tsl")));
}

// A handshake that fails before the wait ends the run as a failed initialisation with the reason in the
// error file; the wake-up file is cleaned up so that the next run is not stopped by it, while a goto-sleep
// file stays for the controller. The parts are left as they were.
TEST_F(GotoSleepRoad, AFailedHandshakeLeavesNoWakeUpFileBehind)
{
    struct Case
    {
        const char* present;
        const char* message;
        bool stays;
    };
    const Case cases[] = {
        {"wq-goon.txt", "WakeUpFile ", false},
        {"wq-lic.txt", "GotoSleepFile ", true},
    };
    for (const Case& c : cases)
    {
        dir.Write("job/" + std::string(c.present), "wakeup\n");
        const auto before = ReadFolderFiles(dir.File("job"));
        const RunResult run = Forward({});
        EXPECT_EQ(run.exitCode, 204) << run.output;
        const std::string reason = std::string(c.message) + Job(c.present) + " already exists";
        EXPECT_THAT(run.output, HasSubstr(reason));
        EXPECT_THAT(ReadWholeFile(Job("MorlexError.txt")), HasSubstr(reason));
        EXPECT_EQ(std::filesystem::exists(Job(c.present)), c.stays) << c.present;
        // The parts, the input and the controller's files are left as they were.
        const std::vector<std::string> gone =
            c.stays ? std::vector<std::string>{} : std::vector<std::string>{c.present};
        EXPECT_EQ(ChangedFiles(before, dir.File("job")), gone) << c.present;
        for (const char* made : {c.present, "MorlexError.txt", "assembly.tsl.result.log"})
            std::filesystem::remove(Job(made));
    }
}
