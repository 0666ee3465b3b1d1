#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <set>

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// The roads run as a user starts them, with the shipped defaults: the input named by an absolute path, by a
// bare name from its own folder, and by relative paths from the folder above and from a folder beside it.
// Everything lives below one scratch root, the temporary folder included, so that whatever a run writes,
// changes or removes outside the job's folder shows.
namespace
{
enum class Spelling
{
    Absolute,
    Bare,
    Below,
    Beside
};

const char* NameOf(Spelling spelling)
{
    switch (spelling)
    {
    case Spelling::Absolute:
        return "absolute";
    case Spelling::Bare:
        return "bare";
    case Spelling::Below:
        return "below";
    case Spelling::Beside:
        return "beside";
    }
    return "";
}

// One road: its input files, the runs that make the rest of its input, its own arguments with "@" for the
// folder of the job as the spelling names it, the file it writes there, and whether it must leave the part
// files as they were.
struct Road
{
    const char* name;
    std::vector<const char*> files;
    std::vector<std::vector<std::string>> preparation;
    std::vector<std::string> arguments;
    const char* output;
    bool keepsParts = false;
};

const std::vector<std::string> kForward = {"-InFile=@/assembly.tsl", "-OutFormat=NX",
                                           "-RoxLumenWriteTslFile=@/back.tsl", "-RoxLumenGotoSleepMode=No"};
const std::vector<std::string> kToStep = {"-RoxLumenScanDisallowed=Only", "-InFile=@/assembly.tsl",
                                          "-OutFormat=STEP-AP214", "-OutFile=@/car.stp",
                                          "-RoxLumenGotoSleepMode=No"};
const std::vector<std::string> kToPlmxml = {"-RoxLumenScanDisallowed=Only", "-InFile=@/assembly.tsl",
                                            "-OutFormat=PLMXML", "-OutFile=@/car.plmxml",
                                            "-RoxLumenGotoSleepMode=No"};
void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

void PrintTo(Spelling spelling, std::ostream* out)
{
    *out << NameOf(spelling);
}

// A file's line of a folder dump: "[time] [size] name".
const std::regex kDumpLine(R"(\] \[ *[0-9.]+\] [^\n]+\n)");
const std::regex kUnnamedDumpLine(R"(\] \[ *[0-9.]+\] \n)");

const std::vector<const char*> kAll = {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"};

const Road kRoads[] = {
    {"TslScan",
     {"assembly.tsl"},
     {},
     {"-RoxLumenScanDisallowed=Only", "-InFile=@/assembly.tsl", "-OutFormat=TSL", "-OutFile=@/scan.tsl",
      "-RoxLumenGotoSleepMode=No"},
     "scan.tsl"},
    {"MainRoad", kAll, {}, kForward, "back.tsl"},
    {"MainRoadAgain", kAll, {kForward}, kForward, "back.tsl", true},
    {"Reverse",
     kAll,
     {kForward},
     {"-RoxLumenReverse=Yes", "-InFile=@/CAR.prt", "-OutFormat=TSL", "-OutFile=@/reverse.tsl"},
     "reverse.tsl",
     true},
    {"FlatScan",
     kAll,
     {kForward},
     {"-RoxLumenReverse=Yes", "-RoxLumenScanFlat=Yes", "-InFile=@/CAR.prt", "-OutFormat=TSL",
      "-OutFile=@/flat.txt"},
     "flat.txt",
     true},
    {"TslToStep", {"assembly.tsl"}, {}, kToStep, "car.stp"},
    {"StepToTsl",
     {"assembly.tsl"},
     {kToStep},
     {"-RoxLumenScanDisallowed=Only", "-InFile=@/car.stp", "-OutFormat=TSL", "-OutFile=@/fromstep.tsl",
      "-RoxLumenGotoSleepMode=No"},
     "fromstep.tsl"},
    {"PlmxmlOut", {"assembly.tsl"}, {}, kToPlmxml, "car.plmxml"},
    {"PlmxmlIn",
     {"assembly.tsl"},
     {kToPlmxml},
     {"-RoxLumenScanDisallowed=Only", "-InFile=@/car.plmxml", "-OutFormat=TSL", "-OutFile=@/fromplmxml.tsl",
      "-RoxLumenGotoSleepMode=No"},
     "fromplmxml.tsl"},
};

std::set<std::string> NamesAtTheRoot()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("/"))
        names.insert(entry.path().filename().string());
    return names;
}

