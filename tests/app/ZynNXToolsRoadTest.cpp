#include "../nxparts/NXScanFixture.h"
#include "RunProgram.h"
#include "TempFolder.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sstream>

namespace
{
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// How often a text stands in the log, occurrences not overlapping.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

// The lines of the stand-in's call journal that set the load options, in call order.
std::vector<std::string> LoadOptionCalls(const std::string& journal)
{
    std::vector<std::string> calls;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("ZYNNXLoadOptions::") ||
            line.starts_with("ZYNNXPartClassificator::SetInvalidation"))
            calls.push_back(line);
    return calls;
}

// The program's road on stand-in parts in a folder of its own; the stand-in journals its calls.
class NXToolsRoad : public ::testing::Test
{
protected:
    RunResult Run(std::vector<std::string> arguments)
    {
        arguments.push_back("-LogFile=" + dir.File("run.log"));
        arguments.push_back("-RoxLumenGotoSleepMode=No");
        return RunProgram(
            MORLEX_EXE, arguments, dir.Path(),
            {{"ASAN_OPTIONS", "detect_leaks=0"}, {"ZYNNX_STANDIN_JOURNAL", dir.File("journal.txt")}});
    }
    RunResult Reverse(const std::string& in)
    {
        return Run(
            {"-RoxLumenReverse=Yes", "-InFile=" + in, "-OutFormat=TSL", "-OutFile=" + dir.File("out.tsl")});
    }
    // The forward road's sample assembly: the TSL file and the parts it names.
    void PlaceCar()
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            dir.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
    }
    std::string Log() const { return ReadWholeFile(dir.File("run.log")); }
    std::vector<std::string> LoadOptions() const
    {
        return LoadOptionCalls(ReadWholeFile(dir.File("journal.txt")));
    }

    TempFolder dir{"nxtoolsroad_"};
};
} // namespace

