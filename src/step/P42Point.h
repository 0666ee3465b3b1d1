#pragma once
#include "Obj.h"
#include <string>

class P42Crtrop;

// A point of a STEP model, read into millimetres with the length unit of the current context.
class P42Point : public Obj
{
public:
    explicit P42Point(SDAI_NSP::sdaid_stru instance);
    ~P42Point() override = default;

    // Registers the handler of the concrete point wrapper.
    static void Register();

    // Fills out[0..2] from the instance's "coordinates", scaled by the current length factor; missing
    // values are 0. The instance is marked used in its model.
    static void ReadCoordinates(SDAI_NSP::sdaid_stru instance, double out[3]);

    // A new instance of a point or direction entity with its name and the first count values, unchanged.
    static SDAI_NSP::sdaid_stru CreateWithReals(const char* entity, const char* attribute,
                                                const std::string& name, const double* values, int count);

    const double* GetCoordinates() const { return mCoordinates; }

    // A point alone is not written.
    void Convert() override {}

    // The instance of a copy of this point mapped through the operator (identity when null).
    virtual SDAI_NSP::sdaid_stru TransformedCopy(P42Crtrop* op) = 0;

protected:
    double mCoordinates[3] = {0.0, 0.0, 0.0};
};
