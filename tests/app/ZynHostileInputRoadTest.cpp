#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>

using ::testing::HasSubstr;

namespace
{
// Every entry below a folder, with its bytes (a pipe or another special entry by its kind only).
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        const std::string name = std::filesystem::relative(entry.path(), root).string();
        entries[name] = entry.is_regular_file() ? ReadWholeFile(entry.path().string())
                        : entry.is_directory()  ? "<dir>"
                                                : "<special>";
    }
    return entries;
}

class HostileInputRoad : public ::testing::Test
{
protected:
    RunResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(MORLEX_EXE, arguments, dir.Path() + "/work", {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    TempFolder dir{"hostileroad_"};
};
} // namespace

// A named pipe as input would block the first read for ever: it is refused before it is opened, and
// nothing is written beside it.
TEST_F(HostileInputRoad, APipeAsInputIsRefusedBeforeItIsOpened)
{
    dir.Write("work/keep.txt", "kept");
    std::filesystem::create_directories(dir.File("in"));
    ASSERT_EQ(::mkfifo(dir.File("in/a.tsl").c_str(), 0600), 0);
    const auto before = Snapshot(dir.Path());
    for (const std::string& input : {std::string("../in/a.tsl"), dir.File("in/a.tsl")})
    {
        SCOPED_TRACE(input);
        const RunResult run = Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"});
        EXPECT_EQ(run.exitCode, 204) << run.output;
        EXPECT_THAT(run.output, HasSubstr("Input file >" + input + "< is not a regular file"));
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
}
