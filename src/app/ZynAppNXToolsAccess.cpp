#include "ZynAppNXToolsAccess.h"
#include "AsmStruct.h"
#include "ZynNXDRWTools.h"
#include "ZynNXDTTools.h"
#include "ZynNXInvDataMgr.h"
#include "ZynNXKinTools.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPostScanAccess.h"
#include "ZynNXSingleton.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumenUtils.h"

namespace
{
class RoadNXTools final : public ZynRoadNXTools
{
public:
    void SetLoadOptions(int tslMode, int tslSubMode) override
    {
        ZynNXPDMTools::SetLoadOptions(tslMode, tslSubMode);
    }
    void SettleClassificationAndValidation() override
    {
        ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    }
    // Valid and invalid sets, zipped and unzipped.
    void DumpAllKinematics(const std::string& inFile) override
    {
        ZynNXKinTools::DumpAllKinematics(inFile, 0, 2);
    }
    // The patched structure's nodes get the documents they depend on.
    void AddDesignTablesToGlobalAsm() override
    {
        ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
    }
    bool IsAtHome() override { return ZynRoxLumenUtils::IsAtHome() != 0; }
};

// The drawings, design tables and classification records of a scan are the NX tools'; the other steps stay
// with whoever served them.
class PostScan final : public ZynNXPostScanAccess::Chained
{
public:
    using Chained::Chained;
    void AddDrawings(AsmStruct& structure) override
    {
        structure.ScanForDrawingNodes(0);
        ZynNXDRWTools::AddDrawingsToAsmStruct(&structure);
    }
    void AddDesignTables(AsmStruct& structure) override
    {
        ZynNXDTTools::AddDesignTablesToGlobalAsm(&structure, false);
    }
    // Refresh mode 3: the scan's own, without healing.
    void SynchToNodes(AsmStruct& structure) override { ZynNXInvDataMgr::SynchToNodes(structure, 3); }
};

RoadNXTools gRoadNXTools;
} // namespace

void ZynAppNXToolsAccess::Register()
{
    static PostScan postScan(ZynNXPostScanAccess::Get());
    ZynRoadServices::RegisterNXTools(&gRoadNXTools);
    ZynNXPostScanAccess::Register(&postScan);
}
