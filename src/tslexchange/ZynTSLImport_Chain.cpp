#include "AsmStruct.h"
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
    if (main.IsCyclic(main.GetFirstRootNode()))
    {
        gRoxLumen.AbortWithCode(300, "Cyclic assembly structure");
        return;
    }
    gRoxLumen.ForcedInfo("Start    post-processing the master structure");
    const bool banners = ZynSystemTools::TestSwitchIsSetTo("DumpPostProcessProcess");
    ZynTSLImportServices& services = ZynTSLImportServices::Get();

    if (ZynSystemTools::TestSwitchIsSetTo("AsmBeforeScanForRoxLumenNodes") || full)
    {
        gRoxLumen.InfoMessage("AsmStruct before ScanForRoxLumenNodes");
        main.Dump(1);
    }
    StepBanner(banners, "Finished post-processing the master structure (step [1|3])");
    TitledDump(full, "AsmStruct before ScanForRoxLumenNodes");
    TitledDump(full, "AsmStruct before ScanForDrawingNodes");
    TitledDump(full, "AsmStruct before CreateArtificialRoot");
    TitledDump(full, "AsmStruct before ScanForRoxLumenInstances");
    StepBanner(banners, "Finished post-processing the master structure (step [2|3])");
    TitledDump(full, "AsmStruct after ScanForRoxLumenInstances");
    TitledDump(full, "AsmStruct after ScanForRoxLumenComponents");
    TitledDump(full, "AsmStruct after AddCompLayer");
    TitledDump(full, "AsmStruct after HandleSuppressedNodes");
    const bool tslExport = ZynOptionList::Bool("RoxLumenTslExport");
    if (tslExport)
        services.ProcessTBSVXMLFiles(main);
    TitledDump(full, "AsmStruct after ProcessTBSVXMLFiles");
    if (tslExport)
        services.ProcessDSDZTslExport(ZynTSLFile::GetInstance());
    services.StartupJTRenames(0);
    services.ModifyAsmForMissingCdiass();
    services.PreProcessKinematics(main);
    TitledDump(full, "AsmStruct after PostProcess");
    TitledDump(full, "AsmStruct after ProcessCatalogs");
    TitledDump(full, "AsmStruct after ProcessV4Drawings");
    StepBanner(banners, "Finished post-processing the master structure (step [3|3])");
    if (verbose)
    {
        gRoxLumen.InfoMessage("AsmStruct after all PostProcessing", "", ZynRoxLumen::MSG_INFO, 2);
        main.Dump(1);
    }
    gRoxLumen.ForcedInfo("Finished post-processing the master structure");
}
