/*
 * Assigns scanned DS/DZ items to assembly nodes and checks which node ends up carrying each item.
 * The fixture builds a small structure and puts items straight into the manager's data set. A test
 * then hands the scanned node to AssignDataToAsm and searches the nodes for the item. Items that
 * no product may take go to collector nodes, which hang below one overall collector unless a test
 * switch prevents it. The last test takes the whole way round: file to items, items to text, and
 * text back to items.
 */
#include "AsmLink.h"
#include "DsdzManagerFixture.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
// An owner and a closing bracket complete the identifier. The scanned part number follows only
// when it differs from the owner: owner NONE scanned on P1 ends in "NONE] / ASM-PARTNUMBER[P1]",
// while owner Q1 scanned on Q1 ends in "Q1]".
const std::string kCollectorPrefix = "ALL NON-ASSIGNABLE DS/DZ FEATURES FOR DS/DZ-PARTNUMBER[";
const std::string kOverall = "ALL NON-ASSIGNABLE DS/DZ FEATURES";

class DsdzAssignTest : public DsdzManagerTest
{
protected:
    // A reverse run (NX parts are scanned), with the scanned product P1, another product R1, a piece part Q1.
    void SetUp() override
    {
        // The base class goes first, because it empties the structure to which the three nodes are
        // added below and puts the assignment option back to Strict.
        DsdzManagerTest::SetUp();
        SetOption("RoxLumenReverse", "Yes");
        gRoxLumen.ResetForTests();
        gRoxLumen.Init();
        // The base class has set this folder already, but ResetForTests and Init have run since
        // then, so it is set once more.
        gRoxLumen.SetWorkingDir(folder.Path());
        p1 = Product("P1");
        r1 = Product("R1");
        q1 = Part("Q1");
    }
    void TearDown() override
    {
        // The option list outlives the test and the base class does not restore this option, so a
        // later test would inherit the reverse run without this line.
        SetOption("RoxLumenReverse", "No");
        gRoxLumen.ResetForTests();
        DsdzManagerTest::TearDown();
    }
    // Finds collectors too, since they are nodes of the main structure, and returns null when no
    // identifier matches exactly.
    static AsmNode* NodeById(const std::string& productId)
    {
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            if (node->GetProductIdentifier() == productId)
                return node;
        return nullptr;
    }
    // Plain pointers into the main structure: TearDown clears the structure, and the next SetUp
    // fills them again.
    AsmNode* p1 = nullptr;
    AsmNode* r1 = nullptr;
    AsmNode* q1 = nullptr;
};
} // namespace

// Strict accepts an owner only if it is the scanned product itself, PerXMLPartnumber looks for the
// owner among the other nodes as well, and PerContainer gives the item to the scanned node
// whatever the owner is. In each of the three a node that is no product is refused and a collector
// carries the item. Owner R1 scanned on P1 thus lands on a collector under Strict but on R1 under
// PerXMLPartnumber.
TEST_F(DsdzAssignTest, EachAssignmentMethodChoosesItsCarrier)
{
    const struct
    {
        std::string method;
        std::string scanned;
        std::string owner;
        std::string carrier; // product identifier
        std::string message; // "" when none
    } cases[] = {
        {"Strict", "P1", "NONE", kCollectorPrefix + "NONE] / ASM-PARTNUMBER[P1]",
         "Cannot find node with partnumber >NONE<, DSDZ data cannot be assigned"},
        {"Strict", "P1", "R1", kCollectorPrefix + "R1] / ASM-PARTNUMBER[P1]",
         "Do not assign DSDZ data with 'owning part number (XML)' >R1< to the node with this part number."},
        {"Strict", "Q1", "Q1", kCollectorPrefix + "Q1]",
         "Cannot assign DSDZ data with 'owning part number (XML)' >Q1< to *non-product* node with this part "
         "number (file = Q1.prt)"},
        {"Strict", "P1", "P1", "P1", ""},
        {"Strict", "P1", "P 1", "P1", "Looking up a node 'modulo blanks', id = >P 1<"},
        {"PerXMLPartnumber", "P1", "NONE", kCollectorPrefix + "NONE] / ASM-PARTNUMBER[P1]",
         "Cannot find node with partnumber >NONE<, DSDZ data cannot be assigned"},
        {"PerXMLPartnumber", "P1", "Q1", kCollectorPrefix + "Q1] / ASM-PARTNUMBER[P1]", "*non-product*"},
        {"PerXMLPartnumber", "P1", "R1", "R1", ""},
        {"PerContainer", "Q1", "P1", kCollectorPrefix + "P1] / ASM-PARTNUMBER[Q1]",
         "to *non-product* node with this part number (file = Q1.prt)"},
        {"PerContainer", "P1", "NONE", "P1", ""},
    };
    for (const auto& c : cases)
    {
        const std::string label = c.method + " " + c.scanned + " " + c.owner;
        // Each row needs a fresh structure, as a collector left by an earlier row with the same
        // owner would be found again under its old name. The method is set after SetUp, which
        // would otherwise put it back to Strict.
        TearDown();
        SetUp();
        SetOption("RoxLumenDSDZAssignments", c.method);
        ZynDSDZData* data = ScannedItem(c.owner, "5");
        // Cleared after the item is made, so that the message checks see the assignment's lines
        // alone.
        ClearLog();

        Hook::AssignDataToAsm(NodeById(c.scanned));

        AsmNode* carrier = CarrierOf(data);
        ASSERT_NE(carrier, nullptr) << label;
        EXPECT_EQ(carrier->GetProductIdentifier(), c.carrier) << label;
        if (!c.message.empty())
        {
            EXPECT_TRUE(Logged(c.message)) << label << "\n" << Log();
        }
        // A row with a message expects one of the three warnings, except the row for "P 1": its
        // message only reports the look-up without blanks, and the item still reaches P1.
        const bool warned = Logged("Cannot find node") || Logged("Do not assign") || Logged("Cannot assign");
        EXPECT_EQ(warned, c.message.find("modulo") == std::string::npos && !c.message.empty()) << label;
        EXPECT_TRUE(Logged("Finished ZynDSDZManager::AssignDataToAsm")) << label;
    }
}

