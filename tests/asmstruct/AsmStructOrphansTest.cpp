/*
 * Checks how loose files become leaves of the assembly structure, how their part numbers are
 * derived, and how the structure is cut down to one named sub-tree. The tests steer AsmStructUtils
 * through options and the customer mode, let it change the shared Main() structure, and compare
 * the resulting shape, markers and log lines. Options and mode have to be set before the call
 * under test, since they choose its path.
 */
#include "PrepTestSupport.h"
#include "ZYNNXObjectManager.h"
#include "ZynOptionList.h"

namespace
{
// Builds an XML part without content whose kind attribute is the argument. The text goes in
// unescaped, so it must be plain attribute text such as part or drawing.
std::string PartFile(const std::string& kind)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind +
           "\">\n</ZynNXPart>\n";
}

class OrphansTest : public preptest::PrepTest
{
protected:
    void SetUp() override
    {
        preptest::PrepTest::SetUp();
        // The object manager is reached through one shared instance, so it is emptied before each
        // test.
        ZYNNXObjectManager::GetInstance().Cleanup();
        // Orphans come from the scan of the reverse direction.
        SetOption("RoxLumenReverse", "Yes");
        // Init comes after the option is set, so the reverse direction is already chosen when it
        // runs.
        gRoxLumen.Init();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    // Writes one file for each name and returns the map that CreateOrphansAsm takes: the keys are
    // what folder.Write returns, the values stay empty.
    std::map<std::string, std::string> Files(const std::vector<std::string>& names, const std::string& kind)
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : names)
            files[folder.Write(name, PartFile(kind))] = "";
        return files;
    }
};

// The structure as removing the first unmarked node and starting again leaves it.
void LiteralPrune(AsmStruct& structure)
{
    // A removal shifts the indexes of the list, so the search starts again at node 0 each time. A
    // pass that finds no unmarked node ends the loop. The markers must be set beforehand, or the
    // whole structure would go.
    for (bool removed = true; removed;)
    {
        removed = false;
        for (int i = 0; i < structure.GetNumNodes() && !removed; ++i)
            if (!structure.GetNode(i)->HasMarker("ASM-NODE-IS-IN-PRUNED-SECTION"))
            {
                structure.RemoveNode(structure.GetNode(i), 0);
                removed = true;
            }
    }
}
} // namespace