class WorkingFolderRoad : public ::testing::TestWithParam<std::tuple<Road, Spelling>>
{
protected:
    void SetUp() override
    {
        fs::create_directories(Job());
        fs::create_directories(Other());
        fs::create_directories(Temp());
        for (const char* name : Road().files)
            scratch.Write("jobs/car/" + std::string(name),
                          ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
    }
    const struct Road& Road() const { return std::get<0>(GetParam()); }
    Spelling Spelled() const { return std::get<1>(GetParam()); }
    fs::path Job() const { return fs::path(scratch.Path()) / "jobs" / "car"; }
    fs::path Other() const { return fs::path(scratch.Path()) / "jobs" / "other"; }
    fs::path Temp() const { return fs::path(scratch.Path()) / "tmp"; }

    // The folder the run starts in and the job's folder as the arguments name it.
    std::pair<fs::path, std::string> Start(Spelling spelling) const
    {
        switch (spelling)
        {
        case Spelling::Absolute:
            return {Other(), Job().string()};
        case Spelling::Bare:
            return {Job(), ""};
        case Spelling::Below:
            return {Job().parent_path(), "car"};
        case Spelling::Beside:
            return {Other(), "../car"};
        }
        return {};
    }
    RunResult Run(const std::vector<std::string>& arguments, Spelling spelling) const
    {
        const auto [cwd, folder] = Start(spelling);
        std::vector<std::string> spelled;
        for (std::string argument : arguments)
        {
            const size_t at = argument.find('@');
            if (at != std::string::npos)
                argument.replace(at, 2, folder.empty() ? std::string() : folder + "/");
            spelled.push_back(argument);
        }
        return RunProgram(
            MORLEX_EXE, spelled, cwd.string(),
            {{"ASAN_OPTIONS", "detect_leaks=0"},
             {"TMPDIR", Temp().string()},
             {"ZYN_TOOLKIT_CONFIG", std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg"}});
    }

    TempFolder scratch{"morlex_workfolder_"};
};

TEST_P(WorkingFolderRoad, RunsAndTouchesNothingOutsideTheJobAndTheTemporaryFolder)
{
    for (const std::vector<std::string>& arguments : Road().preparation)
    {
        const RunResult prepared = Run(arguments, Spelling::Absolute);
        ASSERT_EQ(prepared.exitCode, 0) << prepared.output;
    }
    const std::map<std::string, std::string> before = ReadFolderEntries(scratch.Path());
    const std::set<std::string> rootBefore = NamesAtTheRoot();

    const RunResult run = Run(Road().arguments, Spelled());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The part files the session opened are the structure's own, however the input was named.
    EXPECT_THAT(run.output, Not(HasSubstr("Did not find an asm node for")));
    EXPECT_THAT(run.output, Not(HasSubstr("is NOT a dependent file")));
    const std::string written = ReadWholeFile((Job() / Road().output).string());
    EXPECT_FALSE(written.empty()) << Road().output << "\n" << run.output;
    EXPECT_THAT(written, Not(HasSubstr("Relativepath=\"/")));

    // Outside the job's folder and the temporary folder nothing is new, changed or gone.
    std::map<std::string, std::string> after = ReadFolderEntries(scratch.Path());
    auto outside = [](std::map<std::string, std::string> files)
    {
        std::erase_if(files, [](const auto& file)
                      { return file.first.starts_with("jobs/car") || file.first.starts_with("tmp"); });
        return files;
    };
    EXPECT_EQ(outside(after), outside(before));
    EXPECT_EQ(NamesAtTheRoot(), rootBefore);
    // The run's helpers do not stay with the user's files: no product copied from the template for a scan,
    // no file of a child run. A run on an assembly already in step changes no part file.
    const bool scanWithoutParts = Road().files.size() == 1 && Road().preparation.empty();
    for (const auto& [path, bytes] : after)
    {
        if (!path.starts_with("jobs/car"))
            continue;
        // The run log's dump of the working folder names every file it lists.
        if (path.ends_with(".result.log") && (!before.count(path) || before.at(path) != bytes))
        {
            if (bytes.find("dumping the contents of") != std::string::npos)
            {
                EXPECT_TRUE(std::regex_search(bytes, kDumpLine)) << path;
            }
            EXPECT_FALSE(std::regex_search(bytes, kUnnamedDumpLine)) << path;
        }
        if (!before.count(path))
        {
            EXPECT_FALSE(scanWithoutParts && path.ends_with(".prt")) << path;
            EXPECT_THAT(path, Not(HasSubstr("_0x"))) << path;
        }
        else if (Road().keepsParts && path.ends_with(".prt"))
        {
            EXPECT_EQ(bytes, before.at(path)) << path;
        }
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Road, Spelling>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Roads, WorkingFolderRoad,
                         ::testing::Combine(::testing::ValuesIn(kRoads),
                                            ::testing::Values(Spelling::Absolute, Spelling::Bare,
                                                              Spelling::Below, Spelling::Beside)),
                         CaseName);
} // namespace

// Started through the search path by its bare name, as an installed program is, the program still finds the
// product template its defaults name beside it.
TEST(WorkingFolderRoadFromSearchPath, BareProgramNameFindsTheShippedTemplate)
{
    TempFolder job{"morlex_searchpath_"};
    job.Write("assembly.tsl", ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/assembly.tsl"));
    const std::string folder = fs::path(MORLEX_EXE).parent_path().string();
    const RunResult run = RunProgram(
        "/bin/sh",
        {"-c", "PATH=\"" + folder + ":$PATH\" exec " + fs::path(MORLEX_EXE).filename().string() +
                   " -RoxLumenScanDisallowed=Only -InFile=assembly.tsl -OutFormat=TSL -OutFile=scan.tsl"
                   " -RoxLumenGotoSleepMode=No"},
        job.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(ReadWholeFile(job.File("scan.tsl")).empty()) << run.output;
    EXPECT_FALSE(fs::exists(job.File("CAR.prt")));
}
