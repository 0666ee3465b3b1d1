/*
 * Checks how an instance name is built from the child's identifiers and the link's count, how the
 * count is read back from such a name, and how the link caches the result. The rules depend on
 * global settings, namely the name option, the customer mode and the TSL version, so a test sets
 * those it varies before it asks for a name.
 */
#include "AsmInstanceNames.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "LogCaptureTest.h"
#include "ZynRoxLumen.h"

namespace
{
class AsmInstanceNamesTest : public LogCaptureTest
{
};
} // namespace

// In customer mode 1, part number P-100 with count 2 gives P-100_2 and the second name P-100.2;
// under version "Tessal 4.4.1" the two change places. Mode 2 turns the dash and slash of A-1/B
// into underscores and gives A_1_B.3 for both.
TEST_F(AsmInstanceNamesTest, NamesFollowTheOptionCustomerModeAndTslVersion)
{
    struct Case
    {
        const char* option;
        int custMode;
        const char* version;
        const char* partNumber;
        bool product;
        // A count of -1 stands for one not set: the Catia row then expects A1.1, while the Tessal
        // row writes the number as it is, P_-1.
        int relCount;
        int luKind;
        const char* extInstance;
        const char* expected;
        const char* second;
    } cases[] = {
        {"XPDM", 1, "", "A1", false, 2, 0, "Left door", "Left door", "-"},
        {"Catia", 1, "", "A1", false, -1, 0, "", "A1.1", "-"},
        {"Tessal", 2, "", "A-1/B", false, 3, 0, "", "A_1_B.3", "A_1_B.3"},
        {"Tessal", 1, "", "P-100", false, 2, 0, "", "P-100_2", "P-100.2"},
        {"Tessal", 1, "Tessal 4.4.1", "P-100", false, 2, 0, "", "P-100.2", "P-100_2"},
        {"Tessal", 1, "", "P1", true, 1, 0, "", "P1         1", "P1           F9         1"},
        {"Tessal", 1, "Tessal 4.4.1", "P1", true, 1, 0, "", "P1           F9         1", "P1         1"},
        {"Tessal", 1, "", "P", false, -1, 0, "", "P_-1", "P.-1"},
        {"Tessal", 3, "", "X", false, 5, 4, "", "X7_5", "X7_5"},
        {"Tessal", 1, "", "X", false, 5, 1, "", "", "-"},
    };
    for (const Case& c : cases)
    {
        SetOption("RoxLumenAssembleInstanceName", c.option);
        gRoxLumen.SetCustMode(c.custMode);
        gRoxLumen.SetTslVersion(c.version);
        AsmNode father("f", ""), child("c", "");
        father.SetProductIdentifier("F9");
        child.SetProductIdentifier(c.partNumber);
        child.SetTslProductIdentifier("X7");
        child.SetExternalName("c.prt", 0);
        child.SetIsLU(c.luKind);
        AsmLink link(&father, &child, 0);
        link.SetRelCount(c.relCount);
        link.SetExtInstanceName(c.extInstance);
        // Starts as a mark, so rows that expect "-" show that the call left the second name alone.
        std::string result, second = "-";
        EXPECT_EQ(AsmInstanceNames::AssembleInstanceName(result, c.product, &child, &link, second, 0),
                  c.expected)
            << c.option << " " << c.partNumber << " " << c.version;
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(second, c.second) << c.option << " " << c.partNumber << " " << c.version;
    }
    EXPECT_TRUE(Logged("Uninitialized link count on instance to >c.prt<"));
}

// The name must be the part number, then an underscore or blanks, then digits up to the end: P_12
// gives 12, but P_1_2 and PP_1 give -1.
TEST_F(AsmInstanceNamesTest, InstanceNumbersAreReadFromTheTwoAcceptedShapes)
{
    const std::pair<const char*, int> cases[] = {{"P_12", 12}, {"P   7", 7}, {"P.7", -1},  {"P_1_2", -1},
                                                 {"P_ 3", -1}, {"PP_1", -1}, {"XP_1", -1}, {"P12", -1}};
    gRoxLumen.SetCustMode(1);
    for (const auto& [name, expected] : cases)
    {
        AsmNode father("f", ""), child("c", "");
        child.SetProductIdentifier("P");
        AsmLink link(&father, &child, 0);
        link.SetInstanceName(name);
        // A count no case expects, so a -1 afterwards was set by the call and not left over.
        link.SetRelCount(99);
        AsmInstanceNames::SetInstanceNumberFromName(&link);
        EXPECT_EQ(link.GetRelCount(), expected) << name;
    }
    // The same P_12 that gave 12 in mode 1 is not read in mode 2.
    gRoxLumen.SetCustMode(2);
    AsmNode father("f", ""), child("c", "");
    child.SetProductIdentifier("P");
    AsmLink link(&father, &child, 0);
    link.SetInstanceName("P_12");
    AsmInstanceNames::SetInstanceNumberFromName(&link);
    EXPECT_EQ(link.GetRelCount(), -1);
    EXPECT_EQ(AsmInstanceNames::GetInstanceNumberFromSuffix(""), "-1");
    EXPECT_EQ(AsmInstanceNames::GetInstanceNumberFromSuffix("12"), "-1");
}

// The first argument forces a new name and the second picks the target, each with its own cached
// text. After the part number changes to B2, the unforced call still returns A1.1 and the forced
// one B2.1.
TEST_F(AsmInstanceNamesTest, LinkCachesTheNamePerTargetUntilForced)
{
    SetOption("RoxLumenAssembleInstanceName", "Catia");
    AsmNode father("f", ""), child("c", "");
    child.SetProductIdentifier("A1");
    child.SetExternalName("c.prt", 0);
    AsmLink link(&father, &child, 0);
    link.SetRelCount(1);
    EXPECT_EQ(link.GetAssembledInstanceName(0, 0), "A1.1");
    EXPECT_EQ(link.GetAssembledInstanceName(0, 1), "c.1");
    child.SetProductIdentifier("B2");
    EXPECT_EQ(link.GetAssembledInstanceName(0, 0), "A1.1");
    EXPECT_EQ(link.GetAssembledInstanceName(1, 0), "B2.1");
}
