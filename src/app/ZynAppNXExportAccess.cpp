#include "ZynAppNXExportAccess.h"
#include "ZynMMLTools.h"
#include "ZynNXExportAccess.h"
#include "ZynNXMDMgr.h"
#include "ZynNXMetaDataMgr.h"
#include "ZynNXPDMTools.h"
#include "ZynPDMTools.h"

namespace
{
class PartToolsAccess final : public ZynNXExportAccess
{
public:
    void StartTask(const std::string& name) override { Rest().StartTask(name); }
    void FinishTask(const std::string& name, int finalize) override { Rest().FinishTask(name, finalize); }
    bool CurrentModeRequires(int step) override { return Rest().CurrentModeRequires(step); }
    int RunSubProcess(int mode) override { return Rest().RunSubProcess(mode); }
    void GetInstancesFromFile() override { ZynPDMTools::GetInstancesFromFile(); }
    void CheckForDisallowedNXPrt(ZYNNXPart* part) override { Rest().CheckForDisallowedNXPrt(part); }
    void CheckLinkStatus(ZYNNXPart* part, const std::string& label) override
    {
        Rest().CheckLinkStatus(part, label);
    }
    void CheckAllLinkStatus(const std::string& label) override { Rest().CheckAllLinkStatus(label); }
    bool IsAtHome() override { return Rest().IsAtHome(); }
    void AddPartMetaData(ZYNNXPart* part) override { ZynNXMetaDataMgr::AddPartMetaData(part); }
    void AddOwnedCompMetaData(ZYNNXPart* part) override { ZynNXMetaDataMgr::AddOwnedCompMetaData(part); }
    void SetOrUnsetMasterData(ZYNNXPart* part) override { ZynNXMDMgr(part).SetOrUnsetMasterData(); }
    void LogInstancesRH(ZYNNXPart* part) override { ZynNXPDMTools::LogInstancesRH(part); }
    void LoadKins(AsmStruct* structure) override { Rest().LoadKins(structure); }
    void StripJtBrep(const std::string& path) override { Rest().StripJtBrep(path); }
    bool TrsfcnSubprocIsNeeded() override { return Rest().TrsfcnSubprocIsNeeded(); }
    void PostProcessJTRenames() override { Rest().PostProcessJTRenames(); }
    void AddAllMMLConnectors(AsmStruct* structure, int flag) override
    {
        ZynMMLTools::AddAllMMLConnectors(structure, flag);
    }
    void GlobalClone(AsmStruct* structure) override { Rest().GlobalClone(structure); }
    void AdjustCasing() override { Rest().AdjustCasing(); }
    void FinalizeKinsTrsfcn(AsmStruct* structure) override { Rest().FinalizeKinsTrsfcn(structure); }

private:
    static ZynNXExportAccess& Rest() { return ZynNXExportAccess::Unregistered(); }
};

PartToolsAccess gAccess;
} // namespace

void ZynAppNXExportAccess::Register()
{
    ZynNXExportAccess::Register(&gAccess);
}
