/*
 * Supplies the cross product, dot product and length; Cross builds its result before assigning, so
 * out may be an operand.
 */
#include "GeoVector.h"
#include <cmath>

void GeoVector::Cross(const GeoVector& b, GeoVector& out) const
{
    out = GeoVector(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
}

double GeoVector::Dot(const GeoVector& b) const
{
    return x * b.x + y * b.y + z * b.z;
}

double GeoVector::Length() const
{
    return std::sqrt(Dot(*this));
}
