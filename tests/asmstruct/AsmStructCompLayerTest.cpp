/*
 * Covers two passes that change the shape of a structure: one removes components without children,
 * the other puts a layer node between a father and a foreign child. Removal is checked on a short
 * chain and on random structures against a plain reference pass. For layers the tests look at node
 * counts, at the positions of new nodes in the structure and at the links, since existing links
 * must move to the layer with their placements. Options, switches and customer mode steer the
 * passes and have to be set before the call.
 */
#include "AsmStructUtils.h"
#include "LiteralPasses.h"
#include "ComponentTestSupport.h"
#include "TestOptionList.h"
#include <random>

using comptest::Link;

namespace
{
class AsmStructCompLayerTest : public comptest::PrepTest
{
protected:
    // The base set-up runs first, so the option is set on the state it prepares.
    void SetUp() override
    {
        PrepTest::SetUp();
        SetOption("RoxLumenHaldorMethodology", "Yes");
    }
    AsmNode* Product(const std::string& path, const std::string& productId)
    {
        AsmNode* node = Add(path, AsmNode::ASMNODE_NXPROD);
        node->SetProductIdentifier(productId);
        return node;
    }
    AsmNode* Part(const std::string& path, const std::string& productId)
    {
        AsmNode* node = Add(path, AsmNode::ASMNODE_LEAF_NXPART);
        node->SetProductIdentifier(productId);
        return node;
    }
    // Depends on nothing but the seed, so two calls with one seed build equal structures that two
    // versions of a pass can change separately.
    static void GenerateComponents(AsmStruct& structure, unsigned seed)
    {
        std::mt19937 random(seed);
        // Between 2 and 15 nodes. At least two are needed for a link.
        const int count = 2 + static_cast<int>(random() % 14);
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            AsmNode* node = Add(structure, "/d/n" + std::to_string(i) + ".CATProduct");
            node->SetProductIdentifier("P" + std::to_string(i));
            // About two of three nodes become components; the others have to survive even without
            // children.
            node->SetIsComp(random() % 3 ? 1 : 0);
            nodes.push_back(node);
        }
        // Each node gets up to two links, only to later nodes, so no cycle can arise, but a child
        // may have several fathers or the same one twice. The last node is left out because the
        // modulus would be zero for it: with count 5, i ends at 3 and draws modulo 1.
        for (int i = 0; i + 1 < count; ++i)
            for (int k = static_cast<int>(random() % 3); k > 0; --k)
                Link(nodes[i], nodes[i + 1 + random() % (count - i - 1)]);
    }
};
} // namespace

TEST_F(AsmStructCompLayerTest, ChildlessComponentsGoOneByOneUpTheChain)
{
    AsmNode* root = Add("/d/r.CATProduct");
    AsmNode* a = Add("/d/a.CATProduct");
    AsmNode* b = Add("/d/b.CATProduct");
    a->SetProductIdentifier("A");
    b->SetProductIdentifier("B");
    a->SetIsComp(1);
    b->SetIsComp(1);
    Link(root, a);
    Link(a, b);
    // With the option off the same call must keep all three nodes.
    SetOption("RoxLumenOmitLeafComponents", "No");
    Main().OmitLeafComponents();
    EXPECT_EQ(Main().GetNumNodes(), 3);
    SetOption("RoxLumenOmitLeafComponents", "Yes");
    Main().OmitLeafComponents();
    // Removing B leaves A without children, so A goes next, which the order of the log lines
    // shows. The root is childless in the end too but stays, as it is no component.
    EXPECT_EQ(Main().GetNodes(), std::vector<AsmNode*>{root});
    EXPECT_EQ(root->GetNumChildLinks(), 0);
    EXPECT_EQ(LogLines("Removing component node >"),
              (std::vector<std::string>{"B< without children", "A< without children"}));
}

TEST_F(AsmStructCompLayerTest, LeafRemovalTreatsRandomStructuresAsTheScanRestartedAfterEveryRemoval)
{
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE(seed);
        AsmStruct fast;
        AsmStruct restarted;
        GenerateComponents(fast, seed);
        GenerateComponents(restarted, seed);
        ClearLog();
        fast.OmitLeafComponents();
        // Copied before the log is cleared for the reference pass. Comparing the logs checks the
        // order of removals as well, which the final structures alone would not show.
        const std::string fastLog = file.str();
        ClearLog();
        literal::OmitLeafComponents(restarted);
        ASSERT_EQ(comptest::Describe(fast), comptest::Describe(restarted));
        ASSERT_EQ(fastLog, file.str());
    }
}

TEST_F(AsmStructCompLayerTest, LayersComeOnlyForTheirCustomerModesAndForeignPartNumbers)
{
    // The father is always 4711. Child 9000 is foreign to it and gets a layer in modes 1 and 4 but
    // not in 2, while 4711-001 starts with the father's number and gets one only when a switch
    // asks for it.
    const struct
    {
        int custMode;
        std::string childId;
        std::string switches;
        bool layered;
    } cases[] = {
        {1, "9000", "", true},
        {4, "9000", "", true},
        {2, "9000", "", false},
        {1, "4711-001", "", false},
        {1, "4711-001", "Haldorize4711-001", true},
        {1, "4711-001", "AsmStructAddCompLayerEnforce", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.custMode) + " " + c.childId + " " + c.switches);
        Main().Clear();
        gRoxLumen.SetCustMode(c.custMode);
        SetTestSwitches(c.switches);
        AsmNode* father = Product("/d/f.prt", "4711");
        AsmNode* child = Part("/d/c.prt", c.childId);
        Link(father, child);
        Main().AddCompLayer();
        // A layer is one more node, so three instead of two, and it takes the father's place above
        // the child.
        EXPECT_EQ(Main().GetNumNodes(), c.layered ? 3 : 2);
        EXPECT_EQ(child->GetFatherLink(0)->GetFather() != father, c.layered);
    }
}

