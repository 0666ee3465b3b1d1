/*
 * Holds a transformation made of matrix, origin and uniform scale that callers can set, chain and
 * print. Walking a chain of relationships means one Compose for each step. The matrix and origin
 * setters and Compose touch only the first mDimension entries, so in 2D the third row, column and
 * coordinate keep their earlier values. Changing matrix, origin or scale leaves mIdentity as it
 * was; call UpdateIdentity once the changes are done.
 */
#include "P42CrtropEx.h"
#include "SdaiC.h"
#include "ZynLog.h"
#include <cstdio>
#include <ostream>

namespace
{
std::string FormatNumber(double value)
{
    // At most 63 characters are kept: snprintf cuts a longer number, such as 1e300, instead of
    // writing past the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.5f", value);
    return buffer;
}

std::string Bracketed(double value)
{
    return "[" + FormatNumber(value) + "]";
}
} // namespace

P42CrtropEx::P42CrtropEx() : P42Crtrop(gSdai.NullInstance())
{
    SetIdentityValues();
    mIdentity = 0;
}

P42CrtropEx::P42CrtropEx(const P42CrtropEx& other) : P42Crtrop(other.GetInstance())
{
    // Fills the entries that the loops below skip: with mDimension 2 only the upper left 2 by 2
    // part and two origin values are copied, yet UpdateIdentity compares all three rows.
    SetIdentityValues();
    mDimension = other.mDimension;
    mIdentity = other.mIdentity;
    for (int i = 0; i < mDimension; ++i)
    {
        mOrigin[i] = other.mOrigin[i];
        for (int j = 0; j < mDimension; ++j)
            mMatrix[i][j] = other.mMatrix[i][j];
    }
    mScale = other.mScale;
    mHasPlacement = other.mHasPlacement;
    for (int i = 0; i < 3; ++i)
        mPlacement[i] = other.mPlacement[i];
}

void P42CrtropEx::Compose(const P42Crtrop& p)
{
    const P42Crtrop& other = p;
    const int n = mDimension;
    if (other.mDimension != n)
        return;
    // Results go to locals first, because the sums still need the old mMatrix and mOrigin, and p
    // may be this very object.
    double matrix[3][3] = {};
    double origin[3] = {};
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            for (int k = 0; k < n; ++k)
                matrix[i][j] += other.mMatrix[i][k] * mMatrix[k][j];
        }
        double rotated = 0.0;
        for (int k = 0; k < n; ++k)
            rotated += other.mMatrix[i][k] * mOrigin[k];
        // The old origin is itself moved by p: with origin (1,0,0) here and a p that scales by 2,
        // does not rotate and shifts by (0,5,0), the new origin is (2,5,0).
        origin[i] = other.mScale * rotated + other.mOrigin[i];
    }
    for (int i = 0; i < n; ++i)
    {
        mOrigin[i] = origin[i];
        for (int j = 0; j < n; ++j)
            mMatrix[i][j] = matrix[i][j];
    }
    mScale *= other.mScale;
}

int P42CrtropEx::SetOrigin(const double origin[3])
{
    for (int i = 0; i < mDimension; ++i)
        mOrigin[i] = origin[i];
    return mDimension;
}

int P42CrtropEx::GetOrigin(double origin[3]) const
{
    for (int i = 0; i < mDimension; ++i)
        origin[i] = mOrigin[i];
    return mDimension;
}

int P42CrtropEx::SetMatrix(const double matrix[3][3])
{
    for (int i = 0; i < mDimension; ++i)
    {
        for (int j = 0; j < mDimension; ++j)
            mMatrix[i][j] = matrix[i][j];
    }
    return mDimension;
}

int P42CrtropEx::GetMatrix(double matrix[3][3]) const
{
    for (int i = 0; i < mDimension; ++i)
    {
        for (int j = 0; j < mDimension; ++j)
            matrix[i][j] = mMatrix[i][j];
    }
    return mDimension;
}

// Takes the axes as rows: matrix[0] becomes the first column of mMatrix, so an array of axis
// vectors can be passed as it is.
void P42CrtropEx::SetMatrixTransposed(const double matrix[3][3])
{
    for (int i = 0; i < mDimension; ++i)
    {
        for (int j = 0; j < mDimension; ++j)
            mMatrix[j][i] = matrix[i][j];
    }
}

void P42CrtropEx::SetIdentity()
{
    for (int i = 0; i < mDimension; ++i)
    {
        for (int j = 0; j < mDimension; ++j)
            mMatrix[i][j] = i == j ? 1.0 : 0.0;
        mOrigin[i] = 0.0;
    }
    mScale = 1.0;
}

// Compares exactly, without a tolerance, so a diagonal entry of 0.9999999 left by rounding already
// gives 0.
void P42CrtropEx::UpdateIdentity()
{
    bool identity = mScale == 1.0;
    for (int i = 0; i < 3 && identity; ++i)
    {
        identity = mOrigin[i] == 0.0;
        for (int j = 0; j < 3 && identity; ++j)
            identity = mMatrix[i][j] == (i == j ? 1.0 : 0.0);
    }
    mIdentity = identity ? 1 : 0;
}

// The three vectors are only stored; matrix, origin and scale are not derived from them.
void P42CrtropEx::SetPlacement(const GeoVector& location, const GeoVector& axis,
                               const GeoVector& refDirection)
{
    mPlacement[0] = location;
    mPlacement[1] = axis;
    mPlacement[2] = refDirection;
    mHasPlacement = 1;
    mIdentity = 0;
}

void P42CrtropEx::GetPlacement(GeoVector& location, GeoVector& axis, GeoVector& refDirection) const
{
    location = mPlacement[0];
    axis = mPlacement[1];
    refDirection = mPlacement[2];
}

void P42CrtropEx::GetTransformation(double origin[3], double matrix[3][3], double& scale) const
{
    GetOrigin(origin);
    GetMatrix(matrix);
    scale = mScale;
}

std::string P42CrtropEx::ToString() const
{
    std::string text = "matrix:\n";
    for (int i = 0; i < mDimension; ++i)
    {
        text += Bracketed(mMatrix[i][0]) + Bracketed(mMatrix[i][1]) + Bracketed(mMatrix[i][2]);
        if (i + 1 < mDimension)
            text += "\n";
    }
    text += "\ntranslation:";
    for (int i = 0; i < mDimension; ++i)
        text += Bracketed(mOrigin[i]);
    text += "\nscaling:    " + FormatNumber(mScale);
    text += "\nreflection: " + std::to_string(mHasPlacement);
    return text;
}

std::ostream& operator<<(std::ostream& stream, const P42CrtropEx& op)
{
    return stream << op.ToString() << '\n';
}

ZynLog& operator<<(ZynLog& log, const P42CrtropEx& op)
{
    return log << op.ToString() << std::endl;
}
