/*
 * Reads small STEP texts with placements, points and directions and checks the vectors that their
 * wrappers answer, then creates and transforms such entities and checks the instances written to
 * the model. GetObj turns an instance into its wrapper, and lengths are converted by the
 * representation context on top of a pushed stack, so a context has to be pushed before the read
 * and popped afterwards. Directions are free of units. Expected frames are right-handed, with Y
 * taken as Z cross X.
 */
#include "GeoStepFixture.h"
#include "P42Crtpnt.h"
#include "P42Crtrop.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"

namespace
{
// Instances #90 and #91 describe a context in plain metres, so a coordinate of 1.5 is read as 1500
// millimetres. Tests that prepend this text must not use these two numbers themselves.
const char* kMetreContext = "#90=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#91))"
                            "REPRESENTATION_CONTEXT('',''));\n"
                            "#91=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n";

// Works as a pair with Direction: for empty ratios this gives $ and Direction gives no entity, so
// the text never refers to an instance it does not define.
std::string Optional(int number, const char* ratios)
{
    return *ratios ? "#" + std::to_string(number) : std::string("$");
}

std::string Direction(int number, const char* ratios)
{
    return *ratios ? "#" + std::to_string(number) + "=DIRECTION(''," + ratios + ");\n" : std::string();
}

// The reference to an array of three lets callers pass a braced list and makes the compiler refuse
// an array of another length.
void ExpectAxis(const GeoVector& v, const double (&e)[3])
{
    EXPECT_NEAR(v.x, e[0], 1e-9);
    EXPECT_NEAR(v.y, e[1], 1e-9);
    EXPECT_NEAR(v.z, e[2], 1e-9);
}
} // namespace

class PlacementTest : public GeoStepTest
{
protected:
    // The cast gives null when the instance has no wrapper of this class, so tests assert on the
    // result before using it.
    P42Plcmnt* Read(SdaiInstance instance) { return dynamic_cast<P42Plcmnt*>(gSdai.GetObj(instance)); }
    P42Rprcnt* Context(int number) { return dynamic_cast<P42Rprcnt*>(gSdai.GetObj(Inst(number))); }
};

