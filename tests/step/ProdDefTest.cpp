/*
 * Checks the product structure entities made by ProdDef and AsmConnector by walking the attributes
 * and back references of the instances they leave in the model. A product definition leads through
 * its formation to the product, and back references lead from it to the shape and representation;
 * categories are found by searching their product lists. One test goes the other way and lets a
 * wrapper gather representations from a STEP text. Contexts and categories are shared within a
 * model and made afresh in the next, so several tests count instances after repeated calls.
 */
#include "AsmConnector.h"
#include "AsmNodeKinds.h"
#include "GeoStepFixture.h"
#include "P42Rprcnt.h"
#include "P42Shprpr.h"
#include "ProdDef.h"
#include "SdaiC.h"
#include "StepHandles.h"
#include "StepStructureAccess.h"

namespace
{
// Adds a registered structure access to the geometry fixture, along with helpers that follow
// product attributes.
class ProdDefTest : public GeoStepTest
{
protected:
    void SetUp() override
    {
        GeoStepTest::SetUp();
        AsmStepAccess::Register(&access);
    }
    void TearDown() override
    {
        // The registration points at a member of this fixture, so it is withdrawn before the base
        // is torn down and the member is destroyed.
        AsmStepAccess::Register(nullptr);
        GeoStepTest::TearDown();
    }
    SdaiInstance Rep(const char* name)
    {
        // Each call creates its own geometric context, so representations from two calls have none
        // in common.
        return P42Shprpr::CreateInstance(name, P42Rprcnt::CreateGeometricContext(nullptr, 1.0, 1, 0.001));
    }
    SdaiInstance Product(SdaiInstance definition)
    {
        return gSdai.GetInstAttr(gSdai.GetInstAttr(definition, "formation"), "of_product");
    }
    // Names of the categories that hold the product.
    std::vector<std::string> CategoriesOf(SdaiInstance product)
    {
        // Names come in the order of the category extent, so expected lists have to follow the
        // order of creation, "part" before "detail". Membership is tested by instance, so another
        // product with the same id does not count.
        std::vector<std::string> names;
        for (SdaiInstance category : gSdai.GetExtent("product_related_product_category"))
            for (SdaiInstance member : gSdai.GetAggrAttr(category, "products"))
                if (SdaiC::IsSameInstance(member, product))
                    names.push_back(gSdai.GetStringAttr(category, "name"));
        return names;
    }
    StepStructureAccess access;
};
} // namespace

