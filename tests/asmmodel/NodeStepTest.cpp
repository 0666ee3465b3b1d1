/*
 * Drives real nodes and links against the in-memory STEP model and checks which instances they
 * leave there. A test sets up nodes, asks for GetProdDef, which builds the structure on demand,
 * and then looks into the fake for kinds, texts and counts. Outside reverse runs a node gets a
 * plain definition with a shape; in reverse runs products also get folder definitions and
 * documents, and a leaf becomes a document itself. The run mode is global, so the fixture switches
 * it on for single tests and back after each.
 */
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "LogCaptureTest.h"
#include "NodeStepFake.h"
#include "ZynError.h"
#include "ZynRoxLumen.h"
#include <memory>

namespace
{
class NodeStepTest : public LogCaptureTest
{
protected:
    // Runs after each test, including those that never called Reverse, so a reverse run cannot
    // leak into the next one.
    void TearDown() override
    {
        SetOption("RoxLumenReverse", "No");
        gRoxLumen.ResetForTests();
        LogCaptureTest::TearDown();
    }
    static void Reverse()
    {
        SetOption("RoxLumenReverse", "Yes");
        gRoxLumen.ResetForTests();
        gRoxLumen.Init();
        // A fatal assertion in a helper leaves only the helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(gRoxLumen.IsReverse());
    }
    static void Link(AsmNode& father, AsmNode& child)
    {
        // Identity rotation, no translation and a scale of 1.0: the tests look at the structure,
        // not at where the child sits.
        const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const double translation[3] = {0, 0, 0};
        new AsmLink(&father, &child, rotation, translation, 1.0, 1);
    }
    // The kinds of the product definitions created, in creation order.
    std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        // Definitions are gathered type by type, so plain ones come before those with associated
        // documents; creation order holds within each type.
        for (const char* type : {"product_definition", "product_definition_with_associated_documents"})
            for (uint64_t pd : step.All(type))
                kinds.push_back(step.At(pd).numbers["kind"]);
        return kinds;
    }
    int CountKind(int kind)
    {
        const std::vector<int> kinds = Kinds();
        return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
    }

    NodeStepFake step;
};
} // namespace

TEST_F(NodeStepTest, OutsideReverseRunsEachKindGetsOneDefinitionOfItsKindAndNoDocuments)
{
    struct Case
    {
        std::unique_ptr<AsmNode> node;
        int children;
        // The expected kind: 0 for the V5 and CGR leaves, 1 for the two assemblies and also for
        // the NX leaf.
        int kind;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<AsmLeafV5>("p.CATPart", "p.CATPart"), 0, 0});
    cases.push_back({std::make_unique<AsmNodeProdV5>("a.CATProduct", "a.CATProduct"), 0, 1});
    cases.push_back({std::make_unique<AsmLeafCGR>("c.cgr", "c.cgr"), 0, 0});
    cases.push_back({std::make_unique<AsmLeafNXPart>("/d/g.prt"), 0, 1}); // not a CATIA leaf kind
    cases.push_back({std::make_unique<AsmNode>("/d/asm.prt"), 1, 1});
    AsmLeafV5 shared("s.CATPart", "s.CATPart");
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.node->GetExternalName());
        if (c.children)
            Link(*c.node, shared);
        // The prefixes keep id and product identifier apart, so mixing up "product.id" and "id"
        // would fail below. All of it is set before GetProdDef, which builds from what the node
        // holds then.
        c.node->SetId("ID-" + c.node->GetExternalName());
        c.node->SetProductIdentifier("PN-" + c.node->GetExternalName());
        c.node->SetMetaDataEncoding(2);
        c.node->SetProductLabel("label");
        c.node->SetProductRevision("B");
        const uint64_t pd = c.node->GetProdDef();
        ASSERT_NE(pd, 0u);
        // A reference into the fake's vector, good only while no further instance is created.
        const auto& texts = step.At(pd).texts;
        EXPECT_EQ(step.At(pd).numbers["kind"], c.kind);
        EXPECT_EQ(texts.at("product.id"), c.node->GetId());
        EXPECT_EQ(texts.at("id"), c.node->GetProductIdentifier());
        // The prefix is the same in all five cases, including the nodes named .prt.
        EXPECT_EQ(texts.at("product.description"), "CATIAV5: " + c.node->GetLocalname());
        EXPECT_EQ(texts.at("product.name"), "label");
        EXPECT_EQ(texts.at("formation.id"), "B");
        EXPECT_EQ(c.node->GetMasterProdDef(), pd);
        EXPECT_EQ(c.node->GetMasterShapeRep(), c.node->GetShapeRep());
        EXPECT_EQ(step.At(c.node->GetShapeRep()).texts["name"], c.node->GetProductIdentifier());
    }
    // Checked after the loop, so it covers the definitions of all the cases together.
    EXPECT_EQ(step.Count("document_file"), 0u);
    EXPECT_EQ(step.Count("product_definition_with_associated_documents"), 0u);
}

