#pragma once

// The one object that serves the TSL import's questions to the subsystems above it; each subsystem's
// operations are forwarded to their owner, the rest keeps the answers of a build without it.
class ZynAppTSLImportServices
{
public:
    static void Register();
};
