#pragma once
#include <string>

class AsmStruct;
class ZYNNXPart;

// What the NX exporter needs of subsystems above it: measured tasks, sub-process orchestration, the checks
// and their statistics, meta and master data on NX parts, and the links, renaming, JT and kinematics tools.
// Each later subsystem registers its part at start-up. Unregistered, an operation does nothing and a
// question answers "none" (said once in the log, DEBUG); a step the run cannot do without (a JT file to
// strip, send-to renaming, a child run) ends the run with "... is not available in this build".
class ZynNXExportAccess
{
public:
    // --- measured tasks
    virtual void StartTask(const std::string& name) = 0;
    virtual void FinishTask(const std::string& name, int finalize) = 0;
    // --- sub-process orchestration
    virtual bool CurrentModeRequires(int step) = 0;
    // 0 when the run goes on; a child run in the given mode.
    virtual int RunSubProcess(int mode) = 0;
    virtual void GetInstancesFromFile() = 0;
    // --- checks and run utilities
    virtual void CheckForDisallowedNXPrt(ZYNNXPart* part) = 0;
    virtual void CheckLinkStatus(ZYNNXPart* part, const std::string& label) = 0;
    virtual void CheckAllLinkStatus(const std::string& label) = 0;
    // Gives the WAVE query's cache back once the road asks it no more; a later ask fetches it again.
    virtual void ReleaseWaveQuery() {}
    virtual bool IsAtHome() = 0;
    // --- meta and master data on NX parts
    virtual void AddPartMetaData(ZYNNXPart* part) = 0;
    virtual void AddOwnedCompMetaData(ZYNNXPart* part) = 0;
    virtual void SetOrUnsetMasterData(ZYNNXPart* part) = 0;
    // The instance lines of the part's structure.
    virtual void LogInstancesRH(ZYNNXPart* part) = 0;
    // --- links, renaming, JT and kinematics
    virtual void LoadKins(AsmStruct* structure) = 0;
    virtual void StripJtBrep(const std::string& path) = 0;
    virtual bool TrsfcnSubprocIsNeeded() = 0;
    virtual void PostProcessJTRenames() = 0;
    virtual void AddAllMMLConnectors(AsmStruct* structure, int flag) = 0;
    virtual void GlobalClone(AsmStruct* structure) = 0;
    virtual void AdjustCasing() = 0;
    virtual void FinalizeKinsTrsfcn(AsmStruct* structure) = 0;

    // Null takes the registration back.
    static void Register(ZynNXExportAccess* access);
    // The registered access, or the unregistered answers.
    static ZynNXExportAccess& Get();
    // The answers while nothing is registered, for a registration that serves only some operations.
    static ZynNXExportAccess& Unregistered();

protected:
    ~ZynNXExportAccess() = default;
};