TEST_F(NodeStepTest, TheStructureIsBuiltOnceAndNeverOverOneGivenFromOutside)
{
    AsmLeafV5 part("p.CATPart", "p.CATPart");
    part.SetId("P1");
    // Reading the shape representation does not trigger the build; only GetProdDef does.
    EXPECT_EQ(part.GetShapeRep(), 0u);
    const uint64_t first = part.GetProdDef();
    EXPECT_EQ(part.GetProdDef(), first);
    EXPECT_EQ(step.Count("shape_representation"), 1u);
    EXPECT_EQ(step.At(part.GetShapeRep()).texts["name"], "P1"); // no product identifier: the id names it

    AsmLeafV5 given("g.CATPart", "g.CATPart");
    // The upper half of this handle is 2 where the fake's own is 1, which makes the structure
    // count as foreign. The handle names no stored instance, so At would throw on it.
    given.SetProdDef(NodeStepFake::kForeignModel + 5);
    EXPECT_EQ(given.GetProdDef(), NodeStepFake::kForeignModel + 5);
    EXPECT_EQ(given.HasForeignStepStructure(), 1);
    EXPECT_EQ(part.HasForeignStepStructure(), 0);

    AsmLeafV5 extra("e.CATPart", "e.CATPart");
    extra.SetIsAdditionalRep(1);
    extra.SetShapeRep(NodeStepFake::kModel + 1);
    // For an additional representation the handle given as shape representation comes back as the
    // definition, and nothing new is built: the count below stays at 1.
    EXPECT_EQ(extra.GetProdDef(), NodeStepFake::kModel + 1);
    EXPECT_EQ(step.Count("shape_representation"), 1u);
}

TEST_F(NodeStepTest, WithoutTheStepLayerBuildingFailsClearly)
{
    // Takes away the fake that the fixture registered, leaving no access layer for the build.
    AsmStepAccess::Register(nullptr);
    AsmLeafV5 part("p.CATPart", "p.CATPart");
    EXPECT_THROW(part.GetProdDef(), ZynError);
    // The failed build must not leave the node looking as if it had a structure.
    EXPECT_EQ(part.HasStepStructure(), 0);
}

