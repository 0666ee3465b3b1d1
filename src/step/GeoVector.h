#pragma once
#include "StepToolkit.h"

// A direction or a position; the 2D operations use x and y only.
class GeoVector
{
public:
    GeoVector() = default;
    GeoVector(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

    // Scales to length 1; false (vector unchanged) for a null vector, with the warning naming the
    // instance and the context.
    bool Normalize(SdaiInstance instance, const char* context);
    bool Normalize2D(SdaiInstance instance, const char* context);
    double Distance(const GeoVector& other) const;

    void Cross(const GeoVector& b, GeoVector& out) const;
    double Dot(const GeoVector& b) const;
    double Length() const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
