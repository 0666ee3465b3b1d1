/*
 * Runs the built program in reverse on a small product with one component, written as part files
 * into a temporary folder, and checks the exit code, the extra XML file, the log and the TSL
 * output.
 */
#include "../nxparts/NXScanFixture.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
// A reverse run over a product whose part carries title-block data: the TSL output gets the product's TBSV
// file beside the product file.
class TitleBlockReverseRoad : public ::testing::Test
{
protected:
    RunResult Reverse(const std::string& in)
    {
        return RunProgram(MORLEX_EXE,
                          {"-RoxLumenReverse=Yes", "-InFile=" + in, "-OutFormat=TSL",
                           "-OutFile=" + dir.File("out.tsl"), "-LogFile=" + dir.File("run.log")},
                          dir.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    TempFolder dir{"tbsvreverse_"};
};
} // namespace

TEST_F(TitleBlockReverseRoad, ProductTitleBlockBecomesItsXmlFileInTheOutput)
{
    nxscan::WritePart(dir.Path() + "/P1.prt", "part");
    const std::string product =
        nxscan::WritePart(dir.Path() + "/A.prt", "product", {{"P1.prt", "p1"}},
                          {{"VOZ_MasterData", "PartNumber:A-0815"}, {"VOZ_TableData", "<tb>title</tb>"}});
    // Both part files must exist by now, since the product refers to P1.prt by file name.
    const RunResult run = Reverse(product);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A.prt gives A.xml, which holds the text of VOZ_TableData with one newline added at its end.
    EXPECT_EQ(ReadWholeFile(dir.File("A.xml")), "<tb>title</tb>\n");
    EXPECT_THAT(ReadWholeFile(dir.File("run.log")), HasSubstr("Start    writing TBSV XML file >A.xml<"));
    EXPECT_THAT(ReadWholeFile(dir.File("out.tsl")), HasSubstr("Relativepath=\"A.xml\""));
}
