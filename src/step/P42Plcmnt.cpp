/*
 * Resolves STEP axis placements into a location and unit axes, and creates new placements and
 * directions, among them copies mapped through an operator. CreateForInstance reads the location,
 * then lets the entity type choose which axes are read and how GetYAxis later derives y. The
 * location is scaled by the length factor of the current context, so that context must be set
 * before a placement is read. For mapped copies, P42Crtrop::TransformInstance is handed
 * CopyPlacement or CopyDirection as the function that makes the new instance.
 */
#include "P42Plcmnt.h"
#include "P42Crtpnt.h"
#include "P42Crtrop.h"
#include "P42Point.h"
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "ZynExportFactory.h"
#include "ZynSpecExport.h"
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
// A direction attribute of a new placement, written only when set.
struct OptionalDirection
{
    const char* attribute;
    bool set;
    SDAI_NSP::sdaid_stru direction;
};

// The location is written in every case, a direction only when its flag is true; the flag decides,
// the handle itself is not tested.
SDAI_NSP::sdaid_stru CreatePlacement(const char* entity, const std::string& name,
                                     SDAI_NSP::sdaid_stru location,
                                     std::initializer_list<OptionalDirection> directions)
{
    SDAI_NSP::sdaid_stru placement = gSdai.CreateInstance(entity);
    gSdai.PutStringAttr(placement, "name", name);
    gSdai.PutInstAttr(placement, "location", location);
    for (const OptionalDirection& d : directions)
    {
        if (d.set)
            gSdai.PutInstAttr(placement, d.attribute, d.direction);
    }
    return placement;
}

// Reads the direction of the attribute into out and normalises it; false (out unusable) when the
// attribute is unset or the direction is null.
bool ReadUnitDirection(SDAI_NSP::sdaid_stru instance, const char* attribute, const char* context,
                       GeoVector& out, bool plane)
{
    if (!gSdai.IsAttrSet(instance, attribute))
        return false;
    P42Plcmnt::ReadDirection(gSdai.GetInstAttr(instance, attribute), out);
    return plane ? out.Normalize2D(instance, context) : out.Normalize(instance, context);
}

SDAI_NSP::sdaid_stru CreateDirectionOf(const GeoVector& v)
{
    const double ratios[3] = {v.x, v.y, v.z};
    return P42Plcmnt::CreateDirection("", ratios, 3);
}

SDAI_NSP::sdaid_stru TransformedLocation(SDAI_NSP::sdaid_stru source, P42Crtrop& op)
{
    return P42Crtpnt::GetTransformedPoint(gSdai.GetInstAttr(source, "location"), &op);
}

SDAI_NSP::sdaid_stru CopyPlacement(SDAI_NSP::sdaid_stru source, P42Crtrop& op)
{
    int created = 0;
    auto* placement = dynamic_cast<P42Plcmnt*>(gSdai.GetObj(source, &created));
    // The axes are copied by value and mapped before DeleteObj, as placement must not be used
    // after it. A source without such a wrapper gives default vectors.
    const GeoVector first = placement ? placement->GetXAxis() : GeoVector{};
    const GeoVector third = placement ? placement->GetZAxis() : GeoVector{};
    const bool axis2Placement3d = gSdai.IsKindOf(source, "axis2_placement_3d");
    GeoVector mappedFirst, mappedThird;
    const double firstIn[3] = {first.x, first.y, first.z};
    const double thirdIn[3] = {third.x, third.y, third.z};
    op.MapDirection(firstIn, mappedFirst);
    op.MapDirection(thirdIn, mappedThird);
    gSdai.DeleteObj(source, created != 0);
    // For an axis2_placement_3d this is x, the ref_direction; for an axis1_placement it is the
    // axis itself, which ReadAxis1 keeps in mXAxis.
    const SDAI_NSP::sdaid_stru firstDirection = CreateDirectionOf(mappedFirst);
    if (!axis2Placement3d)
    {
        const SDAI_NSP::sdaid_stru location = TransformedLocation(source, op);
        return P42Plcmnt::CreateAxis1Placement(gSdai.GetStringAttr(source, "name"), location, true,
                                               firstDirection);
    }
    // Each instance is made in a statement of its own, which fixes the order of creation; the
    // evaluation order of call arguments is unspecified in C++.
    const SDAI_NSP::sdaid_stru thirdDirection = CreateDirectionOf(mappedThird);
    const SDAI_NSP::sdaid_stru location = TransformedLocation(source, op);
    return P42Plcmnt::CreateAxis2Placement3d(gSdai.GetStringAttr(source, "name"), location, true,
                                             thirdDirection, true, firstDirection);
}

