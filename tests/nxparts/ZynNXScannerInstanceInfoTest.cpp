/*
 * These tests cover the text lines that carry component instances from one process to another, and
 * the steps around them. MakeInstancesInfoLine writes a line, ParseInstancesInfoLine takes it
 * apart, FindNodeByFileName looks up the father node, and GetInstancesFromFile joins these steps
 * and passes each instance to a registered callback. The last two work on the shared main
 * structure, which the tests clear before they fill it.
 */
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynPDMTools.h"
#include "ZynRoxLumen.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
// A placement is twelve numbers: three rows of three for the rotation, then the position.
const double kZeros[12] = {};

class ZynNXScannerInstanceInfoTest : public LogCaptureTest
{
protected:
    // Component nodes exist on the reverse road.
    void SetUp() override
    {
        // The option has to be set between the base setup and Init, so that the program state is
        // initialised with it.
        LogCaptureTest::SetUp();
        SetOption("RoxLumenReverse", "Yes");
        gRoxLumen.Init();
    }
};

TEST_F(ZynNXScannerInstanceInfoTest, ConvertRevision)
{
    // The first comma becomes a dot, and a single digit after it is padded to two: 2,3 gives 2.03,
    // while 2,13 gives 2.13. Later commas stay, as in A.B,C, and so does a comma behind a blank,
    // as in 7 a,b. A trailing comma becomes a dot with nothing added.
    const std::pair<std::string, std::string> cases[] = {
        {"2,3", "2.03"}, {"2,13", "2.13"},   {"2,3 (draft)", "2.03 (draft)"},
        {"7", "7"},      {"A,B,C", "A.B,C"}, {"2,", "2."},
        {"", ""},        {"7 a,b", "7 a,b"},
    };
    for (const auto& [revision, expected] : cases)
        EXPECT_EQ(ZynPDMTools::ConvertRevision(revision), expected) << revision;
}

TEST_F(ZynNXScannerInstanceInfoTest, ZeroPlacementGivesSixteenItems)
{
    const std::string zero = "0.0000000 ";
    // The twelve numbers grow to sixteen: a 0 follows each of the first three triples and a 1 the
    // fourth. The line ends with the separator even when the tail is empty.
    EXPECT_EQ(ZynPDMTools::MakeInstancesInfoLine("f.prt", "pCP", "PRODUCT", "inst", "PN", kZeros, ""),
              "<INSTANCES INFO>|%|f.prt|%|pCP|%|PRODUCT|%|inst|%|PN|%| " + zero + zero + zero + "0 " + zero +
                  zero + zero + "0 " + zero + zero + zero + "0 " + zero + zero + zero + "1 |%|");
}

// Lines written and read back, with and without tail, and as a Windows run writes them.
TEST_F(ZynNXScannerInstanceInfoTest, LinesRoundTrip)
{
    const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 12.5, -3, 0.25};
    for (const std::string tail : {"", "VXR_TO_BB_ROOT"})
        for (const std::string end : {"", "\r"})
        {
            // The carriage return is what stays on a line with Windows ends when it is split at
            // the line feed; it must not end up in the tail.
            const std::string line = ZynPDMTools::MakeInstancesInfoLine("father.prt", "pCP", "PART",
                                                                        "wheel 1", "4711", placement, tail) +
                                     end;
            // readTail starts with a text no line contains, so an empty tail passes only if the
            // parser really writes it. The placement is not among the outputs and so is not
            // compared.
            std::string father, kind, type, instance, number, readTail = "unset";
            ASSERT_EQ(
                ZynPDMTools::ParseInstancesInfoLine(line, father, kind, type, instance, number, readTail), 0);
            EXPECT_EQ(father, "father.prt");
            EXPECT_EQ(kind, "pCP");
            EXPECT_EQ(type, "PART");
            EXPECT_EQ(instance, "wheel 1");
            EXPECT_EQ(number, "4711");
            EXPECT_EQ(readTail, tail);
        }
}

// The first line has enough fields but the wrong opening word, the second the right word but only
// six fields. Both return 1, log the line and leave father as it was.
TEST_F(ZynNXScannerInstanceInfoTest, FaultyLinesLeaveTheOutputs)
{
    const struct
    {
        std::string line;
        std::string warning;
    } cases[] = {
        {"<OTHER INFO>|%|a|%|b|%|c|%|d|%|e|%|f|%|", "Invalid token line >"},
        {"<INSTANCES INFO>|%|a|%|b|%|c|%|d|%|e", "Invalid too short token line >"},
    };
    for (const auto& c : cases)
    {
        std::string father = "keep";
        std::string kind, type, instance, number, tail;
        EXPECT_EQ(ZynPDMTools::ParseInstancesInfoLine(c.line, father, kind, type, instance, number, tail), 1);
        EXPECT_EQ(father, "keep");
        EXPECT_TRUE(Logged(c.warning + c.line + "<")) << c.line;
    }
    std::string father, kind, type, instance, number, tail = "x";
    // Seven fields are enough: the tail and the closing separator may be missing, and the
    // placement text is not checked for its sixteen numbers. The old tail must then be emptied,
    // not kept.
    EXPECT_EQ(ZynPDMTools::ParseInstancesInfoLine("<INSTANCES INFO>|%|f|%|pCP|%|T|%|i|%|n|%| 1 ", father,
                                                  kind, type, instance, number, tail),
              0);
    EXPECT_EQ(tail, "");
}

