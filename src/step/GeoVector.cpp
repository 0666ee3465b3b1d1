/*
 * Scales vectors to unit length and measures the distance between positions. Both normalising
 * methods compute the length first and divide only when it is usable; otherwise they report the
 * instance and return false.
 */
#include "GeoVector.h"
#include "SdaiC.h"
#include "ZynMessageCatalogue.h"
#include <cmath>

namespace
{
constexpr double kHuge = 1e100;
constexpr double kTiny = 1e-100;

bool OutOfRange(double value)
{
    return value < -kHuge || value > kHuge;
}

void ReportVector(int number, SdaiInstance instance, const char* context)
{
    const std::string label = gSdai.GetInstanceLabel(instance);
    ZynMessageCatalogue::Report(gMessageCatalogue, number, label.c_str(), context);
}
} // namespace

bool GeoVector::Normalize(SdaiInstance instance, const char* context)
{
    // Components are brought within 1e100 so that their squares, at most about 1e200, cannot
    // overflow a double. For example, (3e150, 4e150, 0) becomes (3e50, 4e50, 0), has length 5e50
    // and ends as (0.6, 0.8, 0).
    if (OutOfRange(x) || OutOfRange(y) || OutOfRange(z))
    {
        ReportVector(6, instance, nullptr);
        while (OutOfRange(x) || OutOfRange(y) || OutOfRange(z))
        {
            x /= kHuge;
            y /= kHuge;
            z /= kHuge;
        }
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(length > kTiny))
    {
        ReportVector(7, instance, context != nullptr ? context : "");
        return false;
    }
    x /= length;
    y /= length;
    z /= length;
    return true;
}

bool GeoVector::Normalize2D(SdaiInstance instance, const char* context)
{
    // z takes no part and keeps its value.
    const double length = std::sqrt(x * x + y * y);
    if (!(length > kTiny))
    {
        ReportVector(8, instance, context != nullptr ? context : "");
        return false;
    }
    x /= length;
    y /= length;
    return true;
}

double GeoVector::Distance(const GeoVector& other) const
{
    const double dx = x - other.x;
    const double dy = y - other.y;
    const double dz = z - other.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
