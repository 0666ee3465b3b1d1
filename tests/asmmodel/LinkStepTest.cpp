/*
 * These tests build small assemblies of nodes and links, emit them into an in-memory fake and
 * check the STEP instances that result. A link yields a usage between the master definitions of
 * father and child, and a transformation between their shape representations. The definitions of
 * both ends are requested before the link is emitted, and node state carries over between links,
 * so a shared node is written once. The last test switches on the reverse mode, which changes how
 * usages are numbered and adds folder records for leaves. That mode lives in global state and is
 * reset after each test.
 */
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "LogCaptureTest.h"
#include "NodeStepFake.h"
#include "ZynRoxLumen.h"

namespace
{
using Matrix = double[3][3];
const Matrix kIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const Matrix kTurn = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}; // rows are the child's axes: x along father y
// One axis is flipped, so the determinant is -1 and the axes are left-handed, whereas kTurn has
// determinant 1 and stays a pure rotation.
const Matrix kMirror = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

class LinkStepTest : public LogCaptureTest
{
protected:
    void TearDown() override
    {
        // The option and gRoxLumen outlive the fixture, so without this reset the reverse mode
        // would leak into whichever test runs next.
        SetOption("RoxLumenReverse", "No");
        gRoxLumen.ResetForTests();
        LogCaptureTest::TearDown();
    }
    AsmLink* Link(AsmNode& father, AsmNode& child, const Matrix& rotation, double x, double y, double z,
                  double scale = 1.0)
    {
        const double translation[3] = {x, y, z};
        return new AsmLink(&father, &child, rotation, translation, scale, 1);
    }
    // Builds both ends and writes the link, as the exporter's walk does.
    void Emit(AsmLink* link)
    {
        // The usage refers to the product definitions of both ends, so they are requested before
        // the link is emitted.
        link->GetFather()->GetProdDef();
        link->GetChild()->GetProdDef();
        link->EmitStepAssemblyUsage();
    }
    NodeStepFake::Instance& TransformationOf(uint64_t relationship)
    {
        return step.At(step.At(relationship).refs["transformation_operator"]);
    }
    std::array<double, 3> Values(uint64_t instance) { return step.At(instance).values; }

    // Members are constructed in this order and destroyed in reverse, so the fake exists before
    // the nodes and outlasts them.
    NodeStepFake step;
    AsmLeafV5 part{"p.CATPart", "p.CATPart"};
    AsmLeafV5 other{"o.CATPart", "o.CATPart"};
    AsmNodeProdV5 sub{"s.CATProduct", "s.CATProduct"};
    AsmNodeProdV5 root{"r.CATProduct", "r.CATProduct"};
};
} // namespace

