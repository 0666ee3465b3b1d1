#pragma once

// The TSL sub-mode that master-data synchronisation decides in the engine's pre-processing. Master data sits
// above the TSL exchange and registers its implementation at start-up.
class ZynTSLSubModeAccess
{
public:
    virtual int GetTslSubMode() = 0;

    // nullptr unregisters.
    static void Register(ZynTSLSubModeAccess* access);
    // The registered sub-mode; 0 (no special sub-mode) while nothing is registered.
    static int SubMode();

protected:
    ~ZynTSLSubModeAccess() = default;
};
