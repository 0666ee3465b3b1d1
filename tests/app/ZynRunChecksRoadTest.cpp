#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// Jobs in "job", started from "work" with the shipped defaults.
class RunChecksRoad : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(dir.File("work")); }
    RunResult Run(std::vector<std::string> arguments)
    {
        return RunProgram(MORLEX_EXE, arguments, dir.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    std::string Job(const std::string& name) const { return dir.File("job/" + name); }

    TempFolder dir{"runchecksroad_"};
};
} // namespace

// JT wrapping of the parts beside a TSL input runs without the TSL export being asked for.
TEST_F(RunChecksRoad, JtWrappingOfATslInputNeedsNoTslExport)
{
    dir.Write("job/assembly.tsl", "not read on this road\n");
    dir.Write("job/car.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<ZynNXPart format=\"1\" kind=\"product\">\n"
                             "  <Component id=\"1\" name=\"W\" file=\"wheel.jt\"/>\n"
                             "</ZynNXPart>\n");
    dir.Write("job/wheel.jt", "ZYNJT 1\nkind part\n");
    const RunResult run =
        Run({"-InFile=" + Job("assembly.tsl"), "-OutFormat=NX", "-RoxLumenJTInstantiation=JtAsWrapperOnly"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("mode gets overwritten")));
    EXPECT_THAT(ReadWholeFile(Job("wheel_jt.prt")), HasSubstr("kind=\"jtwrapper\" jtSource=\"wheel.jt\""));
    EXPECT_THAT(ReadWholeFile(Job("car.prt")), HasSubstr("file=\"wheel_jt.prt\""));
    EXPECT_EQ(ReadWholeFile(Job("assembly.tsl")), "not read on this road\n");
}

// A scan of an XPDM input whose product gets a CATProduct file: the processed-files report cannot give an NX
// part type for a kind this system does not process, and says so once, as information, not as a severe
// warning of the run.
TEST_F(RunChecksRoad, XpdmProductsOfAnotherKindAreNoSevereWarning)
{
    dir.Write("job/products.xpdm",
              ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/plmxml/xpdm/products.xpdm"));
    const auto before = ReadFolderFiles(dir.File("job"));
    // Without its switch the scan of an XPDM input cannot write the TSL entities of its nodes.
    const RunResult run =
        Run({"-InFile=" + Job("products.xpdm"), "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
             "-OutFile=" + Job("out.tsl"), "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("WARNING!: Internal error in AsmNode::GetNXPartType()")));
    const std::string log = ReadWholeFile(Job("products.xpdm.result.log"));
    EXPECT_THAT(log,
                HasSubstr("INFO    : Internal error in AsmNode::GetNXPartType() for node >4711.CATProduct<"));
    EXPECT_THAT(ChangedFiles(before, dir.File("job")), ::testing::IsEmpty());
}

// A scan of a file that NX cannot load says why, with the contents of a short file that is no part file.
TEST_F(RunChecksRoad, ScanOfAnUnloadableFileSaysWhy)
{
    dir.Write("job/broken.prt", "not a part file at all\n");
    const auto before = ReadFolderFiles(dir.File("job"));
    const RunResult run = Run({"-RoxLumenReverse=Yes", "-InFile=" + Job("broken.prt"), "-OutFormat=TSL",
                               "-OutFile=" + Job("out.tsl")});
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("WARNING!: broken.prt cannot be loaded, NX tells us: \""));
    EXPECT_THAT(run.output, HasSubstr("Cannot open file >" + Job("broken.prt") + "<"));
    EXPECT_THAT(ChangedFiles(before, dir.File("job")), ::testing::IsEmpty());
}
