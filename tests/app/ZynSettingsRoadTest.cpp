#include "RunProgram.h"
#include "TempFolder.h"
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace
{
// The lines of a run's output that are warnings of either kind.
std::vector<std::string> WarningLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("@@ WARNING"))
            lines.push_back(line);
    return lines;
}

const std::string kSettings = "va_duvari_settings";

// The scan road of the README on the example's TSL file without the part files of its products: the products
// are made from the shipped template. The input lies in a folder of its own and the program starts elsewhere.
class SettingsRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(root.File("work"));
        input = root.Write("job/a.tsl", ReadWholeFile(std::string(MORLEX_EXAMPLES_DIR) + "/assembly.tsl"));
    }
    // Installs the build tree into the folder's "inst" and answers the installed tree's folder.
    std::string Install() const
    {
        const std::string prefix = root.File("inst");
        const RunResult install =
            RunProgram(MORLEX_CMAKE, {"--install", MORLEX_BINARY_DIR, "--prefix", prefix}, root.File("work"));
        EXPECT_EQ(install.exitCode, 0) << install.output;
        return prefix;
    }
    std::vector<std::string> ScanArguments() const
    {
        return {"-RoxLumenScanDisallowed=Only", "-InFile=" + input, "-OutFormat=TSL",
                "-OutFile=" + root.File("job/b.tsl"), "-RoxLumenGotoSleepMode=No"};
    }
    // Runs the scan with the program started as given and checks what it did to the whole folder.
    void ExpectScanWithShippedTemplate(const std::string& executable, const std::vector<std::string>& start,
                                       const std::string& label)
    {
        const std::map<std::string, std::string> before = ReadFolderFiles(root.Path());
        std::vector<std::string> arguments = start;
        const std::vector<std::string> scan = ScanArguments();
        arguments.insert(arguments.end(), scan.begin(), scan.end());
        const RunResult run =
            RunProgram(executable, arguments, root.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
        ASSERT_EQ(run.exitCode, 0) << label << "\n" << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("does not exist"))) << label;
        const std::map<std::string, std::string> after = ReadFolderFiles(root.Path());
        EXPECT_THAT(after.at("job/b.tsl"), HasSubstr("Partnumber=\"WHEEL\"")) << label;
        // Nothing that was there changes; what is new is the run's output, its log, the captured console and
        // the products' files.
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(after.count(name) ? after.at(name) : "<removed>", bytes) << label << ": " << name;
        const std::set<std::string> mayAppear = {
            "job/b.tsl",   "job/a.tsl.result.log", "work/morlex_output.txt",
            "job/CAR.prt", "job/AXLE.prt",         "job/WHEEL.prt"};
        for (const auto& [name, bytes] : after)
            if (!before.count(name))
            {
                EXPECT_TRUE(mayAppear.count(name)) << label << ": " << name;
                if (name.ends_with(".prt"))
                {
                    EXPECT_EQ(bytes, ReadWholeFile(std::string(MORLEX_SETTINGS_DIR) + "/empty.prt")) << name;
                }
            }
        for (const std::string& made : mayAppear)
            fs::remove(root.File(made));
    }

    TempFolder root{"settingsroad_"};
    std::string input;
};
} // namespace

// The build tree and the installed tree hold the settings where the defaults name them from the program's
// folder, and nothing the settings source holds is missing or different there.
TEST_F(SettingsRoad, BothTreesHoldTheSettingsWhereTheDefaultsNameThem)
{
    const std::string installed = Install() + "/bin/morlex";
    const std::map<std::string, std::string> shipped = ReadFolderFiles(MORLEX_SETTINGS_DIR);
    ASSERT_TRUE(shipped.count("empty.prt"));
    ASSERT_TRUE(shipped.count("jt_toolkit.config"));
    for (const std::string& program : {std::string(MORLEX_EXE), installed})
    {
        const fs::path folder = fs::path(program).parent_path();
        EXPECT_EQ(ReadFolderFiles((folder / ".." / kSettings).string()), shipped) << program;
        EXPECT_TRUE(fs::exists(folder / "JtBrepStripper/x64/jtBrepStripper")) << program;
        EXPECT_TRUE(fs::exists(folder / "JtMirrorMaker/x64/jtmirror")) << program;
        EXPECT_TRUE(fs::exists(folder / "NXEditRefs/x64/nx_edit_references")) << program;
        EXPECT_TRUE(fs::exists(folder / "tslvalidator")) << program;
    }
}

// With the shipped defaults, a scan whose products have no files makes them from the shipped template, from
// the build tree and from the installed tree, started by an absolute path, a relative one and its bare name
// found on the search path.
TEST_F(SettingsRoad, ScanMakesMissingProductsFromTheShippedTemplate)
{
    const std::string prefix = Install();
    ExpectScanWithShippedTemplate(MORLEX_EXE, {}, "build tree");
    ExpectScanWithShippedTemplate(prefix + "/bin/morlex", {}, "installed, absolute");
    ExpectScanWithShippedTemplate("../inst/bin/morlex", {}, "installed, relative");
    const char* path = std::getenv("PATH");
    ExpectScanWithShippedTemplate("/usr/bin/env",
                                  {"PATH=" + prefix + "/bin:" + (path ? path : "/usr/bin:/bin"), "morlex"},
                                  "installed, on the search path");
}

// The example of the README runs as scripts/run-example starts it: exit code 0, no severe warning, and no
// warning but that of the mapping file it names none of. A second run changes no part file and writes the
// same TSL file but for the moment it was written.
TEST(ExampleRoad, RunsCleanAndASecondRunChangesNoFile)
{
    TempFolder folder{"exampleroad_"};
    fs::copy(MORLEX_EXAMPLES_DIR, folder.Path(), fs::copy_options::recursive);
    const std::map<std::string, std::string> examples = ReadFolderFiles(MORLEX_EXAMPLES_DIR);
    const RunResult first =
        RunProgram(MORLEX_EXE, {"example.opt"}, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(
        WarningLines(first.output),
        ::testing::ElementsAre(
            "@@ WARNING : Mapping file option -RoxLumenMappingCfg is not specified, do not use a mapping cfg "
            "file",
            HasSubstr("finished successfully, but with WARNING(s).")))
        << first.output;
    const std::map<std::string, std::string> once = ReadFolderFiles(folder.Path());
    for (const char* product : {"CAR.prt", "AXLE.prt", "WHEEL.prt"})
        EXPECT_THAT(once.at(product), HasSubstr("<Component ")) << product;
    EXPECT_EQ(once.at("assembly.tsl"), examples.at("assembly.tsl"));

    const RunResult second =
        RunProgram(MORLEX_EXE, {"example.opt"}, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(WarningLines(second.output), WarningLines(first.output));
    const std::map<std::string, std::string> twice = ReadFolderFiles(folder.Path());
    const std::regex stamp("<time_stamp>[^<]*</time_stamp>");
    ASSERT_EQ(twice.size(), once.size());
    for (const auto& [name, bytes] : once)
    {
        // The run's own log and console are new with every run.
        if (name == "assembly.tsl.result.log" || name == "morlex_output.txt")
            continue;
        if (name == "assembly.back.tsl")
            EXPECT_EQ(std::regex_replace(twice.at(name), stamp, ""), std::regex_replace(bytes, stamp, ""));
        else
            EXPECT_EQ(twice.at(name), bytes) << name;
    }
}
