#include "ZYNNXSetup.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynExportFactory.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMDModes.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoadAccess.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
// The facts of the run that decide its TSL mode.
struct TslFacts
{
    bool tslExport = ZynOptionList::Bool("RoxLumenTslExport");
    bool tslCreation = ZynGetCurrentExport()->GetType() == 25 && !ZynOptionList::Bool("RoxLumenPatchTslFile");
    bool plmxmlOutput = ZynGetCurrentExport()->GetType() == 14;
    bool tslPatch = ZynOptionList::Bool("RoxLumenPatchTslFile");
    bool writeBackNamed = !ZynOptionList::Text("RoxLumenWriteTslFile").empty();
    bool scanDisallowedOnly = ZynOptionList::Text("RoxLumenScanDisallowed") == "Only";
    bool jtWrappingOnly = ZynOptionList::Text("RoxLumenJTInstantiation") == "JtAsWrapperOnly";
    std::string inputPath = ZynSystemTools::GetUniquePath(ZynOptionList::Text("InFile"));
    bool tslInput = ZynStringTools::EndsWith(inputPath, "tsl", true);
    bool plmxmlInput = ZynStringTools::EndsWith(inputPath, "plmxml", true);
};

void SettleTslMode(const TslFacts& facts)
{
    if (facts.scanDisallowedOnly)
    {
        ZynMDModes::SetTslSubMode(1);
        ZynOption* option = ZynOptionList::Get()->GetOption("RoxLumenTslExport");
        if (option && !option->IsSpecified())
            option->SwitchValue("Yes");
    }
    if (facts.jtWrappingOnly)
    {
        ZynMDModes::SetTslMode(ZynMDModes::EXPORT_REPAIR);
        ZynMDModes::SetTslSubMode(2);
    }
    const bool tslExport = ZynOptionList::Bool("RoxLumenTslExport");
    if (facts.tslCreation)
    {
        ZynMDModes::SetTslMode(ZynMDModes::IMPORT_CREATE);
        gRoxLumen.SetTSLOutEncoding(1);
    }
    else if (facts.plmxmlOutput)
        ZynMDModes::SetTslMode(ZynMDModes::IMPORT_CREATE_PLMXML);
    else if (facts.tslPatch)
        ZynMDModes::SetTslMode(ZynMDModes::IMPORT_PATCH);
    // JT wrapping only works on the files of its input as a TSL export does, whether or not the export was
    // asked for: its input does not give it another mode.
    else if (facts.tslInput || facts.writeBackNamed || facts.plmxmlInput)
        ZynMDModes::SetTslMode(tslExport || facts.jtWrappingOnly ? ZynMDModes::EXPORT_REPAIR
                                                                 : ZynMDModes::IMPORT_REPAIR);
}

// The patched file replaces the input: it is read here, before any road.
void ScanTslFileForPatch()
{
    ZynRoadAccess& road = ZynRoadAccess::Get();
    const std::string inFile = ZynOptionList::Text("InFile");
    road.ScanTslFile(inFile, inFile);
    if (!road.IsTslFileScanned())
        gRoxLumen.Abort("Tsl file has not yet been read in patch mode");
    ZynRoadServices& services = ZynRoadServices::Get();
    services.CreateDummyAsm();
    services.SetupEstimatesFromMasterStructure();
    services.ReadDSDZFromTSLFile();
    if (services.HasDSDZData())
    {
        gRoxLumen.InfoMessage(
            "Found at least one DSDZ feature in input tsl file; do NOT propagate any DSDZ data "
            "from NX products into the input tsl file");
        services.SetDSDZPropagationMode(1);
    }
    services.ReadPRTFtrExt();
    services.AddDesignTablesToGlobalAsm();
}
} // namespace

void ZynRoxLumen::PreProcess()
{
    ZynEngineServices::LogTasks(0);
    DebugMessage("", "Start    ZynRoxLumen::PreProcess");
    if (ZynOptionList::Int("RoxLumenSubProcLevel") == 0)
        ZynFolderTools::DumpDirectory(GetExecutableDir(), "*", 0, 1, 0,
                                      ZynRoadServices::Get().IsAtHome() ? 0 : 1, 0);
    if (ZynEngineOptions::TestSwitch("DumpVEKMessageFile"))
        ZynFileTools::AppendFileToLog(ZynSystemTools::GetUniquePath(GetExecutableDir() +
                                                                    ZynSystemTools::PathDelimStr() +
                                                                    "Vek_messages_english.msg"),
                                      "[Vek MESSAGE FILE]");
    ZynFolderTools::DumpDirectory(ZynOptionList::Text("InFile"), "*", 0, 1, 0, 0, 0);
    ZynRoadServices::Get().DumpAllKinematics(ZynOptionList::Text("InFile"));

    const TslFacts facts;
    SettleTslMode(facts);
    if (facts.tslInput && facts.writeBackNamed &&
        ZynSystemTools::GetUniquePath(ZynOptionList::Text("RoxLumenWriteTslFile")) == facts.inputPath)
        AbortWithCode(ABORT_DISALLOWED, "-RoxLumenWriteTslFile must differ from input tsl file");
    ZynMDModes::SetTslFolderWriteMode(
        ZynOptionList::Text("RoxLumenUseTslFolder").find("Write") != std::string::npos ? 1 : 2);
    ZynRoadServices& services = ZynRoadServices::Get();
    services.InitializeMasterData();
    services.SetupEstimatesFromWorkingDir();
    ZYNNXSetup::VekInitialize(ZynOptionList::Text("RoxLumenVEKLoadBehavior") == "Full" ? 1 : 0);

    // The part tools know load rules only for the TSL modes (any other mode is an internal error to them): a
    // run that settles none (a STEP or XPDM input read into NX, an NX scan to STEP) keeps the standard ones.
    if (ZynMDModes::GetTslMode() != ZynMDModes::UNKNOWN)
        services.SetLoadOptions(ZynMDModes::GetTslMode(), ZynMDModes::GetTslSubMode());
    const std::string designTableVariable = ZynEngineOptions::DesignTableVariable();
    if (ZynSystemTools::SetEnvVar(designTableVariable,
                                  WorkingDirOrCurrent() + ZynSystemTools::PathDelimStr()) != 0)
        Message("Failed to set >" + designTableVariable + "< , design table scan/repair my be wrong");

    services.SettleClassificationAndValidation();
    const bool touchesTsl = facts.tslInput || facts.tslPatch || facts.tslCreation || facts.writeBackNamed;
    if (touchesTsl && !facts.scanDisallowedOnly && !facts.jtWrappingOnly)
    {
        ZynRoadAccess::Get().ScanMappingFile();
        ZynRoadAccess::Get().RegisterAllTypes();
    }
    else if ((facts.tslInput || facts.tslCreation) && facts.scanDisallowedOnly)
        // The scan reads the TSL input into entities or writes its result as TSL entities (a STEP input),
        // which need their types; the mapping stays unread.
        ZynRoadAccess::Get().RegisterAllTypes();
    if (facts.tslPatch)
        ScanTslFileForPatch();
    DebugMessage("", "Finished ZynRoxLumen::PreProcess");
}
