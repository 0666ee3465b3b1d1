/*
 * Writes assembly links between nodes as STEP records, then finds those records again in the same
 * model through gSdai. The fixture registers the structure access and makes the model; its helpers
 * build a link, have both end nodes create their product definitions, and only then write the
 * usage. The tests start from the nodes' handles, follow attributes and back references to the
 * placement, folder and usage records, and compare them with the matrix, scale and identifiers
 * that went in.
 */
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "GeoStepFixture.h"
#include "P42Crtrop.h"
#include "SdaiC.h"
#include "StepHandles.h"
#include "StepStructureAccess.h"
#include "ZynRoxLumen.h"

// The node and link output written into a real model and read back through the data session.
namespace
{
using Matrix = double[3][3];

class LinkStepWriteTest : public GeoStepTest
{
protected:
    void SetUp() override
    {
        GeoStepTest::SetUp();
        AsmStepAccess::Register(&access);
        NewModel();
    }
    void TearDown() override
    {
        // The access pointer, the option and gRoxLumen outlive a single test, so they are put back
        // here. Without this the folder test's "Yes" would carry over into later tests, and the
        // registered pointer would dangle once the fixture is destroyed.
        AsmStepAccess::Register(nullptr);
        SetOption("RoxLumenReverse", "No");
        gRoxLumen.ResetForTests();
        GeoStepTest::TearDown();
    }
    // The rotation is given by rows: row i is the direction that axis i of the child takes in the
    // father, and a point is multiplied from the left. The translation is not scaled.
    static AsmLink* Link(AsmNode& father, AsmNode& child, const Matrix& rotation, const double translation[3],
                         double scale)
    {
        AsmLink* link = new AsmLink(&father, &child, rotation, translation, scale, 1);
        Emit(link);
        return link;
    }
    // Builds both ends and writes the link, as the exporter's walk does once the structure is complete.
    static void Emit(AsmLink* link)
    {
        link->GetFather()->GetProdDef();
        link->GetChild()->GetProdDef();
        link->EmitStepAssemblyUsage();
    }
    // The item that places the child's shape in the father's: transform_item_2 of the link's relationship.
    static SdaiInstance PlacedItem(const AsmNode& child)
    {
        // The search runs backwards from the child: its shape representation is rep_1 of the
        // link's relationship. A child used by two links would give two hits, so tests that call
        // this place a child only once.
        const auto relationships = gSdai.UsedIn(FromStepHandle(child.GetMasterShapeRep()),
                                                "shape_representation_relationship", "rep_1", false);
        // A fatal gtest assertion cannot be used in a function that returns a value. The check
        // therefore only records the failure, and at(0) below throws on an empty result instead of
        // reading past the end.
        EXPECT_EQ(relationships.size(), 1u);
        const SdaiInstance transformation = gSdai.GetInstAttr(relationships.at(0), "transformation_operator");
        return gSdai.GetInstAttr(transformation, "transform_item_2");
    }

    // A member, because its address stays registered from SetUp to TearDown and has to be valid
    // for that whole time.
    StepStructureAccess access;
};
} // namespace

