/*
 * Passes file names on to the one registered validator, held by plain pointer; a later
 * registration replaces the earlier one.
 */
#include "ZynTSLValidatorAccess.h"
#include "ZynRoxLumen.h"

namespace
{
ZynTSLValidatorAccess* gValidator = nullptr;
}

void ZynTSLValidatorAccess::Register(ZynTSLValidatorAccess* validator)
{
    gValidator = validator;
}

void ZynTSLValidatorAccess::Validate(const std::string& tslFileName)
{
    if (gValidator)
        gValidator->Process(tslFileName);
    else
        gRoxLumen.InfoMessage("No TSL validator available, " + tslFileName + " is not validated");
}
