#pragma once
#include "StepToolkit.h"

// The wrapper of one STEP entity instance: the root of the entity object model. Wrappers are made by the
// entity handlers of the current model and live in its wrapper cache (SdaiC::GetObj, SdaiC::DeleteObj).
class Obj
{
public:
    Obj();
    explicit Obj(SdaiInstance instance);
    Obj(const Obj&) = delete;
    Obj& operator=(const Obj&) = delete;
    virtual ~Obj();

    // Writes the object through the current export module; the base reports that it cannot.
    virtual void Convert();
    // Kept empty in every class of the tree.
    virtual void Unused1() {}
    virtual void Unused2() {}
    virtual void Unused3() {}
    // Number of items worth writing below the object.
    virtual int GetItemCount();

    SdaiInstance GetInstance() const { return mInstance; }
    bool IsKindOf(const char* entityName) const;

    // Fallback factory: a plain wrapper, after reporting that the instance's type is not handled.
    static Obj* CreateGeneric(SdaiInstance instance);

private:
    SdaiInstance mInstance{0, 0};
};
