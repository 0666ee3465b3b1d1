/*
 * Tests the transformation operator: how axes, origin and scale read from STEP data become a
 * mapping, and how operators are written, composed, inverted and used to copy instances. The
 * reading tests build small data sections from text, wrap instance #1 and check where points or
 * unit vectors end up. Units and dimension come from a context stack, so the context has to be
 * pushed before the operator is first wrapped. Other tests fill an operator directly, without a
 * model.
 */
#include "GeoStepFixture.h"
#include "P42Crtpnt.h"
#include "P42Crtrop.h"
#include "P42CrtropEx.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include <cmath>
#include <sstream>

namespace
{
const double kHalf = std::sqrt(0.5);

// One set of axes as written in the file and the frame it should give. The 2D cases leave axis3
// and z empty, since they are not checked there.
struct FrameCase
{
    const char* what;
    const char* axis1; // direction ratios, or "" for unset
    const char* axis2;
    const char* axis3;
    double x[3]; // expected columns
    double y[3];
    double z[3];
};

// The column j of the operator's mapping.
void Column(const P42Crtrop& op, int j, double out[3])
{
    double unit[3] = {0.0, 0.0, 0.0};
    unit[j] = 1.0;
    GeoVector v;
    op.MapDirection(unit, v);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

std::string Direction(int number, const char* ratios)
{
    return "#" + std::to_string(number) + "=DIRECTION(''," + ratios + ");\n";
}

// #1 the operator, #2 its origin, #3..#5 the axes that are set.
std::string OperatorData(const char* entity, const char* origin, const char* axis1, const char* axis2,
                         const char* axis3, const char* scale = "$")
{
    // An axis that is not set is written as "$" and gets no record of its own below, so the data
    // holds no reference without a target.
    auto ref = [](int number, const char* ratios)
    { return *ratios ? "#" + std::to_string(number) : std::string("$"); };
    // The three leading strings are the name, which the entity inherits from representation_item,
    // and the name and description from its other supertype.
    std::string data = std::string("#1=") + entity + "('','','',";
    data += ref(3, axis1) + "," + ref(4, axis2) + ",#2," + scale;
    // Only the 3D entity has axis3, and it comes after the scale. Writing it for the 2D entity
    // would give one attribute too many.
    if (std::string(entity) == "CARTESIAN_TRANSFORMATION_OPERATOR_3D")
        data += "," + ref(5, axis3);
    data += ");\n#2=CARTESIAN_POINT(''," + std::string(origin) + ");\n";
    if (*axis1)
        data += Direction(3, axis1);
    if (*axis2)
        data += Direction(4, axis2);
    if (*axis3)
        data += Direction(5, axis3);
    return data;
}
} // namespace

class OperatorTest : public GeoStepTest
{
protected:
    // Gives null both when there is no wrapper and when it is of another class, so callers check
    // the result before using it.
    P42Crtrop* Read(SdaiInstance instance) { return dynamic_cast<P42Crtrop*>(gSdai.GetObj(instance)); }
};

// Z is settled first, then X against Z, then Y against both. For the diagonal axis1 the default Y
// (0, 1, 0) loses its part along X, leaving (-0.5, 0.5, 0), which is then normalized.
TEST_F(OperatorTest, ThreeDimensionalFramesFollowTheDefaultsAndProjections)
{
    // With axis3 along x the default X would vanish, so (0, 1, 0) takes its place. If axis2 is
    // missing too, the default Y is that same direction and nothing is left after projection,
    // hence the null column. In the projected case (1, 1, 1) loses its z and x parts and becomes
    // (0, 1, 0).
    const FrameCase cases[] = {
        {"only the origin", "", "", "", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"axis3 along x, no axis1, axis2 up",
         "",
         "(0.,0.,1.)",
         "(1.,0.,0.)",
         {0, 1, 0},
         {0, 0, 1},
         {1, 0, 0}},
        {"axis3 along -x, no axis2: Y stays null", "", "", "(-1.,0.,0.)", {0, 1, 0}, {0, 0, 0}, {-1, 0, 0}},
        {"axis1 diagonal", "(1.,1.,0.)", "", "", {kHalf, kHalf, 0}, {-kHalf, kHalf, 0}, {0, 0, 1}},
        {"axis2 projected", "(1.,0.,0.)", "(1.,1.,1.)", "(0.,0.,1.)", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"axis1 parallel to axis3: null X", "(0.,0.,3.)", "", "(0.,0.,1.)", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"null axis3 taken as z", "", "", "(0.,0.,0.)", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const FrameCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReadModel(
            OperatorData("CARTESIAN_TRANSFORMATION_OPERATOR_3D", "(0.,0.,0.)", c.axis1, c.axis2, c.axis3));
        const P42Crtrop* op = Read(Inst(1));
        ASSERT_NE(op, nullptr);
        double column[3];
        Column(*op, 0, column);
        EXPECT_VEC3(column, c.x[0], c.x[1], c.x[2]);
        Column(*op, 1, column);
        EXPECT_VEC3(column, c.y[0], c.y[1], c.y[2]);
        Column(*op, 2, column);
        EXPECT_VEC3(column, c.z[0], c.z[1], c.z[2]);
        // The origin is 0 and the scale 1: the flag follows the frame.
        const bool identityFrame = c.x[0] == 1 && c.x[1] == 0 && c.x[2] == 0 && c.y[0] == 0 && c.y[1] == 1 &&
                                   c.y[2] == 0 && c.z[0] == 0 && c.z[1] == 0 && c.z[2] == 1;
        // Frames with a null column are not reported as the identity either, so the expected flag
        // is worked out from all nine numbers.
        EXPECT_EQ(op->IsIdentity(), identityFrame ? 1 : 0);
    }
}

// In 2D, Y is perpendicular to axis1, and axis2 only decides the side: (0, -3) turns (0, 1) into
// (0, -1). With axis2 alone, X is axis2 turned back by a quarter, (x, y) to (y, -x), so (-1, 0)
// gives X = (0, 1).
TEST_F(OperatorTest, TwoDimensionalFramesFollowTheirOwnRules)
{
    const FrameCase cases[] = {
        {"axis1 only", "(1.,0.)", "", "", {1, 0, 0}, {0, 1, 0}, {}},
        {"axis2 against the turned axis1", "(1.,0.)", "(0.,-3.)", "", {1, 0, 0}, {0, -1, 0}, {}},
        {"axis2 only", "", "(0.,1.)", "", {1, 0, 0}, {0, 1, 0}, {}},
        {"axis2 only, turned", "", "(-1.,0.)", "", {0, 1, 0}, {-1, 0, 0}, {}},
        {"null axis1: the axis2 rule", "(0.,0.)", "(1.,0.)", "", {0, -1, 0}, {1, 0, 0}, {}},
    };
    for (const FrameCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The warning is checked for each case, so entries from the case before must be gone.
        ClearLog();
        ReadModel("#9=(GEOMETRIC_REPRESENTATION_CONTEXT(2)REPRESENTATION_CONTEXT('',''));\n" +
                  OperatorData("CARTESIAN_TRANSFORMATION_OPERATOR_2D", "(5.,6.)", c.axis1, c.axis2, ""));
        // The context has dimension 2 and must be on the stack while the operator is wrapped,
        // because its data is read then.
        P42Rprcnt::PushContext(dynamic_cast<P42Rprcnt*>(gSdai.GetObj(Inst(9))));
        const P42Crtrop* op = Read(Inst(1));
        // Popped before the assertion, which leaves the test on failure and would otherwise leave
        // the context on the stack for later tests.
        P42Rprcnt::PopContext();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->GetDimension(), 2);
        double column[3];
        Column(*op, 0, column);
        EXPECT_VEC3(column, c.x[0], c.x[1], c.x[2]);
        Column(*op, 1, column);
        EXPECT_VEC3(column, c.y[0], c.y[1], c.y[2]);
        // The z of 7 is dropped by a 2D operator, so the result is just the origin (5, 6) with z =
        // 0.
        const double in[3] = {0.0, 0.0, 7.0};
        double out[3];
        op->MapPoint(in, out);
        EXPECT_VEC3(out, 5.0, 6.0, 0.0);
        EXPECT_EQ(Logged("2D NULL vector in context of instance"), std::string(c.axis1) == "(0.,0.)")
            << Log();
    }
}

// The context's length unit is the metre, so the origin (1, 2, 3) is read as (1000, 2000, 3000).
// The scale has no unit and stays 2.5: the point (1, 1, 1) maps to 2.5 more than the origin on
// each axis.
TEST_F(OperatorTest, OriginIsReadInTheContextUnitAndScaleDefaultsToOne)
{
    ReadModel("#9=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#8))REPRESENTATION_"
              "CONTEXT('',''));\n"
              "#8=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n" +
              OperatorData("CARTESIAN_TRANSFORMATION_OPERATOR_3D", "(1.,2.,3.)", "", "", "", "2.5"));
    P42Rprcnt::PushContext(dynamic_cast<P42Rprcnt*>(gSdai.GetObj(Inst(9))));
    const P42Crtrop* op = Read(Inst(1));
    P42Rprcnt::PopContext();
    ASSERT_NE(op, nullptr);
    const double in[3] = {1.0, 1.0, 1.0};
    double out[3];
    op->MapPoint(in, out);
    EXPECT_VEC3(out, 1002.5, 2002.5, 3002.5);
    double back[3];
    op->InverseMapPoint(out, back);
    EXPECT_VEC3(back, 1.0, 1.0, 1.0);
    EXPECT_EQ(op->IsIdentity(), 0);
}

// Taking the origin from (19, -1, 8) leaves (9, 3, 6), and dividing by 3 gives (3, 1, 2). Measured
// along the three axes in turn, that is (1, 2, 3) again.
TEST_F(OperatorTest, InverseUndoesARotatedScaledMapping)
{
    ReadModel(OperatorData("CARTESIAN_TRANSFORMATION_OPERATOR_3D", "(10.,-4.,2.)", "(0.,1.,0.)", "(0.,0.,1.)",
                           "(1.,0.,0.)", "3."));
    const P42Crtrop* op = Read(Inst(1));
    ASSERT_NE(op, nullptr);
    const double in[3] = {1.0, 2.0, 3.0};
    double out[3];
    op->MapPoint(in, out);
    // x -> (0,1,0), y -> (0,0,1), z -> (1,0,0), times 3, plus the origin
    EXPECT_VEC3(out, 10.0 + 9.0, -4.0 + 3.0, 2.0 + 6.0);
    double back[3];
    op->InverseMapPoint(out, back);
    EXPECT_VEC3(back, 1.0, 2.0, 3.0);
}

// The scale is compared with 1 exactly, so even 1.0000001 is written, and so is a negative value.
TEST_F(OperatorTest, CreatedOperatorsWriteScaleOnlyWhenNotOne)
{
    NewModel();
    const double zero[3] = {0.0, 0.0, 0.0};
    const double x[3] = {1.0, 0.0, 0.0};
    const SdaiInstance origin = P42Crtpnt::CreateInstance("", zero, 3);
    const SdaiInstance axis = P42Plcmnt::CreateDirection("", x, 3);
    const struct
    {
        double scale;
        bool written;
    } cases[] = {{1.0, false}, {1.0000001, true}, {-2.0, true}};
    for (const auto& c : cases)
    {
        // The same direction is passed for every axis, since only the flag before it decides
        // whether the attribute is set. Axis2 therefore stays unset although an instance is given.
        const SdaiInstance op3 =
            P42Crtrop::CreateOperator3d("op", "", true, axis, false, axis, origin, c.scale, true, axis);
        EXPECT_EQ(gSdai.IsAttrSet(op3, "scale"), c.written) << c.scale;
        EXPECT_TRUE(gSdai.IsAttrSet(op3, "axis1"));
        EXPECT_FALSE(gSdai.IsAttrSet(op3, "axis2"));
        EXPECT_TRUE(gSdai.IsAttrSet(op3, "axis3"));
        // The name is qualified with its supertype because the operator inherits an attribute
        // called name from two of them.
        EXPECT_EQ(gSdai.GetStringAttr(op3, "representation_item.name"), "op");
        const SdaiInstance op2 =
            P42Crtrop::CreateOperator2d("", "d", false, axis, true, axis, origin, c.scale);
        EXPECT_EQ(gSdai.IsAttrSet(op2, "scale"), c.written) << c.scale;
        EXPECT_TRUE(gSdai.IsKindOf(op2, "cartesian_transformation_operator_2d"));
        if (c.written)
        {
            EXPECT_EQ(gSdai.GetRealAttr(op3, "scale"), c.scale);
        }
    }
}

// Compose changes the operator it is called on, and the argument acts last. The first moves by 1,
// the second doubles and then moves by 1, so the joint origin is 2 * 1 + 1 = 3. The other order
// would give 2.
TEST_F(OperatorTest, ComposeAppliesTheSecondAfterTheFirst)
{
    P42CrtropEx first;
    const double one[3] = {1.0, 0.0, 0.0};
    first.SetOrigin(one);
    P42CrtropEx second;
    second.SetOrigin(one);
    second.SetScale(2.0);
    first.Compose(second);
    double origin[3];
    double matrix[3][3];
    double scale = 0.0;
    first.GetTransformation(origin, matrix, scale);
    EXPECT_VEC3(origin, 3.0, 0.0, 0.0);
    EXPECT_EQ(scale, 2.0);

    // A quarter turn about z after a translation along x moves the point onto y.
    P42CrtropEx move;
    move.SetOrigin(one);
    P42CrtropEx turn;
    // The columns are the images of the axes here, so x goes to (0, 1, 0). The point (1, 0, 0) is
    // first moved to (2, 0, 0) and then turned to (0, 2, 0).
    const double quarter[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    turn.SetMatrix(quarter);
    move.Compose(turn);
    const double p[3] = {1.0, 0.0, 0.0};
    double q[3];
    move.MapPoint(p, q);
    EXPECT_VEC3(q, 0.0, 2.0, 0.0);
    EXPECT_EQ(move.IsIdentity(), 0);
}

// The flag is a stored value, not worked out when asked for: a new operator maps as the identity
// but reports 0 until UpdateIdentity has run. The comparison there is exact, so an offset of
// 1e-300 is enough to clear it.
TEST_F(OperatorTest, IdentityFlagPlacementAndCopy)
{
    P42CrtropEx op;
    EXPECT_EQ(op.IsIdentity(), 0);
    op.UpdateIdentity();
    EXPECT_EQ(op.IsIdentity(), 1);
    const double shifted[3] = {0.0, 0.0, 1e-300};
    op.SetOrigin(shifted);
    op.UpdateIdentity();
    EXPECT_EQ(op.IsIdentity(), 0);
    op.SetIdentity();
    op.UpdateIdentity();
    EXPECT_EQ(op.IsIdentity(), 1);
    // SetPlacement clears the flag at once, without an UpdateIdentity in between.
    op.SetPlacement(GeoVector(1, 2, 3), GeoVector(0, 0, 1), GeoVector(1, 0, 0));
    EXPECT_EQ(op.IsIdentity(), 0);
    EXPECT_EQ(op.HasPlacement(), 1);
    // Entry [1][0] = -1 of this array ends up at [0][1] of the matrix. Setting the matrix leaves
    // the stored placement as it was, and the copy carries both along.
    const double transposed[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    op.SetMatrixTransposed(transposed);
    const P42CrtropEx copy(op);
    GeoVector location, axis, ref;
    copy.GetPlacement(location, axis, ref);
    EXPECT_EQ(location.y, 2.0);
    EXPECT_EQ(copy.HasPlacement(), 1);
    double matrix[3][3];
    EXPECT_EQ(copy.GetMatrix(matrix), 3);
    EXPECT_EQ(matrix[0][1], -1.0);
    EXPECT_EQ(matrix[1][0], 1.0);
}

// The text has no line end of its own; the stream operator adds one.
TEST_F(OperatorTest, DumpOfTheIdentity)
{
    P42CrtropEx op;
    EXPECT_EQ(op.ToString(), "matrix:\n[1.00000][0.00000][0.00000]\n[0.00000][1.00000][0.00000]\n"
                             "[0.00000][0.00000][1.00000]\ntranslation:[0.00000][0.00000][0.00000]\n"
                             "scaling:    1.00000\nreflection: 0");
    std::ostringstream stream;
    stream << op;
    EXPECT_EQ(stream.str(), op.ToString() + "\n");
}

// A source is copied once for each operator, and the copy joins the layer, the invisibility and
// the group that the source belongs to. Each list therefore ends with two entries, the source and
// one copy, although the point is asked for twice.
TEST_F(OperatorTest, CopiesAreMadeOncePerOperatorWithTheSourceMemberships)
{
    ReadModel("#1=CARTESIAN_POINT('p',(1.,2.,3.));\n"
              "#2=PRESENTATION_LAYER_ASSIGNMENT('layer','',(#1));\n"
              "#3=INVISIBILITY((#1));\n"
              "#4=APPLIED_GROUP_ASSIGNMENT(#5,(#1));\n#5=GROUP('g','');\n"
              "#6=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',$,$,#7,$,$);\n#7=CARTESIAN_POINT('',(10.,0.,"
              "0.));\n");
    auto* op = Read(Inst(6));
    ASSERT_NE(op, nullptr);
    int calls = 0;
    const SdaiInstance first = P42Crtpnt::GetTransformedPoint(Inst(1), op);
    const SdaiInstance second = P42Crtpnt::GetTransformedPoint(Inst(1), op);
    EXPECT_TRUE(SdaiC::IsSameInstance(first, second));
    EXPECT_VEC3(Reals(first, "coordinates"), 11.0, 2.0, 3.0);
    EXPECT_EQ(gSdai.GetStringAttr(first, "name"), "p");
    EXPECT_EQ(gSdai.GetAggrAttr(Inst(2), "assigned_items").size(), 2u);
    EXPECT_EQ(gSdai.GetAggrAttr(Inst(3), "invisible_items").size(), 2u);
    EXPECT_EQ(gSdai.GetAggrAttr(Inst(4), "items").size(), 2u);

    // The callback runs once per source; after ClearCache a new copy is made.
    const auto counted = [&calls](SdaiInstance source, P42Crtrop&)
    {
        ++calls;
        return source;
    };
    // Instance #5 has not been transformed by this operator yet, so the first call is a real miss
    // and the second is answered from the cache.
    P42Crtrop::TransformInstance(Inst(5), op, counted);
    P42Crtrop::TransformInstance(Inst(5), op, counted);
    EXPECT_EQ(calls, 1);
    op->ClearCache();
    P42Crtrop::TransformInstance(Inst(5), op, counted);
    EXPECT_EQ(calls, 2);
    // Without an operator there is no cache to keep the result in, so the callback runs on both
    // calls and the count goes from 2 to 4.
    P42Crtrop::TransformInstance(Inst(5), nullptr, counted);
    P42Crtrop::TransformInstance(Inst(5), nullptr, counted);
    EXPECT_EQ(calls, 4);
}
