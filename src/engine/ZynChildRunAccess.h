#pragma once

// The child runs of the program belong to the sub-process orchestration, which sits above the engine and
// the checks and registers itself at start-up. Unregistered, Get answers null and each caller says what it
// does without the child runs.
class ZynChildRunAccess
{
public:
    // 1 when the assembly is handed to child runs; the way is kept for ProcessSubAssemblies.
    virtual int SubAssHandlingIsNeeded() = 0;
    // Runs the child runs the decision chose; 1 when the caller's own main processing still follows.
    virtual int ProcessSubAssemblies() = 0;
    // Runs the one child run of a narrow job (sub-assembly mode 6 to 13); 0 when it succeeded.
    virtual int RunExternalSubAss(int subAssMode) = 0;

    // Null takes the registration back.
    static void Register(ZynChildRunAccess* access);
    // Null while none is registered.
    static ZynChildRunAccess* Get();

protected:
    ~ZynChildRunAccess() = default;
};
