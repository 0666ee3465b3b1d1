/*
 * Reads transformation operators into a matrix, origin and scale, maps points and directions with
 * them, and writes new operator instances. Reading takes the dimension from the current
 * representation context, builds the frame from the optional axes and sets the identity flag last,
 * since that depends on all the other values. Copies of instances are made by a callback that does
 * the mapping, while TransformInstance keeps the result in the operator's cache and enters it in
 * the source's groups, layers and invisibilities.
 */
#include "P42Crtrop.h"
#include "P42Plcmnt.h"
#include "P42Point.h"
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include "StepGeometry.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// One key per instance of a model; the low bits of the model part carry no meaning.
std::uint64_t CacheKey(SDAI_NSP::sdaid_stru instance)
{
    // Model parts 0x00010001 and 0x00010002 with instance 7 both give the key 0x0001000000000007.
    // The cast precedes the shift because moving a 32-bit value by 32 bits is undefined.
    return (static_cast<std::uint64_t>(instance.model & 0xFFFF0000u) << 32) | instance.instance;
}

bool IsAxis(const GeoVector& v, double x, double y, double z)
{
    return IsNearlyEqual(v.x, x) && IsNearlyEqual(v.y, y) && IsNearlyEqual(v.z, z);
}

double Dot3(const GeoVector& a, const GeoVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// a := a - (a·b) b
void RemoveComponent(GeoVector& a, const GeoVector& b)
{
    // This is the projection onto b only if b has length 1. The remainder is generally shorter
    // than a, so callers normalise it again: (1, 1, 0) against (1, 0, 0) leaves (0, 1, 0).
    const double d = Dot3(a, b);
    a.x -= d * b.x;
    a.y -= d * b.y;
    a.z -= d * b.z;
}

bool ReadOptionalDirection(SDAI_NSP::sdaid_stru instance, const char* attribute, GeoVector& out)
{
    // False means the attribute is unset and out is untouched, which lets the frame readers choose
    // their own default.
    if (!gSdai.IsAttrSet(instance, attribute))
        return false;
    P42Plcmnt::ReadDirection(gSdai.GetInstAttr(instance, attribute), out);
    return true;
}

// The attributes both operator kinds share, in the order they are written.
SDAI_NSP::sdaid_stru CreateOperator(const char* entity, const std::string& name,
                                    const std::string& description, bool hasAxis1, SDAI_NSP::sdaid_stru axis1,
                                    bool hasAxis2, SDAI_NSP::sdaid_stru axis2)
{
    SDAI_NSP::sdaid_stru op = gSdai.CreateInstance(entity);
    // The entity inherits a name from two supertypes, so each attribute needs its qualified name.
    gSdai.PutStringAttr(op, "representation_item.name", name);
    gSdai.PutStringAttr(op, "functionally_defined_transformation.name", name);
    gSdai.PutStringAttr(op, "description", description);
    if (hasAxis1)
        gSdai.PutInstAttr(op, "axis1", axis1);
    if (hasAxis2)
        gSdai.PutInstAttr(op, "axis2", axis2);
    return op;
}

void FinishOperator(SDAI_NSP::sdaid_stru op, SDAI_NSP::sdaid_stru localOrigin, double scale)
{
    gSdai.PutInstAttr(op, "local_origin", localOrigin);
    // A scale left out here is read back as 1, because CreateForInstance then keeps the default of
    // mScale.
    if (scale != 1.0)
        gSdai.PutRealAttr(op, "scale", scale);
}
} // namespace

P42Crtrop::P42Crtrop(SDAI_NSP::sdaid_stru instance) : Obj(instance) {}

P42Crtrop::~P42Crtrop() = default;

void P42Crtrop::Register()
{
    gSdai.RegisterHandler(12, "cartesian_transformation_operator", &P42Crtrop::CreateForInstance);
}

