/*
 * Checks the passes that repair a structure after reading: splitting geometry off a root, dropping
 * dummy nodes, wrapping leaves into products and expanding external STEP files. The tests build
 * small trees with Add and Link, run one pass on main and look at the links, names and node list
 * it leaves. Geometry counts come from a fake STEP layer that the fixture registers for the length
 * of a test.
 */
#include "AsmPrepTestSupport.h"
#include "AsmStepAccess.h"
#include "ZynError.h"
#include "ZynImportFactory.h"

namespace
{
// Geometry counts of product definitions as the STEP layer would give them.
class FakeStep : public AsmStepAccess
{
public:
    uint64_t GetDataFormatRep(uint64_t*, const char*) override { return 0; }
    // Handle 7 is the one product definition with geometry; other handles count as empty.
    int GetProdDefGeometryCount(uint64_t prodDef) override { return prodDef == 7 ? 3 : 0; }
    std::string GetInstanceName(uint64_t) override { return ""; }
    void DumpProdDef(uint64_t) override {}
    void CreateDocumentRelationship(const std::string&, const std::string&, const std::string&) override {}
};

class AsmStructRepairsTest : public rootstest::AsmPrepTest
{
protected:
    void SetUp() override
    {
        rootstest::AsmPrepTest::SetUp();
        AsmStepAccess::Register(&step);
        // The counter is static and goes into the names of wrapped files, so without the reset
        // they would depend on the tests run before.
        AsmStruct::ResetWrapCounter();
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of this fixture and must be withdrawn before
        // the fixture is destroyed.
        AsmStepAccess::Register(nullptr);
        rootstest::AsmPrepTest::TearDown();
    }
    FakeStep step;
};
} // namespace

TEST_F(AsmStructRepairsTest, ARootWithGeometryOfItsOwnGetsItSplitIntoAChild)
{
    AsmNode* root = Add("root.stp", PLAIN, "ROOT");
    root->SetStepHandle(AsmNode::STEP_PROD_DEF, 7);
    Link(root, Add("a.prt"));
    Link(root, Add("b.prt"));
    main->SplitGeometryFromRoot();
    // Two linked parts plus the split-off geometry, which is appended as the last link, at index
    // 2.
    ASSERT_EQ(root->GetNumChildLinks(), 3);
    AsmNode* geometry = root->GetChildLink(2)->GetChild();
    // The name is the root's with _geoFromRoot put before the extension, and the product
    // identifier is taken over from the root.
    EXPECT_EQ(geometry->GetFilename(), "/data/root_geoFromRoot.stp");
    EXPECT_EQ(geometry->GetLocalname(), "/data/root_geoFromRoot.stp");
    EXPECT_EQ(geometry->GetProductIdentifier(), "ROOT");
    // An identity link keeps the geometry where it was in the root.
    EXPECT_EQ(root->GetChildLink(2)->IsIdentity(), 1);
    EXPECT_EQ(main->GetNode(main->GetNumNodes() - 1), geometry);
}

TEST_F(AsmStructRepairsTest, NoSplitWithoutChildrenGeometryOrASecondNode)
{
    AsmNode* alone = Add("root.stp", PLAIN);
    // Geometry alone is not enough: this root has no child that would make it an assembly, so the
    // node count stays at 1.
    alone->SetStepHandle(AsmNode::STEP_PROD_DEF, 7);
    main->SplitGeometryFromRoot();
    EXPECT_EQ(main->GetNumNodes(), 1);
    AsmNode* plain = Add("p.stp", PLAIN);
    Link(plain, Add("c.prt"));
    main->SplitGeometryFromRoot();
    EXPECT_EQ(main->GetNumNodes(), 3) << "two roots without children or geometry: nothing";
}

TEST_F(AsmStructRepairsTest, DummyTbsvNodesGoOnlyWhenThereAreTwoOrMore)
{
    AsmNode* root = Add("R.prt", PRODUCT);
    AsmNode* a = Add("a.prt");
    AsmNode* b = Add("b.prt");
    Link(root, a);
    Link(root, b);
    a->SetMarker("ASM-NODE-IS-INVALID-DUMMY-TBSV", "");
    // With one marked node the pass does nothing and logs nothing. The second mark below brings
    // the count to two, and then both nodes go together with the root's links to them.
    main->DeleteInvalidDummyTBSVNodes();
    EXPECT_TRUE(main->Contains(a));
    EXPECT_FALSE(Logged("dummy"));
    b->SetMarker("ASM-NODE-IS-INVALID-DUMMY-TBSV", "1");
    main->DeleteInvalidDummyTBSVNodes();
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"R.prt"}));
    EXPECT_EQ(CountInFile("Asm contains 2 nodes referring 'dummy' TBSV xml files"), 1);
    EXPECT_EQ(root->GetNumChildLinks(), 0);
}