// An axis placement can hold neither a mirroring nor a scale, so these links have to come back as
// transformation operators. The check goes through the mapping of a point rather than through
// single attributes, which covers axes, origin and scale together.
TEST_F(LinkStepWriteTest, MirroredAndScaledLinksReadBackAsTheirOperators)
{
    struct Case
    {
        const char* name;
        Matrix rotation;
        double scale;
        bool scaleWritten;
    };
    // The first and third matrices have determinant -1, the second +1, so the second needs an
    // operator for its scale alone. A scale of 1 is expected to stay unset in the file.
    const Case cases[] = {{"mirrored", {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1.0, false},
                          {"turned and scaled", {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, 2.0, true},
                          {"mirrored and scaled", {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, 0.5, true}};
    const double translation[3] = {100, -20, 7.5};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AsmLeafV5 child("c.CATPart", "c.CATPart");
        AsmNodeProdV5 father("f.CATProduct", "f.CATProduct");
        Link(father, child, c.rotation, translation, c.scale);
        const SdaiInstance item = PlacedItem(child);
        ASSERT_TRUE(gSdai.IsKindOf(item, "cartesian_transformation_operator_3d"));
        EXPECT_EQ(gSdai.IsAttrSet(item, "scale"), c.scaleWritten);
        auto* op = dynamic_cast<P42Crtrop*>(gSdai.GetObj(item));
        ASSERT_NE(op, nullptr);
        // A point p of the child lies at scale * p * rotation + translation in the father.
        const double p[3] = {1, 2, 3};
        // For p = (1, 2, 3) the expected results are (99, -18, 10.5) when mirrored, (96, -18,
        // 13.5) when turned and scaled by 2, and (101.5, -19, 8) when mirrored and scaled by 0.5.
        double mapped[3];
        op->MapPoint(p, mapped);
        for (int j = 0; j < 3; ++j)
        {
            double expected = translation[j];
            for (int i = 0; i < 3; ++i)
                expected += c.scale * p[i] * c.rotation[i][j];
            EXPECT_NEAR(mapped[j], expected, 1e-9) << j;
        }
    }
}

// A rotation without mirroring and with scale 1 fits an axis placement, the counterpart of the
// operator case above. The matrix has determinant +1.
TEST_F(LinkStepWriteTest, AProperLinkIsAnAxisPlacementInTheFathersShape)
{
    AsmLeafV5 child("c.CATPart", "c.CATPart");
    AsmNodeProdV5 father("f.CATProduct", "f.CATProduct");
    const Matrix turn = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    const double translation[3] = {1200, -750.25, 0};
    Link(father, child, turn, translation, 1.0);
    const SdaiInstance item = PlacedItem(child);
    ASSERT_TRUE(gSdai.IsKindOf(item, "axis2_placement_3d"));
    EXPECT_EQ(Reals(gSdai.GetInstAttr(item, "location"), "coordinates"),
              (std::vector<double>{1200, -750.25, 0}));
    // Row 0 of the matrix, the child's x axis, becomes ref_direction, and row 2, its z axis,
    // becomes axis. Row 1 is not written, since it follows from the other two in a right-handed
    // frame.
    EXPECT_EQ(Reals(gSdai.GetInstAttr(item, "ref_direction"), "direction_ratios"),
              (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(Reals(gSdai.GetInstAttr(item, "axis"), "direction_ratios"), (std::vector<double>{0, 0, 1}));
    // The placement also has to be listed among the items of the father's representation; being
    // referenced by the transformation alone is not enough. Identity is compared by instance, not
    // by coordinates.
    const auto fatherItems = gSdai.GetAggrAttr(FromStepHandle(father.GetMasterShapeRep()), "items");
    EXPECT_TRUE(std::any_of(fatherItems.begin(), fatherItems.end(),
                            [item](SdaiInstance i) { return SdaiC::IsSameInstance(i, item); }));
    EXPECT_EQ(Count("next_assembly_usage_occurrence"), 1);
    EXPECT_EQ(Count("context_dependent_shape_representation"), 1);
}

TEST_F(LinkStepWriteTest, AProductsFolderRecordsReadBack)
{
    // The option is set before the reset and Init, so that gRoxLumen starts from the new value.
    SetOption("RoxLumenReverse", "Yes");
    gRoxLumen.ResetForTests();
    gRoxLumen.Init();
    AsmLeafV5 part("p.CATPart", "p.CATPart");
    AsmLeafCGR cgr("c.cgr", "c.cgr");
    AsmNodeProdV5 product("a.CATProduct", "a.CATProduct");
    product.SetProductIdentifier("A-1");
    const Matrix identity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double origin[3] = {0, 0, 0};
    AsmLink* toPart = new AsmLink(&product, &part, identity, origin, 1.0, 1);
    AsmLink* toCgr = new AsmLink(&product, &cgr, identity, origin, 1.0, 1);
    Emit(toPart);
    Emit(toCgr);
    // The product's own file (same product identifier) is the product itself: no usage, no filing.
    AsmLeafV5 ownFile("A-1.CATPart", "A-1.CATPart");
    ownFile.SetProductIdentifier("A-1");
    // The link is the same in form as the two above; only the matching identifier "A-1" makes it
    // the own document. Its usage is requested directly, and the counts further down show that
    // this adds no third occurrence.
    AsmLink* toOwnFile = new AsmLink(&product, &ownFile, identity, origin, 1.0, 1);
    EXPECT_TRUE(toOwnFile->IsStepOwnDocument());
    EXPECT_FALSE(toPart->IsStepOwnDocument());
    toOwnFile->EmitStepAssemblyUsage();

    // One equivalence per folder, each naming the folder product's formation.
    const auto equivalences = gSdai.GetExtent("document_product_equivalence");
    ASSERT_EQ(equivalences.size(), 2u);
    std::vector<std::string> folders;
    for (SdaiInstance equivalence : equivalences)
    {
        const SdaiInstance formation = gSdai.GetInstAttr(equivalence, "related_product");
        // The folder's text sits two steps away: equivalence to formation to product. It is built
        // from the product identifier "A-1", not from the file name "a.CATProduct".
        folders.push_back(gSdai.GetStringAttr(gSdai.GetInstAttr(formation, "of_product"), "description"));
        const SdaiInstance document = gSdai.GetInstAttr(equivalence, "relating_document");
        EXPECT_EQ(gSdai.GetStringAttr(document, "id"), "/NULL");
        EXPECT_EQ(gSdai.GetStringAttr(gSdai.GetInstAttr(document, "kind"), "product_data_type"),
                  "configuration controlled document version");
        // The document points to no product itself. The applied reference that uses it does, and
        // its single item has to be the master product definition, not one of the folders.
        const auto references =
            gSdai.UsedIn(document, "applied_document_reference", "assigned_document", false);
        ASSERT_EQ(references.size(), 1u);
        const auto items = gSdai.GetAggrAttr(references[0], "items");
        ASSERT_EQ(items.size(), 1u);
        EXPECT_TRUE(SdaiC::IsSameInstance(items[0], FromStepHandle(product.GetMasterProdDef())));
    }
    // Compared by position, so this relies on the extent listing the primary folder's record
    // before the secondary one.
    EXPECT_EQ(folders,
              (std::vector<std::string>{"Primary Tessal Folder for A-1", "Secondary Tessal Folder for A-1"}));

    // The master-to-folder transformations run from each folder's shape to the product's.
    int trafos = 0;
    // The extent also holds the relationships of the links themselves, so the description picks
    // out the folder ones.
    for (SdaiInstance relationship : gSdai.GetExtent("shape_representation_relationship"))
        if (gSdai.GetStringAttr(relationship, "description") == "master to folder trafo")
        {
            ++trafos;
            EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(relationship, "rep_2"),
                                              FromStepHandle(product.GetMasterShapeRep())));
        }
    EXPECT_EQ(trafos, 2);
    // The leaves are filed into the folders: the part into the primary, the cgr into the secondary. The
    // extent holds the usage occurrences too, a kind of product definition relationship.
    std::vector<SdaiInstance> decompositions;
    for (SdaiInstance relationship : gSdai.GetExtent("product_definition_relationship"))
        if (gSdai.GetStringAttr(relationship, "id") == "folder to file")
            decompositions.push_back(relationship);
    ASSERT_EQ(decompositions.size(), 2u);
    // Index 0 belongs to the part and index 1 to the cgr, in the order in which the two links were
    // emitted above.
    EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(decompositions[0], "relating_product_definition"),
                                      FromStepHandle(product.GetPrimaryFolderProdDef())));
    EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(decompositions[1], "relating_product_definition"),
                                      FromStepHandle(product.GetSecondaryFolderProdDef())));
    // Both leaves are also used by the product, so that the file stays one assembly.
    EXPECT_EQ(Count("next_assembly_usage_occurrence"), 2);
    for (SdaiInstance usage : gSdai.GetExtent("next_assembly_usage_occurrence"))
        EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(usage, "relating_product_definition"),
                                          FromStepHandle(product.GetMasterProdDef())));
    EXPECT_EQ(Count("shape_aspect"), 2);
}