Obj* P42Crtrop::CreateForInstance(SDAI_NSP::sdaid_stru instance)
{
    auto op = std::make_unique<P42Crtrop>(instance);
    // The dimension must be known before the axes are read: it selects the frame reader, and axis3
    // is looked at only in 3D.
    op->mDimension = P42Rprcnt::GetDimension();
    P42Point::ReadCoordinates(gSdai.GetInstAttr(instance, "local_origin"), op->mOrigin);
    if (gSdai.IsAttrSet(instance, "scale"))
        op->mScale = gSdai.GetRealAttr(instance, "scale");
    GeoVector axis1, axis2, axis3;
    const bool hasAxis1 = ReadOptionalDirection(instance, "axis1", axis1);
    const bool hasAxis2 = ReadOptionalDirection(instance, "axis2", axis2);
    if (op->mDimension == 3)
    {
        const bool hasAxis3 = ReadOptionalDirection(instance, "axis3", axis3);
        op->ReadFrame3d(hasAxis1, axis1, hasAxis2, axis2, hasAxis3, axis3);
    }
    else
    {
        op->ReadFrame2d(hasAxis1, axis1, hasAxis2, axis2);
    }
    op->ComputeIdentityFlag();
    return op.release();
}

// Builds the frame in the order z, x, y, each axis giving way to those before it. With axis3 (0,
// 0, 2) and axis1 (1, 0, 1), z becomes (0, 0, 1), and x loses its z part and ends as (1, 0, 0).
// The axes come by value because normalising changes them.
void P42Crtrop::ReadFrame3d(bool hasAxis1, GeoVector axis1, bool hasAxis2, GeoVector axis2, bool hasAxis3,
                            GeoVector axis3)
{
    const SDAI_NSP::sdaid_stru instance = GetInstance();
    GeoVector z{0.0, 0.0, 1.0};
    if (hasAxis3 && axis3.Normalize(instance, "axis3 - assume $"))
        z = axis3;
    GeoVector x{1.0, 0.0, 0.0};
    if (hasAxis1 && axis1.Normalize(instance, "axis1 - assume $"))
        x = axis1;
    else if (IsAxis(z, 1.0, 0.0, 0.0) || IsAxis(z, -1.0, 0.0, 0.0))
        x = GeoVector{0.0, 1.0, 0.0};
    RemoveComponent(x, z);
    x.Normalize(instance, "axis1 and axis3 not orthogonal");
    GeoVector y{0.0, 1.0, 0.0};
    if (hasAxis2 && axis2.Normalize(instance, "axis2 vector - assume $"))
        y = axis2;
    RemoveComponent(y, z);
    y.Normalize(instance, "axis2 and axis3 not orthogonal");
    // Removing x cannot bring back a z part, because x is already perpendicular to z. The sign of
    // y survives both steps, so an axis2 of (0, -1, 0) with default x and z gives a mirrored
    // frame.
    RemoveComponent(y, x);
    y.Normalize(instance, "axis1 and axis2 not orthogonal");
    // The axes become columns, so the matrix sends (1, 0, 0) to x.
    const GeoVector* columns[3] = {&x, &y, &z};
    for (int j = 0; j < 3; ++j)
    {
        mMatrix[0][j] = columns[j]->x;
        mMatrix[1][j] = columns[j]->y;
        mMatrix[2][j] = columns[j]->z;
    }
}

