#include "ZynTSLExportServices.h"
#include "ZynEngineServices.h"
#include "ZynRoxLumen.h"
#include <ostream>
#include <set>

namespace
{
struct Registry
{
    ZynTSLExportServices none;
    // Asked for every node written: found without making a text.
    std::set<std::string, std::less<>> reportedNone;
    // The operation found reported last.
    std::string lastReported;
};

Registry& Reg()
{
    static Registry registry;
    return registry;
}

// Asked for every node written, so kept apart from the registry and its making: the "none" services once
// made, whether the DS/DZ write's "none" was reported, and whether the revert's was (asked for every node
// entity written straight).
const ZynTSLExportServices* gNone = nullptr;
bool gDsdzReported = false;
bool gRevertReported = false;
} // namespace

void ZynTSLExportServices::Register(ZynTSLExportServices* services)
{
    sServing = services;
}

ZynTSLExportServices& ZynTSLExportServices::None()
{
    sServing = &Reg().none;
    gNone = sServing;
    return *sServing;
}

void ZynTSLExportServices::ResetForTests()
{
    sServing = nullptr;
    Reg().reportedNone.clear();
    Reg().lastReported.clear();
    gRevertReported = false;
    gDsdzReported = false;
}

void ZynTSLExportServices::ReportNone(std::string_view operation)
{
    // Most calls ask the operation reported last again: that one is compared first.
    std::string& last = Reg().lastReported;
    if (!last.empty() && last == operation)
        return;
    std::set<std::string, std::less<>>& reported = Reg().reportedNone;
    if (reported.find(operation) != reported.end())
    {
        last = operation;
        return;
    }
    const std::string name(operation);
    reported.insert(name);
    gRoxLumen.DebugMessage("ZynTSLExportServices", name + ": none, not available in this build");
}

void ZynTSLExportServices::SynchEntities(ZynTSLEntity*, ZynTSLEntity*)
{
    ReportNone("SynchEntities");
}

ZynTSLEntity* ZynTSLExportServices::CreateDefaultRelEntity(AsmLink*)
{
    ReportNone("CreateDefaultRelEntity");
    return nullptr;
}

void ZynTSLExportServices::WriteNodeDSDZ(AsmNode*, std::ostream&)
{
    if (!gDsdzReported)
        ReportNone("WriteNodeDSDZ");
    gDsdzReported = true;
}

void ZynTSLExportServices::RevertJtCloneChanges(AsmNode*, ZynTSLEntity*)
{
    ReportNone("RevertJtCloneChanges");
}

bool ZynTSLExportServices::RevertLeavesEntity(AsmNode*, const ZynTSLEntity&)
{
    // Only the "none" services are known to change nothing; an override of the revert may change anything.
    // They are reached only once made.
    if (this != gNone)
        return false;
    if (!gRevertReported)
        ReportNone("RevertJtCloneChanges");
    gRevertReported = true;
    return true;
}

bool ZynTSLExportServices::IsRefToRefSubType(int subType)
{
    return subType == 4 || subType == 32 || subType == 100;
}

// The measured tasks are the engine's task monitor's, whoever serves the rest.
int ZynTSLExportServices::StartTask(const std::string& name)
{
    return ZynEngineServices::StartTask(name);
}

void ZynTSLExportServices::FinishTask(int task)
{
    ZynEngineServices::FinishTask(task, 1);
}
