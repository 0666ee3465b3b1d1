#pragma once
#include <string>

// The validator of written TSL files belongs to the mapping subsystem, which registers it at start-up.
// Unregistered, a validation is skipped with a note in the log.
class ZynTSLValidatorAccess
{
public:
    virtual void Process(const std::string& tslFileName) = 0;

    static void Register(ZynTSLValidatorAccess* validator);
    static void Validate(const std::string& tslFileName);

protected:
    ~ZynTSLValidatorAccess() = default;
};
