/*
 * Walks a small assembly with ZynNXPDMTools::LogInstancesRH and checks its two outputs: lines
 * appended to an instance file and calls to a registered list callback. The fixture writes each
 * part file, adds a structure node for it, opens the top part and marks the components that count
 * as used. RecordList turns each callback into one text in gLists, which the tests compare.
 * Options set before a walk decide which outputs it makes, so they must be in place before the
 * call.
 */
#include "AsmNodeKinds.h"
#include "NXPartsTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZynFileTools.h"
#include "ZynPDMTools.h"
#include "ZynStringTools.h"

#include <fstream>
#include <vector>

namespace
{
// Shared with RecordList, which is a plain function without access to the fixture. It outlives a
// test, so SetUp empties it.
std::vector<std::string> gLists;

// The node is the father and the other arguments describe the child. For the first sub in top the
// text is "TOP P- SUB_1 SUB": father TOP, a product, no black box root, instance SUB_1, part
// number SUB.
void RecordList(AsmNode* node, bool isProduct, bool isBlackBoxRoot, const std::string& instanceName,
                const std::string& partNumber)
{
    gLists.push_back(node->GetProductIdentifier() + " " + (isProduct ? "P" : "-") +
                     (isBlackBoxRoot ? "B" : "-") + " " + instanceName + " " + partNumber);
}

// The instance walk over a stand-in assembly: top uses sub twice, sub uses leaf once.
class NXInstanceLoggingTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        gLists.clear();
        ZynPDMTools::RegisterInstanceLists(&RecordList);
        // The walk switches this option; the fixture brings it back.
        SetOption("RoxLumenLogSubProcInfoFile", ZynOptionList::Text("RoxLumenLogSubProcInfoFile"));
        // The nodes carry the same identifiers as the parts, so a list entry can be traced back to
        // its file. Only top.prt has no PARTNUMBER attribute; its identifier comes from the node
        // alone.
        Node<AsmLeafNXPart>("leaf.prt", "part", "LEAF", Attribute("PARTNUMBER", "LEAF"));
        Node<AsmNodeNXProd>("sub.prt", "product", "SUB",
                            Attribute("PARTNUMBER", "SUB") + Instance(1, "leaf.prt", "LEAF_1"));
        // The third component is left unmarked below, so the expected outputs must not contain
        // NOT_IN_STRUCTURE.
        Node<AsmNodeNXProd>("top.prt", "product", "TOP",
                            Instance(1, "sub.prt", "SUB_1") + Instance(2, "sub.prt", "SUB_2") +
                                Instance(3, "leaf.prt", "NOT_IN_STRUCTURE"));
        mTop = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 0, 0, 1, nullptr, 0);
        ASSERT_NE(mTop, nullptr);
        // Every component a link of the structure uses carries its marker, but the last one of top.
        MarkChildren(mTop, 2);
        // sub.prt has a single component, the leaf, so one marker covers it.
        MarkChildren(ZYNNXPart::Open(Path("sub.prt").c_str(), nullptr, 0, 0, 1, nullptr, 0), 1);
    }
    void TearDown() override
    {
        ZynPDMTools::RegisterInstanceLists(nullptr);
        NXPartsTest::TearDown();
    }
    // Writes the part file and adds a structure node of the given kind for the same path. Without
    // the node the walk still enters the part but logs that the lists are incomplete.
    template <typename Kind>
    void Node(const std::string& name, const std::string& kind, const std::string& partNumber,
              const std::string& body)
    {
        auto* node = new Kind(Write(name, PartText(kind, body)));
        node->SetMetaDataEncoding(1);
        node->SetProductIdentifier(partNumber);
        AsmStruct::GetMainStruct()->AddNode(node);
    }
    // The component name and its VEK_INSTANCENAME attribute get the same text, so the expected
    // instance name is the same whichever of them is read.
    static std::string Instance(int id, const std::string& file, const std::string& name)
    {
        return Component(id, file, name, "", Attribute("VEK_INSTANCENAME", name));
    }
    // Marks the first count children only. The part must have at least that many, since the result
    // of GetChild is used unchecked.
    static void MarkChildren(ZYNNXPart* part, int count)
    {
        ASSERT_NE(part, nullptr);
        for (int i = 0; i < count; ++i)
            part->GetChild(3, i)->SetMarker(40);
    }
    // A file that cannot be opened gives an empty list, which the size check in the test then
    // reports.
    static std::vector<std::string> InstanceLines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    ZYNNXPart* mTop = nullptr;
};