TEST_F(ProdDefTest, EachKindGetsItsDefinitionContextShapeAndCategories)
{
    NewModel();
    struct Case
    {
        // 0 is a detail, 1 an assembly and 2 to 4 are documents, the last two with a primary or
        // secondary category added. An unknown value such as 9 is treated like 0.
        int kind;
        // For a part this chooses the entity with associated documents; document kinds get that
        // entity even when it is 0.
        int withDocuments;
        const char* entity;
        const char* contextName;
        const char* stage;
        bool shape;
        std::vector<std::string> categories;
    };
    const Case cases[] = {
        {0, 0, "product_definition", "part definition", "design", true, {"part", "detail"}},
        {1, 0, "product_definition", "part definition", "design", true, {"part", "assembly"}},
        {0, 1, "product_definition_with_associated_documents", "part definition", "design", true, {"part", "detail"}},
        {2, 0, "product_definition_with_associated_documents", "digital document definition", "", false, {"document"}},
        {3, 0, "product_definition_with_associated_documents", "digital document definition", "", false,
         {"document", "Part Description Primary"}},
        {4, 0, "product_definition_with_associated_documents", "digital document definition", "", false,
         {"document", "Part Description Secondary"}},
        {9, 0, "product_definition", "part definition", "design", true, {"part", "detail"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.withDocuments));
        const SdaiInstance rep = Rep("r");
        // All cases run in one model with the same ids, and the exact category lists then show
        // that every call makes a new product: a shared one would carry "detail" into the assembly
        // case.
        const SdaiInstance pd =
            ProdDef::CreateProductDefinition(c.kind, rep, "PID", "PDID", "desc", "name", "A", c.withDocuments, nullptr);
        EXPECT_EQ(gSdai.GetInstanceHead(pd).empty(), false);
        EXPECT_TRUE(gSdai.IsKindOf(pd, c.entity));
        // IsKindOf also accepts subtypes, so the check above would pass for a plain
        // product_definition case that got the subtype. This comparison pins down the exact kind.
        EXPECT_EQ(gSdai.IsKindOf(pd, "product_definition_with_associated_documents"),
                  std::string(c.entity) != "product_definition");
        EXPECT_EQ(gSdai.GetStringAttr(pd, "id"), "PDID");
        const SdaiInstance context = gSdai.GetInstAttr(pd, "frame_of_reference");
        EXPECT_EQ(gSdai.GetStringAttr(context, "name"), c.contextName);
        EXPECT_EQ(gSdai.GetStringAttr(context, "life_cycle_stage"), c.stage);
        const SdaiInstance formation = gSdai.GetInstAttr(pd, "formation");
        EXPECT_EQ(gSdai.GetStringAttr(formation, "id"), "A");
        const SdaiInstance product = Product(pd);
        EXPECT_EQ(gSdai.GetStringAttr(product, "id"), "PID");
        EXPECT_EQ(gSdai.GetStringAttr(product, "name"), "name");
        EXPECT_EQ(gSdai.GetStringAttr(product, "description"), "desc");
        // The shape is reached backwards: a product_definition_shape points at the definition, and
        // a shape_definition_representation points at that shape and at the representation.
        // Documents get no shape although a representation is passed for them too.
        const std::vector<SdaiInstance> shapes = gSdai.UsedIn(pd, "product_definition_shape", "definition", false);
        ASSERT_EQ(shapes.size(), c.shape ? 1u : 0u);
        if (c.shape)
        {
            const auto definitions = gSdai.UsedIn(shapes[0], "shape_definition_representation", "definition", false);
            ASSERT_EQ(definitions.size(), 1u);
            EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(definitions[0], "used_representation"), rep));
        }
        // The attribute exists on the subtype alone, so it is expected set for documents and for
        // parts asked for with documents.
        EXPECT_EQ(gSdai.IsAttrSet(pd, "documentation_ids"), c.withDocuments || !c.shape);
        EXPECT_EQ(CategoriesOf(product), c.categories);
    }
    // One application context with its protocol and one product context serve the whole model.
    EXPECT_EQ(Count("application_context"), 1);
    EXPECT_EQ(Count("product_context"), 1);
    const auto protocols = gSdai.GetExtent("application_protocol_definition");
    ASSERT_EQ(protocols.size(), 1u);
    EXPECT_EQ(gSdai.GetIntAttr(protocols[0], "application_protocol_year"), 2001);
    EXPECT_EQ(gSdai.GetStringAttr(protocols[0], "application_interpreted_model_schema_name"), "automotive_design");
}

TEST_F(ProdDefTest, EveryCategoryRelationshipNamesThePartCategory)
{
    NewModel();
    // Two assemblies and then one detail: the second assembly reuses the relationship of the
    // first, which leaves two, in the order assembly, detail.
    ProdDef::CreateProductDefinition(1, Rep("a"), "A1", "A1", "", "", "", 0, nullptr);
    ProdDef::CreateProductDefinition(1, Rep("b"), "A2", "A2", "", "", "", 0, nullptr);
    ProdDef::CreateProductDefinition(0, Rep("c"), "D1", "D1", "", "", "", 0, nullptr);
    const auto relationships = gSdai.GetExtent("product_category_relationship");
    ASSERT_EQ(relationships.size(), 2u); // one per sub-category, made when it is first needed
    std::vector<std::string> subCategories;
    for (SdaiInstance relationship : relationships)
    {
        // Both ends are checked, as the sub-category alone would not show that it hangs below
        // "part".
        ASSERT_TRUE(gSdai.IsAttrSet(relationship, "category"));
        EXPECT_EQ(gSdai.GetStringAttr(gSdai.GetInstAttr(relationship, "category"), "name"), "part");
        subCategories.push_back(gSdai.GetStringAttr(gSdai.GetInstAttr(relationship, "sub_category"), "name"));
    }
    EXPECT_EQ(subCategories, (std::vector<std::string>{"assembly", "detail"}));

    // A new model gets its own contexts and categories.
    NewModel();
    // Handles kept from the previous model must not be used here; the counts of one show that the
    // new model has its own instances.
    ProdDef::CreateProductDefinition(1, Rep("a"), "A1", "A1", "", "", "", 0, nullptr);
    EXPECT_EQ(Count("application_context"), 1);
    EXPECT_EQ(Count("product_category_relationship"), 1);
}

