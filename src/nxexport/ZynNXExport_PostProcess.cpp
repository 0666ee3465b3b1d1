/*
 * Finishes an export in two stages. PostProcessOpen works on the managed parts: meta data, master
 * data, removal of links and constraints, design tables, classification and a dependency check.
 * PostProcessClosed then settles file names, the artificial root and the TSL file, closes the
 * session if needed and may run a subprocess. The stages share the main structure, the part
 * manager and gRoxLumen, and the sub-process mode decides which of them adds the connectors and
 * design tables. Several steps switch themselves off by an option, so the callers run them without
 * asking first.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynFileTools.h"
#include "ZynNXDTTools.h"
#include "ZynNXExport.h"
#include "ZynNXExportAccess.h"
#include "ZynNXInvDataMgr.h"
#include "ZynNXLinkInstanceNames.h"
#include "ZynNXPDMTools.h"
#include "ZynNXSingleton.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLExportUtils.h"
#include <memory>

namespace
{
const char* const kPostProcessOpen = "ZynNXExport::PostProcessOpen";
const char* const kPostProcessClosed = "ZynNXExport::PostProcessClosed";
const char* const kToleratedMarker = "ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED";
const int kClassIdPart = 2;
// Modes 6 and 7 are compared with SubProcMode(), while 10 is handed to RunSubProcess() to start a
// further process.
const int kSubProcPickUp = 6;
const int kSubProcKinsTrsfcn = 7;
const int kSubProcTrsfcn = 10;

// The caller owns the list, which can be null and must be tested before use. Sorting happens only
// when the caller asks for it and IsAtHome() also holds, so no code may rely on the order
// elsewhere.
std::unique_ptr<ZYNNXObjectList> ManagedParts(bool sortAtHome)
{
    std::unique_ptr<ZYNNXObjectList> parts(ZYNNXObjectManager::GetInstance().Get(kClassIdPart, 0, 1));
    if (parts && sortAtHome && ZynNXExportAccess::Get().IsAtHome())
        parts->Sort();
    return parts;
}

// A null list means no visits and null entries are skipped, so a visitor can use its part without
// a test. The list lives until the last visit has returned.
template <class Visit> void ForEachManagedPart(bool sortAtHome, Visit visit)
{
    auto parts = ManagedParts(sortAtHome);
    for (int i = 0; parts && i < parts->Size(); ++i)
        if (auto* part = static_cast<ZYNNXPart*>(parts->Get(i)))
            visit(part);
}

int SubProcMode()
{
    return AsmSubAssAccess::Get().GetSubProcMode();
}

AsmStruct* MainStruct()
{
    return AsmStruct::GetMainStruct();
}
} // namespace

void ZynNXExport::PostProcessOpen()
{
    // Asked once and kept, so that the entry and the exit message depend on the same answer.
    const bool detailed = DetailedLogIsOn(kPostProcessOpen);
    if (detailed)
        DetailedLogEntry(kPostProcessOpen);
    // In this mode the whole stage is left out. PostProcessClosed then reads the instances from a
    // file and adds the connectors and design tables that are otherwise added further down.
    if (SubProcMode() == kSubProcPickUp)
        return;
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    TransientifyAll(1, 0);
    AddMetaDatas();
    AddMDs();
    // Without the root part no walk marked the components in use: removing the unmarked ones would empty
    // every product.
    if (mRootOpened)
        RemoveInstanceLinks();
    else
        gRoxLumen.SevereWarning("The root part was not opened: no instance link is removed");
    RemoveInvalidConstraints();
    ProcessDTs();
    ClassifyAndValidateAll();
    access.AddAllMMLConnectors(MainStruct(), 0);
    ZynNXDTTools::AddDesignTablesToGlobalAsm(MainStruct(), true);
    if (mRootOpened)
    {
        // Both calls take the root part, so they run only when it was opened.
        ZYNNXPart* root = gRoxLumen.GetRootPart();
        access.LogInstancesRH(root);
        ZynNXPDMTools::ProductDump(root, 0, "");
    }
    access.CheckAllLinkStatus("After post-processing");
    // The road's last ask of the WAVE links: their cache need not stay through the dependency check and
    // the writing of the files.
    access.ReleaseWaveQuery();
    ZynNXPDMTools::CheckDependentPrts(MainStruct());
    TransientifyAll(1, 1);
    if (detailed)
        DetailedLogExit(kPostProcessOpen);
}

void ZynNXExport::PostProcessClosed()
{
    const bool detailed = DetailedLogIsOn(kPostProcessClosed);
    if (detailed)
        DetailedLogEntry(kPostProcessClosed);
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    if (SubProcMode() == kSubProcPickUp)
    {
        access.GetInstancesFromFile();
        access.AddAllMMLConnectors(MainStruct(), 0);
        ZynNXDTTools::AddDesignTablesToGlobalAsm(MainStruct(), true);
    }
    // A check leaves every CAD file under the name it has.
    if (WritesNoCadFiles())
        gRoxLumen.ForcedInfo("Pure check mode: no NX file is renamed");
    else
    {
        // Cloning depends on the option, but the casing is adjusted in every run that may write
        // CAD files.
        if (ZynOptionList::Bool("RoxLumenActivateSendTo"))
            access.GlobalClone(MainStruct());
        access.AdjustCasing();
    }
    // The artificial root is either rerouted or deleted here, before the TSL file is written, so
    // the choice must stay ahead of ProcessWriteTSLFile().
    if (ZynTSLExportUtils::KeepArtRootInTslFile())
        ZynNXPDMTools::RerouteArtificialRoot();
    else
        gRoxLumen.DeleteArtificialRoot();
    gRoxLumen.ProcessWriteTSLFile(0);
    if (!ZynSystemTools::TestSwitchIsSetTo("OmitCloseAll"))
    {
        // JT nodes in the structure make the explicit closing necessary, and EnforceCloseAll asks
        // for it without them. OmitCloseAll is tested first and wins over both.
        if (AsmStructUtils::HasNodesOfType(*MainStruct(), ASMNODE_TYPE_NX_JT) ||
            ZynSystemTools::TestSwitchIsSetTo("EnforceCloseAll"))
        {
            access.StartTask("ZYNNXSession::CloseAll");
            ZYNNXSession::CloseAll();
            access.FinishTask("ZYNNXSession::CloseAll", 1);
        }
        else
            gRoxLumen.DebugMessage(kPostProcessClosed, "No need to explicitly close prt files");
    }
    if (SubProcMode() == kSubProcKinsTrsfcn)
        access.FinalizeKinsTrsfcn(MainStruct());
    gRoxLumen.DeleteOldFiles();
    if (access.TrsfcnSubprocIsNeeded())
    {
        gRoxLumen.InfoMessage("Trigger a subprocess for 'transientification'");
        access.StartTask("ZynSubproc_Trsfcn");
        // Any result but 0 aborts, and the JT renames are then not processed, as they belong after
        // a successful subprocess.
        if (access.RunSubProcess(kSubProcTrsfcn) != 0)
        {
            gRoxLumen.Abort("Subprocess for 'transientification' failed");
            return;
        }
        access.FinishTask("ZynSubproc_Trsfcn", 1);
        access.PostProcessJTRenames();
    }
    if (detailed)
        DetailedLogExit(kPostProcessClosed);
}

void ZynNXExport::AddMetaDatas()
{
    if (ZynOptionList::Text("RoxLumenMetaDataProcessing") == "None")
        return;
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    access.StartTask("ZynNXExport::AddMetaDatas");
    gRoxLumen.ForcedInfo("Start    setting meta data on all prts");
    // Dumped here and again after the loop, so that the two states can be compared. Without the
    // test switch both calls do nothing.
    DumpDrawingViews();
    // Every product before any other part.
    for (const bool products : {true, false})
        ForEachManagedPart(true,
                           [&](ZYNNXPart* part)
                           {
                               // Each part passes this test in just one of the two rounds. A part
                               // whose IsProduct() gives 0 is skipped while products is true and
                               // handled in the second round; any other value counts as a product.
                               if ((part->IsProduct() != 0) != products)
                                   return;
                               access.AddPartMetaData(part);
                               access.AddOwnedCompMetaData(part);
                           });
    gRoxLumen.ForcedInfo("Finished setting meta data on all prts");
    // Only this step asks for the walk's names.
    ZynNXLinkInstanceNames::ForgetWalk();
    DumpDrawingViews();
    access.FinishTask("ZynNXExport::AddMetaDatas", 1);
}

void ZynNXExport::AddMDs()
{
    if (ZynOptionList::Text("RoxLumenMDProcessing") == "None")
        return;
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    access.StartTask("ZynNXExport::AddMDs");
    gRoxLumen.ForcedInfo("Start    processing master data on all prts");
    ForEachManagedPart(true, [&](ZYNNXPart* part) { access.SetOrUnsetMasterData(part); });
    gRoxLumen.ForcedInfo("Finished processing master data on all prts");
    access.FinishTask("ZynNXExport::AddMDs", 1);
}

void ZynNXExport::ProcessDTs()
{
    const std::string dtProcessing = ZynOptionList::Text("RoxLumenDTProcessing");
    // Design tables are left alone for the values None and OnlyNX2TSL, and in a TSL export
    // whatever the value is.
    if (dtProcessing == "None" || dtProcessing == "OnlyNX2TSL" || ZynOptionList::Bool("RoxLumenTslExport"))
        return;
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    access.StartTask("ZynNXExport::ProcessDTs");
    gRoxLumen.ForcedInfo("Start    processing design table reroute on all prts");
    // This step goes over the sorted PRT nodes of the structure, not over the managed parts as the
    // meta data and master data steps do.
    for (AsmNode* node : AsmStructUtils::GetNodesOfTypeSorted(*MainStruct(), ASMNODE_TYPE_NX_PRT))
        ZynNXDTTools::ProcessDTRepair(node);
    gRoxLumen.ForcedInfo("Finished processing design table reroute on all prts");
    access.FinishTask("ZynNXExport::ProcessDTs", 1);
}

void ZynNXExport::ClassifyAndValidateAll()
{
    // Modes 1 and 2 end the step here, before the verification level is read, so an unknown level
    // does not abort the run in these modes. Other modes are passed on to ClassifyOrValidate().
    const int mode = ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    if (mode == 1 || mode == 2)
        return;
    // The level only selects the message type. Smart gives a warning in a TSL export and an error
    // otherwise, so the same finding can weigh differently in the two kinds of run. An unknown
    // level aborts before any part is classified.
    const std::string level = ZynOptionList::Text("RoxLumenVEKVerificationLevel");
    int messageType = 0;
    if (level == "Informational")
        messageType = ZynRoxLumen::MSG_INFO;
    else if (level == "Strict")
        messageType = ZynRoxLumen::MSG_ERROR;
    else if (level == "Smart")
        messageType =
            ZynOptionList::Bool("RoxLumenTslExport") ? ZynRoxLumen::MSG_WARNING : ZynRoxLumen::MSG_ERROR;
    else
    {
        gRoxLumen.Abort("Unknown value >" + level + "< for RoxLumenVEKVerificationLevel");
        return;
    }
    gRoxLumen.ForcedInfo("Start    classification/validation of all prts");
    // JT wrappers of every kind, that is each non-zero IsJTWrapper(), get their VEK type before
    // the roots are classified below.
    ForEachManagedPart(false,
                       [](ZYNNXPart* part)
                       {
                           if (part->IsJTWrapper())
                               ZynNXPDMTools::AddVEKType(part, 8);
                       });
    for (AsmNode* root : MainStruct()->GetNonArtificialRootNodes())
    {
        // A root whose loading failure was tolerated has nothing to classify.
        if (root->HasMarker(kToleratedMarker))
            continue;
        const std::string path = root->GetExternalFullPath();
        gRoxLumen.DebugMessage("ZynNXExport::ClassifyAndValidateAll",
                               "rootnode = " + ZynFileTools::GetFileName(path));
        // A root without an NX part is passed over if its file does not exist. If the file is
        // there, the part should have been loaded, so the run aborts and the remaining roots are
        // not looked at.
        if (ZYNNXPart* part = root->GetNXPart())
            ZynNXInvDataMgr::ClassifyOrValidate(part, mode, 1, messageType, 1, nullptr);
        else if (ZynFileTools::Exists(path))
        {
            gRoxLumen.Abort("ZynNXExport::ClassifyAndValidateAll - Internal error for existing file " + path);
            return;
        }
    }
    gRoxLumen.ForcedInfo("Finished classification/validation of all prts");
}

// Covers all managed parts and passes 0 to AddVEKType(), whereas ClassifyAndValidateAll passes 8
// and only for JT wrappers.
void ZynNXExport::AddVEKTypes()
{
    gRoxLumen.ForcedInfo("Start    setting VEK type on all prts");
    ForEachManagedPart(false, [](ZYNNXPart* part) { ZynNXPDMTools::AddVEKType(part, 0); });
    gRoxLumen.ForcedInfo("Finished setting VEK type on all prts");
}

// The test switch is checked inside, so callers may call this anywhere without a condition. Parts
// that are not drawings are skipped.
void ZynNXExport::DumpDrawingViews()
{
    if (!ZynSystemTools::TestSwitchIsSetTo("DumpDrawingViews"))
        return;
    ForEachManagedPart(false,
                       [](ZYNNXPart* part)
                       {
                           if (part->IsDrawing())
                               part->DumpDrawingData(0);
                       });
}
