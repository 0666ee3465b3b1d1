/*
 * Supplies the fallback behaviour behind the import's optional services and holds the one object
 * that may replace it. Callers go through Get(), which hands out the registered object or, without
 * one, a plain base object that runs the defaults below. Task and estimate calls go on to
 * ZynEngineServices; the other defaults ignore their arguments and end in ReportNone.
 */
#include "ZynTSLImportServices.h"
#include "ZynEngineServices.h"
#include "ZynRoxLumen.h"
#include <set>

namespace
{
struct Registry
{
    ZynTSLImportServices none;
    // Borrowed: nothing here deletes it, so the object must outlive its registration.
    ZynTSLImportServices* registered = nullptr;
    std::set<std::string> reportedNone;
};

Registry& Reg()
{
    // Built on first use, so Register also works from another file's static initialiser.
    static Registry registry;
    return registry;
}
} // namespace

void ZynTSLImportServices::Register(ZynTSLImportServices* services)
{
    Reg().registered = services;
}

ZynTSLImportServices& ZynTSLImportServices::Get()
{
    return Reg().registered ? *Reg().registered : Reg().none;
}

void ZynTSLImportServices::ResetForTests()
{
    Reg().registered = nullptr;
    Reg().reportedNone.clear();
}

void ZynTSLImportServices::ReportNone(const std::string& operation)
{
    // insert().second is true only for a text not yet in the set: a second ProcessTBSVXMLFiles
    // call logs nothing, while the two CreateMissingProductFiles overloads pass different texts
    // and get a line each.
    if (Reg().reportedNone.insert(operation).second)
        gRoxLumen.DebugMessage("ZynTSLImportServices", operation + ": none, not available in this build");
}

// The measured tasks are the engine's task monitor's, whoever serves the rest.
int ZynTSLImportServices::StartFileTask(const std::string& file, const std::string& name, double factor)
{
    return ZynEngineServices::StartFileTask(file, name, factor);
}

void ZynTSLImportServices::FinishTask(int task)
{
    ZynEngineServices::FinishTask(task, 1);
}

void ZynTSLImportServices::SetupEstimatesFromMasterStructure()
{
    ZynEngineServices::SetupEstimatesFromMasterStructure();
}

void ZynTSLImportServices::AddParkedProductRelations(const std::vector<ZynTSLEntity*>&)
{
    ReportNone("AddParkedProductRelations");
}

void ZynTSLImportServices::CreateMissingProductFiles(const std::vector<ZynTSLEntity*>&)
{
    ReportNone("CreateMissingProductFiles(entities)");
}

void ZynTSLImportServices::CreateMissingProductFiles(AsmStruct&)
{
    ReportNone("CreateMissingProductFiles(structure)");
}

void ZynTSLImportServices::ProcessTBSVXMLFiles(AsmStruct&)
{
    ReportNone("ProcessTBSVXMLFiles");
}

void ZynTSLImportServices::ProcessDSDZTslExport(ZynTSLFile*)
{
    ReportNone("ProcessDSDZTslExport");
}

void ZynTSLImportServices::StartupJTRenames(int)
{
    ReportNone("StartupJTRenames");
}

void ZynTSLImportServices::ModifyAsmForMissingCdiass()
{
    ReportNone("ModifyAsmForMissingCdiass");
}

void ZynTSLImportServices::PreProcessKinematics(AsmStruct&)
{
    ReportNone("PreProcessKinematics");
}
