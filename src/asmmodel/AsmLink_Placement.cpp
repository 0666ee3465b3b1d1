/*
 * Compares, multiplies, converts and checks the placement of a link: the rotation, translation and
 * scale in mRotation, mTranslation and mScale. SetFromNXTransform stores a transform and then
 * copies it into the Tmatrix attributes of the TSL entity; SubtractNXTransform ends the same way
 * when it succeeds. Both Multiply functions return new links that the caller owns, and two links
 * are multiplied only when their scales are 1. The rotation axis and the axis2 placement lie
 * beside the matrix: setting them raises a flag and fills rare fields, but leaves the matrix as it
 * was.
 */
#include "AsmLink.h"
#include "ZYNNXTransform.h"
#include "ZynLog.h"
#include "ZynMessageCatalogue.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <cmath>
#include <cstring>

namespace
{
// An absolute tolerance, the same for lengths, matrix entries and scales: 1.00000005 counts as 1,
// while 1.0000002 does not.
constexpr double kTolerance = 1e-7;

bool Differs(double a, double b)
{
    // With a NaN on either side the comparison is false, so it counts as no difference.
    return std::fabs(a - b) > kTolerance;
}

void ReportProductError(const char* text)
{
    ZynMessageCatalogue::Report(gMessageCatalogue, 51, text);
}
} // namespace

// Counts the differences rather than stopping at the first. 0 means equal; the placement alone can
// give up to 13 (3 translation, 9 rotation, 1 scale), and the names, flags and colours add up to 8
// more. The other link must not be null.
int AsmLink::Compare(const AsmLink* other, int placementOnly) const
{
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("AsmLinkCompare");
    int count = 0;
    if (trace)
        gFileLog << "Compare with AsmLink " << other->GetAddressString() << std::endl;
    // Prints the running total after the tag, so the trace line where the number goes up marks the
    // field that differs.
    auto line = [&](const char* tag) -> ZynLog& { return gFileLog << tag << count; };
    if (!placementOnly)
    {
        count += InstanceName() != other->InstanceName();
        if (trace)
            line("ret 1  ") << "InstName >" << GetInstanceName() << "</>" << other->GetInstanceName() << "<"
                            << std::endl;
        count += mRelCount != other->mRelCount;
        if (trace)
            line("ret 2  ") << "RelCt    >" << mRelCount << "</>" << other->mRelCount << "<" << std::endl;
        // The two flags are compared here, not the angle, the axis or the directions stored behind
        // them.
        count += mHasRotationAxis != other->mHasRotationAxis;
        if (trace)
            line("ret 3  ") << "Rot      >" << HasRotationAxis() << "</>" << other->HasRotationAxis() << "<"
                            << std::endl;
        count += mHasAxis2Placement != other->mHasAxis2Placement;
        if (trace)
            line("ret 4  ") << "Refl     >" << HasAxis2Placement() << "</>" << other->HasAxis2Placement()
                            << "<" << std::endl;
    }
    for (int i = 0; i < 3; ++i)
    {
        count += Differs(mTranslation[i], other->mTranslation[i]);
        if (trace)
            line("ret 5  ") << " t1 = " << mTranslation[i] << " t2 = " << other->mTranslation[i] << std::endl;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            count += Differs(mRotation[i][j], other->mRotation[i][j]);
            if (trace)
                line("ret 6  ") << " m1 = " << mRotation[i][j] << " m2 = " << other->mRotation[i][j]
                                << std::endl;
        }
    count += Differs(mScale, other->mScale);
    if (trace)
        line("ret 7  ") << " sc1 = " << mScale << " sc2 = " << other->mScale << std::endl;
    if (!placementOnly)
    {
        // Colour order a, r, g, b; a NaN never equals anything.
        static const std::pair<int, const char*> colours[] = {
            {3, "ret 8  Col.a >"}, {0, "ret 9  Col.r >"}, {1, "ret 10 Col.g >"}, {2, "ret 11 Col.b >"}};
        for (const auto& [index, label] : colours)
        {
            // Colours are compared exactly, without the tolerance used for the placement.
            count += !(Rare().color[index] == other->Rare().color[index]);
            if (trace)
            {
                // The first seven characters are the tag with its padding, so the count lands
                // between "ret 8  " and "Col.a >", in line with the other trace lines.
                const std::string text(label);
                gFileLog << text.substr(0, 7) << count << text.substr(7) << Rare().color[index] << "</>"
                         << other->Rare().color[index] << "<" << std::endl;
            }
        }
    }
    return count;
}

