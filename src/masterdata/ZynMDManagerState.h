#pragma once
#include "ZynMDManager.h"

// Process-wide state of the master-data manager, shared by its source units.
namespace ZynMDManagerState
{
struct State
{
    bool logDecided = false;
    bool detailedLog = false;
    int metaDataMaster = 0;
    ZynMDManager::AttrMap productCodes;
    ZynMDManager::AttrMap partCodes;
    ZynMDManager::AttrMap drawingCodes;
    ZynMDManager::AttrMap partNames;
    ZynMDManager::AttrMap partDefaults;
};
State& Get();
} // namespace ZynMDManagerState
