/*
 * Covers how nodes get, swap and give up the file names they are stored under. Components take
 * over the names of the physical product above them, send-to names trade places with current ones,
 * and roof components can be turned into files of their own. Small structures built by hand pin
 * down single results, while random ones compare the name propagation with a plain walk from each
 * root. The passes change nodes in place, so such a comparison needs two structures built from one
 * seed.
 */
#include "ComponentTestSupport.h"
#include "LiteralPasses.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include <random>

using comptest::Link;

namespace
{
class AsmStructComponentNamesTest : public comptest::PrepTest
{
protected:
    // The node starts with a path and name of its own under /c/, so a name taken over from the
    // father can be told from one left alone.
    AsmNode* Component(AsmNode* father, const std::string& productId)
    {
        AsmNode* node = Add("/c/" + productId + ".CATProduct");
        node->SetProductIdentifier(productId);
        node->SetIsComp(1);
        Link(father, node);
        return node;
    }
};
} // namespace

TEST_F(AsmStructComponentNamesTest, ComponentsTakeTheNamesOfTheirPhysicalFatherOneLevelDeeperEach)
{
    AsmNode* product = Add("/p/top.CATProduct");
    product->SetExternalNameNew("new.CATProduct", 0);
    AsmNode* b = Component(product, "B");
    AsmNode* c = Component(b, "C");
    AsmNode* part = Add("/p/part.CATPart");
    // Linked twice, so the part is reached over two links and must still keep its own name and a
    // component flag of 0.
    Link(c, part);
    Link(c, part);
    AsmNode* represented = Component(product, "R");
    represented->SetIsAdditionalRep(1);
    Component(represented, "S");
    Main().PropagateComponentNames();
    for (AsmNode* node : {b, c})
    {
        EXPECT_EQ(node->GetFilename(), "/p/top.CATProduct");
        EXPECT_EQ(node->GetExternalName(), "top.CATProduct");
        EXPECT_EQ(node->GetExternalPath(), product->GetExternalPath());
        EXPECT_EQ(node->GetExternalNameNew(), "new.CATProduct");
    }
    EXPECT_EQ(b->GetIsComp(), 1);
    // The flag also holds the depth below the product: B directly under it has 1, C under B has 2.
    EXPECT_EQ(c->GetIsComp(), 2);
    EXPECT_EQ(part->GetIsComp(), 0);
    EXPECT_EQ(part->GetExternalName(), "part.CATPart");
    // A component with an additional representation is a file of its own; its components live in it.
    EXPECT_EQ(represented->GetIsComp(), 0);
    // S ends with top.CATProduct and not with R.CATProduct, the name its father started with, so
    // the product's name reaches S through R even though R is no longer a component.
    EXPECT_EQ(represented->GetChildLink(0)->GetChild()->GetExternalName(), "top.CATProduct");
}

TEST_F(AsmStructComponentNamesTest, SendToNamesSwapWithTheCurrentNames)
{
    AsmNode* node = Add("/p/old.CATPart");
    node->SetExternalNameNew("renamed.CATPart", 0);
    node->SetExternalPathNew("/q/", 0);
    // Current and new values trade places, so old.CATPart becomes the new name.
    Main().ChangeSendtoName();
    EXPECT_EQ(node->GetExternalName(), "renamed.CATPart");
    EXPECT_EQ(node->GetExternalPath(), "/q/");
    EXPECT_EQ(node->GetExternalNameNew(), "old.CATPart");
    // The second call swaps back, but with the switch on, the name that moves to the new side gets
    // a prefix. The current name gets none.
    SetTestSwitches("ChangeSendtoName");
    Main().ChangeSendtoName();
    EXPECT_EQ(node->GetExternalName(), "old.CATPart");
    EXPECT_EQ(node->GetExternalNameNew(), "zyn_artificial_new__renamed.CATPart");
}

