/*
 * Reads point coordinates into millimetres and creates point or direction instances from plain
 * numbers. Reading depends on the current representation context, which must be pushed first;
 * creating writes the numbers unscaled.
 */
#include "P42Point.h"
#include "P42Crtpnt.h"
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include <algorithm>
#include <memory>
#include <vector>

P42Point::P42Point(SDAI_NSP::sdaid_stru instance) : Obj(instance) {}

void P42Point::Register()
{
    P42Crtpnt::Register();
}

void P42Point::ReadCoordinates(SDAI_NSP::sdaid_stru instance, double out[3])
{
    const std::vector<double> values = gSdai.GetRealAggrAttr(instance, "coordinates");
    out[2] = 0.0;
    out[1] = 0.0;
    // Millimetres for one unit of the file, 1.0 without a context: in a file in metres it is 1000,
    // so 0.5 is read as 500.
    const double factor = P42Rprcnt::GetLengthFactor();
    // The schema allows three values at most; more are not read.
    const size_t count = std::min<size_t>(values.size(), 3);
    for (size_t i = 0; i < count; ++i)
        out[i] = values[i] * factor;
    gSdai.MarkUsed(instance);
}

SDAI_NSP::sdaid_stru P42Point::CreateWithReals(const char* entity, const char* attribute,
                                               const std::string& name, const double* values, int count)
{
    SDAI_NSP::sdaid_stru instance = gSdai.CreateInstance(entity);
    gSdai.PutStringAttr(instance, "name", name);
    gSdai.CreateRealAggrAttr(instance, attribute, values, count);
    return instance;
}