TEST_F(ZynNXScannerInstanceInfoTest, FatherIsFoundByItsNewNameAmongNonComponents)
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    main.Clear();
    // This node has the wanted name and comes first, so the lookup finds the right father only if
    // it passes over components.
    auto* component = new AsmNodeNXProd("/w/comp.prt");
    component->SetExternalNameNew("same.prt", 0);
    component->SetIsComp(1);
    main.AddNode(component);
    auto* nulled = new AsmNodeNXProd("/w/null.prt");
    // The name /NULL stands for no name; asking for it must find nothing, although a node carries
    // it.
    nulled->SetExternalNameNew("/NULL", 0);
    main.AddNode(nulled);
    auto* father = new AsmNodeNXProd("/w/father.prt");
    father->SetExternalNameNew("same.prt", 0);
    main.AddNode(father);
    for (const auto& [name, expected] : std::vector<std::pair<std::string, AsmNode*>>{
             {"same.prt", father}, {"/NULL", nullptr}, {"other.prt", nullptr}})
    {
        std::string fileName = name;
        // A pointer that is not null and is never followed; expecting nullptr shows that the
        // function resets the output when it finds no node.
        AsmNode* node = reinterpret_cast<AsmNode*>(1);
        ZynPDMTools::FindNodeByFileName(1, fileName, node);
        EXPECT_EQ(node, expected) << name;
    }
}

// Lines are read once each, in sorted order; a father without a node gets the severe warning.
TEST_F(ZynNXScannerInstanceInfoTest, InstancesFromFile)
{
    // Static because the callback captures nothing and can therefore reach only a variable of
    // static life. The callback also stays registered after the test ends.
    static std::vector<std::string> calls;
    ZynPDMTools::RegisterInstanceLists(
        [](AsmNode* node, bool isProduct, bool isBlackBoxRoot, const std::string& instance,
           const std::string& number)
        {
            // The two digits are the flags for product and black box root, so f.prt|11|b|2 is a
            // product with the VXR_TO_BB_ROOT tail and f.prt|00|a|1 has neither.
            calls.push_back(node->GetExternalNameNew() + "|" + std::to_string(isProduct) +
                            std::to_string(isBlackBoxRoot) + "|" + instance + "|" + number);
        });
    AsmStruct& main = *AsmStruct::GetMainStruct();
    main.Clear();
    auto* father = new AsmNodeNXProd("/w/f.prt");
    father->SetExternalNameNew("f.prt", 0);
    main.AddNode(father);
    TempFolder dir{"nxinst_"};
    const std::string b =
        ZynPDMTools::MakeInstancesInfoLine("f.prt", "pCP", "PRODUCT", "b", "2", kZeros, "VXR_TO_BB_ROOT");
    const std::string a = ZynPDMTools::MakeInstancesInfoLine("f.prt", "pCP", "PART", "a", "1", kZeros, "");
    const std::string other =
        ZynPDMTools::MakeInstancesInfoLine("f.prt", "pXX", "PART", "x", "9", kZeros, "");
    const std::string lost =
        ZynPDMTools::MakeInstancesInfoLine("lost.prt", "pCP", "PART", "l", "3", kZeros, "");
    // Line b comes twice and before a, with Windows ends, to show sorting and the removal of
    // repeats. After sorting, a leads because PART comes before PRODUCT. The noise line and the
    // pXX line must cause no call, and lost.prt has no node, so it gives the warning instead of a
    // call.
    const std::string file =
        dir.Write("info.txt", b + "\r\n" + a + "\n" + b + "\r\nnoise\n" + other + "\n" + lost + "\n");
    SetOption("RoxLumenLogSubProcInfoFile", file);
    ZynPDMTools::GetInstancesFromFile();
    EXPECT_EQ(calls, (std::vector<std::string>{"f.prt|00|a|1", "f.prt|11|b|2"}));
    EXPECT_TRUE(Logged("Cannot get node matching >lost.prt<, instance list info may be incomplete"));
}
} // namespace