TEST_F(PlacementTest, Axis2Placement3dDefaultsAndProjection)
{
    // Z is the normalised axis, or (0,0,1) when unset or null. X is the reference less its part
    // along Z: (3,0,1) against Z loses (0,0,1) and becomes (1,0,0). With the axis along x the
    // default reference is parallel to it, so X becomes (0,1,0) and Y is (0,0,1). An explicit
    // parallel reference has no such fallback and leaves X and Y null.
    const struct
    {
        const char* what;
        const char* axis;
        const char* ref;
        double x[3], y[3], z[3];
    } cases[] = {
        {"both unset", "", "", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"axis along x", "(1.,0.,0.)", "", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"ref projected", "(0.,0.,2.)", "(3.,0.,1.)", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"ref parallel to axis: null X and Y", "(0.,0.,1.)", "(0.,0.,5.)", {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {"null axis as unset", "(0.,0.,0.)", "", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"turned about z", "", "(0.,1.,0.)", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReadModel("#1=AXIS2_PLACEMENT_3D('p',#2," + Optional(3, c.axis) + "," + Optional(4, c.ref) +
                  ");\n#2=CARTESIAN_POINT('',(1.,2.,3.));\n" + Direction(3, c.axis) + Direction(4, c.ref));
        const P42Plcmnt* placement = Read(Inst(1));
        ASSERT_NE(placement, nullptr);
        EXPECT_VEC3(placement->GetLocation(), 1.0, 2.0, 3.0);
        ExpectAxis(placement->GetXAxis(), c.x);
        ExpectAxis(placement->GetYAxis(), c.y);
        ExpectAxis(placement->GetZAxis(), c.z);
    }
}

TEST_F(PlacementTest, PlaneAndAxisPlacements)
{
    const struct
    {
        const char* what;
        std::string data;
        // For the 2D kind these are X and Y, with Y a quarter turn on from X: (0,1) gives (-1,0).
        // For an axis placement the first is its direction, (0,0,1) when unset, and the second
        // stays null.
        double first[3], second[3];
        bool nullWarning;
    } cases[] = {
        {"2d ref (0,2)",
         "#1=AXIS2_PLACEMENT_2D('',#2,#3);\n#2=CARTESIAN_POINT('',(1.,2.));\n#3=DIRECTION('',(0.,2.));\n",
         {0, 1, 0},
         {-1, 0, 0},
         false},
        {"2d null ref",
         "#1=AXIS2_PLACEMENT_2D('',#2,#3);\n#2=CARTESIAN_POINT('',(1.,2.));\n#3=DIRECTION('',(0.,0.));\n",
         {1, 0, 0},
         {0, 1, 0},
         true},
        {"2d ref unset",
         "#1=AXIS2_PLACEMENT_2D('',#2,$);\n#2=CARTESIAN_POINT('',(1.,2.));\n",
         {1, 0, 0},
         {0, 1, 0},
         false},
        {"axis1 unset",
         "#1=AXIS1_PLACEMENT('',#2,$);\n#2=CARTESIAN_POINT('',(1.,2.,0.));\n",
         {0, 0, 1},
         {0, 0, 0},
         false},
        {"axis1 scaled",
         "#1=AXIS1_PLACEMENT('',#2,#3);\n#2=CARTESIAN_POINT('',(1.,2.,0.));\n#3=DIRECTION('',(0.,4.,0.));\n",
         {0, 1, 0},
         {0, 0, 0},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log is cleared for each case, or the warning of the null reference would still be
        // found in the cases after it.
        ClearLog();
        ReadModel(c.data);
        const P42Plcmnt* placement = Read(Inst(1));
        ASSERT_NE(placement, nullptr);
        // The 2D points have two coordinates, so the expected zero in z is filled in by the
        // reader.
        EXPECT_VEC3(placement->GetLocation(), 1.0, 2.0, 0.0);
        ExpectAxis(placement->GetXAxis(), c.first);
        ExpectAxis(placement->GetYAxis(), c.second);
        ExpectAxis(placement->GetZAxis(), {0, 0, 0});
        EXPECT_EQ(Logged("2D NULL vector in context of instance"), c.nullWarning) << Log();
        if (c.nullWarning)
        {
            EXPECT_TRUE(Logged("(ref_direction - assume $)")) << Log();
        }
    }
}

TEST_F(PlacementTest, PointsAndLocationsAreReadInTheContextUnit)
{
    ReadModel(std::string(kMetreContext) +
              "#1=AXIS2_PLACEMENT_3D('',#2,$,$);\n#2=CARTESIAN_POINT('',(10.,20.,30.));\n"
              "#3=CARTESIAN_POINT('',(1.5,0.,2.));\n#4=CARTESIAN_POINT('',(1.5,2.5));\n#5=CARTESIAN_POINT('',"
              "(7.));\n"
              "#6=DIRECTION('',(0.,0.,2.));\n");
    // The location is converted under the pushed context: 10 metres become 10000.
    P42Rprcnt::PushContext(Context(90));
    const P42Plcmnt* placement = Read(Inst(1));
    ASSERT_NE(placement, nullptr);
    EXPECT_VEC3(placement->GetLocation(), 10000.0, 20000.0, 30000.0);
    // The placement's point got no wrapper but counts as used.
    EXPECT_EQ(gSdai.FindObj(Inst(2)), ZynCDAModel::NoObj());
    const auto* point = dynamic_cast<P42Crtpnt*>(gSdai.GetObj(Inst(3)));
    ASSERT_NE(point, nullptr);
    EXPECT_VEC3(point->GetCoordinates(), 1500.0, 0.0, 2000.0);
    // Starts with nines to show that a coordinate the point lacks is set to zero and not left
    // alone. The next read reuses the array, so the 2500 in y has to be cleared as well.
    double coordinates[3] = {9, 9, 9};
    P42Point::ReadCoordinates(Inst(4), coordinates);
    EXPECT_VEC3(coordinates, 1500.0, 2500.0, 0.0);
    P42Point::ReadCoordinates(Inst(5), coordinates);
    EXPECT_VEC3(coordinates, 7000.0, 0.0, 0.0);
    // Directions carry no unit and are not normalised.
    GeoVector direction;
    P42Plcmnt::ReadDirection(Inst(6), direction);
    ExpectAxis(direction, {0, 0, 2});
    P42Rprcnt::PopContext();
    // Without a context the values are millimetres.
    P42Point::ReadCoordinates(Inst(3), coordinates);
    EXPECT_VEC3(coordinates, 1.5, 0.0, 2.0);
}

TEST_F(PlacementTest, PointCopiesThroughTheIdentityKeepUnitAndName)
{
    ReadModel(std::string(kMetreContext) +
              "#1=CARTESIAN_POINT('tip',(1.5,0.,2.));\n#2=CARTESIAN_POINT($,(1.,1.,1.));\n");
    P42Rprcnt::PushContext(Context(90));
    // A null operator stands for the identity, yet the result is a new instance and not the source
    // itself.
    const SdaiInstance copy = P42Crtpnt::GetTransformedPoint(Inst(1), nullptr);
    const SdaiInstance unnamed = P42Crtpnt::GetTransformedPoint(Inst(2), nullptr);
    P42Rprcnt::PopContext();
    EXPECT_FALSE(SdaiC::IsSameInstance(copy, Inst(1)));
    // The copy again holds 1.5 and not 1500, so the values return to the context's unit when they
    // are stored. This is why the context stays pushed during the copy.
    EXPECT_VEC3(Reals(copy, "coordinates"), 1.5, 0.0, 2.0);
    EXPECT_EQ(gSdai.GetStringAttr(copy, "name"), "tip");
    EXPECT_EQ(gSdai.GetStringAttr(unnamed, "name"), "#unknown");
}

TEST_F(PlacementTest, CreatedPlacementsAndIdentity)
{
    NewModel();
    const SdaiInstance first = P42Plcmnt::CreateIdentityPlacement();
    const SdaiInstance second = P42Plcmnt::CreateIdentityPlacement();
    EXPECT_FALSE(SdaiC::IsSameInstance(first, second));
    // Nothing is shared between the two placements: each has its own point and two directions,
    // which makes 2 points and 4 directions.
    EXPECT_EQ(Count("axis2_placement_3d"), 2);
    EXPECT_EQ(Count("direction"), 4);
    EXPECT_EQ(Count("cartesian_point"), 2);
    EXPECT_EQ(gSdai.GetStringAttr(first, "name"), "identity");
    EXPECT_VEC3(Reals(gSdai.GetInstAttr(first, "axis"), "direction_ratios"), 0.0, 0.0, 1.0);
    EXPECT_VEC3(Reals(gSdai.GetInstAttr(first, "ref_direction"), "direction_ratios"), 1.0, 0.0, 0.0);
    EXPECT_VEC3(Reals(gSdai.GetInstAttr(first, "location"), "coordinates"), 0.0, 0.0, 0.0);

    const double origin[3] = {0, 0, 0};
    // The last argument is the dimension, so two of the three values are stored.
    const SdaiInstance point = P42Crtpnt::CreateInstance("o", origin, 2);
    EXPECT_EQ(Reals(point, "coordinates").size(), 2u);
    // The false flag says that no direction is given. The point passed in its place is a mere
    // filler of the wrong entity type and must not end up in the attribute.
    const SdaiInstance plane = P42Plcmnt::CreateAxis2Placement2d("p", point, false, point);
    EXPECT_FALSE(gSdai.IsAttrSet(plane, "ref_direction"));
    const SdaiInstance axis = P42Plcmnt::CreateAxis1Placement("a", point, false, point);
    EXPECT_FALSE(gSdai.IsAttrSet(axis, "axis"));
    const SdaiInstance bare = P42Plcmnt::CreateAxis2Placement3d("b", point, false, point, false, point);
    EXPECT_FALSE(gSdai.IsAttrSet(bare, "axis"));
    EXPECT_FALSE(gSdai.IsAttrSet(bare, "ref_direction"));
}

TEST_F(PlacementTest, TransformedPlacementsAndDirections)
{
    // A quarter turn about z, then 10 along x.
    ReadModel(
        "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#2,#3,#4,$,#5);\n"
        "#2=DIRECTION('',(0.,1.,0.));\n#3=DIRECTION('',(-1.,0.,0.));\n#4=CARTESIAN_POINT('',(10.,0.,0.));\n"
        "#5=DIRECTION('',(0.,0.,1.));\n"
        "#6=AXIS2_PLACEMENT_3D('frame',#7,$,$);\n#7=CARTESIAN_POINT('',(1.,0.,0.));\n"
        "#8=AXIS1_PLACEMENT('axis',#7,#9);\n#9=DIRECTION('d',(1.,0.,0.));\n");
    auto* op = dynamic_cast<P42Crtrop*>(gSdai.GetObj(Inst(1)));
    ASSERT_NE(op, nullptr);
    // The location (1,0,0) turns to (0,1,0) and then moves by 10 to (10,1,0). The unset axes take
    // their defaults first, so X (1,0,0) becomes (0,1,0) while Z stays.
    const SdaiInstance frame = P42Plcmnt::GetTransformedPlacement(Inst(6), op);
    const P42Plcmnt* moved = Read(frame);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(gSdai.GetStringAttr(frame, "name"), "frame");
    EXPECT_VEC3(moved->GetLocation(), 10.0, 1.0, 0.0);
    ExpectAxis(moved->GetXAxis(), {0, 1, 0});
    ExpectAxis(moved->GetZAxis(), {0, 0, 1});

    const SdaiInstance axis = P42Plcmnt::GetTransformedPlacement(Inst(8), op);
    EXPECT_TRUE(gSdai.IsKindOf(axis, "axis1_placement"));
    // A direction is turned but not shifted: (1,0,0) gives (0,1,0) without the 10 along x.
    EXPECT_VEC3(Reals(gSdai.GetInstAttr(axis, "axis"), "direction_ratios"), 0.0, 1.0, 0.0);
    // The shared location was copied once through the operator.
    EXPECT_TRUE(
        SdaiC::IsSameInstance(gSdai.GetInstAttr(axis, "location"), gSdai.GetInstAttr(frame, "location")));

    const SdaiInstance direction = P42Plcmnt::GetTransformedDirection(Inst(9), op);
    EXPECT_EQ(gSdai.GetStringAttr(direction, "name"), "d");
    EXPECT_VEC3(Reals(direction, "direction_ratios"), 0.0, 1.0, 0.0);
    // Asking again with the same operator answers the first copy, so instances shared in the
    // source stay shared in the result.
    EXPECT_TRUE(SdaiC::IsSameInstance(direction, P42Plcmnt::GetTransformedDirection(Inst(9), op)));
}