TEST_F(NXInstanceLoggingTest, ChildRunAppendsOneLinePerInstanceAndBuildsLists)
{
    // The line already in the file shows that the walk appends and does not start the file anew.
    const std::string info = Write("subproc.txt", "earlier line\n");
    SetOption("RoxLumenLogInstances", "Yes");
    SetOption("RoxLumenWriteTslFile", Path("out.tsl"));
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenLogSubProcInfoFile", info);
    ZynNXPDMTools::LogInstancesRH(mTop);

    // One earlier line plus three instances: two of sub in top and one of leaf in sub. The second
    // use of sub adds no second leaf line.
    const auto lines = InstanceLines(info);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier line");
    // The parent's children come before its grandchildren; sub is walked once.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"top.prt", "SUB_1"}, {"top.prt", "SUB_2"}, {"sub.prt", "LEAF_1"}};
    // The index is shifted by one to pass over the earlier line.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        std::string father, kind, childType, instanceName, partNumber, tail;
        ASSERT_EQ(ZynPDMTools::ParseInstancesInfoLine(lines[i + 1], father, kind, childType, instanceName,
                                                      partNumber, tail),
                  0)
            << lines[i + 1];
        EXPECT_EQ(father, expected[i].first);
        EXPECT_EQ(kind, "pCP");
        EXPECT_EQ(instanceName, expected[i].second);
        EXPECT_TRUE(ZynStringTools::EndsWith(lines[i + 1], "|%|")) << lines[i + 1];
    }
    // The product flag follows the child: sub gives P, while leaf gives a dash although its father
    // SUB is a product.
    EXPECT_EQ(gLists,
              (std::vector<std::string>{"TOP P- SUB_1 SUB", "TOP P- SUB_2 SUB", "SUB -- LEAF_1 LEAF"}));
    EXPECT_TRUE(Logged("Start    to log instance info of root product"));
    EXPECT_TRUE(Logged("[INFOFILE-INST]"));
}

TEST_F(NXInstanceLoggingTest, ListsWithoutInstanceFileAndNoOutputAtAll)
{
    // With instance logging off, a name for the TSL file is enough to make the walk build its
    // lists.
    SetOption("RoxLumenLogInstances", "No");
    SetOption("RoxLumenWriteTslFile", Path("out.tsl"));
    ZynNXPDMTools::LogInstancesRH(mTop);
    EXPECT_EQ(gLists.size(), 3u);
    // The option names the instance file for the rest of the run, though none was written.
    const std::string file = ZynOptionList::Text("RoxLumenLogSubProcInfoFile");
    EXPECT_TRUE(ZynStringTools::EndsWith(file, "/NXInstances.txt")) << file;
    EXPECT_FALSE(ZynFileTools::Exists(file));

    // Both records are emptied so that entries of the first walk cannot satisfy or spoil the
    // checks on the second, which has neither output requested.
    gLists.clear();
    ClearLog();
    SetOption("RoxLumenWriteTslFile", "");
    ZynNXPDMTools::LogInstancesRH(mTop);
    EXPECT_TRUE(gLists.empty());
    EXPECT_FALSE(Logged("Start    to log instance info"));
    EXPECT_TRUE(Logged("No output is requested, returning"));
}

// A walk whose instance file cannot be opened tries again on each part it enters, and still builds the lists;
// the option keeps naming the file.
TEST_F(NXInstanceLoggingTest, UnopenableInstanceFileIsTriedOnEachPart)
{
    // Nothing creates missing-folder, so each attempt to open the file fails.
    const std::string info = Path("missing-folder/subproc.txt");
    SetOption("RoxLumenLogInstances", "Yes");
    SetOption("RoxLumenWriteTslFile", Path("out.tsl"));
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenLogSubProcInfoFile", info);
    ZynNXPDMTools::LogInstancesRH(mTop);

    const std::string log = Log();
    const std::string attempt = "(Append-)opening Inst output file " + info;
    // Each search starts one character past the previous match, so every logged attempt is counted
    // once.
    size_t count = 0;
    for (size_t at = log.find(attempt); at != std::string::npos; at = log.find(attempt, at + 1))
        ++count;
    // One attempt for top, two for sub and one for leaf make four. The leaf is entered once
    // although sub is entered twice.
    EXPECT_EQ(count, 4u) << "top, sub for each of its two instances, and leaf";
    EXPECT_TRUE(Logged("Cannot open file for logging, NX instances info will be incomplete"));
    EXPECT_EQ(gLists.size(), 3u);
    EXPECT_EQ(ZynOptionList::Text("RoxLumenLogSubProcInfoFile"), info);
    EXPECT_FALSE(Logged("[INFOFILE-INST]"));
}

TEST_F(NXInstanceLoggingTest, PartWithoutNodeIsWalkedButNotListed)
{
    // Clearing removes the nodes but leaves the open NX parts and their markers, so the walk still
    // reaches sub.prt and logs it as well.
    AsmStruct::GetMainStruct()->Clear();
    SetOption("RoxLumenWriteTslFile", Path("out.tsl"));
    ZynNXPDMTools::LogInstancesRH(mTop);
    EXPECT_TRUE(gLists.empty());
    EXPECT_TRUE(Logged("Did not find an asm node for >top.prt<, subass lists will be incomplete"));
    EXPECT_TRUE(Logged("Did not find an asm node for >sub.prt<, subass lists will be incomplete"));
    // A null component is answered with 1, meaning skip, and a log entry; it does not end the run.
    EXPECT_EQ(ZynNXPDMTools::SkipInstance(nullptr, 0), 1);
    EXPECT_TRUE(Logged("Unexpected NULL ptr in ZynNXPDMTools::LogInstances"));
}
} // namespace
