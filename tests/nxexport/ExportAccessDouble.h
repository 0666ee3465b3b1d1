/*
 * Stands in for the interface through which the exporter reaches other subsystems, so that an
 * export can run without them. It holds no state and ignores its arguments; a test derives from it
 * and replaces just the calls it wants to observe.
 */
#pragma once
#include "ZynNXExportAccess.h"
#include <string>

// The exporter's calls into later subsystems, answered quietly: every step does nothing, every question
// answers "go on". Tests override what they record.
class ExportAccessDouble : public ZynNXExportAccess
{
public:
    void StartTask(const std::string&) override {}
    void FinishTask(const std::string&, int) override {}
    // The answer is the same for every number passed, so a test that needs a step refused has to
    // override this.
    bool CurrentModeRequires(int) override { return true; }
    // The result is a constant 0, and no process is started.
    int RunSubProcess(int) override { return 0; }
    void GetInstancesFromFile() override {}
    void CheckForDisallowedNXPrt(ZYNNXPart*) override {}
    void CheckLinkStatus(ZYNNXPart*, const std::string&) override {}
    void CheckAllLinkStatus(const std::string&) override {}
    bool IsAtHome() override { return false; }
    void AddPartMetaData(ZYNNXPart*) override {}
    void AddOwnedCompMetaData(ZYNNXPart*) override {}
    void SetOrUnsetMasterData(ZYNNXPart*) override {}
    void LogInstancesRH(ZYNNXPart*) override {}
    void LoadKins(AsmStruct*) override {}
    void StripJtBrep(const std::string&) override {}
    bool TrsfcnSubprocIsNeeded() override { return false; }
    void PostProcessJTRenames() override {}
    void AddAllMMLConnectors(AsmStruct*, int) override {}
    void GlobalClone(AsmStruct*) override {}
    void AdjustCasing() override {}
    void FinalizeKinsTrsfcn(AsmStruct*) override {}
};
