#pragma once

// What the NX session holder needs of the goto-sleep handshake with an outside controller. The
// sub-process orchestration sits above the NX export and registers its manager at start-up.
// Unregistered: the handshake counts as hooked up and not active, so nothing is written and nobody sleeps.
class ZynNXSleepAccess
{
public:
    // Results of GotoSleep.
    enum
    {
        WOKEN_UP = 1,
        STOP_SIGN = 2,
        TIMED_OUT = 3,
        NOT_ACTIVE = 0
    };

    // Writes the status word (1 NX session available, 2 no NX session) into the goto-sleep file when the
    // handshake is active.
    virtual void WriteGotoSleepFile(int status) = 0;
    virtual bool IsHookedUp() = 0;
    // Waits for the wake-up file when the handshake is active, else returns NOT_ACTIVE at once.
    virtual int GotoSleep() = 0;

    // nullptr unregisters.
    static void Register(ZynNXSleepAccess* access);
    static ZynNXSleepAccess& Get();

protected:
    ~ZynNXSleepAccess() = default;
};
