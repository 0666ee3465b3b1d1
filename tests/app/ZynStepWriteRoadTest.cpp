#include "LogCaptureTest.h"
#include "RunProgram.h"
#include "ScopedEnv.h"
#include "SdaiC.h"
#include "TempFolder.h"
#include "ZynCDAModel.h"
#include <array>
#include <gmock/gmock.h>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

using ::testing::HasSubstr;

namespace
{
using Vec = std::array<double, 3>;

std::string ToolkitConfig()
{
    return std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg";
}

// One usage as the written file holds it: the two products and the child's placement in the father.
struct Usage
{
    std::string father;
    std::string child;
    Vec location;
    Vec axis;
    Vec refDirection;
};

// The car of the main road: an axle and a wheel below it, the wheel shared by car and axle, a rim below the
// wheel. Rows of the link rotation are the child's axes: the axis is row 2, the reference direction row 0.
// The rim, a leaf, is used by the wheel like any other part (and filed into the wheel's folder too).
const Usage kCarUsages[] = {{"CAR", "AXLE", {0, 0, 300}, {0, 0, 1}, {1, 0, 0}},
                            {"CAR", "WHEEL", {1200, -750.25, 0}, {0, 0, 1}, {0, -1, 0}},
                            {"AXLE", "WHEEL", {-800, 0, 0.125}, {0, 1, 0}, {1, 0, 0}},
                            {"WHEEL", "RIM", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};

class StepWriteRoad : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            folder.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
    }
    void TearDown() override
    {
        gSdai.SetModel(nullptr, true);
        model.reset();
        if (started)
            gSdai.Close(false);
        gSdai.ResetForTests();
        SdaiC::ResetCountersForTests();
        LogCaptureTest::TearDown();
    }
    std::string In(const std::string& name) const { return folder.Path() + "/" + name; }
    RunResult Run(const std::vector<std::string>& arguments) const
    {
        return RunProgram(MORLEX_EXE, arguments, folder.Path(),
                          {{"ASAN_OPTIONS", "detect_leaks=0"}, {"ZYN_TOOLKIT_CONFIG", ToolkitConfig()}});
    }
    // The path the run names in its "Closed output file" line.
    static std::string ClosedOutputFile(const std::string& output)
    {
        std::smatch match;
        static const std::regex line("Closed output file ([^\r\n]*)");
        return std::regex_search(output, match, line) ? match[1].str() : std::string();
    }
    // Reads the written file through the data session and lists its assembly usages.
    std::vector<Usage> ReadUsages(const std::string& path)
    {
        ScopedEnv config("ZYN_TOOLKIT_CONFIG", ToolkitConfig());
        gSdai.Start();
        started = true;
        std::string repository;
        const SdaiModel id = gSdai.CreateCDAModel(path.c_str(), repository, nullptr);
        model = std::make_unique<ZynCDAModelStep>(path, path, repository, id, "", 1);
        gSdai.PrepareModel(model.get());
        gSdai.SetModel(model.get(), true);
        std::vector<Usage> usages;
        // Product ids compared in upper case, as Open CASCADE's names are.
        const auto productId = [](SdaiInstance definition)
        {
            std::string id = gSdai.GetStringAttr(
                gSdai.GetInstAttr(gSdai.GetInstAttr(definition, "formation"), "of_product"), "id");
            std::transform(id.begin(), id.end(), id.begin(), ::toupper);
            return id;
        };
        const auto reals = [](SdaiInstance instance, const char* attribute)
        {
            const std::vector<double> values = gSdai.GetRealAggrAttr(instance, attribute);
            return values.size() == 3 ? Vec{values[0], values[1], values[2]} : Vec{};
        };
        for (SdaiInstance usage : gSdai.GetExtent("next_assembly_usage_occurrence"))
        {
            Usage read{productId(gSdai.GetInstAttr(usage, "relating_product_definition")),
                       productId(gSdai.GetInstAttr(usage, "related_product_definition")),
                       {},
                       {},
                       {}};
            for (SdaiInstance shape : gSdai.UsedIn(usage, "product_definition_shape", "definition", false))
                for (SdaiInstance context : gSdai.UsedIn(shape, "context_dependent_shape_representation",
                                                         "represented_product_relation", false))
                {
                    const SdaiInstance relation = gSdai.GetInstAttr(context, "representation_relation");
                    const SdaiInstance placement = gSdai.GetInstAttr(
                        gSdai.GetInstAttr(relation, "transformation_operator"), "transform_item_2");
                    read.location = reals(gSdai.GetInstAttr(placement, "location"), "coordinates");
                    read.axis = reals(gSdai.GetInstAttr(placement, "axis"), "direction_ratios");
                    read.refDirection =
                        reals(gSdai.GetInstAttr(placement, "ref_direction"), "direction_ratios");
                }
            usages.push_back(read);
        }
        return usages;
    }
    static void ExpectCarUsages(const std::vector<Usage>& usages)
    {
        ASSERT_EQ(usages.size(), std::size(kCarUsages));
        for (const Usage& expected : kCarUsages)
        {
            SCOPED_TRACE(expected.father + " -> " + expected.child);
            const auto found =
                std::find_if(usages.begin(), usages.end(),
                             [&expected](const Usage& u)
                             { return u.father == expected.father && u.child == expected.child; });
            ASSERT_NE(found, usages.end());
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_NEAR(found->location[i], expected.location[i], 1e-6);
                EXPECT_NEAR(found->axis[i], expected.axis[i], 1e-6);
                EXPECT_NEAR(found->refDirection[i], expected.refDirection[i], 1e-6);
            }
        }
    }
    // Open CASCADE's answer for the file: "read" gives its status and counts, "tree" its components. It
    // runs in the test's own folder, where its output is captured.
    std::string Oracle(const std::string& command, const std::string& path) const
    {
#ifdef MORLEX_STEP_ORACLE
        const RunResult result = RunProgram(MORLEX_STEP_ORACLE, {command, path}, folder.Path());
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.output;
#else
        (void)command;
        (void)path;
        return "";
#endif
    }
    // The components Open CASCADE finds: "component <parent> <child> m11 m12 m13 t1 m21 ... t3", a child
    // point p lying at M p + t. Product names are compared in upper case.
    static std::vector<Usage> OracleComponents(const std::string& tree)
    {
        std::vector<Usage> found;
        std::istringstream lines(tree);
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream words(line);
            std::string kind;
            Usage usage;
            double m[3][4];
            if (!(words >> kind >> usage.father >> usage.child) || kind != "component")
                continue;
            for (auto& row : m)
                for (double& value : row)
                    words >> value;
            for (std::string* name : {&usage.father, &usage.child})
                std::transform(name->begin(), name->end(), name->begin(), ::toupper);
            // Open CASCADE names the rim by its product name, "Rim geometry".
            if (usage.child == "RIM_GEOMETRY")
                usage.child = "RIM";
            // M is the link rotation transposed: its first column is the reference direction, its third the
            // axis.
            usage.location = {m[0][3], m[1][3], m[2][3]};
            usage.refDirection = {m[0][0], m[1][0], m[2][0]};
            usage.axis = {m[0][2], m[1][2], m[2][2]};
            found.push_back(usage);
        }
        return found;
    }

    TempFolder folder{"morlex_stepwrite_"};
    std::unique_ptr<ZynCDAModel> model;
    bool started = false;
};
} // namespace

