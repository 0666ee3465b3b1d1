/*
 * Provides comparisons, planar angle and knot vector helpers, and framed messages for the logs.
 * The functions keep no state; IsSamePoint reads its tolerance from the options at each call.
 */
#include "StepGeometry.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionR.h"
#include "ZynTime.h"
#include <cmath>

bool IsNearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= 5e-15 * std::fmax(std::fabs(a), std::fabs(b));
}

// If either value is NaN the comparison fails and b is returned; MinOf does the same.
double MaxOf(double a, double b)
{
    return a > b ? a : b;
}

double MinOf(double a, double b)
{
    return a < b ? a : b;
}

double AbsOf(double x)
{
    return x <= 0 ? -x : x;
}

double Distance2D(const GeoVector& a, const GeoVector& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Ignores z. A left turn counts negative: directions (1,0) and (0,1) give -pi/2.
double TurnAngle(const GeoVector& p0, const GeoVector& p1, const GeoVector& p2, const GeoVector& p3)
{
    const double gapX = p2.x - p1.x;
    const double gapY = p2.y - p1.y;
    // With a gap between p1 and p2, the gap counts as a segment of its own. Both inner calls have
    // a gap of 0, so the recursion goes one level deep.
    if (gapX * gapX + gapY * gapY > 0.001)
        return TurnAngle(p0, p1, p1, p2) + TurnAngle(p1, p2, p2, p3);
    constexpr double kHalfPi = 1.5707963267948966;
    const GeoVector u(p1.x - p0.x, p1.y - p0.y, 0.0);
    const GeoVector w(p3.x - p2.x, p3.y - p2.y, 0.0);
    const GeoVector m((u.x + w.x) / 2, (u.y + w.y) / 2, 0.0);
    const auto length = [](const GeoVector& v) { return std::sqrt(v.x * v.x + v.y * v.y); };
    double angle = 0.0;
    // Measured in two halves by way of the mean direction m; acos of the sine minus pi/2 gives
    // each half with its sign. A vector of length 0 would divide by 0, so its half adds nothing.
    if (!IsNearlyEqual(length(u) * length(m), 0))
        angle = std::acos((u.x * m.y - u.y * m.x) / (length(u) * length(m))) - kHalfPi;
    if (!IsNearlyEqual(length(m) * length(w), 0))
        angle += std::acos((m.x * w.y - m.y * w.x) / (length(m) * length(w))) - kHalfPi;
    return angle;
}

bool IsSamePoint(const GeoVector& a, const GeoVector& b)
{
    double tolerance = 0.0;
    if (const auto* option = dynamic_cast<const ZynOptionR*>(ZynOptionList::Find("ApproximationTol")))
        tolerance = option->GetValue();
    if (tolerance == 0)
        tolerance = 0.01;
    const double limit = tolerance * tolerance;
    // Adds one axis at a time and stops early. With tolerance 0.01 the limit is 0.0001:
    // differences of 0.006 in z and 0.009 in y sum to 0.000117, so x is not looked at.
    double sum = (a.z - b.z) * (a.z - b.z);
    if (sum > limit)
        return false;
    sum += (a.y - b.y) * (a.y - b.y);
    if (sum > limit)
        return false;
    sum += (a.x - b.x) * (a.x - b.x);
    return sum <= limit;
}

// Bisects the full knot vector, repeated knots included. For knots 0,0,0,1,2,3,3,3 and degree 2
// the search runs between 2 and 5: parameter 1.5 gives 3, and so does 2, as the upper end belongs
// to the span. Parameters outside give the first or last span.
int FindKnotSpan(const double* knots, int degree, int knotCount, double parameter)
{
    int low = degree;
    int high = knotCount - degree - 1;
    while (high - low > 1)
    {
        const int middle = (low + high) / 2;
        if (parameter >= knots[middle])
        {
            low = middle;
            if (parameter <= knots[middle + 1])
                break;
        }
        else
            high = middle;
    }
    return low;
}

// Merges neighbours only, so equal knots must be adjacent, and each multiplicity must come in as
// 1, because repeats are added to it: 0,0,1,1,1 becomes 0,1 with multiplicities 2,3. Knots beyond
// the number of multiplicities are dropped.
void CompressKnots(std::vector<double>& knots, std::vector<int>& multiplicities)
{
    if (multiplicities.empty() || knots.size() < multiplicities.size())
        return;
    size_t last = 0;
    for (size_t j = 1; j < multiplicities.size(); ++j)
    {
        // Exact comparison: a NaN differs from everything.
        if (knots[j] != knots[last])
            knots[++last] = knots[j];
        else
            ++multiplicities[last];
    }
    knots = std::vector<double>(knots.begin(), knots.begin() + static_cast<long>(last + 1));
    multiplicities =
        std::vector<int>(multiplicities.begin(), multiplicities.begin() + static_cast<long>(last + 1));
}

bool ConvertGbssrToMssr(SdaiInstance)
{
    return false;
}

namespace
{
void WriteFramed(const std::string& text)
{
    const std::string ruler = "@@ " + std::string(62, '-');
    gConsoleLog << ZynLog::Info << ruler << std::endl;
    gConsoleLog << ZynLog::Info << "@@ " << text << std::endl;
    gConsoleLog << ZynLog::Info << ruler << std::endl;
    gFileLog << ZynLog::Info << ruler << std::endl;
    gFileLog << ZynLog::Info << "    " << text << std::endl;
    gFileLog << ZynLog::Info << ruler << std::endl;
}
} // namespace

void DumpBanner(const std::string& text)
{
    WriteFramed(text);
}

void DumpElapsedTime(const ZynTime& start, const std::string& text)
{
    const ZynTime elapsed = ZynTime(true) - start;
    WriteFramed(text + " " + elapsed.GetDurationString() + " (hh:mm:ss)");
}
