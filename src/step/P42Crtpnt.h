#pragma once
#include "P42Point.h"
#include <string>

// The wrapper of a "cartesian_point".
class P42Crtpnt : public P42Point
{
public:
    explicit P42Crtpnt(SDAI_NSP::sdaid_stru instance);

    static void Register();
    static Obj* CreateForInstance(SDAI_NSP::sdaid_stru instance);

    // A new "cartesian_point" in the current model with the first count values, unchanged.
    static SDAI_NSP::sdaid_stru CreateInstance(const std::string& name, const double* values, int count);

    // The copy of any "cartesian_point" instance mapped through the operator (identity when null).
    static SDAI_NSP::sdaid_stru GetTransformedPoint(SDAI_NSP::sdaid_stru instance, P42Crtrop* op);

    SDAI_NSP::sdaid_stru TransformedCopy(P42Crtrop* op) override;
};