TEST_F(ProdDefTest, NodeAttributesBecomePropertiesUnderTheirOutputNames)
{
    // Each pair names a node attribute and its output name. Mass is written as Weight, the star
    // keeps the name Colour, and Absent makes no property because the node has no such attribute.
    SetOption("RoxLumenMetaDataAddtlPropsPart", "(Mass:Weight)(Colour:*)(Absent:X)");
    NewModel();
    AsmLeafV5 node("p.CATPart", "p.CATPart");
    node.SetGeneralAttribute("Mass", "12 kg");
    node.SetGeneralAttribute("Colour", "red");
    const SdaiInstance pd = ProdDef::CreateProductDefinition(0, Rep("p"), "P", "P", "", "", "", 1, &node);
    std::map<std::string, std::string> values;
    for (SdaiInstance use : gSdai.GetExtent("property_definition_representation"))
    {
        // The shape representation is a subtype and so turns up in this extent too. It links the
        // part's geometry and not an attribute, so it is passed over.
        if (gSdai.IsKindOf(use, "shape_definition_representation"))
            continue;
        const SdaiInstance property = gSdai.GetInstAttr(use, "definition");
        ASSERT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(property, "definition"), pd));
        const SdaiInstance representation = gSdai.GetInstAttr(use, "used_representation");
        const SdaiInstance context = gSdai.GetInstAttr(representation, "context_of_items");
        EXPECT_EQ(gSdai.GetStringAttr(context, "context_identifier"), "");
        EXPECT_EQ(gSdai.GetStringAttr(context, "context_type"), "property value");
        const auto items = gSdai.GetAggrAttr(representation, "items");
        ASSERT_EQ(items.size(), 1u);
        // The map is sorted by name, so the comparison does not depend on the order in which the
        // properties were created.
        values[gSdai.GetStringAttr(property, "name")] = gSdai.GetStringAttr(items[0], "description");
    }
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"Colour", "red"}, {"Weight", "12 kg"}}));
}