SDAI_NSP::sdaid_stru CopyDirection(SDAI_NSP::sdaid_stru source, P42Crtrop& op)
{
    GeoVector direction;
    P42Plcmnt::ReadDirection(source, direction);
    const double in[3] = {direction.x, direction.y, direction.z};
    GeoVector mapped;
    op.MapDirection(in, mapped);
    const double ratios[3] = {mapped.x, mapped.y, mapped.z};
    // The number of ratios follows the current context: a 2D context writes two and drops the
    // mapped z.
    return P42Plcmnt::CreateDirection(gSdai.GetStringAttr(source, "name"), ratios, P42Rprcnt::GetDimension());
}
} // namespace

P42Plcmnt::P42Plcmnt(SDAI_NSP::sdaid_stru instance) : Obj(instance) {}

void P42Plcmnt::Register()
{
    gSdai.RegisterHandler(3, "placement", &P42Plcmnt::CreateForInstance);
}

Obj* P42Plcmnt::CreateForInstance(SDAI_NSP::sdaid_stru instance)
{
    // The unique_ptr frees the wrapper if one of the reads throws; release then hands it to the
    // caller.
    auto placement = std::make_unique<P42Plcmnt>(instance);
    P42Point::ReadCoordinates(gSdai.GetInstAttr(instance, "location"), placement->mLocation);
    // An entity of none of these types keeps its location, default axes and Form::Other.
    if (gSdai.IsKindOf(instance, "axis1_placement"))
        placement->ReadAxis1(instance);
    else if (gSdai.IsKindOf(instance, "axis2_placement_2d"))
        placement->ReadAxis2Placement2d(instance);
    else if (gSdai.IsKindOf(instance, "axis2_placement_3d"))
        placement->ReadAxis2Placement3d(instance);
    return placement.release();
}

// The single axis goes into mXAxis, not mZAxis, and mForm stays Other, so GetYAxis returns a null
// vector. CopyPlacement relies on this.
void P42Plcmnt::ReadAxis1(SDAI_NSP::sdaid_stru instance)
{
    GeoVector axis;
    mXAxis =
        ReadUnitDirection(instance, "axis", "axis - assume $", axis, false) ? axis : GeoVector{0.0, 0.0, 1.0};
}

void P42Plcmnt::ReadAxis2Placement2d(SDAI_NSP::sdaid_stru instance)
{
    GeoVector x;
    if (!ReadUnitDirection(instance, "ref_direction", "ref_direction - assume $", x, true))
        x = GeoVector{1.0, 0.0, 0.0};
    // A third ratio in the file must not tilt the axis out of the plane, which GetYAxis takes for
    // granted with its z of 0.
    x.z = 0.0;
    mXAxis = x;
    mForm = Form::Axis2d;
}

void P42Plcmnt::ReadAxis2Placement3d(SDAI_NSP::sdaid_stru instance)
{
    GeoVector z;
    if (!ReadUnitDirection(instance, "axis", "axis - assume $", z, false))
        z = GeoVector{0.0, 0.0, 1.0};
    GeoVector r;
    if (!ReadUnitDirection(instance, "ref_direction", "ref_direction - assume $", r, false))
    {
        r = GeoVector{1.0, 0.0, 0.0};
        GeoVector cross;
        // The default x direction is of no use when z runs along it. For z = (1,0,0) the cross
        // product is null, so r becomes (0,1,0); the limit of 0.001 also catches a z within about
        // 0.06 degrees of the x axis.
        z.Cross(r, cross);
        if (cross.Length() < 0.001)
            r = GeoVector{0.0, 1.0, 0.0};
    }
    // Takes the part along z out of r. With z = (0,0,1) and r = (0.6,0,0.8), d is 0.8 and
    // (0.6,0,0) is left, which Normalize turns into (1,0,0). The formula holds only for a z of
    // length 1, so z has to be settled first.
    const double d = r.Dot(z);
    GeoVector x{r.x - d * z.x, r.y - d * z.y, r.z - d * z.z};
    x.Normalize(instance, "axis and ref_direction not orthogonal");
    mXAxis = x;
    mZAxis = z;
    mForm = Form::Axis3d;
}

