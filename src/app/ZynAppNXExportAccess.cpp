/*
 * Passes the requests the NX exporter makes through ZynNXExportAccess on to the tools that do the
 * work: task measuring, sub-assembly runs, link and part checks, meta data, kinematics, JT renames
 * and clones. The adapter keeps no state of its own; whatever must last between calls lives in the
 * tools and singletons behind it. Register puts the one object in place, and the exporter's calls
 * arrive here only from then on. Integer answers to yes-or-no questions become bool here, with any
 * non-zero value counting as true.
 */
#include "ZynAppNXExportAccess.h"
#include "ZynAppMeasuredTasks.h"
#include "ZynAppSubProcAccess.h"
#include "ZynJtBrepStripper.h"
#include "ZynJtCloneMgr.h"
#include "ZynMMLTools.h"
#include "ZynNXExportAccess.h"
#include "ZynNXKinMgr.h"
#include "ZynNXMMLTools.h"
#include "ZynNXMDMgr.h"
#include "ZynNXMetaDataMgr.h"
#include "ZynNXPDMTools.h"
#include "ZynNXRenameTools.h"
#include "ZynPDMTools.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSubAssManager.h"

namespace
{
class PartToolsAccess final : public ZynNXExportAccess
{
public:
    void StartTask(const std::string& name) override
    {
        ZynAppMeasuredTasks::StartTask(name);
    }
    void FinishTask(const std::string& name, int finalize) override
    {
        ZynAppMeasuredTasks::FinishTask(name, finalize);
    }
    bool CurrentModeRequires(int step) override { return ZynSubAssManager::CurrentModeRequires(step) != 0; }
    // ZynAppSubProcAccess turns this sub-process mode into a sub-assembly mode before the run
    // starts; a mode outside its table ends in an abort.
    int RunSubProcess(int mode) override { return ZynAppSubProcAccess::RunSubProcess(mode); }
    void GetInstancesFromFile() override { ZynPDMTools::GetInstancesFromFile(); }
    void CheckForDisallowedNXPrt(ZYNNXPart* part) override
    {
        ZynRoxLumenUtils::CheckForDisallowedNXPrt(part);
    }
    void CheckLinkStatus(ZYNNXPart* part, const std::string& label) override
    {
        ZynRoxLumenUtils::CheckLinkStatus(part, label);
    }
    void CheckAllLinkStatus(const std::string& label) override
    {
        ZynRoxLumenUtils::CheckAllLinkStatus(label);
    }
    void ReleaseWaveQuery() override { ZynNXMMLTools::ReleaseWaveQuery(); }
    bool IsAtHome() override { return ZynRoxLumenUtils::IsAtHome() != 0; }
    void AddPartMetaData(ZYNNXPart* part) override { ZynNXMetaDataMgr::AddPartMetaData(part); }
    void AddOwnedCompMetaData(ZYNNXPart* part) override { ZynNXMetaDataMgr::AddOwnedCompMetaData(part); }
    // The manager is a temporary built for this one part, so the object itself carries nothing
    // over to the next part.
    void SetOrUnsetMasterData(ZYNNXPart* part) override { ZynNXMDMgr(part).SetOrUnsetMasterData(); }
    void LogInstancesRH(ZYNNXPart* part) override { ZynNXPDMTools::LogInstancesRH(part); }
    void LoadKins(AsmStruct* structure) override
    {
        // LoadKins is given the structure itself, not a pointer, so null must be stopped here; the
        // step is then skipped.
        if (structure)
            ZynNXKinMgr::GetInstance().LoadKins(*structure);
    }
    void StripJtBrep(const std::string& path) override { ZynJtBrepStripper::Process(path); }
    bool TrsfcnSubprocIsNeeded() override
    {
        return ZynJtCloneMgr::GetInstance().TrsfcnSubprocIsNeeded() != 0;
    }
    void PostProcessJTRenames() override { ZynJtCloneMgr::GetInstance().PostProcessJTRenames(); }
    void AddAllMMLConnectors(AsmStruct* structure, int flag) override
    {
        ZynMMLTools::AddAllMMLConnectors(structure, flag);
    }
    void GlobalClone(AsmStruct* structure) override
    {
        if (structure)
            ZynNXRenameTools::GlobalClone(*structure);
    }
    void AdjustCasing() override { ZynNXRenameTools::AdjustCasing(); }
    void FinalizeKinsTrsfcn(AsmStruct* structure) override
    {
        if (structure)
            ZynNXRenameTools::FinalizeKinsTrsfcn(*structure);
    }
};

// Register hands out this object's address, so it has to live as long as the program, which
// namespace scope ensures.
PartToolsAccess gAccess;
} // namespace

void ZynAppNXExportAccess::Register()
{
    ZynNXExportAccess::Register(&gAccess);
}
