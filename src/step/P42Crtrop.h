#pragma once
#include "GeoVector.h"
#include "Obj.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// A cartesian transformation operator reduced to a usable mapping: an orthonormal frame (the columns of
// the matrix), an origin in millimetres and a uniform scale. It also makes the transformed copies of
// instances, one copy per source instance and operator.
class P42Crtrop : public Obj
{
public:
    // Makes the copy of a source instance mapped through the operator; answers the new instance.
    using CopyCallback = std::function<SDAI_NSP::sdaid_stru(SDAI_NSP::sdaid_stru source, P42Crtrop& op)>;

    explicit P42Crtrop(SDAI_NSP::sdaid_stru instance);
    ~P42Crtrop() override;

    static void Register();
    static Obj* CreateForInstance(SDAI_NSP::sdaid_stru instance);
    // An operator without instance: identity matrix, origin 0, scale 1, identity flag set.
    static std::unique_ptr<P42Crtrop> CreateIdentity(int dimension);

    void Convert() override {}
    int GetItemCount() override { return 0; }

    // p' = scale * matrix * p + origin over the first dimension rows; out z is 0 in 2D.
    void MapPoint(const double in[3], double out[3]) const;
    // As MapPoint without the origin; the result is not normalised again.
    void MapDirection(const double in[3], GeoVector& out) const;
    // The inverse of MapPoint for an orthonormal frame.
    void InverseMapPoint(const double in[3], double out[3]) const;
    int IsIdentity() const { return mIdentity; }
    int GetDimension() const { return mDimension; }

    // The copy of source through op; a null op maps through a temporary identity, without cache and
    // without copying memberships.
    static SDAI_NSP::sdaid_stru TransformInstance(SDAI_NSP::sdaid_stru source, P42Crtrop* op,
                                                  const CopyCallback& callback);
    // Adds the copy to every group, layer and invisibility that holds the source.
    static void CopyAssignments(SDAI_NSP::sdaid_stru copy, SDAI_NSP::sdaid_stru source);
    void ClearCache() { mCopyCache.reset(); }

    // New "cartesian_transformation_operator_3d" / "_2d" instances; the axes and the origin are existing
    // direction and cartesian_point instances; "scale" is written only when it is not exactly 1.
    static SDAI_NSP::sdaid_stru CreateOperator3d(const std::string& name, const std::string& description,
                                                 bool hasAxis1, SDAI_NSP::sdaid_stru axis1, bool hasAxis2,
                                                 SDAI_NSP::sdaid_stru axis2, SDAI_NSP::sdaid_stru localOrigin,
                                                 double scale, bool hasAxis3, SDAI_NSP::sdaid_stru axis3);
    static SDAI_NSP::sdaid_stru CreateOperator2d(const std::string& name, const std::string& description,
                                                 bool hasAxis1, SDAI_NSP::sdaid_stru axis1, bool hasAxis2,
                                                 SDAI_NSP::sdaid_stru axis2, SDAI_NSP::sdaid_stru localOrigin,
                                                 double scale);

protected:
    friend class P42CrtropEx;

    // Identity values in every entry; the flag is left to the caller.
    void SetIdentityValues();
    void ReadFrame3d(bool hasAxis1, GeoVector axis1, bool hasAxis2, GeoVector axis2, bool hasAxis3,
                     GeoVector axis3);
    void ReadFrame2d(bool hasAxis1, GeoVector axis1, bool hasAxis2, GeoVector axis2);
    void ComputeIdentityFlag();

    int mDimension = 3;
    int mIdentity = 0;
    double mOrigin[3] = {0.0, 0.0, 0.0};
    double mMatrix[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    double mScale = 1.0;
    // source instance (model and number as one key) -> its copy
    std::unique_ptr<std::map<std::uint64_t, SDAI_NSP::sdaid_stru>> mCopyCache;
};