void P42Crtrop::ReadFrame2d(bool hasAxis1, GeoVector axis1, bool hasAxis2, GeoVector axis2)
{
    const SDAI_NSP::sdaid_stru instance = GetInstance();
    GeoVector x{1.0, 0.0, 0.0};
    GeoVector y{0.0, 1.0, 0.0};
    if (hasAxis1 && axis1.Normalize2D(instance, "axis1 - assume $"))
    {
        // axis1 fixes the frame and y is x turned by 90 degrees counterclockwise; axis2 only
        // decides the side, so its length does not matter. With axis1 (0, 2), x is (0, 1) and y is
        // (-1, 0); an axis2 of (1, 0) gives a dot product of -1 and flips y to (1, 0).
        x = axis1;
        y = GeoVector{-x.y, x.x, 0.0};
        if (hasAxis2 && y.x * axis2.x + y.y * axis2.y < 0.0)
            y = GeoVector{-y.x, -y.y, 0.0};
    }
    else if (hasAxis2 && axis2.Normalize2D(instance, "axis2 - assume $"))
    {
        // With axis2 alone, x is y turned clockwise, so (0, 1) gives x = (1, 0) and the frame is
        // never mirrored.
        y = axis2;
        x = GeoVector{y.y, -y.x, 0.0};
    }
    mMatrix[0][0] = x.x;
    mMatrix[1][0] = x.y;
    mMatrix[0][1] = y.x;
    mMatrix[1][1] = y.y;
}

void P42Crtrop::ComputeIdentityFlag()
{
    const auto& m = mMatrix;
    // The comparisons are exact, so a frame that is off by a rounding error counts as a real
    // transformation. A -0.0 from the negations in ReadFrame2d still equals 0.0.
    const bool plane = mScale == 1.0 && mOrigin[0] == 0.0 && mOrigin[1] == 0.0 && m[0][0] == 1.0 &&
                       m[1][1] == 1.0 && m[0][1] == 0.0 && m[1][0] == 0.0;
    const bool space = mOrigin[2] == 0.0 && m[2][2] == 1.0 && m[0][2] == 0.0 && m[1][2] == 0.0 &&
                       m[2][0] == 0.0 && m[2][1] == 0.0;
    // In 2D the z entries are not consulted.
    mIdentity = plane && (mDimension == 2 || space) ? 1 : 0;
}

void P42Crtrop::SetIdentityValues()
{
    for (int i = 0; i < 3; ++i)
    {
        mOrigin[i] = 0.0;
        for (int j = 0; j < 3; ++j)
            mMatrix[i][j] = i == j ? 1.0 : 0.0;
    }
    mScale = 1.0;
}

std::unique_ptr<P42Crtrop> P42Crtrop::CreateIdentity(int dimension)
{
    auto op = std::make_unique<P42Crtrop>(gSdai.NullInstance());
    op->mDimension = dimension;
    op->SetIdentityValues();
    op->mIdentity = 1;
    return op;
}

void P42Crtrop::MapPoint(const double in[3], double out[3]) const
{
    // The result is collected locally so that in and out may be the same array. With scale 2,
    // origin (10, 0, 0) and the identity matrix, (1, 2, 3) maps to (12, 4, 6).
    double result[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < mDimension; ++i)
    {
        double sum = 0.0;
        for (int j = 0; j < mDimension; ++j)
            sum += mMatrix[i][j] * in[j];
        result[i] = mScale * sum + mOrigin[i];
    }
    std::copy(result, result + 3, out);
}

void P42Crtrop::MapDirection(const double in[3], GeoVector& out) const
{
    double result[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < mDimension; ++i)
    {
        double sum = 0.0;
        for (int j = 0; j < mDimension; ++j)
            sum += mMatrix[i][j] * in[j];
        // The scale stays in the result: a unit direction comes out with length 2 when the scale
        // is 2, so callers needing a unit vector must normalise it.
        result[i] = mScale * sum;
    }
    out = GeoVector{result[0], result[1], result[2]};
}

void P42Crtrop::InverseMapPoint(const double in[3], double out[3]) const
{
    // Undoes the steps of MapPoint in reverse: subtract the origin, divide by the scale, which
    // must not be 0, then rotate back. For the operator with scale 2 and origin (10, 0, 0), (12,
    // 4, 6) returns to (1, 2, 3).
    double t[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < mDimension; ++k)
        t[k] = (in[k] - mOrigin[k]) / mScale;
    double result[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < mDimension; ++i)
    {
        for (int k = 0; k < mDimension; ++k)
            result[i] += mMatrix[k][i] * t[k];
    }
    std::copy(result, result + 3, out);
}