TEST_F(AsmStructCompLayerTest, APartUnderTwoFathersGetsOneLayerThatKeepsTheirPlacements)
{
    AsmNode* top = Product("/d/top.prt", "T");
    AsmNode* first = Product("/d/f1.prt", "F1");
    AsmNode* second = Product("/d/f2.prt", "F2");
    Link(top, first);
    Link(top, second);
    AsmNode* part = Part("/d/p.prt", "X-1");
    part->SetMetaDataEncoding(2);
    part->SetProductLabel("Bolt");
    // Different instance names and offsets, 10 and 20, would show if the layer mixed up the two
    // placements or kept only one.
    AsmLink* fromFirst = Link(first, part, 1, "a", 10);
    AsmLink* fromSecond = Link(second, part, 1, "b", 20);
    Main().AddCompLayer();
    ASSERT_EQ(Main().GetNumNodes(), 5);
    // The four nodes made above hold the indices 0 to 3, so the layer is appended at 4.
    AsmNode* layer = Main().GetNode(4);
    EXPECT_EQ(layer->GetId(), "Component_for_p.prt");
    EXPECT_EQ(layer->GetIsComp(), 1);
    EXPECT_EQ(layer->GetClassId(), AsmNode::ASMNODE_NXPROD);
    EXPECT_EQ(layer->GetExternalName(), "f1.prt"); // stored in the first father's file
    EXPECT_EQ(layer->GetProductIdentifier(), "X-1");
    EXPECT_EQ(layer->GetProductLabel(), "Bolt");
    // The old links are moved, not replaced: the same two objects now end at the layer and keep
    // their transformations, such as the offset 20 checked below.
    EXPECT_EQ(layer->FatherLinks(), (std::vector<AsmLink*>{fromFirst, fromSecond}));
    EXPECT_EQ(fromFirst->GetChild(), layer);
    EXPECT_EQ(first->GetChildLink(0), fromFirst);
    double rotation[3][3];
    double translation[3];
    double scale = 0;
    fromSecond->GetTransformation(rotation, translation, scale);
    EXPECT_EQ(translation[0], 20);
    ASSERT_EQ(part->GetNumFatherLinks(), 1);
    AsmLink* own = part->GetFatherLink(0);
    EXPECT_EQ(own->GetFather(), layer);
    EXPECT_EQ(own->GetInstanceName(), "p.prt");
    // The new link must be the identity. The placement already sits on the links above the layer
    // and would otherwise count twice.
    EXPECT_EQ(own->IsIdentity(), 1);
    EXPECT_EQ(layer->ChildLinks(), std::vector<AsmLink*>{own});
    EXPECT_EQ(Main().GetNumRootNodes(), 1);
}

// Layers are keyed by the child node: two parts of one name each keep a father.
TEST_F(AsmStructCompLayerTest, TwoPartsOfOneNameGetALayerEachAndTheRootsStay)
{
    AsmNode* top = Product("/d/top.prt", "T");
    AsmNode* first = Product("/d/f1.prt", "F1");
    AsmNode* second = Product("/d/f2.prt", "F2");
    Link(top, first);
    Link(top, second);
    AsmNode* one = Part("/d/p.prt", "X-1");
    AsmNode* other = Part("/e/p.prt", "X-2");
    Link(first, one);
    Link(second, other);
    EXPECT_EQ(AbortText([&] { Main().AddCompLayer(); }), "");
    // Five nodes plus two layers, appended at 5 and 6. With a key made from the name p.prt both
    // parts would fall to one layer and there would be no seventh node.
    ASSERT_EQ(Main().GetNumNodes(), 7);
    EXPECT_EQ(one->GetFatherLink(0)->GetFather(), Main().GetNode(5));
    EXPECT_EQ(other->GetFatherLink(0)->GetFather(), Main().GetNode(6));
    EXPECT_EQ(Main().GetNumRootNodes(), 1);
}

TEST_F(AsmStructCompLayerTest, ProductLayersAreFilesNamedAfterTheChild)
{
    SetTestSwitches("AsmStructAddCompLayerUseProds");
    AsmNode* father = Product("/d/f.prt", "F");
    AsmNode* child = Part("/d/c.prt", "");
    Link(father, child);
    Main().AddCompLayer();
    ASSERT_EQ(Main().GetNumNodes(), 3);
    AsmNode* layer = Main().GetNode(2);
    // With this switch the layer is a product with a file of its own, not a component stored in
    // the father's file. It takes its path from the child.
    EXPECT_EQ(layer->GetIsComp(), 0);
    EXPECT_EQ(layer->GetId(), "added_CP_for_c.prt");
    // The extension is appended to the complete id, which already ends in the child's own .prt,
    // hence the doubled ending.
    EXPECT_EQ(layer->GetExternalName(), "added_CP_for_c.prt.prt");
    EXPECT_EQ(layer->GetExternalPath(), child->GetExternalPath());
    EXPECT_EQ(layer->GetExternalNameNew(), "added_CP_for_c.prt.prt");
    // The use-products switch contains the trace switch's name.
    EXPECT_TRUE(Logged("Found a haldor candidate, child: "));
    EXPECT_TRUE(Logged("AsmStruct after AddCompLayer"));
}
