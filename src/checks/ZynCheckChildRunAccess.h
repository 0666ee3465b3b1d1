#pragma once

// The child runs the checks start (product creation, UUID repair) belong to the sub-process orchestration,
// which sits above the checks and registers itself at start-up. Unregistered, Get answers null and each
// caller says what it does without the child run.
class ZynCheckChildRunAccess
{
public:
    // Requests the external sub-assembly handling mode (11 UUID repair, 12 product creation) and runs its
    // child run; 0 when it succeeded.
    virtual int RunExternalSubAss(int mode) = 0;

    // Null takes the registration back.
    static void Register(ZynCheckChildRunAccess* access);
    // Null while none is registered.
    static ZynCheckChildRunAccess* Get();

protected:
    ~ZynCheckChildRunAccess() = default;
};
