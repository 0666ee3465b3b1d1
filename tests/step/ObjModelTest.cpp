/*
 * Tests how the session turns STEP instances into wrapper objects and names them, and the geometry
 * helpers next to that. The fixture tests read a few lines of STEP data and ask gSdai for
 * wrappers, labels or log entries; the StepGeometry tests call free functions and need no session.
 * Several results depend on global options or on the current model, so a test sets these just
 * before the call.
 */
#include "GeoStepFixture.h"
#include "Group.h"
#include "Obj.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "StepGeometry.h"
#include "ZynCDAModel.h"
#include "ZynError.h"
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

class ObjModelTest : public GeoStepTest
{
};

// The expected list is complete and ordered from the highest number to the lowest, so adding,
// removing or renumbering a handler has to be matched here.
TEST_F(ObjModelTest, HandlersAreRegisteredInTheirOrderOfPrecedence)
{
    std::vector<std::string> handlers;
    for (const SdaiC::HandlerRecord& record : gSdai.GetHandlers())
        handlers.push_back(record.entityName + " " + std::to_string(record.order));
    EXPECT_EQ(handlers, (std::vector<std::string>{
                            "presentation_style_assignment 22", "styled_item 22", "representation_context 20",
                            "product_definition 19", "shape_representation 18",
                            "presentation_layer_assignment 17", "group_assignment 17",
                            "cartesian_transformation_operator 12", "placement 3", "cartesian_point 1"}));
}

// No handler is registered for axis2_placement_3d, so the one for placement has to take it. Asking
// for "placement" by name must give the same wrapper class as asking without a name.
TEST_F(ObjModelTest, SubtypesAreWrappedByTheHandlerOfTheirSupertype)
{
    ReadModel("#1=AXIS2_PLACEMENT_3D('a',#2,$,$);\n#2=CARTESIAN_POINT('o',(0.,0.,0.));\n"
              "#3=PRESENTATION_LAYER_ASSIGNMENT('L1','',(#2));\n");
    const Obj* placement = gSdai.GetObj(Inst(1));
    ASSERT_NE(placement, nullptr);
    EXPECT_TRUE(placement->IsKindOf("axis2_placement_3d"));
    const Obj* asPlacement = gSdai.GetObj(Inst(1), "placement", nullptr);
    ASSERT_NE(asPlacement, nullptr);
    EXPECT_EQ(typeid(*placement).name(), typeid(*asPlacement).name());
    const Obj* layer = gSdai.GetObj(Inst(3));
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(typeid(*layer).name(), typeid(Obj).name());
}

// Three cases are kept apart: a null instance, an instance while no model is current, and a number
// that the current model does not contain. The first and the last give the same text.
TEST_F(ObjModelTest, InstanceNamesWithAndWithoutAModel)
{
    EXPECT_EQ(GetInstanceName(SdaiC::NullInstance()), "#<NULL>");
    EXPECT_EQ(GetInstanceName(SdaiInstance{1 << 16, 1}), "<no CDA model present>");
    ReadModel("#7=CARTESIAN_POINT('o',(0.,0.,0.));\n");
    EXPECT_EQ(GetInstanceName(Inst(7)), "#7");
    // An instance the model lacks.
    EXPECT_EQ(GetInstanceName(SdaiInstance{Inst(7).model, 99}), "#<NULL>");
}

// The same data is looked at through a CATIA wrapper, where the label comes from the name
// attribute: #2 reads as "origin". A surface_style_usage has no name attribute and gives
// "#unknown".
TEST_F(ObjModelTest, CatiaModelsNameInstancesByTheirNameAttribute)
{
    ReadModel("#1=CARTESIAN_POINT('o',(0.,0.,0.));\n#2=CARTESIAN_POINT('origin',(0.,0.,0.));\n"
              "#3=SURFACE_STYLE_USAGE(.BOTH.,$);\n");
    ZynCDAModelCatia catia("c", "c", "repository000000", current);
    gSdai.ActivateModel(&catia);
    // The wrapper lives on this stack: the session forgets it on every way out.
    const std::unique_ptr<ZynCDAModel, void (*)(ZynCDAModel*)> forget(&catia, [](ZynCDAModel* model)
                                                                      { gSdai.CloseModel(model, 2); });
    // An exception is turned into a test failure here, so the deleter above closes the stack model
    // in the normal way.
    try
    {
        EXPECT_EQ(GetInstanceName(Inst(2)), "origin");
        EXPECT_EQ(GetInstanceName(Inst(3)), "#unknown");
        // The number sign goes in front only for output formats this program does not offer.
        EXPECT_EQ(gSdai.GetInstanceLabel(Inst(2)), "origin");
    }
    catch (const ZynError& error)
    {
        ADD_FAILURE() << error.GetMessage();
    }
}