// Gives the placement that applies inner first and this link second. The result is a new link
// without ends, and the caller must delete it. After an error the link comes back as constructed,
// so a non-null result does not prove success.
AsmLink* AsmLink::Multiply(const AsmLink* inner) const
{
    AsmLink* product = new AsmLink(nullptr, nullptr, 0);
    if (!inner)
    {
        ReportProductError("Internal error in AsmLink::Multiply");
        return product;
    }
    // The formula below leaves scales out, so both must be 1 within the tolerance.
    if (Differs(mScale, 1.0) || Differs(inner->mScale, 1.0))
    {
        ReportProductError("Encountered a matrix with scale != 1");
        return product;
    }
    double rotation[3][3];
    double translation[3];
    for (int i = 0; i < 3; ++i)
    {
        translation[i] = mTranslation[i];
        for (int j = 0; j < 3; ++j)
        {
            rotation[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                rotation[i][j] += mRotation[i][k] * inner->mRotation[k][j];
            // The inner translation is turned by this rotation before it is added. With a quarter
            // turn about z (rows 0 -1 0, 1 0 0, 0 0 1), own translation (10, 0, 0) and inner (1,
            // 0, 0), the result is (10, 1, 0).
            translation[i] += mRotation[i][j] * inner->mTranslation[j];
        }
    }
    const double scale = 1.0;
    product->SetTransformation(rotation, translation, &scale);
    return product;
}

// Multiplies from left to right, so A, B, C gives (A*B)*C. The links of the chain stay untouched,
// and the caller owns the result.
AsmLink* AsmLink::Multiply(const std::vector<AsmLink*>& chain)
{
    if (chain.empty())
    {
        ReportProductError("Cannot multiply 0 AsmLinks");
        return new AsmLink(nullptr, nullptr, 0);
    }
    // Starting from a copy lets the loop delete each intermediate product without touching the
    // first link of the chain.
    AsmLink* product = new AsmLink(*chain.front());
    for (size_t i = 1; i < chain.size(); ++i)
    {
        AsmLink* next = product->Multiply(chain[i]);
        delete product;
        product = next;
    }
    // A chain of one link never enters the loop and is still a copy of that link, so its ends are
    // cleared here.
    product->SetFather(nullptr);
    product->SetChild(nullptr);
    return product;
}

// Writes 16 numbers separated by single spaces: three rotation rows, each closed by a 0, then the
// translation and the scale. No rotation, translation (5, 6, 7) and scale 1 give the values 1 0 0
// 0, 0 1 0 0, 0 0 1 0, 5 6 7 1.
std::string AsmLink::GetMatrixAsString(const std::string* format) const
{
    double values[16];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            values[i * 4 + j] = mRotation[i][j];
        values[i * 4 + 3] = 0;
    }
    for (int i = 0; i < 3; ++i)
        values[12 + i] = mTranslation[i];
    values[15] = mScale;
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        if (i)
            text += " ";
        text += ZynSystemTools::Dtoa(values[i], format);
    }
    return text;
}

ZYNNXTransform AsmLink::GetNXTransform() const
{
    ZYNNXTransform transform;
    transform.SetScale(mScale);
    transform.SetTransform(mTranslation);
    transform.SetRotation(mRotation);
    return transform;
}

void AsmLink::SetFromNXTransform(const ZYNNXTransform& transform)
{
    transform.GetScale(mScale);
    transform.GetTransform(mTranslation);
    transform.GetRotation(mRotation);
    SynchToTslEntity();
}

int AsmLink::IsMirror() const
{
    return GetNXTransform().IsMirror();
}

// Works on a copy of the placement. Unless Subtract returns 0, the link and its TSL entity keep
// their old values, and the caller gets the code.
int AsmLink::SubtractNXTransform(const ZYNNXTransform& transform)
{
    ZYNNXTransform own = GetNXTransform();
    const int result = own.Subtract(transform);
    if (result == 0)
        SetFromNXTransform(own);
    return result;
}