TEST_F(AsmStructRepairsTest, ALeafIsWrappedIntoANumberedProductAboveItsChild)
{
    AsmNode* father = Add("F.CATProduct", PLAIN);
    AsmNode* leaf = Add("m.model", PLAIN, "M1");
    leaf->SetFilename("m.model");
    leaf->SetLocalname("m.model");
    leaf->SetMetaDataEncoding(2);
    leaf->SetProductLabel("label");
    Link(father, leaf, 2.0);
    // The child is not in the structure yet; wrapping has to add it, as the Contains check further
    // down shows.
    AsmNode* child = new AsmNode("/data/c.model");
    child->SetProductIdentifier("C1");
    AsmStruct::ResetWrapCounter();
    main->WrapLeafInProduct(0, child, leaf);
    // This leaf has no father, so wrapping must also work where there is no link to redirect.
    AsmNode* second = Add("n.model", PLAIN, "N1");
    second->SetMetaDataEncoding(1);
    main->WrapLeafInProduct(0, child, second);
    AsmNode* third = Add("k.model", PLAIN, "K1");
    third->SetMetaDataEncoding(1);
    third->SetFilename("k.model");
    Link(father, third);
    main->WrapLeafInProduct(1, child, third);
    EXPECT_EQ(AsmStruct::GetWrapCounter(), 3);
    // The father's second link led to k.model and now leads to the product, which took the leaf's
    // place.
    AsmNode* product = father->GetChildLink(1)->GetChild();
    EXPECT_EQ(product->GetClassId(), AsmNode::ASMNODE_PRODV5);
    // This is the third wrap since the reset, so k.model becomes k_3.model, while the external
    // name keeps its stem and only changes the extension.
    EXPECT_EQ(product->GetFilename(), "k_3.model");
    EXPECT_EQ(product->GetExternalName(), "k.CATProduct");
    EXPECT_EQ(product->GetId(), "k_model_CATProduct") << "the id is made legal";
    EXPECT_EQ(product->GetProductIdentifier(), "K1");
    EXPECT_EQ(ChildNames(product), (std::vector<std::string>{"c.model"}));
    // Built from the child's product identifier C1 and the running number 1.
    EXPECT_EQ(product->GetChildLink(0)->GetInstanceName(), "C1.1");
    EXPECT_TRUE(main->Contains(child));
    EXPECT_EQ(father->GetChildLink(0)->GetChild()->GetExternalName(), "m.CATProduct");
    EXPECT_EQ(father->GetChildLink(0)->GetChild()->GetProductLabel(), "label");

    AsmNode* withChildren = Add("w.model", PLAIN);
    Link(withChildren, Add("x.prt"));
    // A node that already has children is no leaf, and wrapping it is refused with an exception.
    EXPECT_THROW(main->WrapLeafInProduct(0, child, withChildren), ZynError);
}

TEST_F(AsmStructRepairsTest, AnExternalStepFileNeedsTheStepReader)
{
    AsmNode* root = Add("R.prt", PRODUCT);
    AsmNode* part = Add("p.prt");
    AsmNode* step = Add("asm.stp", PLAIN);
    Link(root, part);
    Link(root, step);
    part->SetIsExternal(1, 0);
    main->ExpandExternalStepAssemblies();
    EXPECT_TRUE(services.expanded.empty()) << "an external NX part is no STEP file";
    step->SetIsExternal(1, 0);
    main->ExpandExternalStepAssemblies();
    main->NoOpPass();
    // STEP input is known to the import factory once the STEP import is built.
    if (ZynImportFactory::GetInstance().FindImportType("/data/asm.stp") != 1)
        return;
    EXPECT_EQ(services.expanded, (std::vector<std::string>{"asm.stp"}));
    // With the service withdrawn, the same external node must lead to an abort that names the
    // file, not to a silent skip.
    AsmPrepAccess::Register(nullptr);
    EXPECT_EQ(
        AbortReason([&] { main->ExpandExternalStepAssemblies(); }),
        "Expanding the external STEP file asm.stp is not available: no service for it is registered in this "
        "program");
}