// In 2D, x is turned by 90 degrees counterclockwise: (0.6,0.8) gives (-0.8,0.6). In 3D, y is z
// cross x, which completes a right-handed system and has unit length as long as x and z are unit
// vectors at right angles.
GeoVector P42Plcmnt::GetYAxis() const
{
    GeoVector y;
    if (mForm == Form::Axis2d)
        y = GeoVector{-mXAxis.y, mXAxis.x, 0.0};
    else if (mForm == Form::Axis3d)
        mZAxis.Cross(mXAxis, y);
    return y;
}

void P42Plcmnt::Convert()
{
    ZynSpecExport* exporter = ZynGetCurrentExport();
    if (!exporter)
        return;
    double location[3] = {mLocation[0], mLocation[1], mLocation[2]};
    double axis[3] = {mZAxis.x, mZAxis.y, mZAxis.z};
    double refDirection[3] = {mXAxis.x, mXAxis.y, mXAxis.z};
    exporter->OutAxisPlacement(GetInstanceName(GetInstance()), location, axis, refDirection);
}

SDAI_NSP::sdaid_stru P42Plcmnt::CreateAxis2Placement3d(const std::string& name, SDAI_NSP::sdaid_stru location,
                                                       bool hasAxis, SDAI_NSP::sdaid_stru axis, bool hasRef,
                                                       SDAI_NSP::sdaid_stru refDirection)
{
    return CreatePlacement("axis2_placement_3d", name, location,
                           {{"axis", hasAxis, axis}, {"ref_direction", hasRef, refDirection}});
}

SDAI_NSP::sdaid_stru P42Plcmnt::CreateAxis2Placement2d(const std::string& name, SDAI_NSP::sdaid_stru location,
                                                       bool hasRef, SDAI_NSP::sdaid_stru refDirection)
{
    return CreatePlacement("axis2_placement_2d", name, location, {{"ref_direction", hasRef, refDirection}});
}

SDAI_NSP::sdaid_stru P42Plcmnt::CreateAxis1Placement(const std::string& name, SDAI_NSP::sdaid_stru location,
                                                     bool hasAxis, SDAI_NSP::sdaid_stru axis)
{
    return CreatePlacement("axis1_placement", name, location, {{"axis", hasAxis, axis}});
}

SDAI_NSP::sdaid_stru P42Plcmnt::CreateIdentityPlacement()
{
    const double xAxis[3] = {1.0, 0.0, 0.0};
    const double zAxis[3] = {0.0, 0.0, 1.0};
    const double origin[3] = {0.0, 0.0, 0.0};
    const SDAI_NSP::sdaid_stru refDirection = CreateDirection("", xAxis, 3);
    const SDAI_NSP::sdaid_stru axis = CreateDirection("", zAxis, 3);
    const SDAI_NSP::sdaid_stru location = P42Crtpnt::CreateInstance("", origin, 3);
    return CreateAxis2Placement3d("identity", location, true, axis, true, refDirection);
}

SDAI_NSP::sdaid_stru P42Plcmnt::GetTransformedPlacement(SDAI_NSP::sdaid_stru instance, P42Crtrop* op)
{
    return P42Crtrop::TransformInstance(instance, op, &CopyPlacement);
}

void P42Plcmnt::ReadDirection(SDAI_NSP::sdaid_stru instance, GeoVector& out)
{
    const std::vector<double> values = gSdai.GetRealAggrAttr(instance, "direction_ratios");
    double ratios[3] = {0.0, 0.0, 0.0};
    // Caps at three and leaves missing ratios at 0: a 2D direction (0.6,0.8) is read as
    // (0.6,0.8,0). An empty list gives the null vector, which ReadUnitDirection then turns away
    // when normalising.
    std::copy_n(values.begin(), std::min<size_t>(values.size(), 3), ratios);
    out = GeoVector{ratios[0], ratios[1], ratios[2]};
    gSdai.MarkUsed(instance);
}

SDAI_NSP::sdaid_stru P42Plcmnt::CreateDirection(const std::string& name, const double* values, int count)
{
    return P42Point::CreateWithReals("direction", "direction_ratios", name, values, count);
}

SDAI_NSP::sdaid_stru P42Plcmnt::GetTransformedDirection(SDAI_NSP::sdaid_stru instance, P42Crtrop* op)
{
    return P42Crtrop::TransformInstance(instance, op, &CopyDirection);
}
