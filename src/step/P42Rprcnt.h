#pragma once
#include "Obj.h"
#include <string>

// A representation context reduced to the factors the data layer works with: millimetres per length
// unit, radians per plane-angle unit, the coordinate dimension and the uncertainty in millimetres. A
// process-wide stack holds the context whose units apply while the items of a representation are read.
class P42Rprcnt : public Obj
{
public:
    explicit P42Rprcnt(SDAI_NSP::sdaid_stru instance);

    static void Register();
    static Obj* CreateForInstance(SDAI_NSP::sdaid_stru instance);

    // The context stack; every push is matched by one pop. A null context means millimetres, 3D.
    static void PushContext(P42Rprcnt* context);
    static void PopContext();
    static P42Rprcnt* GetCurrentContext();
    static double GetLengthFactor();
    static double GetAngleFactor();
    static int GetDimension();
    static double GetUncertainty();
    static void SetDimension2D();

    // Factor of the unit relative to the SI unit of that name without prefix.
    static double GetUnitFactor(SDAI_NSP::sdaid_stru unit, const char* expectedName);

    // A new 3D geometric context with a millimetre length unit (or one converted from it when a unit name
    // is given and the factor is not 1), a radian or degree angle unit and the uncertainty.
    static SDAI_NSP::sdaid_stru CreateGeometricContext(const char* lengthUnitName, double lengthFactor,
                                                       int radians, double uncertainty);
    static SDAI_NSP::sdaid_stru GetParametricContext();
    static SDAI_NSP::sdaid_stru GetExternalContext();
    static SDAI_NSP::sdaid_stru GetDocumentParametersContext();
    // Forgets the shared contexts of the previous model.
    static void ResetCachedContexts();
    // Empties the stack; for tests only.
    static void ResetStackForTests();

    double GetOwnLengthFactor() const { return mLengthFactor; }
    double GetOwnAngleFactor() const { return mAngleFactor; }
    int GetOwnDimension() const { return mDimension; }
    bool HasUncertainty() const { return mHasUncertainty != 0; }
    double GetOwnUncertainty() const { return mUncertainty; }

private:
    void ReadDimension(SDAI_NSP::sdaid_stru instance);
    void ReadUnits(SDAI_NSP::sdaid_stru instance);
    void ReadUncertainty(SDAI_NSP::sdaid_stru instance);

    double mLengthFactor = 1.0;
    double mAngleFactor = 1.0;
    int mDimension = 3;
    int mHasUncertainty = 0;
    double mUncertainty = 0.0;
};