// Two items with the unknown owner NONE meet on one collector, and a later run from another
// product must reuse it.
TEST_F(DsdzAssignTest, UnassignableItemsOfOnePartNumberShareOneCollector)
{
    ZynDSDZData* first = ScannedItem("NONE", "1");
    ZynDSDZData* second = ScannedItem("NONE", "2");
    Hook::AssignDataToAsm(p1);

    AsmNode* collector = CarrierOf(first);
    ASSERT_NE(collector, nullptr);
    EXPECT_EQ(CarrierOf(second), collector);
    // This marker names the owner alone, whereas the identifier also carries the product scanned
    // first. That is why the run from R1 below can end at a collector whose name says P1.
    EXPECT_EQ(collector->HasMarker("ASM-NODE-IS-COLLECTOR-FOR-DSDZFOR [NONE]"), 1);
    EXPECT_EQ(collector->HasMarker("ASM-NODE-IS-COLLECTOR"), 1);
    // Asserted rather than expected, because the next line takes father link 0.
    ASSERT_EQ(collector->GetNumFatherLinks(), 1);
    AsmNode* overall = collector->GetFatherLink(0)->GetFather();
    EXPECT_EQ(overall->GetProductIdentifier(), kOverall);
    EXPECT_EQ(overall->HasMarker("ASM-NODE-IS-COLLECTOR-FOR-DSDZ"), 1);
    EXPECT_EQ(overall->GetNumFatherLinks(), 0);

    // A later text from another product finds the same collector, keeps its name and adds no link.
    ZynDSDZData* third = ScannedItem("NONE", "3");
    Hook::AssignDataToAsm(r1);
    EXPECT_EQ(CarrierOf(third), collector);
    EXPECT_EQ(collector->GetProductIdentifier(), kCollectorPrefix + "NONE] / ASM-PARTNUMBER[P1]");
    EXPECT_EQ(collector->GetNumFatherLinks(), 1);
    // Still one child: reusing the collector must not link it to the overall collector a second
    // time.
    EXPECT_EQ(overall->GetNumChildLinks(), 1);
}