TEST_F(OrphansTest, OrphanFilesBecomeLeavesBelowCollectorsGeometryFirst)
{
    // Two inputs must not become leaves of their own: sub/G_001.prt repeats the file name
    // G_001.prt, and known.prt below differs from the node Known.prt only in letter case.
    std::map<std::string, std::string> geo = Files({"G_001.prt", "UPPER.PRT", "sub/G_001.prt"}, "part");
    geo[folder.Write("leaf_7.jt", "jt")] = "";
    std::map<std::string, std::string> drawings = Files({"G_002_dwg.prt", "known.prt"}, "drawing");
    File<AsmNodeNXProd>("Known.prt", PartFile("product").c_str());

    SetOption("RoxLumenScanOrphans", "No");
    AsmStructUtils::CreateOrphansAsm(geo, drawings);
    EXPECT_EQ(Main().GetNumNodes(), 1);

    gRoxLumen.SetCustMode(1);
    SetOption("RoxLumenScanOrphans", "DrwGeo");
    ClearLog();
    AsmStructUtils::CreateOrphansAsm(geo, drawings);
    // Geometry comes before drawings. Within the geometry the order is that of the map keys, where
    // upper-case letters sort before lower-case ones: G, U, then l.
    EXPECT_EQ(LogLines("INFO    : "),
              (std::vector<std::string>{
                  "Adding the orphan geo part >G_001.prt< to the internal assembly structure",
                  "Adding the orphan geo part >UPPER.PRT< to the internal assembly structure",
                  "Adding the orphan geo part >leaf_7.jt< to the internal assembly structure",
                  "Adding the orphan drawing >G_002_dwg.prt< to the internal assembly structure"}));
    // Index 0 is Known.prt, 1 to 3 are the geometry orphans and 4 is the drawing. The assertion
    // keeps the indexed checks below inside the list.
    const std::vector<AsmNode*> nodes = Main().GetNodes();
    ASSERT_GE(nodes.size(), 5u);
    EXPECT_EQ(nodes[1]->GetClassId(), AsmNode::ASMNODE_LEAF_NXPART);
    EXPECT_NE(nodes[1]->GetNXPart(), nullptr) << "opened through the stand-in";
    EXPECT_EQ(nodes[2]->GetClassId(), AsmNode::ASMNODE_LEAF_NX_JT) << "the .prt test is case-sensitive";
    EXPECT_EQ(nodes[4]->GetClassId(), AsmNode::ASMNODE_LEAF_NXDRW);
    EXPECT_EQ(nodes[4]->HasMarker("ASM-NODE-IS-DRW-ORPHAN"), 1);
    // A name splits at its trailing counter only when it begins with an upper-case letter.
    EXPECT_EQ(Shape(Main()),
              "Known.prt:\nG_001.prt:\nUPPER.PRT:\nleaf_7.jt:\nG_002_dwg.prt:\nG.prt: G_001.prt\n"
              "UPPER.prt: UPPER.PRT\nleaf_7.prt: leaf_7.jt\nG_002_dwg.prt: G_002_dwg.prt\n");
    EXPECT_EQ(nodes[1]->GetProductIdentifier(), "G");
    // The collectors follow the four leaves, so the first one, for part number G, has index 5. Its
    // marker carries the long prefix because the structure already held a node.
    AsmNode* collector = Main().GetNodes()[5];
    EXPECT_EQ(collector->HasMarker("NON-ASSIGNABLE FILE(s) FOR G"), 1);
    EXPECT_EQ(collector->HasMarker("ASM-NODE-IS-COLLECTOR"), 1);
}

TEST_F(OrphansTest, OrphansStayRootsOutsideCustomerModeOneUnlessAsked)
{
    std::map<std::string, std::string> none;
    std::map<std::string, std::string> geo = Files({"A_1.prt"}, "part");
    gRoxLumen.SetCustMode(3);
    SetOption("RoxLumenScanOrphans", "Geo");
    AsmStructUtils::CreateOrphansAsm(geo, none);
    EXPECT_EQ(Shape(Main()), "A_1.prt:\n");

    // Clearing lets the same file count as an orphan again, and gives the empty structure on which
    // the marker without prefix depends.
    Main().Clear();
    SetTestSwitches("AddOrphanCollectorNodes");
    AsmStructUtils::CreateOrphansAsm(geo, none);
    EXPECT_EQ(Main().GetNumNodes(), 2);
    EXPECT_EQ(Main().GetNodes()[1]->HasMarker("A"), 1)
        << "an empty structure gives collectors without prefix";
}

TEST_F(OrphansTest, OrphanPartNumbersDropSuffixesAndTrailingCounters)
{
    struct Case
    {
        const char* id;
        const char* extName;
        const char* expected;
    };
    // The file suffix goes first, then an underscore with digits at the end: R_7.prt becomes R_7
    // and then R. Q_1a keeps its ending because it is not all digits. An empty identifier falls
    // back to the external name, and S_VEK_MIRRORED_3 loses its counter and has _VEK_MIRRORED
    // shortened to _M.
    const Case cases[] = {
        {"A.tiff", "x.prt", "A"},  {"", "B.CATDrawing", "B"},        {"P_12", "x.prt", "P"},
        {"p_12", "x.prt", "p_12"}, {"9_12", "x.prt", "9_12"},        {"Q_1a", "x.prt", "Q_1a"},
        {"R_7.prt", "x.prt", "R"}, {"S_VEK_MIRRORED_3", "x", "S_M"},
    };
    for (const Case& test : cases)
    {
        AsmNode node(test.extName, test.extName);
        node.SetExternalName(test.extName, 0);
        node.SetProductIdentifier(test.id);
        EXPECT_EQ(AsmStructUtils::GetOrphanPartNumber(&node), test.expected) << test.id;
    }
    AsmNode node("x.prt", "x.prt");
    node.SetProductIdentifier("P_12");
    // When the marker already has a text, the cut counter is added to it, so the origin of the
    // number stays readable.
    node.SetMarker("ASM-NODE-PARTNUM-CHOICE", "from name");
    AsmStructUtils::GetOrphanPartNumber(&node);
    std::string choice;
    node.GetMarker("ASM-NODE-PARTNUM-CHOICE", choice);
    EXPECT_EQ(choice, "from name (minus geo counter >12<)");
}

