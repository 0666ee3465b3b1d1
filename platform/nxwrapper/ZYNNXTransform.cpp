/*
 * Stores a placement as rotation, translation and scale, and combines placements through the 4 x 4
 * view that Get and Set present. The stored rotation is the transpose of that view's upper left
 * block, so the matrix arithmetic goes through Get and Set, while SetRotation, GetRotation and
 * GetCatiaTrafo use the stored order. Compose and Subtract undo each other up to rounding. The
 * scale is carried as a separate factor and is not applied to rotation or translation.
 */
#include "ZYNNXTransform.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXTextTools.h"
#include "ZYNNXTypes.h"
#include <charconv>
#include <cmath>
#include <string>

namespace
{
using Matrix = double[3][3];

double Determinant(const Matrix& m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

std::string OneDecimal(double value, bool signPosition)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    std::string s(text, result.ptr);
    // Non-negative values get a blank where the minus would stand, so 1.0 becomes " 1.0" and takes
    // the width of "-1.0".
    if (signPosition && !std::signbit(value))
        s.insert(s.begin(), ' ');
    return s;
}
} // namespace

ZYNNXTransform::ZYNNXTransform()
    : mRotation{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, mTranslation{0, 0, 0}, mScale(1)
{
}

void ZYNNXTransform::SetScale(double scale)
{
    mScale = scale;
}

void ZYNNXTransform::SetTransform(const double t[3])
{
    for (int i = 0; i < 3; ++i)
        mTranslation[i] = t[i];
}

void ZYNNXTransform::SetRotation(const double r[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            mRotation[i][j] = r[i][j];
}

void ZYNNXTransform::GetScale(double& scale) const
{
    scale = mScale;
}

void ZYNNXTransform::GetTransform(double t[3]) const
{
    for (int i = 0; i < 3; ++i)
        t[i] = mTranslation[i];
}

void ZYNNXTransform::GetRotation(double r[3][3]) const
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = mRotation[i][j];
}

double ZYNNXTransform::Get(int row, int col) const
{
    if (row < 0 || row > 3 || col < 0 || col > 3)
        return 0.0;
    // Row and column swap here: Get(0, 1) reads mRotation[1][0]. Set has to swap in the same way.
    if (row < 3 && col < 3)
        return mRotation[col][row];
    if (row < 3)
        return mTranslation[row];
    return col == 3 ? mScale : 0.0;
}

void ZYNNXTransform::Set(int row, int col, double value)
{
    if (row < 0 || row > 3 || col < 0 || col > 3)
        return;
    if (row < 3 && col < 3)
        mRotation[col][row] = value;
    else if (row < 3)
        mTranslation[row] = value;
    else if (col == 3)
        mScale = value;
}

int ZYNNXTransform::IsMirror() const
{
    // A matrix and its transpose have the same determinant, so the stored order can be used
    // directly. A negative sign means that the placement reverses handedness.
    return Determinant(mRotation) < 0.0 ? 1 : 0;
}

int ZYNNXTransform::IsIdentity() const
{
    const ZYNNXTransform identity;
    return Equals(identity, 1e-7) ? 1 : 0;
}

// Finds the placement that, composed with u, gives the present one. With both rotations the
// identity and translations (5, 0, 0) and (2, 0, 0), the result is translated by (3, 0, 0).
int ZYNNXTransform::Subtract(const ZYNNXTransform& u)
{
    // Work in the 4 x 4 view: a[r][c] = Get(r, c).
    double b[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            b[r][c] = u.Get(r, c);
    double det = Determinant(b);
    // Both divisors are checked before any member is written, which is what leaves this object
    // unchanged on failure.
    if (std::fabs(det) < 1e-12 || u.mScale == 0.0)
        return 1;
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Cofactor of b[c][r], divided by the determinant.
            int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            // Taking the indices cyclically builds the alternating sign into the cofactor. For r =
            // 0, c = 1 they are r1 = 2, r2 = 0, c1 = 1, c2 = 2, giving b[2][1] * b[0][2] - b[2][2]
            // * b[0][1].
            inv[r][c] = (b[r1][c1] * b[r2][c2] - b[r1][c2] * b[r2][c1]) / det;
        }
    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            a[r][c] = 0.0;
            for (int k = 0; k < 3; ++k)
                a[r][c] += Get(r, k) * inv[k][c];
        }
    double t[3];
    for (int r = 0; r < 3; ++r)
    {
        t[r] = mTranslation[r];
        // The new rotation a applied to u's translation is what Compose would add back, so it is
        // taken off here.
        for (int k = 0; k < 3; ++k)
            t[r] -= a[r][k] * u.mTranslation[k];
    }
    // Results are stored only now, because Get and mTranslation still supplied the old values
    // above. This also keeps the call correct when u is this object.
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            Set(r, c, a[r][c]);
        mTranslation[r] = t[r];
    }
    mScale /= u.mScale;
    return 0;
}

void ZYNNXTransform::GetCatiaTrafo(double v[12]) const
{
    // Stored rows are copied as they are, so mRotation[1][0] lands in v[3]. The scale has no place
    // among the twelve values.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            v[i * 3 + j] = mRotation[i][j];
    for (int i = 0; i < 3; ++i)
        v[9 + i] = mTranslation[i];
}

int ZYNNXTransform::GetAsStringC(char* buf) const
{
    std::string text;
    for (int r = 0; r < 4; ++r)
    {
        if (r > 0)
            text += "  ";
        for (int c = 0; c < 4; ++c)
        {
            if (c > 0)
                text += ' ';
            // Only the three diagonal rotation entries reserve a sign column; the scale at (3, 3)
            // does not.
            text += OneDecimal(Get(r, c), r == c && r < 3);
        }
    }
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, text);
}

void ZYNNXTransform::Dump(int a, int /*b*/, int /*c*/) const
{
    for (int r = 0; r < 4; ++r)
    {
        std::string line = "Transform row " + std::to_string(r) + ":";
        for (int c = 0; c < 4; ++c)
        {
            line += ' ';
            line += ZYNNXTextTools::FormatDouble(Get(r, c));
        }
        ZYNNXLibLog::Dump(a, line);
    }
}

ZYNNXTransform ZYNNXTransform::Compose(const ZYNNXTransform& child) const
{
    ZYNNXTransform result;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += Get(r, k) * child.Get(k, c);
            result.Set(r, c, sum);
        }
        double t = mTranslation[r];
        // The child's offset is turned by this rotation before this translation is added; neither
        // scale affects it.
        for (int k = 0; k < 3; ++k)
            t += Get(r, k) * child.mTranslation[k];
        result.mTranslation[r] = t;
    }
    result.mScale = mScale * child.mScale;
    return result;
}

bool ZYNNXTransform::Equals(const ZYNNXTransform& other, double tolerance) const
{
    // The tolerance is absolute and applies to each entry alone, translation and scale included.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(Get(r, c) - other.Get(r, c)) > tolerance)
                return false;
    return true;
}
