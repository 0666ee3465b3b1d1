#include "RunProgram.h"
#include "TempFolder.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <string>
#include <thread>
#include <vector>

using ::testing::HasSubstr;

namespace
{
// The state letter of a process, ' ' when there is none; a zombie has ended.
char ProcessState(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? ' ' : text[close + 2];
}

// Whether the process is gone or a zombie. A killed process may still be on its way out when its killer's
// parent returns (on a busy machine), so this asks again for a few seconds; one that survived the kill never
// ends within them.
bool HasEnded(const std::string& pid)
{
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        const char state = ProcessState(pid);
        if (state == ' ' || state == 'Z')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The built program works locally through one child run; the child is a script named by ZYN_EXECUTABLE
// that fails in one way or another, so the parent must end the run with 212.
class ChildRunRoad : public ::testing::Test
{
protected:
    RunResult Run(const std::string& childBody, const std::string& timeout,
                  const std::vector<std::string>& more = {"-RoxLumenGenericTestSwitch=DetailedRCs"})
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            folder.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
        const std::string script = local.Write("child.sh", "#!/bin/sh\n" + childBody + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::vector<std::string> arguments = {"-InFile=" + folder.File("assembly.tsl"),
                                              "-OutFormat=NX",
                                              "-RoxLumenVerbosity=Info",
                                              "-RoxLumenGotoSleepMode=No",
                                              "-RoxLumenWorkLocally=Always",
                                              "-RoxLumenWorkLocallyIn=" + local.Path(),
                                              "-SubProcessTimeoutInSeconds=" + timeout};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, folder.Path(),
                          {{"ASAN_OPTIONS", "detect_leaks=0"}, {"ZYN_EXECUTABLE", script}});
    }

    // The parent's log file, which the local work hands back to the input folder.
    std::string ParentLog() const { return ReadWholeFile(folder.File("assembly.tsl.result.log")); }

    TempFolder folder{"morlex_childroad_"};
    TempFolder local{"morlex_childroad_local_"};
};

TEST_F(ChildRunRoad, ChildWithoutItsSuccessLineFailsTheRun)
{
    const RunResult run =
        Run("log=$(sed -n 's/^-LogFile=//p' \"$1\")\necho '@@ INFO    : half done' > \"$log\"", "0");
    EXPECT_EQ(run.exitCode, 212) << run.output;
    EXPECT_THAT(ParentLog(), HasSubstr("Subprocess did NOT finish successfully"));
    EXPECT_THAT(ParentLog(), HasSubstr("Error processing (sub)assembly"));
}

TEST_F(ChildRunRoad, RefusedExitCodeFailsTheRun)
{
    const RunResult run = Run("exit 101", "0");
    EXPECT_EQ(run.exitCode, 212) << run.output;
    EXPECT_THAT(ParentLog(), HasSubstr("Processor batch execution aborted, rc = >101<"));
    EXPECT_THAT(ParentLog(), HasSubstr("Processor batch execution aborted "));
}

TEST_F(ChildRunRoad, TimeOutEndsChildAndGrandchildAndFailsTheRun)
{
    const RunResult run = Run("sleep 120 &\necho $! > \"" + local.File("grandchild.pid") + "\"\nwait", "2");
    EXPECT_EQ(run.exitCode, 212) << run.output;
    EXPECT_THAT(ParentLog(), HasSubstr("Timeout reached, subprocess was killed after 2 seconds !"));
    std::string grandchild = ReadWholeFile(local.File("grandchild.pid"));
    grandchild.erase(grandchild.find_last_not_of("\n") + 1);
    ASSERT_FALSE(grandchild.empty()) << run.output;
    EXPECT_TRUE(HasEnded(grandchild)) << "grandchild " << grandchild << " is still there";
}
// The parent of the local work ends before the engine is set up; its exit code still follows the customer
// mode the options select, as the code of any other run with a failed child does.
TEST_F(ChildRunRoad, FailedLocalWorkEndsWithTheCodeOfTheCustomerMode)
{
    struct Case
    {
        std::vector<std::string> options;
        int exitCode;
    };
    const Case cases[] = {
        {{}, 212},
        {{"-RoxLumenCustMode=Velmora"}, 212},
        {{"-RoxLumenCustMode=Vantor"}, 204},
        {{"-RoxLumenCustMode=Vantor", "-RoxLumenGenericTestSwitch=DetailedRCs"}, 212},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const RunResult run = Run("exit 101", "0", c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_THAT(ParentLog(), HasSubstr("Processor batch execution aborted, rc = >101<"));
        EXPECT_THAT(run.output, HasSubstr("Nothing is copied back to the original directory"));
    }
}
} // namespace
