/*
 * Prepares the main assembly structure in place through a fixed series of passes. Passes of
 * AsmStruct and AsmStructUtils alternate with calls to the import services, whose defaults here do
 * no more than log. Each pass works on what the earlier ones left, so moving one changes the input
 * of those after it. The full and verbose flags and the banner switch decide only what is logged.
 */
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLFile.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"

namespace
{
// A dump of the main structure under a title, when every dump is asked for.
void TitledDump(bool full, const std::string& title)
{
    if (!full)
        return;
    gRoxLumen.InfoMessage(title);
    AsmStruct::GetMainStruct()->Dump(1);
}

void StepBanner(bool banners, const std::string& text)
{
    if (banners)
        gRoxLumen.ForcedInfo(text);
}
} // namespace

// The preparation of a freshly read TSL structure, in the order the export walk relies on.
void ZynTSLImport::RunPreparationChain(bool full, bool verbose)
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    // Every node is checked: a cycle below a later root would send the preparation round it for ever.
    if (main.IsCyclic(nullptr))
    {
        // Stands before the Start line and the first pass; the return keeps the passes from
        // running should the abort call come back.
        gRoxLumen.AbortWithCode(300, "Cyclic assembly structure");
        return;
    }
    gRoxLumen.ForcedInfo("Start    post-processing the master structure");
    const bool banners = ZynSystemTools::TestSwitchIsSetTo("DumpPostProcessProcess");
    // Fetched once for the whole chain: a Register call made during a pass would not reach the
    // later service calls, and the object must live until PreProcessKinematics returns.
    ZynTSLImportServices& services = ZynTSLImportServices::Get();

    AsmStructUtils::ProcessVisuFiles(&main);
    // Comes before the first CreateArtificialRoot, so the marking sees the roots before an
    // artificial one can join them.
    main.MarkOrigRoots();
    main.CreateArtificialRoot();
    main.HandleStandaloneNodes();
    main.SplitGeometryFromRoot();
    main.ExpandExternalStepAssemblies();
    main.NoOpPass();
    // The switch gives this single dump without the others that full brings.
    if (ZynSystemTools::TestSwitchIsSetTo("AsmBeforeScanForRoxLumenNodes") || full)
    {
        gRoxLumen.InfoMessage("AsmStruct before ScanForRoxLumenNodes");
        main.Dump(1);
    }
    StepBanner(banners, "Finished post-processing the master structure (step [1|3])");
    TitledDump(full, "AsmStruct before ScanForRoxLumenNodes");
    main.ScanForRoxLumenNodes(1);
    TitledDump(full, "AsmStruct before ScanForDrawingNodes");
    main.ScanForDrawingNodes(1);
    TitledDump(full, "AsmStruct before CreateArtificialRoot");
    // Drawings put on top are further roots.
    main.CreateArtificialRoot();
    TitledDump(full, "AsmStruct before ScanForRoxLumenInstances");
    StepBanner(banners, "Finished post-processing the master structure (step [2|3])");
    main.ScanForRoxLumenInstances(true);
    TitledDump(full, "AsmStruct after ScanForRoxLumenInstances");
    main.ScanForRoxLumenComponents();
    TitledDump(full, "AsmStruct after ScanForRoxLumenComponents");
    main.OmitLeafComponents();
    main.AddCompLayer();
    TitledDump(full, "AsmStruct after AddCompLayer");
    // The root is asked for here, not kept from earlier, because both CreateArtificialRoot calls
    // may have changed it.
    main.HandleSuppressedNodes(main.GetRootNode());
    TitledDump(full, "AsmStruct after HandleSuppressedNodes");
    // Read once, so the two export-only steps below cannot disagree.
    const bool tslExport = ZynOptionList::Bool("RoxLumenTslExport");
    if (tslExport)
    {
        services.ProcessTBSVXMLFiles(main);
        // Runs after the service has had its turn with these nodes, and also when nobody serves
        // ProcessTBSVXMLFiles.
        main.DeleteInvalidDummyTBSVNodes();
    }
    // Written without a TSL export too; it then shows the structure as HandleSuppressedNodes left
    // it.
    TitledDump(full, "AsmStruct after ProcessTBSVXMLFiles");
    if (tslExport)
        services.ProcessDSDZTslExport(ZynTSLFile::GetInstance());
    // Settles the rename method before StartupJTRenames is called.
    CheckRenameMethod();
    main.ScanForJTMirrorParts();
    services.StartupJTRenames(0);
    services.ModifyAsmForMissingCdiass();
    services.PreProcessKinematics(main);
    main.PostProcess();
    TitledDump(full, "AsmStruct after PostProcess");
    AsmStructUtils::ProcessCatalogs(&main);
    TitledDump(full, "AsmStruct after ProcessCatalogs");
    AsmStructUtils::ProcessV4Drawings(&main);
    TitledDump(full, "AsmStruct after ProcessV4Drawings");
    StepBanner(banners, "Finished post-processing the master structure (step [3|3])");
    // Independent of full: verbose alone gives just this final dump.
    if (verbose)
    {
        gRoxLumen.InfoMessage("AsmStruct after all PostProcessing", "", ZynRoxLumen::MSG_INFO, 2);
        main.Dump(1);
    }
    gRoxLumen.ForcedInfo("Finished post-processing the master structure");
}

void ZynTSLImport::CheckRenameMethod()
{
    // Must come before the option is read: the abort below expects Smart to have been replaced by
    // then, and any other value passes.
    AsmStruct::GetMainStruct()->CheckRenameMethod();
    if (ZynOptionList::Text("RoxLumenRenameMethod") == "Smart")
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynTSLImport::ReadFile", __LINE__, __FILE__,
                                                       "RoxLumenRenameMethod should have been switched to a "
                                                       "value != 'Smart'. Workaround: externally set "
                                                       "-RoxLumenRenameMethod=UF_Clone"));
}
