#include "ScopedEnv.h"
#include "TempFolder.h"
#include "ZynSystemTools.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
// Runs the built program in the folder; its console output lands in output.txt there.
int RunMorlex(const TempFolder& folder, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {MORLEX_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::string output = folder.File("output.txt");
    return ZynSystemTools::Execute(words, ZynSystemTools::ZYN_SYS_WAIT, nullptr, output.c_str(),
                                   folder.Path().c_str());
}
} // namespace

// A run that stops brings the log NX writes for its session into the run's log.
TEST(NXPartsRoad, AnAbortedRunEmbedsTheNXSystemLog)
{
    TempFolder folder("nxparts_road_");
    const std::string sysLog = folder.File("syslog.txt");
    const ScopedEnv sysLogEnv("ZYNNX_STANDIN_SYSLOG", sysLog);
    const ScopedEnv noCheatSheet("MORLEX_CHEAT_SHEET", std::nullopt);
    const std::string input = folder.Write("input.xyz", "not an input\n");
    const int code = RunMorlex(folder, {"-InFile=" + input, "-OutFormat=NX"});
    EXPECT_EQ(code, 204) << ReadWholeFile(folder.File("output.txt"));
    const std::string output = ReadWholeFile(input + ".result.log");
    EXPECT_NE(output.find("Contents of NX system logfile >" + sysLog + "< : "), std::string::npos) << output;
    EXPECT_NE(output.find("[NX SYSTEM LOGFILE] NX system log of the simulated session"), std::string::npos)
        << output;
    EXPECT_FALSE(std::filesystem::exists(folder.File("nxsys.log")));
    EXPECT_EQ(output.find("SetupNXSession"), std::string::npos) << output;
}
