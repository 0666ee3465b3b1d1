#pragma once

// The flat scan of NX part dependencies, a run mode of its own. The NX scanner registers it at start-up;
// unregistered, the run ends with "... is not available in this build".
class ZynFlatScanAccess
{
public:
    using Scan = void (*)();

    // Null takes the registration back.
    static void Register(Scan scan);
    // Null while none is registered.
    static Scan Get();
};