TEST_F(ObjModelTest, NormalizationWarnsAboutInfiniteAndNullVectors)
{
    ReadModel("#5=DIRECTION('d',(0.,0.,1.));\n");
    ClearLog();
    // The length is far out of range but still finite, so the vector is normalized to (1, 0, 0)
    // and only a warning is logged.
    GeoVector huge(3e100, 0.0, 0.0);
    EXPECT_TRUE(huge.Normalize(Inst(5), "axis"));
    EXPECT_DOUBLE_EQ(huge.x, 1.0);
    EXPECT_EQ(CountInFile("3D \"infinite\" vector in context of instance #5"), 1);

    GeoVector null;
    EXPECT_FALSE(null.Normalize(Inst(5), "ref_direction"));
    EXPECT_EQ(CountInFile("3D NULL vector in context of instance #5 (ref_direction)"), 1);
    // The 2D form looks at x and y alone, so (0, 0, 4) counts as a null vector. In the next case
    // (3, 4) has length 5, which gives x = 0.6, and z keeps its 9.
    GeoVector flat(0.0, 0.0, 4.0);
    EXPECT_FALSE(flat.Normalize2D(Inst(5), "u"));
    EXPECT_EQ(CountInFile("2D NULL vector in context of instance #5 (u)"), 1);
    GeoVector slanted(3.0, 4.0, 9.0);
    EXPECT_TRUE(slanted.Normalize2D(Inst(5), "u"));
    EXPECT_DOUBLE_EQ(slanted.x, 0.6);
    EXPECT_DOUBLE_EQ(slanted.z, 9.0);
    EXPECT_DOUBLE_EQ(GeoVector(1, 2, 2).Distance(GeoVector()), 3.0);
}

// The styled item is left out because it is no member a group can hold, while the order of the
// others is kept. The caller owns the returned vector; the pointers in it are the session's own
// wrappers, the same ones GetObj returns.
TEST_F(ObjModelTest, GroupsWrapTheirMembersAndCountTheirItemsOnce)
{
    ReadModel("#1=SHAPE_REPRESENTATION('s',(#2,#3,#4),#9);\n#2=CARTESIAN_POINT('a',(0.,0.,0.));\n"
              "#3=STYLED_ITEM('',(),#2);\n#4=AXIS2_PLACEMENT_3D('p',#2,$,$);\n"
              "#9=GEOMETRIC_REPRESENTATION_CONTEXT(3) ;\n");
    std::unique_ptr<std::vector<Obj*>> wrapped(TopoGroup::WrapInstances({Inst(3)}));
    EXPECT_TRUE(wrapped->empty());
    wrapped.reset(TopoGroup::WrapInstances({Inst(2), Inst(3), Inst(4)}));
    ASSERT_EQ(wrapped->size(), 2u);
    EXPECT_EQ((*wrapped)[0], gSdai.GetObj(Inst(2)));
    EXPECT_EQ((*wrapped)[1], gSdai.GetObj(Inst(4)));
}

// Without the option everything passes; otherwise the group's own label has to match, here "#1".
// The option is read at each call, so one wrapper gives different answers as it changes.
TEST_F(ObjModelTest, TheBrepFilterLetsAllOrOneLabelPass)
{
    ReadModel("#1=SHAPE_REPRESENTATION('s',(),#9);\n#9=GEOMETRIC_REPRESENTATION_CONTEXT(3);\n");
    auto* group = dynamic_cast<TopoGroup*>(gSdai.GetObj(Inst(1)));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->PassesBrepFilter());
    SetOption("BrepFilter", "#1");
    EXPECT_TRUE(group->PassesBrepFilter());
    SetOption("BrepFilter", "#2");
    EXPECT_FALSE(group->PassesBrepFilter());
}

