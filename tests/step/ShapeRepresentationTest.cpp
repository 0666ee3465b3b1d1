/*
 * Feeds short STEP data sections to the SDAI session and checks how a shape representation wraps
 * its items; further tests create and copy representations directly in the model. In the reading
 * tests, ReadModel loads the text, gSdai.GetObj turns an instance into its wrapper and wraps its
 * items with it, and FindValidObj tells whether a wrapper is still registered. The context stack
 * of P42Rprcnt is shared state: wrapping a representation has to leave it as it was, also when an
 * item list is broken or representations hold each other.
 */
#include "GeoStepFixture.h"
#include "P42Crtpnt.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "P42Shprpr.h"
#include "SdaiC.h"

class ShapeRepresentationTest : public GeoStepTest
{
};

TEST_F(ShapeRepresentationTest, ItemsAreReadInTheRepresentationsOwnContext)
{
    ReadModel("#1=ADVANCED_BREP_SHAPE_REPRESENTATION('solid',(#2,#4,#5),#6);\n"
              "#2=AXIS2_PLACEMENT_3D('',#3,$,$);\n#3=CARTESIAN_POINT('',(1.,2.,3.));\n"
              "#4=CARTESIAN_POINT('',(0.5,0.,0.));\n"
              "#5=STYLED_ITEM('',(),#4);\n"
              "#6=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#7))REPRESENTATION_"
              "CONTEXT('',''));\n"
              "#7=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n");
    // The instance is an advanced_brep_shape_representation, yet the wrapper class is the same
    // P42Shprpr as for a plain shape_representation.
    auto* representation = dynamic_cast<P42Shprpr*>(gSdai.GetObj(Inst(1)));
    ASSERT_NE(representation, nullptr);
    EXPECT_TRUE(representation->IsShapeRepresentation());
    // The context is popped again.
    EXPECT_EQ(P42Rprcnt::GetCurrentContext(), nullptr);
    const std::vector<Obj*>* members = representation->GetMembers();
    ASSERT_NE(members, nullptr);
    ASSERT_EQ(members->size(), 2u); // the styled item is left out
    const auto* placement = dynamic_cast<const P42Plcmnt*>((*members)[0]);
    ASSERT_NE(placement, nullptr);
    // The file's length unit is the metre and the wrappers hold millimetres, so (1,2,3) becomes
    // (1000,2000,3000). Unscaled values here would mean that the placement was wrapped without the
    // context #6.
    EXPECT_VEC3(placement->GetLocation(), 1000.0, 2000.0, 3000.0);
    const auto* point = dynamic_cast<const P42Crtpnt*>((*members)[1]);
    ASSERT_NE(point, nullptr);
    // The same factor of 1000 applies to a point that is a direct item: 0.5 becomes 500.
    EXPECT_VEC3(point->GetCoordinates(), 500.0, 0.0, 0.0);

    // Releasing the representation releases the wrappers of its items.
    EXPECT_TRUE(gSdai.DeleteObj(Inst(1), true));
    EXPECT_EQ(gSdai.FindValidObj(Inst(2)), nullptr);
    // The styled item #5 also refers to this point, but that reference does not keep the wrapper
    // alive.
    EXPECT_EQ(gSdai.FindValidObj(Inst(4)), nullptr);
}

TEST_F(ShapeRepresentationTest, AnItemSharedWithAnotherRepresentationOutlivesTheFirst)
{
    // Both representations list the same point #3, so its one wrapper has two holders.
    ReadModel("#1=SHAPE_REPRESENTATION('a',(#3),#4);\n#2=SHAPE_REPRESENTATION('b',(#3),#4);\n"
              "#3=CARTESIAN_POINT('',(1.,2.,3.));\n#4=(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_"
              "CONTEXT('',''));\n");
    // The first representation has to be wrapped as well before the deletion below, otherwise the
    // point would have a single holder and the test would show nothing.
    ASSERT_NE(gSdai.GetObj(Inst(1)), nullptr);
    auto* second = dynamic_cast<P42Shprpr*>(gSdai.GetObj(Inst(2)));
    ASSERT_NE(second, nullptr);
    const Obj* point = gSdai.FindValidObj(Inst(3));
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(gSdai.DeleteObj(Inst(1), true));
    // Comparing with the pointer taken earlier shows that the wrapper itself survived and was not
    // replaced by a new one.
    EXPECT_EQ(gSdai.FindValidObj(Inst(3)), point);
    EXPECT_EQ(second->GetItemCount(), 1);
    EXPECT_TRUE(gSdai.DeleteObj(Inst(2), true));
    // The second representation was the last holder, so the point's wrapper goes with it.
    EXPECT_EQ(gSdai.FindValidObj(Inst(3)), nullptr);
}

TEST_F(ShapeRepresentationTest, ABrokenItemListLeavesTheContextStackBalanced)
{
    // The item list is unset ($), not an empty list, which makes the wrapping fail although the
    // context #2 is valid.
    ReadModel("#1=SHAPE_REPRESENTATION('s',$,#2);\n#2=(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_"
              "CONTEXT('',''));\n");
    EXPECT_ANY_THROW(gSdai.GetObj(Inst(1)));
    EXPECT_EQ(P42Rprcnt::GetCurrentContext(), nullptr);
    // Popping an empty stack throws. That proves that no entry is left over, which a null current
    // context alone would say less directly.
    EXPECT_ANY_THROW(P42Rprcnt::PopContext());
}

