#include "ZynAppNXToolsAccess.h"
#include "AsmStruct.h"
#include "ZynNXDTTools.h"
#include "ZynNXKinTools.h"
#include "ZynNXPDMTools.h"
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

RoadNXTools gRoadNXTools;
} // namespace

void ZynAppNXToolsAccess::Register()
{
    ZynRoadServices::RegisterNXTools(&gRoadNXTools);
}