TEST_F(ProdDefTest, TheWrapperCollectsRepresentationsJoinedWithoutTransformation)
{
    // #3 gives the definition its main representation #10. #20, #21 and #22 join #10, #11 and #12
    // in a ring, so the search has to stop at representations it has already seen. #13 hangs on
    // #10 through a relationship with a transformation, and #60 is a definition with no shape at
    // all.
    ReadModel("#1=PRODUCT_DEFINITION('pd','',#90,#91);\n"
              "#2=PRODUCT_DEFINITION_SHAPE('','',#1);\n"
              "#3=SHAPE_DEFINITION_REPRESENTATION(#2,#10);\n"
              "#10=SHAPE_REPRESENTATION('main',(),#50);\n"
              "#11=SHAPE_REPRESENTATION('geometry',(),#50);\n"
              "#12=SHAPE_REPRESENTATION('more',(),#50);\n"
              "#13=SHAPE_REPRESENTATION('placed',(),#50);\n"
              "#20=SHAPE_REPRESENTATION_RELATIONSHIP('','',#11,#10);\n"
              "#21=SHAPE_REPRESENTATION_RELATIONSHIP('','',#11,#12);\n"
              "#22=SHAPE_REPRESENTATION_RELATIONSHIP('','',#12,#10);\n"
              "#23=(REPRESENTATION_RELATIONSHIP('','',#13,#10)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#30)"
              "SHAPE_REPRESENTATION_RELATIONSHIP());\n"
              "#30=ITEM_DEFINED_TRANSFORMATION('','',#31,#31);\n"
              "#31=AXIS2_PLACEMENT_3D('',#32,$,$);\n#32=CARTESIAN_POINT('',(0.,0.,0.));\n"
              "#50=(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_CONTEXT('',''));\n"
              "#60=PRODUCT_DEFINITION('bare','',#90,#91);\n"
              "#90=PRODUCT_DEFINITION_FORMATION('','',#92);\n#91=PRODUCT_DEFINITION_CONTEXT('',#93,'');\n"
              "#92=PRODUCT('p','p','',(#94));\n#93=APPLICATION_CONTEXT('');\n#94=PRODUCT_CONTEXT('',#93,'');\n");
    auto* wrapper = dynamic_cast<ProdDef*>(gSdai.GetObj(Inst(1)));
    ASSERT_NE(wrapper, nullptr);
    std::vector<std::string> names;
    for (SdaiInstance rep : wrapper->GetRepresentations())
        names.push_back(gSdai.GetStringAttr(rep, "name"));
    // Three names show that the ring adds nothing twice; the order is the main representation
    // followed by those reached from it.
    EXPECT_EQ(names, (std::vector<std::string>{"main", "geometry", "more"})); // the placed one stays out
    ASSERT_NE(wrapper->GetMembers(), nullptr);
    EXPECT_EQ(wrapper->GetMembers()->size(), 3u);
    // This wrapper answers an invalid instance instead of a copy, so callers have to test the
    // result.
    EXPECT_FALSE(SdaiC::IsValidInstance(wrapper->TransformedCopy(nullptr)));
    EXPECT_TRUE(gSdai.DeleteObj(Inst(1), true));
    EXPECT_EQ(gSdai.FindValidObj(Inst(11)), nullptr); // its representation wrappers go with it

    auto* bare = dynamic_cast<ProdDef*>(gSdai.GetObj(Inst(60)));
    ASSERT_NE(bare, nullptr);
    // Having no shape is a valid state: the list is empty and the count is zero.
    EXPECT_TRUE(bare->GetRepresentations().empty());
    EXPECT_EQ(bare->GetItemCount(), 0);
}

TEST_F(ProdDefTest, AConnectorRelatesTheFirstDocumentsWithItsEndsNames)
{
    NewModel();
    std::vector<SdaiInstance> documents;
    // The third document repeats the id of the first, to show that the earliest match is taken.
    for (const char* id : {"a.CATDrawing", "b.CATPart", "a.CATDrawing"})
    {
        documents.push_back(gSdai.CreateInstance("document_file"));
        gSdai.PutStringAttr(documents.back(), "document.id", id);
    }
    // The nodes carry full paths but the documents hold bare file names, so /d/a.CATDrawing has to
    // match a.CATDrawing.
    AsmNode from("/d/a.CATDrawing");
    AsmNode to("/d/b.CATPart");
    AsmNode missing("/d/c.CATPart");
    AsmConnector drawing(&from, &to);
    drawing.SetType(ASM_CONNECTOR_SUBTYPE_DRAWING);
    drawing.CreateStepDocumentRelationship();
    // No document has the id c.CATPart, so this call adds nothing and the extent below holds one
    // relationship.
    AsmConnector(&from, &missing).CreateStepDocumentRelationship();
    const auto relationships = gSdai.GetExtent("document_relationship");
    ASSERT_EQ(relationships.size(), 1u);
    // The drawing subtype set on the connector shows up as the word in brackets.
    EXPECT_EQ(gSdai.GetStringAttr(relationships[0], "description"),
              "Ref-to-Ref (Drawing) relation detected by KOR/VAL");
    EXPECT_EQ(gSdai.GetStringAttr(relationships[0], "name"), "reference");
    EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(relationships[0], "relating_document"), documents[0]));
    EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(relationships[0], "related_document"), documents[1]));
}