SDAI_NSP::sdaid_stru P42Crtrop::TransformInstance(SDAI_NSP::sdaid_stru source, P42Crtrop* op,
                                                  const CopyCallback& callback)
{
    if (!op)
    {
        // The temporary operator lives only for this call, so asking twice for the same source
        // runs the callback twice.
        auto identity = CreateIdentity(P42Rprcnt::GetDimension());
        return callback(source, *identity);
    }
    if (!op->mCopyCache)
        op->mCopyCache = std::make_unique<std::map<std::uint64_t, SDAI_NSP::sdaid_stru>>();
    const std::uint64_t key = CacheKey(source);
    if (auto found = op->mCopyCache->find(key); found != op->mCopyCache->end())
        return found->second;
    // The callback gets the same operator and can request further copies through it, so the entry
    // is stored only after it returns.
    const SDAI_NSP::sdaid_stru copy = callback(source, *op);
    // Memberships are copied only on a cache miss, which keeps repeated requests from adding the
    // copy to a group again. An invalid result gets no memberships but is cached as well, so the
    // callback is not tried again until ClearCache.
    if (gSdai.IsValidInstance(copy))
        CopyAssignments(copy, source);
    (*op->mCopyCache)[key] = copy;
    return copy;
}

void P42Crtrop::CopyAssignments(SDAI_NSP::sdaid_stru copy, SDAI_NSP::sdaid_stru source)
{
    // The users are collected in a local list before the loop changes their aggregates. Users of
    // other kinds, such as a curve through the point, keep referring to the source alone.
    const std::vector<SDAI_NSP::sdaid_stru> users = gSdai.UsedIn(source, nullptr, nullptr, false);
    for (const SDAI_NSP::sdaid_stru& user : users)
    {
        if (gSdai.IsKindOf(user, "group_assignment"))
            gSdai.AppendToAggrAttr(user, "items", copy);
        else if (gSdai.IsKindOf(user, "presentation_layer_assignment"))
            gSdai.AppendToAggrAttr(user, "assigned_items", copy);
        else if (gSdai.IsKindOf(user, "invisibility"))
            gSdai.AppendToAggrAttr(user, "invisible_items", copy);
    }
}

SDAI_NSP::sdaid_stru P42Crtrop::CreateOperator3d(const std::string& name, const std::string& description,
                                                 bool hasAxis1, SDAI_NSP::sdaid_stru axis1, bool hasAxis2,
                                                 SDAI_NSP::sdaid_stru axis2, SDAI_NSP::sdaid_stru localOrigin,
                                                 double scale, bool hasAxis3, SDAI_NSP::sdaid_stru axis3)
{
    SDAI_NSP::sdaid_stru op = CreateOperator("cartesian_transformation_operator_3d", name, description,
                                             hasAxis1, axis1, hasAxis2, axis2);
    // Only the 3D entity has this attribute; it is written between the shared axes and the origin.
    if (hasAxis3)
        gSdai.PutInstAttr(op, "axis3", axis3);
    FinishOperator(op, localOrigin, scale);
    return op;
}

SDAI_NSP::sdaid_stru P42Crtrop::CreateOperator2d(const std::string& name, const std::string& description,
                                                 bool hasAxis1, SDAI_NSP::sdaid_stru axis1, bool hasAxis2,
                                                 SDAI_NSP::sdaid_stru axis2, SDAI_NSP::sdaid_stru localOrigin,
                                                 double scale)
{
    SDAI_NSP::sdaid_stru op = CreateOperator("cartesian_transformation_operator_2d", name, description,
                                             hasAxis1, axis1, hasAxis2, axis2);
    FinishOperator(op, localOrigin, scale);
    return op;
}