TEST_F(LinkStepTest, AUsageJoinsTheDefinitionsAndPlacesTheChildsShapeOnce)
{
    AsmLink* link = Link(root, part, kIdentity, 0, 0, 0);
    link->SetInstanceName("p.1");
    Emit(link);
    link->EmitStepAssemblyUsage(); // a second call writes nothing
    const std::vector<uint64_t> usages = step.All("next_assembly_usage_occurrence");
    ASSERT_EQ(usages.size(), 1u);
    NodeStepFake::Instance& usage = step.At(usages[0]);
    EXPECT_EQ(usage.texts["id"], "p.1");
    EXPECT_EQ(usage.refs["relating_product_definition"], root.GetMasterProdDef());
    EXPECT_EQ(usage.refs["related_product_definition"], part.GetMasterProdDef());
    const std::vector<uint64_t> relationships = step.All("representation_relationship_with_transformation");
    ASSERT_EQ(relationships.size(), 1u);
    // The relationship runs from child to father: rep_1 and transform_item_1 belong to the child,
    // rep_2 and transform_item_2 to the father. Swapping one pair alone would place the child by
    // the inverse movement.
    EXPECT_EQ(step.At(relationships[0]).refs["rep_1"], part.GetMasterShapeRep());
    EXPECT_EQ(step.At(relationships[0]).refs["rep_2"], root.GetMasterShapeRep());
    const std::vector<uint64_t> contextShapes = step.All("context_dependent_shape_representation");
    ASSERT_EQ(contextShapes.size(), 1u);
    EXPECT_EQ(step.At(contextShapes[0]).refs["representation_relation"], relationships[0]);
    EXPECT_EQ(step.At(step.At(contextShapes[0]).refs["represented_product_relation"]).refs["definition"],
              usages[0]);

    NodeStepFake::Instance& transformation = TransformationOf(relationships[0]);
    const uint64_t own = transformation.refs["transform_item_1"];
    EXPECT_EQ(step.At(own).texts["name"], "identity");
    // Comparing the whole list shows that the child holds nothing but its own identity; the
    // placement belongs to the father's items, checked at the end.
    EXPECT_EQ(step.At(part.GetMasterShapeRep()).aggregates["items"], std::vector<uint64_t>{own});
    const uint64_t placed = transformation.refs["transform_item_2"];
    ASSERT_TRUE(step.IsKindOf(placed, "axis2_placement_3d"));
    EXPECT_EQ(Values(step.At(placed).refs["location"]), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(Values(step.At(placed).refs["axis"]), (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(Values(step.At(placed).refs["ref_direction"]), (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(step.At(root.GetMasterShapeRep()).aggregates["items"], std::vector<uint64_t>{placed});
}

TEST_F(LinkStepTest, PlacementsBecomeAxisPlacementsOrOperators)
{
    struct Case
    {
        const char* name;
        const Matrix& rotation;
        double scale;
        bool operatorExpected;
        bool scaleWritten;
        double writtenScale;
    };
    // An axis placement gives an origin and two directions and derives the third as right-handed,
    // so it can hold neither a mirror nor a scale. Those cases need a transformation operator,
    // while the turn, with determinant 1 and scale 1, does not.
    const Case cases[] = {{"turned", kTurn, 1.0, false, false, 1.0},
                          {"mirrored", kMirror, 1.0, true, false, 1.0},
                          {"scaled", kIdentity, 2.0, true, true, 2.0},
                          {"mirrored and scaled", kMirror, 3.0, true, true, 3.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fresh nodes in each pass give each case its own representations. The fake keeps the
        // instances of earlier passes, which is why the relationship is taken from the back of the
        // list.
        AsmLeafV5 child("c.CATPart", "c.CATPart");
        AsmNodeProdV5 father("f.CATProduct", "f.CATProduct");
        Emit(Link(father, child, c.rotation, 10, -20, 30.5, c.scale));
        const uint64_t relationship = step.All("representation_relationship_with_transformation").back();
        const uint64_t placed = TransformationOf(relationship).refs["transform_item_2"];
        NodeStepFake::Instance& item = step.At(placed);
        if (!c.operatorExpected)
        {
            ASSERT_TRUE(step.IsKindOf(placed, "axis2_placement_3d"));
            EXPECT_EQ(Values(item.refs["location"]), (std::array<double, 3>{10, -20, 30.5}));
            // The axis is the third matrix row and the ref_direction the first, so kTurn gives (0,
            // 0, 1) and (0, 1, 0).
            EXPECT_EQ(Values(item.refs["axis"]), (std::array<double, 3>{0, 0, 1}));
            EXPECT_EQ(Values(item.refs["ref_direction"]), (std::array<double, 3>{0, 1, 0}));
            continue;
        }
        ASSERT_TRUE(step.IsKindOf(placed, "cartesian_transformation_operator_3d"));
        // A mirror at scale 1 must leave the scale unset; the fake then still reads 1.0, so the
        // value alone would not show the difference.
        EXPECT_EQ(item.hasScale, c.scaleWritten);
        EXPECT_DOUBLE_EQ(item.scale, c.writtenScale);
        // The mirror is carried by the axes and not by a negative scale: for kMirror axis1 is (-1,
        // 0, 0), and the scale stays 3 when both apply.
        EXPECT_EQ(Values(item.refs["axis1"]),
                  (std::array<double, 3>{c.rotation[0][0], c.rotation[0][1], c.rotation[0][2]}));
        EXPECT_EQ(Values(item.refs["axis3"]), (std::array<double, 3>{0, 0, 1}));
        EXPECT_EQ(Values(item.refs["local_origin"]), (std::array<double, 3>{10, -20, 30.5}));
    }
}

TEST_F(LinkStepTest, ANodeUnderSeveralLinksIsBuiltOnceAndKeepsOneIdentity)
{
    Emit(Link(root, sub, kIdentity, 0, 0, 0));
    Emit(Link(root, part, kIdentity, 1, 0, 0));
    Emit(Link(sub, part, kTurn, 0, 2, 0));
    // This repeats the pair of the previous link with another position. Usages are counted per
    // link and not per pair of nodes, so four links give four usages although only three nodes are
    // built.
    Emit(Link(sub, part, kIdentity, 0, 3, 0));
    EXPECT_EQ(step.Count("shape_representation"), 3u);
    EXPECT_EQ(step.Count("product_definition"), 3u);
    EXPECT_EQ(step.Count("next_assembly_usage_occurrence"), 4u);
    int identities = 0;
    // The part is placed three times, but its placements go into the fathers' lists, so its own
    // list must still hold a single identity.
    for (uint64_t item : step.At(part.GetMasterShapeRep()).aggregates["items"])
        identities += step.At(item).texts["name"] == "identity";
    EXPECT_EQ(identities, 1);
    EXPECT_EQ(step.At(sub.GetMasterShapeRep()).aggregates["items"].size(), 3u); // own identity + two placed
}

TEST_F(LinkStepTest, ReverseRunsNumberTheUsageFromTheDescriptionAndFileLeavesIntoFolders)
{
    SetOption("RoxLumenReverse", "Yes");
    // The option is set before the reset and Init, and the custom mode comes last, so that the
    // links below are built and emitted with all of it in place.
    gRoxLumen.ResetForTests();
    gRoxLumen.Init();
    gRoxLumen.SetCustMode(1); // the relation count designates the usage
    AsmLink* numbered = Link(root, sub, kIdentity, 0, 0, 0);
    numbered->SetInstanceName("BZB_17");
    numbered->SetProductDescription("EF: 17");
    numbered->SetRelCount(3);
    AsmLink* plain = Link(root, other, kIdentity, 0, 0, 0);
    AsmLink* inner = Link(sub, other, kIdentity, 0, 0, 0);
    // This link is never emitted, so it adds no usage to the counts below; it matters only by
    // being attached to its two nodes.
    Link(sub, part, kIdentity, 0, 0, 0)->SetInstanceName("BET_1"); // leaves the child a leaf-less product
    plain->SetInstanceName("x.1");
    Emit(numbered);
    const std::vector<uint64_t> usages = step.All("next_assembly_usage_occurrence");
    ASSERT_EQ(usages.size(), 1u);
    // The id is the bare number 17 and not the instance name BZB_17, while the relation count 3
    // goes to the designator and to the description of the placing relationship.
    EXPECT_EQ(step.At(usages[0]).texts["id"], "17");
    EXPECT_EQ(step.At(usages[0]).texts["reference_designator"], "3");
    // Searching by rep_1 picks the relationship in which the sub-assembly is the child being
    // placed; those in which it is the father carry it as rep_2.
    const std::vector<uint64_t> placing =
        step.Referring("shape_representation_relationship", "rep_1", sub.GetMasterShapeRep());
    ASSERT_EQ(placing.size(), 1u);
    EXPECT_EQ(step.At(placing[0]).texts["description"], "3");

    // A leaf is also filed into its father's primary folder (a decomposition and a shape aspect), and keeps
    // its usage in the father, so that the file stays one assembly.
    Emit(plain);
    Emit(inner);
    EXPECT_EQ(step.Count("next_assembly_usage_occurrence"), 3u);
    const std::vector<uint64_t> decompositions = step.All("product_definition_relationship");
    // Three links are emitted but only two have a leaf as child, so the sub-assembly's own link
    // adds no decomposition. The entries follow the emit order: the root's folder first, then the
    // folder of the sub-assembly.
    ASSERT_EQ(decompositions.size(), 2u);
    EXPECT_EQ(step.At(decompositions[0]).texts["id"], "folder to file");
    EXPECT_EQ(step.At(decompositions[0]).refs["relating_product_definition"], root.GetPrimaryFolderProdDef());
    EXPECT_EQ(step.At(decompositions[0]).refs["related_product_definition"], other.GetMasterProdDef());
    EXPECT_EQ(step.At(decompositions[1]).refs["relating_product_definition"], sub.GetPrimaryFolderProdDef());
    EXPECT_EQ(step.Count("shape_aspect"), 2u);
    const uint64_t relationship = step.All("representation_relationship_with_transformation").back();
    // Filing the leaf into the folder must not redirect its placement or usage, so both still name
    // the father's master instances.
    EXPECT_EQ(step.At(relationship).refs["rep_2"], sub.GetMasterShapeRep());
    EXPECT_EQ(step.At(step.All("next_assembly_usage_occurrence").back()).refs["relating_product_definition"],
              sub.GetMasterProdDef());
}
