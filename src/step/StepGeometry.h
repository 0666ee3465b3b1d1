#pragma once
#include "GeoVector.h"
#include <string>
#include <vector>

class ZynTime;

// Small geometry and log helpers shared by the entity wrappers.

// True when abs(a - b) <= 5e-15 * max(abs(a), abs(b)); only an exact 0 is nearly equal to 0.
bool IsNearlyEqual(double a, double b);
double MaxOf(double a, double b);
double MinOf(double a, double b);
// -x for x <= 0.
double AbsOf(double x);
double Distance2D(const GeoVector& a, const GeoVector& b);
// Signed turning angle in radians along the 2D points.
double TurnAngle(const GeoVector& p0, const GeoVector& p1, const GeoVector& p2, const GeoVector& p3);
// Within the approximation tolerance (option ApproximationTol, 0.01 when 0).
bool IsSamePoint(const GeoVector& a, const GeoVector& b);
int FindKnotSpan(const double* knots, int degree, int knotCount, double parameter);
// Distinct knots with their multiplicities; both vectors are replaced.
void CompressKnots(std::vector<double>& knots, std::vector<int>& multiplicities);
// No conversion is made.
bool ConvertGbssrToMssr(SdaiInstance shapeDefinitionRepresentation);
void DumpElapsedTime(const ZynTime& start, const std::string& text);
void DumpBanner(const std::string& text);
