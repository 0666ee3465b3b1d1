#pragma once
#include <string>

// The child runs of the sub-assembly manager that the check and repair operations start (UUID repair,
// product creation). The manager sits above the checks and registers itself at start-up; unregistered, a
// child run ends the run with "... is not available in this build".
class ZynChildRunAccess
{
public:
    // Requests the handling mode and runs the child run(s); 0 when they succeeded.
    virtual int Run(int subAssMode, const std::string& what) = 0;

    // Null takes the registration back.
    static void Register(ZynChildRunAccess* access);
    static ZynChildRunAccess& Get();

protected:
    ~ZynChildRunAccess() = default;
};
