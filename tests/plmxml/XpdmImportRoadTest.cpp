// XPDM input through the built program: the scan road, the info file of new products and the failures.
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
class XpdmImportRoad : public ::testing::Test
{
protected:
    std::string Place(const std::string& name)
    {
        return folder.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/plmxml/xpdm/" + name));
    }
    // The scan road into a TSL file; products without a file get a copy of the shipped product template.
    RunResult Run(const std::string& input, std::vector<std::string> more = {})
    {
        std::vector<std::string> arguments = {"-InFile=" + input,
                                              "-RoxLumenScanDisallowed=Only",
                                              "-OutFormat=TSL",
                                              "-OutFile=" + folder.File("out.tsl"),
                                              "-RoxLumenGotoSleepMode=No",
                                              "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    TempFolder folder{"morlex_xpdmroad_"};
};

TEST_F(XpdmImportRoad, AProductWithoutFileIsCreatedAndReportedInTheInfoFile)
{
    const std::string input = Place("products.xpdm");
    const RunResult run = Run(input, {"-RoxLumenNewFiles=" + folder.File("new.txt")});
    // The import and the writing succeed; the end summary cannot tell an NX part type of the product file
    // made from the template (a severe warning of the summary, not of the import).
    EXPECT_THAT(run.output, HasSubstr("Finished post-processing the master structure"));
    EXPECT_THAT(run.output, Not(HasSubstr("due to the following fact")));
    EXPECT_THAT(run.output, Not(HasSubstr("pretends to be a new file")));
    EXPECT_EQ(ReadWholeFile(folder.File("new.txt")), "P1|4711.CATProduct\n");
    EXPECT_TRUE(std::filesystem::exists(folder.File("4711.CATProduct")));
}

struct FailureCase
{
    const char* fixture;
    std::vector<std::string> texts;
};

TEST_F(XpdmImportRoad, BrokenInputEndsTheRunWithItsTextAndAnErrorCode)
{
    const FailureCase cases[] = {
        {"malformed.xpdm", {"Failed to process XML document", "malformed.xpdm< is not an XPDM file"}},
        {"noroot.xpdm", {"No root product"}},
        {"cyclic-below-second-root.xpdm", {"Cyclic assembly structure"}},
        {"doctype.xpdm",
         {"refused: it holds a document type declaration", "doctype.xpdm< is not an XPDM file"}},
        {"pathname.xpdm",
         {"the file name >../outside.CATProduct< of <Product> >P1< is not a plain file name"}},
    };
    for (const FailureCase& c : cases)
    {
        const RunResult run = Run(Place(c.fixture));
        EXPECT_NE(run.exitCode, 0) << c.fixture;
        for (const std::string& text : c.texts)
            EXPECT_THAT(run.output, HasSubstr(text)) << c.fixture;
    }
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(folder.Path()).parent_path() / "outside.CATProduct"));
}

TEST_F(XpdmImportRoad, AMissingInputEndsTheForwardRunWithAnErrorCode)
{
    const std::string input = folder.File("absent.xpdm");
    const RunResult run =
        RunProgram(MORLEX_EXE, {"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"},
                   folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr("ZynXPDMFile (ctor): File " + input + " does not exist"));
}
} // namespace