void AsmLink::SetRotationAxis(double angle, const double axis[3])
{
    mHasRotationAxis = 1;
    RareFields& rare = EditRare();
    rare.rotationAngle = angle;
    // The size is taken from the field, because the axis parameter is a mere pointer and sizeof
    // would give the pointer's size.
    std::memcpy(rare.rotationAxis, axis, sizeof rare.rotationAxis);
}

// Does not test whether an axis was set; HasRotationAxis answers that.
void AsmLink::GetRotationAxis(double* angle, double axis[3]) const
{
    const RareFields& rare = Rare();
    *angle = rare.rotationAngle;
    std::memcpy(axis, rare.rotationAxis, sizeof rare.rotationAxis);
}

void AsmLink::SetAxis2Placement(const double location[3], const double axis[3], const double refDirection[3])
{
    mHasAxis2Placement = 1;
    RareFields& rare = EditRare();
    std::memcpy(rare.axis2Location, location, sizeof rare.axis2Location);
    std::memcpy(rare.axis2Axis, axis, sizeof rare.axis2Axis);
    std::memcpy(rare.axis2RefDirection, refDirection, sizeof rare.axis2RefDirection);
}

void AsmLink::GetAxis2Placement(double location[3], double axis[3], double refDirection[3]) const
{
    const RareFields& rare = Rare();
    std::memcpy(location, rare.axis2Location, sizeof rare.axis2Location);
    std::memcpy(axis, rare.axis2Axis, sizeof rare.axis2Axis);
    std::memcpy(refDirection, rare.axis2RefDirection, sizeof rare.axis2RefDirection);
}

// Expands the 3x3 determinant of the rotation alone, without mScale. A pure rotation gives 1, and
// a mirror such as diag(1, 1, -1) gives -1.
double AsmLink::GetDeterminant() const
{
    const auto& r = mRotation;
    return r[0][0] * r[1][1] * r[2][2] + r[1][0] * r[2][1] * r[0][2] + r[2][0] * r[0][1] * r[1][2] -
           r[0][2] * r[1][1] * r[2][0] - r[1][2] * r[2][1] * r[0][0] - r[2][2] * r[0][1] * r[1][0];
}

int AsmLink::IsIdentity() const
{
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(mTranslation[i]) > kTolerance)
            return 0;
        for (int j = 0; j < 3; ++j)
            if (Differs(mRotation[i][j], i == j ? 1.0 : 0.0))
                return 0;
    }
    return Differs(mScale, 1.0) ? 0 : 1;
}

// Warns and dumps the Tmatrix attributes, but rejects nothing: the result is 1 even after both
// warnings.
int AsmLink::CheckTransformation() const
{
    // Every link of a read is checked and nearly all pass: the entity's part of a warning is made only for
    // one.
    auto suffix = [this]()
    { return mTslEntity ? " on trafo entity >" + mTslEntity->GetPrefixedId() + "<" : std::string(); };
    auto dumpMatrix = [this]()
    {
        if (mTslEntity)
            mTslEntity->Dump(nullptr, "Tmatrix*");
    };
    if (Differs(mScale, 1.0))
    {
        gRoxLumen.SevereWarning(std::string("Bad trafo scale >") + ZynSystemTools::Ftoa(mScale) + "<" +
                                suffix());
        dumpMatrix();
    }
    const double determinant = GetDeterminant();
    // The absolute value lets mirrored placements with determinant -1 pass.
    if (Differs(std::fabs(determinant), 1.0))
    {
        gRoxLumen.SevereWarning(std::string("Bad determinant >") + ZynSystemTools::Ftoa(determinant) + "<" +
                                suffix());
        dumpMatrix();
    }
    return 1;
}

void AsmLink::SynchToTslEntity()
{
    if (!mTslEntity)
        return;
    const ZYNNXTransform transform = GetNXTransform();
    // The attribute names count from 1 and the indices of Get from 0, in swapped order: Tmatrix12
    // takes Get(1, 0).
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            SetTslEntityAttr("Tmatrix" + std::to_string(i) + std::to_string(j),
                             ZynSystemTools::Ftoa(transform.Get(j - 1, i - 1)));
}