// The first switch still makes the collector but neither links it nor creates the overall node.
// The second makes no collector at all, so an item without a fitting product stays unattached.
TEST_F(DsdzAssignTest, TestSwitchesLeaveCollectorsUnlinkedOrDropTheItems)
{
    SetTestSwitches("OmitOverallCollectionOfOrphanDSDZ");
    ZynDSDZData* data = ScannedItem("NONE", "1");
    Hook::AssignDataToAsm(p1);
    AsmNode* collector = CarrierOf(data);
    ASSERT_NE(collector, nullptr);
    EXPECT_EQ(collector->GetNumFatherLinks(), 0);
    EXPECT_EQ(NodeById(kOverall), nullptr);

    // Starts again by hand, because the collector from the first half would upset the node count
    // taken below.
    TearDown();
    SetUp();
    SetTestSwitches("OmitCollectionOfOrphanDSDZ");
    // Taken before the assignment, so that an equal count afterwards proves that no collector was
    // added.
    const size_t nodes = AsmStruct::GetMainStruct()->GetNodes().size();
    ZynDSDZData* dropped = ScannedItem("NONE", "1");
    ZynDSDZData* kept = ScannedItem("P1", "2");
    Hook::AssignDataToAsm(p1);
    EXPECT_EQ(CarrierOf(dropped), nullptr);
    EXPECT_EQ(CarrierOf(kept), p1);
    EXPECT_EQ(AsmStruct::GetMainStruct()->GetNodes().size(), nodes);
}

// The owner matches the scanned product's identifier, so Strict would attach the item if the node
// did not bear the collector marker. The start line without the finish line shows that the call
// returns early, while a null node ends the run with code 291.
TEST_F(DsdzAssignTest, CollectorsAndMissingNodesAssignNothing)
{
    AsmNode* collector = Product("ORPHANS");
    collector->SetMarker("ASM-NODE-IS-COLLECTOR", "test");
    ZynDSDZData* data = ScannedItem("ORPHANS", "1");
    ClearLog();
    Hook::AssignDataToAsm(collector);
    EXPECT_EQ(CarrierOf(data), nullptr);
    EXPECT_TRUE(Logged("Start    ZynDSDZManager::AssignDataToAsm"));
    EXPECT_FALSE(Logged("Finished ZynDSDZManager::AssignDataToAsm"));

    EXPECT_THAT(AbortText([] { Hook::AssignDataToAsm(nullptr); }), HasSubstr("pScannedNode = NULL"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 291);
}

TEST_F(DsdzAssignTest, WrittenTextScansBackIntoTheSameItems)
{
    // Items read from a TSL file, attached to TOP; their text scanned back onto the same product.
    ZynTSLFile& file = Read({Version("ID2", "TOP"), DSFeature("ID20", "11"), DSFeature("ID21", "12"),
                             DZFeature("ID22", "13"), DZFeature("ID23", "14"),
                             Assignment("J2dsfprt", "ID30", "ID20", "ID2", "1"),
                             Assignment("J2dsfprt", "ID31", "ID21", "ID2", "2"),
                             Assignment("J2dzfprt", "ID32", "ID22", "ID2", "3"),
                             Assignment("J2dzfprt", "ID33", "ID23", "ID2", "3")});
    // Made after the file is read, as the node is tied to the file's version entity ID2.
    AsmNode* top = Product("TOP", "ID2");
    ZynDSDZManager& manager = ZynDSDZManager::GetInstance();
    manager.ReadDSDZFromTSLFile(file);
    // Scanning creates new entities, so the items are compared by type, ordinal number and owner
    // instead of by pointer. The four ordinal numbers lie 1101 and 1202 above the DS base, and
    // 1303 and 1403 above the DZ base. A multiset would also notice a doubled item.
    std::multiset<std::tuple<int, uint32_t, std::string>> before;
    for (const auto& [data, unused] : Attached(top))
        before.insert({data->GetType(), data->GetOrdinalNumber(), data->GetOwningPartNumber()});
    ASSERT_EQ(before.size(), 4u);
    const std::string text = Hook::GetAsmNodeXMLVal(top);
    ASSERT_FALSE(text.empty());
    // Drops the attachments and the node's text, so that what is found later can come only from
    // the scan.
    Hook::ResetAttachedData(top, 1);

    SetOption("RoxLumenDSDZAssignments", "Strict");
    manager.ProcessTslWrite(top, text);

    EXPECT_EQ(Attr(top), text);
    std::multiset<std::tuple<int, uint32_t, std::string>> after;
    for (const auto& [data, unused] : Attached(top))
        after.insert({data->GetType(), data->GetOrdinalNumber(), data->GetOwningPartNumber()});
    EXPECT_EQ(after, before) << text;
    // Four and not eight: the scanned items must not pile up on those read from the file.
    EXPECT_EQ(manager.NumDSDZData(), 4);
    EXPECT_FALSE(Logged("WARNING!")) << Log();
}
