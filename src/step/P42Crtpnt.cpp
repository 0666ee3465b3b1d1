/*
 * Wraps cartesian points and makes transformed copies of them. A copy request goes through
 * P42Crtrop::TransformInstance, which calls CopyPoint only when the operator holds no copy yet, so
 * curves sharing a point also share its copy.
 */
#include "P42Crtpnt.h"
#include "P42Crtrop.h"
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include <algorithm>
#include <memory>

namespace
{
// The copy of a point: mapped in millimetres, stored back in the current context's unit.
SDAI_NSP::sdaid_stru CopyPoint(SDAI_NSP::sdaid_stru source, P42Crtrop& op)
{
    int created = 0;
    Obj* wrapper = gSdai.GetObj(source, &created);
    double mapped[3] = {0.0, 0.0, 0.0};
    double coordinates[3] = {0.0, 0.0, 0.0};
    // The coordinates are copied out because the wrapper may be gone after DeleteObj below.
    // Without a P42Point wrapper they are read from the instance directly.
    if (auto* point = dynamic_cast<P42Point*>(wrapper))
        std::copy(point->GetCoordinates(), point->GetCoordinates() + 3, coordinates);
    else
        P42Point::ReadCoordinates(source, coordinates);
    op.MapPoint(coordinates, mapped);
    // The flag from GetObj tells whether this call made the wrapper, so one that existed before is
    // not treated as temporary.
    gSdai.DeleteObj(source, created != 0);
    const int dimension = P42Rprcnt::GetDimension();
    const double factor = P42Rprcnt::GetLengthFactor();
    for (int i = 0; i < dimension; ++i)
        mapped[i] /= factor;
    return P42Crtpnt::CreateInstance(gSdai.GetStringAttr(source, "name"), mapped, dimension);
}
} // namespace

P42Crtpnt::P42Crtpnt(SDAI_NSP::sdaid_stru instance) : P42Point(instance) {}

void P42Crtpnt::Register()
{
    gSdai.RegisterHandler(1, "cartesian_point", &P42Crtpnt::CreateForInstance);
}

Obj* P42Crtpnt::CreateForInstance(SDAI_NSP::sdaid_stru instance)
{
    // The unique_ptr frees the wrapper if reading the coordinates throws.
    auto point = std::make_unique<P42Crtpnt>(instance);
    ReadCoordinates(instance, point->mCoordinates);
    return point.release();
}

SDAI_NSP::sdaid_stru P42Crtpnt::CreateInstance(const std::string& name, const double* values, int count)
{
    return CreateWithReals("cartesian_point", "coordinates", name, values, count);
}

SDAI_NSP::sdaid_stru P42Crtpnt::GetTransformedPoint(SDAI_NSP::sdaid_stru instance, P42Crtrop* op)
{
    return P42Crtrop::TransformInstance(instance, op, &CopyPoint);
}

SDAI_NSP::sdaid_stru P42Crtpnt::TransformedCopy(P42Crtrop* op)
{
    return GetTransformedPoint(GetInstance(), op);
}
