#pragma once
#include "P42Crtrop.h"
#include <ostream>
#include <string>

class ZynLog;

// A freely settable transformation, used to accumulate placements along a chain of representation
// relationships. It belongs to the code that creates it.
class P42CrtropEx : public P42Crtrop
{
public:
    P42CrtropEx();
    // Copies everything but the copy cache.
    P42CrtropEx(const P42CrtropEx& other);
    P42CrtropEx& operator=(const P42CrtropEx&) = delete;

    // this := p applied after this; nothing happens when the dimensions differ.
    void Compose(const P42Crtrop& p);

    int SetOrigin(const double origin[3]);
    int GetOrigin(double origin[3]) const;
    // Row-major matrices; the columns are the axes.
    int SetMatrix(const double matrix[3][3]);
    int GetMatrix(double matrix[3][3]) const;
    void SetMatrixTransposed(const double matrix[3][3]);
    void SetScale(double scale) { mScale = scale; }
    double GetScale() const { return mScale; }
    void SetIdentity();
    void UpdateIdentity();

    void SetPlacement(const GeoVector& location, const GeoVector& axis, const GeoVector& refDirection);
    void GetPlacement(GeoVector& location, GeoVector& axis, GeoVector& refDirection) const;
    int HasPlacement() const { return mHasPlacement; }

    void GetTransformation(double origin[3], double matrix[3][3], double& scale) const;
    std::string ToString() const;

private:
    int mHasPlacement = 0;
    GeoVector mPlacement[3];
};

std::ostream& operator<<(std::ostream& stream, const P42CrtropEx& op);
ZynLog& operator<<(ZynLog& log, const P42CrtropEx& op);
