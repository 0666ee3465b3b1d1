#pragma once
#include "ZYNNXTypes.h"

class ZYNNXSession;

// The process-wide holder of the NX session and of the run's classify/validate mode.
class ZynNXSingleton
{
public:
    static ZynNXSingleton& GetInstance();
    ZynNXSingleton(const ZynNXSingleton&) = delete;
    ZynNXSingleton& operator=(const ZynNXSingleton&) = delete;

    // The NX session handle, null when NX offers none. The first call of the process takes part in the
    // goto-sleep handshake; every call hands the session switches to the library again.
    void* GetNXSession();
    // The engine's set-up: the session is asked for once, the handle is the callers' business.
    void SetupSession();

    // Decided on the first call and fixed for the process.
    ZYN_CLASSIFY_VALIDATE_MODE GetClassificationAndValidation();
    void SetClassificationAndValidation(ZYN_CLASSIFY_VALIDATE_MODE mode);

    // Back to the state at process start (mode undecided, sleep pending); used only by tests.
    static void ResetForTests();

private:
    ZynNXSingleton();
    ZYN_CLASSIFY_VALIDATE_MODE DecideMode();
    void ApplySessionSwitches();

    ZYNNXSession* mSession = nullptr;
    ZYN_CLASSIFY_VALIDATE_MODE mMode = ZYN_CLASSIFY_VALIDATE_MODE_UNDEFINED;
};
