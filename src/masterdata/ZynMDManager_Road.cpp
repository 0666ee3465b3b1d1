#include "ZynMDManager.h"

#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "ZynNXPostScanAccess.h"
#include "ZynRoadServices.h"
#include "ZynTSLFile.h"

namespace
{
// The manager's part of the structure passes: default entities and synchronisation.
class PassEntities : public AsmStructDefaultEntityAccess
{
public:
    void CreateDefaultEntities(AsmNode* node) override { ZynMDManager::CreateDefaultEntities(node); }
    void CreateAllDefaultEntities() override { ZynMDManager::CreateAllDefaultEntities(); }
    void SynchAsm() override { ZynMDManager::SynchAsm(); }
};

// The manager's part of the run's road.
class RoadMasterData : public ZynRoadMasterData
{
public:
    void InitializeMasterData() override { ZynMDManager::Initialize(); }
    void SynchAsm() override { ZynMDManager::SynchAsm(); }
    void DetachFromAsm() override { ZynMDManager::DetachFromAsm(); }
    void CreateDummyAsm() override { ZynMDManager::CreateDummyAsm(ZynTSLFile::GetInstance()->GetEntities()); }
    void ReadPRTFtrExt() override { ZynMDManager::ReadPRTFtrExt(*AsmStruct::GetMainStruct()); }
};

// The scanner's feature-extension step is the manager's; its other steps stay with whoever served them.
class PostScan : public ZynNXPostScanAccess::Chained
{
public:
    using Chained::Chained;
    void ReadFeatureExtensions(AsmStruct& structure) override { ZynMDManager::ReadPRTFtrExt(structure); }
};
} // namespace

void ZynMDManager::RegisterRoadServices()
{
    static PassEntities entities;
    static RoadMasterData road;
    static PostScan postScan(ZynNXPostScanAccess::Get());
    AsmStructDefaultEntityAccess::Register(&entities);
    ZynRoadServices::RegisterMasterData(&road);
    ZynNXPostScanAccess::Register(&postScan);
}