TEST_F(ShapeRepresentationTest, ARepresentationHoldingItselfIsReportedNotWrappedWithoutEnd)
{
    // The two representations list each other, so following the items blindly from #1 would go to
    // #2, back to #1 and so on without end.
    ReadModel("#1=SHAPE_REPRESENTATION('a',(#2,#4),#3);\n#2=SHAPE_REPRESENTATION('b',(#1),#3);\n"
              "#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_CONTEXT('',''));\n"
              "#4=CARTESIAN_POINT('',(1.,2.,3.));\n");
    auto* representation = dynamic_cast<P42Shprpr*>(gSdai.GetObj(Inst(1)));
    ASSERT_NE(representation, nullptr);
    ASSERT_NE(representation->GetMembers(), nullptr);
    // a holds b and the point; b cannot hold a again, so it is left without it, with the SDAI error.
    ASSERT_EQ(representation->GetMembers()->size(), 2u);
    const auto* inner = dynamic_cast<const P42Shprpr*>((*representation->GetMembers())[0]);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->GetMembers(), nullptr);
    EXPECT_TRUE(inner->GetMembers()->empty());
    EXPECT_TRUE(Logged("contains itself")) << Log();
    // Both representations name the context #3, so the nested wrapping has to restore the stack on
    // the refused branch as well as on the normal one.
    EXPECT_EQ(P42Rprcnt::GetCurrentContext(), nullptr);
}

TEST_F(ShapeRepresentationTest, CreatedKindsAndTheirItems)
{
    NewModel();
    const SdaiInstance context = P42Rprcnt::CreateGeometricContext(nullptr, 1.0, 1, 0.001);
    for (int kind = 0; kind <= 9; ++kind)
    {
        SCOPED_TRACE(kind);
        const SdaiInstance representation = P42Shprpr::CreateInstance("r", context, nullptr, kind);
        const char* expected = P42Shprpr::EntityNameOfKind(kind);
        EXPECT_TRUE(gSdai.IsKindOf(representation, expected));
        // Kinds 0, 8 and 9 all map to the plain shape_representation; kinds 1 to 7 each have a
        // more specific entity name or one outside that family.
        const bool plain = kind == 0 || kind >= 8;
        EXPECT_EQ(std::string(expected) == "shape_representation", plain);
        // Kinds 1 and 7 are not subtypes of shape_representation, so an extent of
        // shape_representation does not include them.
        EXPECT_EQ(gSdai.IsKindOf(representation, "shape_representation"), kind != 1 && kind != 7);
        // No items were passed, and reading the attribute gives an empty list.
        EXPECT_TRUE(gSdai.GetAggrAttr(representation, "items").empty());
    }
    EXPECT_STREQ(P42Shprpr::EntityNameOfKind(7), "mechanical_design_geometric_presentation_representation");
    EXPECT_STREQ(P42Shprpr::EntityNameOfKind(4), "manifold_surface_shape_representation");

    // Without items the aggregate is there for appends; with items they come in order.
    const SdaiInstance open = P42Shprpr::CreateInstance("open", context);
    const SdaiInstance placement = P42Plcmnt::CreateIdentityPlacement();
    gSdai.AppendToAggrAttr(open, "items", placement);
    EXPECT_EQ(gSdai.GetAggrAttr(open, "items").size(), 1u);
    const double origin[3] = {0, 0, 0};
    // The placement already belongs to the representation called open; an instance may be an item
    // of several representations.
    const std::vector<SdaiInstance> items = {P42Crtpnt::CreateInstance("a", origin, 3), placement};
    const SdaiInstance filled = P42Shprpr::CreateInstance("filled", context, &items, 5);
    const auto read = gSdai.GetAggrAttr(filled, "items");
    ASSERT_EQ(read.size(), 2u);
    // The placement was passed second and has to be read back second.
    EXPECT_TRUE(SdaiC::IsSameInstance(read[1], placement));
}

TEST_F(ShapeRepresentationTest, CopyKeepsKindNameAndContext)
{
    ReadModel("#1=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('skin',(#3),#2);\n"
              "#2=(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_CONTEXT('',''));\n"
              "#3=CARTESIAN_POINT('',(0.,0.,0.));\n"
              "#4=REPRESENTATION('doc',(),#2);\n");
    auto* representation = dynamic_cast<P42Shprpr*>(gSdai.GetObj(Inst(1)));
    ASSERT_NE(representation, nullptr);
    const SdaiInstance copy = representation->TransformedCopy(nullptr);
    EXPECT_TRUE(gSdai.IsKindOf(copy, "manifold_surface_shape_representation"));
    EXPECT_EQ(gSdai.GetStringAttr(copy, "name"), "skin");
    // The copy refers to the very context instance of the source; the context is not duplicated.
    EXPECT_TRUE(SdaiC::IsSameInstance(gSdai.GetInstAttr(copy, "context_of_items"), Inst(2)));
    // The source holds the point #3, but the copy starts without items, so whoever asks for the
    // copy has to add them.
    EXPECT_TRUE(gSdai.GetAggrAttr(copy, "items").empty());
}
