/*
 * Decides who answers when the exporter asks a subsystem above it: the object last given to
 * Register, or a static fallback while that pointer is null. Get() makes the choice anew on every
 * call, so callers need no null test, and a registration takes effect with the next Get(). The
 * fallback either answers quietly with a constant, notes a skipped operation in the log, or aborts
 * for a step that cannot be left out.
 */
#include "ZynNXExportAccess.h"
#include "AsmStructUtils.h"
#include "ZynRoxLumen.h"
#include <set>

namespace
{
void ReportNone(const std::string& operation)
{
    static std::set<std::string> reported;
    // insert() reports true only when the name was not yet in the set, so a check skipped for 500
    // parts leaves one log line, not 500.
    if (reported.insert(operation).second)
        gRoxLumen.DebugMessage("ZynNXExportAccess", operation + ": none, not available in this build");
}

void NotAvailable(const std::string& what)
{
    gRoxLumen.Abort(what + " is not available in this build");
}

// The answers while no later subsystem has registered: the main process does every step, and nothing of
// the later subsystems is there.
class Unregistered final : public ZynNXExportAccess
{
public:
    void StartTask(const std::string&) override {}
    void FinishTask(const std::string&, int) override {}
    bool CurrentModeRequires(int) override { return true; }
    int RunSubProcess(int mode) override
    {
        NotAvailable("The child run in sub-process mode " + std::to_string(mode));
        // Anything but 0 means the run does not go on, which must also hold if Abort returns.
        return 1;
    }
    void GetInstancesFromFile() override { ReportNone("GetInstancesFromFile"); }
    void CheckForDisallowedNXPrt(ZYNNXPart*) override { ReportNone("CheckForDisallowedNXPrt"); }
    void CheckLinkStatus(ZYNNXPart*, const std::string&) override { ReportNone("CheckLinkStatus"); }
    void CheckAllLinkStatus(const std::string&) override { ReportNone("CheckAllLinkStatus"); }
    bool IsAtHome() override { return false; }
    void AddPartMetaData(ZYNNXPart*) override { ReportNone("AddPartMetaData"); }
    void AddOwnedCompMetaData(ZYNNXPart*) override { ReportNone("AddOwnedCompMetaData"); }
    void SetOrUnsetMasterData(ZYNNXPart*) override { ReportNone("SetOrUnsetMasterData"); }
    void LogInstancesRH(ZYNNXPart*) override { ReportNone("LogInstancesRH"); }
    // Kinematics archives in the structure need the kinematics tools.
    void LoadKins(AsmStruct* structure) override
    {
        // A null structure counts as one without kinematics archives and is merely noted.
        if (structure && AsmStructUtils::HasNodesOfType(*structure, ASMNODE_TYPE_NX_KIN_ARCHIVE))
            NotAvailable("Loading the NX kinematics");
        else
            ReportNone("LoadKins");
    }
    void StripJtBrep(const std::string& path) override
    {
        NotAvailable("Stripping the B-rep of >" + path + "<");
    }
    bool TrsfcnSubprocIsNeeded() override { return false; }
    void PostProcessJTRenames() override { ReportNone("PostProcessJTRenames"); }
    void AddAllMMLConnectors(AsmStruct*, int) override { ReportNone("AddAllMMLConnectors"); }
    void GlobalClone(AsmStruct*) override { NotAvailable("Send-to renaming"); }
    void AdjustCasing() override { ReportNone("AdjustCasing"); }
    void FinalizeKinsTrsfcn(AsmStruct*) override { ReportNone("FinalizeKinsTrsfcn"); }
};

Unregistered gUnregistered;
// Constant-initialised, so a registration made by a static initialiser elsewhere is not
// overwritten later.
ZynNXExportAccess* gAccess = nullptr;
} // namespace

void ZynNXExportAccess::Register(ZynNXExportAccess* access)
{
    // Only the pointer is kept: the object must outlive its registration, and a second call
    // replaces the first.
    gAccess = access;
}

ZynNXExportAccess& ZynNXExportAccess::Get()
{
    return gAccess ? *gAccess : gUnregistered;
}

ZynNXExportAccess& ZynNXExportAccess::Unregistered()
{
    return gUnregistered;
}