TEST(StepGeometry, NumbersAndKnots)
{
    EXPECT_TRUE(IsNearlyEqual(0, 0));
    // The tolerance is relative to the size of the numbers: 1e-300 is not near 0, while 1e-15
    // beside 1 is. The limit lies between 1e-15 and 1e-13.
    EXPECT_FALSE(IsNearlyEqual(1e-300, 0));
    EXPECT_TRUE(IsNearlyEqual(1, 1 + 1e-15));
    EXPECT_FALSE(IsNearlyEqual(1, 1 + 1e-13));
    EXPECT_EQ(AbsOf(-0.0), 0.0);
    EXPECT_EQ(AbsOf(-2.5), 2.5);
    EXPECT_EQ(MaxOf(1, 2), 2);
    EXPECT_EQ(MinOf(1, 2), 1);

    // The result is the index of the last knot not above the value: 1.5 lies between knots[3] = 1
    // and knots[4] = 2. For 0.5 it is 2, the last of the three equal zeros, not the first.
    const double knots[] = {0, 0, 0, 1, 2, 3, 3, 3};
    EXPECT_EQ(FindKnotSpan(knots, 2, 8, 1.5), 3);
    EXPECT_EQ(FindKnotSpan(knots, 2, 8, 0.5), 2);

    // Equal neighbours are merged in place and their multiplicities added: three zeros, one 1 and
    // two 2s give 3, 1, 2. NaN compares unequal to everything, so it stays as an entry of its own.
    std::vector<double> values{0, 0, 0, 1, 2, 2, std::nan("")};
    std::vector<int> multiplicities(values.size(), 1);
    CompressKnots(values, multiplicities);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[2], 2.0);
    EXPECT_TRUE(std::isnan(values[3]));
    EXPECT_EQ(multiplicities, (std::vector<int>{3, 1, 2, 1}));

    EXPECT_DOUBLE_EQ(Distance2D(GeoVector(0, 0, 5), GeoVector(3, 4, -5)), 5.0);
    EXPECT_FALSE(ConvertGbssrToMssr(SdaiInstance{1, 1}));
}

// The four points are the start and end of two segments. Only the size of the bent turns is
// checked, not the sign. In the last case the gap from (1,0) to (1,1) counts as a segment, with a
// quarter turn at either end.
TEST(StepGeometry, TurningAnglesAlongAPolyline)
{
    const GeoVector o(0, 0, 0), x(1, 0, 0), xy(1, 1, 0), y(0, 1, 0);
    // Straight on: no turn. A left quarter turn at a shared corner: pi/2.
    EXPECT_NEAR(TurnAngle(o, x, x, GeoVector(2, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(TurnAngle(o, x, x, xy)), M_PI / 2, 1e-12);
    // Points apart: the turns at both corners add up.
    EXPECT_NEAR(std::fabs(TurnAngle(o, x, xy, y)), M_PI, 1e-12);
}

// The distance counts, not the single coordinates. At tolerance 0.1, offsets of 0.05 on each axis
// are about 0.087 apart and pass, while 0.06 gives about 0.104 and fails.
TEST_F(ObjModelTest, PointsAreTheSameWithinTheApproximationTolerance)
{
    EXPECT_TRUE(IsSamePoint(GeoVector(0, 0, 0), GeoVector(0.005, 0.005, 0.005)));
    EXPECT_FALSE(IsSamePoint(GeoVector(0, 0, 0), GeoVector(0, 0, 0.011)));
    SetOption("ApproximationTol", "0.1");
    EXPECT_TRUE(IsSamePoint(GeoVector(0, 0, 0), GeoVector(0.05, 0.05, 0.05)));
    EXPECT_FALSE(IsSamePoint(GeoVector(0, 0, 0), GeoVector(0.06, 0.06, 0.06)));
}