TEST_F(AsmStructComponentNamesTest, RoofComponentsBecomeFilesOnlyAsTheOptionsSay)
{
    TempFolder folder;
    // The template's content differs from the x in top.CATProduct, so reading the files back tells
    // which of them were made from it.
    SetOption("RoxLumenCPTemplate", folder.Write("empty.prt", "<part/>"));
    AsmNode* root = Add(folder.Write("top.CATProduct", "x"));
    AsmNode* roof = Component(root, "ROOF");
    // Moved from /c/ into the temporary folder, because the new files are expected there.
    roof->SetExternalPath(folder.Path(), 0);
    AsmNode* inner = Component(roof, "INNER");
    inner->SetExternalPath(folder.Path(), 0);
    const struct
    {
        const char* externalize;
        const char* handling;
        bool externalized;
    } cases[] = {{"No", "PerGenericLDH", false},
                 {"OnlyInLDH", "PerRoot", false},
                 {"OnlyInLDH", "PerGenericLDH", true}};
    // All cases work on the same nodes, so the one that externalizes has to come last; after it
    // the roof is no component any more and the others could not show that they leave it alone.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.externalize) + " " + c.handling);
        SetOption("RoxLumenExternalizeRoofComps", c.externalize);
        SetOption("RoxLumenSubAssHandling", c.handling);
        Main().ExternalizeRoofComps();
        EXPECT_EQ(roof->GetIsComp() == 0, c.externalized);
    }
    EXPECT_TRUE(Logged("externalize component roof node >"));
    // The component below the roof becomes a file as well. Each new file is named after the
    // product identifier: ROOF gives ROOF.CATProduct.
    EXPECT_EQ(inner->GetIsComp(), 0);
    EXPECT_EQ(roof->GetExternalName(), "ROOF.CATProduct");
    EXPECT_EQ(ReadWholeFile(folder.File("ROOF.CATProduct")), "<part/>");
    EXPECT_EQ(ReadWholeFile(folder.File("INNER.CATProduct")), "<part/>");
    EXPECT_EQ(ReadWholeFile(folder.File("top.CATProduct")), "x");
    // A node that is no component is left as it is, with a warning.
    ClearLog();
    AsmSubAssAccess::Get().MakePhysical(root);
    EXPECT_TRUE(Logged("Called ZynSubAssManager::MakePhysical for non-component node ><"));
}

namespace
{
// Products, components and components with an additional representation, later nodes below earlier ones.
void GenerateStorages(AsmStruct& structure, unsigned seed)
{
    // All choices come from this generator, so equal seeds give equal structures. The count lies
    // between 2 and 13.
    std::mt19937 random(seed);
    const int count = 2 + static_cast<int>(random() % 12);
    std::vector<AsmNode*> nodes;
    for (int i = 0; i < count; ++i)
    {
        // Each node gets a directory and name of its own, so the result shows from which node a
        // name was taken over.
        AsmNode* node = comptest::MakeNode(
            "/d" + std::to_string(i) + "/n" + std::to_string(i) + ".CATProduct", AsmNode::ASMNODE);
        structure.AddNode(node);
        node->SetExternalNameNew("new" + std::to_string(i) + ".CATProduct", 0);
        // Kind 0 is a component with an additional representation, 1 and 2 are plain components, 3
        // to 5 are products: one sixth, one third and one half of the nodes on average.
        const unsigned kind = random() % 6;
        node->SetIsComp(kind < 3 ? 1 : 0);
        node->SetIsAdditionalRep(kind == 0 ? 1 : 0);
        nodes.push_back(node);
    }
    // Up to three links per node, only to later ones. That rules out cycles, which a walk of every
    // path would never leave, but gives nodes several fathers, where the order of visits can
    // decide which name stays.
    for (int i = 0; i + 1 < count; ++i)
        for (int k = static_cast<int>(random() % 4); k > 0; --k)
            Link(nodes[i], nodes[i + 1 + random() % (count - i - 1)]);
}

// Adds the paths and new names to the description, as the propagation may change these too.
std::string Names(const AsmStruct& structure)
{
    std::string text = comptest::Describe(structure);
    for (const AsmNode* node : structure.GetNodes())
        text += node->GetExternalPath() + node->GetExternalNameNew() + node->GetExternalPathNew() + "\n";
    return text;
}
} // namespace

TEST_F(AsmStructComponentNamesTest, NamesEndAsAWalkOfEveryPathLeavesThem)
{
    for (unsigned seed = 1; seed <= 400; ++seed)
    {
        SCOPED_TRACE(seed);
        Main().Clear();
        GenerateStorages(Main(), seed);
        AsmStruct walked;
        GenerateStorages(walked, seed);
        Main().PropagateComponentNames();
        // The reference starts at each root in turn and works on its own copy, since names already
        // propagated by the pass would hide a difference.
        for (AsmNode* root : walked.GetRootNodes())
            literal::PropagateComponentNames(root);
        ASSERT_EQ(Names(Main()), Names(walked));
    }
}
