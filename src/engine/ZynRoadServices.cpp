/*
 * Routes the run's service calls on two levels. Get returns the fully registered services or,
 * without them, a default object that passes each call on to the separately registered part
 * responsible for it. When that part is missing, the call is logged once by name and does nothing,
 * or answers false. The task estimates are the exception: the default object sends them straight
 * to ZynEngineServices.
 */
#include "ZynRoadServices.h"
#include "ZynEngineServices.h"
#include "ZynRoxLumen.h"
#include <set>

namespace
{
// Each part may be registered or withdrawn on its own and in any order, as the default object
// tests the pointer at every call. The objects are not owned and must outlive their registration.
ZynRoadMasterData* gMasterData = nullptr;
ZynRoadSubordinateExport* gSubordinate = nullptr;
ZynRoadStep* gStep = nullptr;
ZynRoadDsdz* gDsdz = nullptr;
ZynRoadNXTools* gNXTools = nullptr;

class NoServices : public ZynRoadServices
{
public:
    void InitializeMasterData() override
    {
        // Both branches are void calls, which is what allows the conditional operator as a
        // statement. HasDSDZData and IsAtHome return a value and therefore need an if.
        gMasterData ? gMasterData->InitializeMasterData() : ReportNone("InitializeMasterData");
    }
    void SynchAsm() override { gMasterData ? gMasterData->SynchAsm() : ReportNone("SynchAsm"); }
    void DetachFromAsm() override
    {
        gMasterData ? gMasterData->DetachFromAsm() : ReportNone("DetachFromAsm");
    }
    void CreateDummyAsm() override
    {
        gMasterData ? gMasterData->CreateDummyAsm() : ReportNone("CreateDummyAsm");
    }
    void ReadPRTFtrExt() override
    {
        gMasterData ? gMasterData->ReadPRTFtrExt() : ReportNone("ReadPRTFtrExt");
    }
    void ReadDSDZFromTSLFile() override
    {
        gDsdz ? gDsdz->ReadDSDZFromTSLFile() : ReportNone("ReadDSDZFromTSLFile");
    }
    bool HasDSDZData() override
    {
        // A false answer can mean that the part has no data or that no part is registered; only
        // the log entry tells the two apart.
        if (gDsdz)
            return gDsdz->HasDSDZData();
        ReportNone("HasDSDZData");
        return false;
    }
    void SetDSDZPropagationMode(int mode) override
    {
        gDsdz ? gDsdz->SetDSDZPropagationMode(mode) : ReportNone("SetDSDZPropagationMode");
    }
    void ClearDSDZData() override { gDsdz ? gDsdz->ClearDSDZData() : ReportNone("ClearDSDZData"); }
    // The measured tasks are the engine's task monitor's.
    void SetupEstimatesFromWorkingDir() override { ZynEngineServices::SetupEstimatesFromWorkingDir(); }
    void SetupEstimatesFromMasterStructure() override
    {
        ZynEngineServices::SetupEstimatesFromMasterStructure();
    }
    void FinalizeTask(const std::string& name) override { ZynEngineServices::FinalizeTask(name); }
    void SetLoadOptions(int tslMode, int tslSubMode) override
    {
        gNXTools ? gNXTools->SetLoadOptions(tslMode, tslSubMode) : ReportNone("SetLoadOptions");
    }
    void SettleClassificationAndValidation() override
    {
        gNXTools ? gNXTools->SettleClassificationAndValidation()
                 : ReportNone("SettleClassificationAndValidation");
    }
    void DumpAllKinematics(const std::string& inFile) override
    {
        gNXTools ? gNXTools->DumpAllKinematics(inFile) : ReportNone("DumpAllKinematics");
    }
    void AddDesignTablesToGlobalAsm() override
    {
        gNXTools ? gNXTools->AddDesignTablesToGlobalAsm() : ReportNone("AddDesignTablesToGlobalAsm");
    }
    void SelectSubordinateExport(const std::string& formatName) override
    {
        // With no export registered, the format name is not examined: the call logs and returns
        // normally, so the caller sees no ZynError.
        gSubordinate ? gSubordinate->SelectSubordinateExport(formatName)
                     : ReportNone("SelectSubordinateExport");
    }
    void WriteSubordinateExport() override
    {
        gSubordinate ? gSubordinate->WriteSubordinateExport() : ReportNone("WriteSubordinateExport");
    }
    void SelectStepModel() override { gStep ? gStep->SelectStepModel() : ReportNone("SelectStepModel"); }
    void PrepareStepGroupAssignments() override
    {
        gStep ? gStep->PrepareStepGroupAssignments() : ReportNone("PrepareStepGroupAssignments");
    }
    void FinishStepGroupAssignments() override
    {
        gStep ? gStep->FinishStepGroupAssignments() : ReportNone("FinishStepGroupAssignments");
    }
    bool IsAtHome() override
    {
        if (gNXTools)
            return gNXTools->IsAtHome();
        ReportNone("IsAtHome");
        return false;
    }
};

NoServices gNone;
// Kept non-null by its start value and by Register, so Get needs no check.
ZynRoadServices* gServices = &gNone;
} // namespace

void ZynRoadServices::Register(ZynRoadServices* services)
{
    // A full registration replaces the default object as a whole, so calls through Get no longer
    // reach the parts registered singly. Their pointers are kept, and registering null here brings
    // them back into use.
    gServices = services ? services : &gNone;
}

void ZynRoadServices::RegisterMasterData(ZynRoadMasterData* masterData)
{
    gMasterData = masterData;
}

void ZynRoadServices::RegisterSubordinateExport(ZynRoadSubordinateExport* subordinate)
{
    gSubordinate = subordinate;
}

void ZynRoadServices::RegisterStep(ZynRoadStep* step)
{
    gStep = step;
}

void ZynRoadServices::RegisterDsdz(ZynRoadDsdz* dsdz)
{
    gDsdz = dsdz;
}

void ZynRoadServices::RegisterNXTools(ZynRoadNXTools* nxTools)
{
    gNXTools = nxTools;
}

ZynRoadServices& ZynRoadServices::Get()
{
    return *gServices;
}

void ZynRoadServices::ReportNone(const std::string& operation)
{
    static std::set<std::string> reported;
    // insert reports true only for a name not yet in the set, so a second "SynchAsm" logs nothing.
    // The set lasts for the whole process and is not cleared when a part is registered later.
    if (reported.insert(operation).second)
        gRoxLumen.DebugMessage("ZynRoadServices", operation + ": none, not available in this build");
}
