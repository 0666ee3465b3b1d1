#include "ZynAppNXExportAccess.h"
#include "ZynAppMeasuredTasks.h"
#include "ZynAppStartPages.h"
#include "ZynAppSubProcAccess.h"
#include "ZynHugePageHeap.h"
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
// The opening of the parts, the meta data after every component is in, and the writing of all files each
// begin a stretch of the road that runs little of the code before it: that code need not stay resident
// through the rest of the run, when the structure and the parts have grown to their largest. The function
// order places the code of the later stretches first (scripts/record-function-order).
bool BeginsNewStretch(const std::string& task)
{
    return task == "ZynNXExport::OutOpen" || task == "ZynNXExport::AddMetaDatas" ||
           task == "ZynNXExport::WriteAllFiles";
}

// The run's memory peaks in the last two stretches: there the libraries' code is given back too. By then the
// C library has most of its code resident again, since the system maps the neighbours of every page a call
// reaches along with it.
bool EndsBeforePeak(const std::string& task)
{
    return task == "ZynNXExport::AddMetaDatas" || task == "ZynNXExport::WriteAllFiles";
}

// From the meta data on, the heap grows by a few megabytes of which the run touches only a part: on small
// pages only that part stays in memory, at the cost of a few thousand first touches.
bool EndsHeapGrowth(const std::string& task)
{
    return task == "ZynNXExport::AddMetaDatas";
}

class PartToolsAccess final : public ZynNXExportAccess
{
public:
    void StartTask(const std::string& name) override
    {
        if (EndsBeforePeak(name))
            ZynAppStartPages::Release();
        else if (BeginsNewStretch(name))
            ZynAppStartPages::ReleaseProgram();
        if (EndsHeapGrowth(name))
            ZynHugePageHeap::KeepLaterGrowthOnSmallPages();
        ZynAppMeasuredTasks::StartTask(name);
    }
    void FinishTask(const std::string& name, int finalize) override
    {
        ZynAppMeasuredTasks::FinishTask(name, finalize);
    }
    bool CurrentModeRequires(int step) override { return ZynSubAssManager::CurrentModeRequires(step) != 0; }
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
    void SetOrUnsetMasterData(ZYNNXPart* part) override { ZynNXMDMgr(part).SetOrUnsetMasterData(); }
    void LogInstancesRH(ZYNNXPart* part) override { ZynNXPDMTools::LogInstancesRH(part); }
    void LoadKins(AsmStruct* structure) override
    {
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

PartToolsAccess gAccess;
} // namespace

void ZynAppNXExportAccess::Register()
{
    ZynNXExportAccess::Register(&gAccess);
}