TEST_F(NodeStepTest, ReverseRunsGiveProductsTheirFoldersAndRecords)
{
    Reverse();
    struct Case
    {
        bool cgrChild;
        // Also the number added to the expected counts below: 0 without the CGR child, 1 with it.
        int secondaries;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}})
    {
        SCOPED_TRACE(c.cgrChild);
        NodeStepFake fresh; // a model of its own per case
        // Each fake numbers from kModel + 1, so a handle remembered from the previous round would
        // pass as current but name an unrelated instance.
        AsmNode::ResetStepInstanceCache();
        // Declared after the fake, the nodes are destroyed before it, while it is still
        // registered.
        AsmLeafV5 part("p.CATPart", "p.CATPart");
        AsmLeafCGR cgr("c.cgr", "c.cgr");
        AsmNodeProdV5 product("a.CATProduct", "a.CATProduct");
        product.SetProductIdentifier("A-1");
        Link(product, part);
        if (c.cgrChild)
            Link(product, cgr);
        product.GetProdDef();
        const auto kinds = [&fresh](int kind)
        {
            int n = 0;
            for (uint64_t pd : fresh.All("product_definition_with_associated_documents"))
                n += fresh.At(pd).numbers["kind"] == kind;
            return n;
        };
        EXPECT_EQ(kinds(0), 1);
        EXPECT_EQ(kinds(3), 1);
        // Kinds 0 and 3 stay at one in both rounds; kind 4 appears just when the product has a
        // secondary folder.
        EXPECT_EQ(kinds(4), c.secondaries);
        EXPECT_NE(product.GetPrimaryFolderProdDef(), 0u);
        EXPECT_EQ(product.GetSecondaryFolderProdDef() != 0, c.cgrChild);
        EXPECT_EQ(fresh.Count("document_product_equivalence"), 1u + c.secondaries);
        EXPECT_EQ(fresh.Count("representation_relationship_with_transformation"), 1u + c.secondaries);
        // the dummy part document, the regular one of the primary folder, the dummy one of the secondary
        const std::vector<uint64_t> documents = fresh.All("document_file");
        // Fatal, because the lines below index the list, which has 2 entries in the first round
        // and 3 in the second.
        ASSERT_EQ(documents.size(), 2u + c.secondaries);
        EXPECT_EQ(fresh.At(documents[0]).texts["document.name"], "Part Dummy Master File");
        EXPECT_EQ(fresh.At(documents[1]).texts["document.id"], "a.CATProduct");
        EXPECT_EQ(fresh.At(documents[1]).texts["document.description"], "A-1"); // CATProduct: the identifier
        if (c.secondaries)
        {
            EXPECT_EQ(fresh.At(documents[2]).texts["document.name"], "Folder Dummy Master File");
        }
        EXPECT_EQ(fresh.Count("document_type"), 1u + 1u + c.secondaries); // shared one + one per equivalence
        // Stays at two in both rounds although the second has more documents, so the roles are
        // shared, not made per document.
        EXPECT_EQ(fresh.Count("identification_role"), 2u);
    }
}

TEST_F(NodeStepTest, ReverseRunsGiveLeavesOneRegularDocumentWithoutShape)
{
    Reverse();
    gRoxLumen.SetCustMode(2); // outside customer mode 1 the source is the external name
    // The two arguments differ, so the description checked below shows that the second one goes
    // into it.
    AsmLeafV5 part("/data/p.CATPart", "sub/p.CATPart");
    part.SetProductIdentifier("P-9");
    part.SetMetaDataEncoding(2);
    part.SetProductLabel("Bolt");
    part.SetDocUuid("uuid-1");
    const uint64_t pd = part.GetProdDef();
    EXPECT_EQ(step.At(pd).numbers["kind"], 2);
    EXPECT_EQ(step.At(pd).texts["product.description"], "CATIAV5 Leaf Document: sub/p.CATPart");
    // The fake creates a shape only for kinds outside 2 to 4, so this follows from kind 2.
    EXPECT_EQ(step.Count("product_definition_shape"), 0u);
    const std::vector<uint64_t> documents = step.All("document_file");
    ASSERT_EQ(documents.size(), 1u);
    // The label describes the document of a part, not the identifier "P-9"; a CATProduct uses its
    // identifier.
    EXPECT_EQ(step.At(documents[0]).texts["document.description"], "Bolt");
    // Compares whole lists: the definition must refer to exactly the one document created.
    EXPECT_EQ(step.At(pd).aggregates["documentation_ids"], documents);
    const std::vector<uint64_t> sources = step.All("external_source");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(step.At(sources[0]).texts["source_id"], part.GetExternalName());
    EXPECT_EQ(step.At(sources[0]).texts["typepath1"], "identifier");
    const std::vector<uint64_t> uuids = step.All("applied_identification_assignment");
    ASSERT_EQ(uuids.size(), 1u);
    EXPECT_EQ(step.At(uuids[0]).texts["assigned_id"], "uuid-1");
    // Equivalences and folders belong to products; a leaf gets neither.
    EXPECT_EQ(step.Count("document_product_equivalence"), 0u);
    EXPECT_EQ(part.GetPrimaryFolderProdDef(), 0u);
}
