#pragma once
#include "GeoVector.h"
#include "Obj.h"
#include <cstdint>
#include <string>

class P42Crtrop;

// An axis placement (axis1_placement, axis2_placement_2d, axis2_placement_3d) resolved into a location in
// millimetres and unit axes, with the defaults of ISO 10303-42 for unset or null directions. Also the
// reading and creating of directions.
class P42Plcmnt : public Obj
{
public:
    explicit P42Plcmnt(SDAI_NSP::sdaid_stru instance);

    static void Register();
    static Obj* CreateForInstance(SDAI_NSP::sdaid_stru instance);

    const double* GetLocation() const { return mLocation; }
    const GeoVector& GetXAxis() const { return mXAxis; }
    GeoVector GetYAxis() const;
    const GeoVector& GetZAxis() const { return mZAxis; }

    // Writes the placement to the current export module.
    void Convert() override;
    int GetItemCount() override { return 0; }

    static SDAI_NSP::sdaid_stru CreateAxis2Placement3d(const std::string& name, SDAI_NSP::sdaid_stru location,
                                                       bool hasAxis, SDAI_NSP::sdaid_stru axis, bool hasRef,
                                                       SDAI_NSP::sdaid_stru refDirection);
    static SDAI_NSP::sdaid_stru CreateAxis2Placement2d(const std::string& name, SDAI_NSP::sdaid_stru location,
                                                       bool hasRef, SDAI_NSP::sdaid_stru refDirection);
    static SDAI_NSP::sdaid_stru CreateAxis1Placement(const std::string& name, SDAI_NSP::sdaid_stru location,
                                                     bool hasAxis, SDAI_NSP::sdaid_stru axis);
    // A new "axis2_placement_3d" named "identity" at the origin, with its own new point and directions.
    static SDAI_NSP::sdaid_stru CreateIdentityPlacement();
    static SDAI_NSP::sdaid_stru GetTransformedPlacement(SDAI_NSP::sdaid_stru instance, P42Crtrop* op);

    // Directions: read raw (no unit, not normalised), created with their values unchanged.
    static void ReadDirection(SDAI_NSP::sdaid_stru instance, GeoVector& out);
    static SDAI_NSP::sdaid_stru CreateDirection(const std::string& name, const double* values, int count);
    static SDAI_NSP::sdaid_stru GetTransformedDirection(SDAI_NSP::sdaid_stru instance, P42Crtrop* op);

private:
    void ReadAxis1(SDAI_NSP::sdaid_stru instance);
    void ReadAxis2Placement2d(SDAI_NSP::sdaid_stru instance);
    void ReadAxis2Placement3d(SDAI_NSP::sdaid_stru instance);

    // Which rule gives the y axis: a read of 100,000 placements keeps every wrapper, so the y axis is
    // derived from the stored ones when asked for (the same to the bit) instead of stored.
    enum class Form : std::uint8_t
    {
        Other, // y is null
        Axis2d,
        Axis3d,
    };

    double mLocation[3] = {0.0, 0.0, 0.0};
    GeoVector mXAxis;
    GeoVector mZAxis;
    Form mForm = Form::Other;
};
