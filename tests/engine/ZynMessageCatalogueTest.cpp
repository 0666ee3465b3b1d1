/*
 * Checks how numbered catalogue entries become log text and how one process return code is settled
 * from several. Report takes the catalogue, an entry number and string arguments, and the tests
 * compare what reaches the file and console streams. The return code sits in a singleton, so a new
 * sequence of Set calls starts with ResetForTests.
 */
#include "ZynMessageCatalogue.h"
#include "EngineTestSupport.h"

namespace
{
class Catalogue : public EngineTest
{
protected:
    const std::string stars = "@@ " + std::string(62, '*');
};
} // namespace

TEST_F(Catalogue, ErrorEntryPrintsOnBothLogsAndRaisesTheReturnCode)
{
    ZynMessageCatalogue::Report(gMessageCatalogue, 21, "it broke");
    const std::string expected = "\n" + stars + "\n@@ it broke\n" + stars + "\n";
    EXPECT_EQ(file.str(), expected);
    EXPECT_EQ(console.str(), expected);
    EXPECT_EQ(ZynProgramReturnCode::GetInstance().GetCode(), 10);
}

TEST_F(Catalogue, FiltersBySeverityAndRange)
{
    // At Error entry 5 stays silent, while the same call at Warning prints. Numbers 64 and -1
    // print nothing, and 53 is dropped even at Warning.
    SetOption("RoxLumenVerbosity", "Error");
    ZynMessageCatalogue::Report(gMessageCatalogue, 5, "inst");
    ZynMessageCatalogue::Report(gMessageCatalogue, 64, "x");
    ZynMessageCatalogue::Report(gMessageCatalogue, -1, "x");
    SetOption("RoxLumenVerbosity", "Warning");
    ZynMessageCatalogue::Report(gMessageCatalogue, 53, "info");
    EXPECT_EQ(console.str(), "");
    ZynMessageCatalogue::Report(gMessageCatalogue, 5, "inst");
    EXPECT_TRUE(Contains(console.str(), "@@ Conversion not implemented for instance inst\n"));
}

TEST_F(Catalogue, ArgumentsAreNeverReadAsFormats)
{
    // The null ends the arguments: the string after it is lost and the second place prints as
    // "()".
    ZynMessageCatalogue::Report(gMessageCatalogue, 7, "%s%n", nullptr, "ignored after the null");
    EXPECT_TRUE(Contains(console.str(), "@@ 3D NULL vector in context of instance %s%n ()\n"));
    ZynMessageCatalogue::Report(gMessageCatalogue, 48, "7");
    EXPECT_TRUE(Contains(console.str(), "@@ DataOptimizer process failed with return code 7.\n"));
}

TEST_F(Catalogue, ReturnCodePriorityAndRepeatLimits)
{
    ZynProgramReturnCode& rc = ZynProgramReturnCode::GetInstance();
    rc.Set(1);
    rc.Set(10);
    EXPECT_EQ(rc.GetCode(), 1);
    rc.ResetForTests();
    rc.Set(10);
    rc.Set(1);
    EXPECT_EQ(rc.GetCode(), 1);

    rc.ResetForTests();
    // Five repeats keep code 5; the sixth turns it into 7.
    for (int i = 0; i < 5; ++i)
        rc.Set(5);
    EXPECT_EQ(rc.GetCode(), 5);
    rc.Set(5);
    EXPECT_EQ(rc.GetCode(), 7);

    rc.ResetForTests();
    rc.RaiseRepeatLimits();
    for (int i = 0; i < 100; ++i)
        rc.Set(5);
    EXPECT_EQ(rc.GetCode(), 5);
    rc.Set(5);
    EXPECT_EQ(rc.GetCode(), 7);
    rc.Set(99); // no such code
    EXPECT_EQ(rc.GetCode(), 7);
}