TEST_F(OrphansTest, PruningKeepsTheNamedSubTreeWithoutOutsideFathers)
{
    AsmNode* top = Add(new AsmNodeNXProd("/w/top.prt"));
    AsmNode* sub = Add(new AsmNodeNXProd("/w/sub.prt"));
    AsmNode* other = Add(new AsmNodeNXProd("/w/other.prt"));
    // This part hangs below both sub and other, so pruning at sub must keep the node but drop its
    // link from other.
    AsmNode* shared = Add(new AsmLeafNXPart("/w/shared.prt"));
    Add(new AsmLeafNXPart("/w/alone.prt"));
    Link(top, sub);
    Link(top, other);
    Link(sub, shared);
    Link(other, shared);

    // A name that matches no node leaves all five nodes in place and only logs a warning.
    SetOption("RoxLumenPruneSubTree", "nothing.prt");
    AsmStructUtils::PruneSubTree();
    EXPECT_EQ(Main().GetNumNodes(), 5);
    EXPECT_EQ(LogLines("WARNING : "),
              (std::vector<std::string>{"Cannot prune Asm at non-existing >nothing.prt< (check "
                                        "-PruneSubTree)"}));

    // The name is found regardless of letter case. The nodes top, other and alone go, and sub
    // becomes a root because its father is gone.
    SetOption("RoxLumenPruneSubTree", "SUB.prt");
    AsmStructUtils::PruneSubTree();
    EXPECT_EQ(Shape(Main()), "sub.prt: shared.prt\nshared.prt:\n");
    EXPECT_EQ(shared->GetNumFatherLinks(), 1);
    EXPECT_EQ(sub->IsRoot(), 1);
    EXPECT_EQ(shared->HasMarker("ASM-NODE-IS-IN-PRUNED-SECTION"), 1);
}

TEST_F(OrphansTest, PruningInOneWalkMatchesRestartingOnRandomStructures)
{
    for (unsigned seed = 1; seed <= 15; ++seed)
    {
        std::string shapes[2];
        for (int literal = 0; literal < 2; ++literal)
        {
            Main().Clear();
            // Both passes draw the same numbers in the same order from one seed, so they prune
            // equal structures at the same node and only the method differs.
            std::mt19937 random(seed);
            std::vector<AsmNode*> nodes;
            for (int i = 0; i < 40; ++i)
            {
                nodes.push_back(Add(new AsmNodeNXProd("/w/n" + std::to_string(i) + ".prt")));
                // Fathers are drawn from nodes with a lower index, so no cycle can arise. The test
                // i > 0 also prevents a modulo by zero for the first node.
                for (int k = 0; i > 0 && k < 2; ++k)
                    if (random() % 2)
                        Link(nodes[random() % i], nodes[i]);
            }
            SetOption("RoxLumenPruneSubTree", "n" + std::to_string(random() % 10) + ".prt");
            if (literal)
            {
                // Marking has to come first, because LiteralPrune removes whatever has no marker.
                MarkPrunedSection(Main().GetNodeByExtName(ZynOptionList::Text("RoxLumenPruneSubTree"), 0, 0));
                LiteralPrune(Main());
            }
            else
                AsmStructUtils::PruneSubTree();
            shapes[literal] = Shape(Main());
        }
        EXPECT_EQ(shapes[0], shapes[1]) << seed;
    }
}
