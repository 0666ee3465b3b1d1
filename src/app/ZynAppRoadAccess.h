#pragma once

// Hands the engine what its road needs of the subsystems above it: the main structure, the TSL file
// object and mapping configuration (ZynRoadAccess), and the TSL modes the engine keeps to the readers
// below master data (ZynMDAccess, ZynTSLSubModeAccess).
class ZynAppRoadAccess
{
public:
    static void RegisterAll();
};
