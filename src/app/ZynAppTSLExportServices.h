#pragma once

// The one object that serves the TSL export's questions to the subsystems above it; each subsystem's
// operations are forwarded to their owner, the rest keeps the answers of a build without it.
class ZynAppTSLExportServices
{
public:
    static void Register();
};