// The kinematics set beside the input's root part is listed at the start of the run and again at its end,
// each time right after the listing of the input's folder.
TEST_F(NXToolsRoad, KinematicsOfTheInputAreListed)
{
    nxscan::WritePart(dir.File("in/robot.prt"), "product");
    nxscan::WritePart(dir.File("in/robot/robot.sim"), "simulation");
    dir.Write("in/robot/robot.afu", "companion");
    const RunResult run = Reverse(dir.File("in"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = Log();
    EXPECT_EQ(Count(log, "Start    dumping the contents of    >" + dir.File("in/robot") + "<"), 2u) << log;
    EXPECT_EQ(Count(log, "] robot.afu\n"), 2u) << log;
    EXPECT_EQ(Count(log, "] robot.sim\n"), 2u) << log;
}

// Two folders below the input hold a part of one name: the reverse road warns of them before it loads a part,
// and names the folders.
TEST_F(NXToolsRoad, PartNameInTwoFoldersIsWarnedOf)
{
    const std::string root = nxscan::WritePart(dir.File("in/A.prt"), "product", {{"B.prt", "b"}});
    nxscan::WritePart(dir.File("in/B.prt"), "part");
    nxscan::WritePart(dir.File("in/x/B.prt"), "part");
    nxscan::WritePart(dir.File("in/y/C.prt"), "part");
    const RunResult run = Reverse(root);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = Log();
    EXPECT_EQ(Count(log, "[B.prt] is detected in multiple directories, scan/repair results are potentially "
                         "unpredictable"),
              1u)
        << log;
    EXPECT_THAT(log, HasSubstr("[MULTIPLE DIRECTORIES]"));
    EXPECT_THAT(log, Not(HasSubstr("[C.prt] is detected")));
}

// The load options follow the TSL mode: the reverse road (TSL creation) loads partially and hands over the
// input's folders; the forward road from a TSL file (repair) loads fully; the patch road loads partially from
// each part's own folder.
TEST_F(NXToolsRoad, LoadOptionsFollowTheTslMode)
{
    const std::string root = nxscan::WritePart(dir.File("in/A.prt"), "product", {{"B.prt", "b"}});
    nxscan::WritePart(dir.File("in/B.prt"), "part");
    nxscan::WritePart(dir.File("in/x/C.prt"), "part");
    const RunResult reverse = Reverse(root);
    ASSERT_EQ(reverse.exitCode, 0) << reverse.output;
    const std::vector<std::string> creation = {
        "ZYNNXLoadOptions::SetPartNameStyle(0)",
        "ZYNNXLoadOptions::SetComponentLoad(3)",
        "ZYNNXLoadOptions::SetComponentLoad(1)",
        "ZYNNXLoadOptions::SetComponentLoad(6)",
        "ZYNNXPartClassificator::SetInvalidationMode(2)",
        "ZYNNXLoadOptions::SetLoadFromDirs([\"" + dir.File("in") + "/\", \"" + dir.File("in") + "//x\"])",
        "ZYNNXLoadOptions::SetComponentLoad(7)",
    };
    EXPECT_EQ(LoadOptions(), creation);

    PlaceCar();
    fs::remove(dir.File("journal.txt"));
    const RunResult forward = Run({"-InFile=" + dir.File("assembly.tsl"), "-OutFormat=NX"});
    ASSERT_EQ(forward.exitCode, 0) << forward.output;
    const std::vector<std::string> repair = {
        "ZYNNXLoadOptions::SetPartNameStyle(0)", "ZYNNXLoadOptions::SetComponentLoad(3)",
        "ZYNNXLoadOptions::SetComponentLoad(2)", "ZYNNXPartClassificator::SetInvalidationMode(4)",
        "ZYNNXLoadOptions::SetComponentLoad(7)",
    };
    EXPECT_EQ(LoadOptions(), repair);

    fs::remove(dir.File("journal.txt"));
    const RunResult patch = Run({"-InFile=" + dir.File("assembly.tsl"), "-RoxLumenPatchTslFile=Yes",
                                 "-OutFormat=TSL", "-RoxLumenVerbosity=Info"});
    ASSERT_EQ(patch.exitCode, 0) << patch.output;
    const std::vector<std::string> patching = {
        "ZYNNXLoadOptions::SetPartNameStyle(0)",          "ZYNNXLoadOptions::SetComponentLoad(3)",
        "ZYNNXLoadOptions::SetComponentLoad(1)",          "ZYNNXLoadOptions::SetComponentLoad(6)",
        "ZYNNXPartClassificator::SetInvalidationMode(2)", "ZYNNXLoadOptions::SetLoadFrom(0)",
        "ZYNNXLoadOptions::SetComponentLoad(7)",
    };
    EXPECT_EQ(LoadOptions(), patching);
    // The patched structure's parts are asked for their design tables once its master data are read, before
    // the patched file is written.
    const std::string log = Log();
    const size_t tables = log.find("Start    checking for design table associations");
    ASSERT_NE(tables, std::string::npos) << log;
    EXPECT_GT(tables, log.find("Finished scanning all PRTs for master data"));
    EXPECT_LT(tables, log.find("Start    writing the patched TSL file"));
}

// A run that settles no TSL mode, an XPDM file read into NX, keeps the standard load options and runs
// through.
TEST_F(NXToolsRoad, RunWithoutTslModeKeepsTheStandardLoadOptions)
{
    dir.Write("car.xpdm", ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/plmxml/xpdm/road_car.xpdm"));
    for (const char* name : {"car.prt", "axle.prt"})
        dir.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/plmxml/xpdm/road_product.prt"));
    dir.Write("wheel.prt", ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/plmxml/xpdm/road_part.prt"));
    const RunResult run = Run({"-InFile=" + dir.File("car.xpdm"), "-OutFormat=NX"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("Internal error in ZynNXPDMTools::SetLoadOptions")));
    EXPECT_TRUE(LoadOptions().empty());
}