TEST_F(StepWriteRoad, TheScanRoadWritesATslStructureAsAnAssembly)
{
    const RunResult run =
        Run({"-RoxLumenScanDisallowed=Only", "-InFile=" + In("assembly.tsl"), "-OutFormat=STEP-AP214",
             "-OutFile=" + In("car.stp"), "-RoxLumenGotoSleepMode=No", "-RoxLumenVerbosity=Info"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string written = ClosedOutputFile(run.output);
    ASSERT_FALSE(written.empty()) << run.output;
    const std::string text = ReadWholeFile(written);
    EXPECT_THAT(text, HasSubstr("FILE_SCHEMA(('AUTOMOTIVE_DESIGN"));
    // The rim is a leaf: it is filed into the wheel's folder as well as being used by the wheel.
    EXPECT_THAT(text, HasSubstr("'folder to file'"));
    ExpectCarUsages(ReadUsages(written));
#ifdef MORLEX_STEP_ORACLE
    // One assembly: the car is the only free shape.
    EXPECT_THAT(Oracle("read", written), HasSubstr("free_shapes 1\n"));
    ExpectCarUsages(OracleComponents(Oracle("tree", written)));
#endif
}

TEST_F(StepWriteRoad, TheReverseRoadWritesTheNXAssembly)
{
    const RunResult forward = Run({"-InFile=" + In("assembly.tsl"), "-OutFormat=NX"});
    ASSERT_EQ(forward.exitCode, 0) << forward.output;
    const RunResult reverse =
        Run({"-RoxLumenReverse=Yes", "-InFile=" + In("CAR.prt"), "-OutFormat=STEP-AP214",
             "-OutFile=" + In("car.stp"), "-RoxLumenVerbosity=Info"});
    ASSERT_EQ(reverse.exitCode, 0) << reverse.output;
    const std::string written = ClosedOutputFile(reverse.output);
    ASSERT_FALSE(written.empty()) << reverse.output;
    ExpectCarUsages(ReadUsages(written));
#ifdef MORLEX_STEP_ORACLE
    EXPECT_THAT(Oracle("read", written), HasSubstr("free_shapes 1\n"));
    ExpectCarUsages(OracleComponents(Oracle("tree", written)));
#endif
}
