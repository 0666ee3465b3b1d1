#include "ZynAppChecksAccess.h"
#include "ZynAppDsdzAccess.h"
#include "ZynAppGotoSleep.h"
#include "ZynAppMeasuredTasks.h"
#include "ZynAppNXExportAccess.h"
#include "ZynAppNXToolsAccess.h"
#include "ZynAppPlmxmlAccess.h"
#include "ZynAppRoadAccess.h"
#include "ZynAppStepAccess.h"
#include "ZynAppSubProcAccess.h"
#include "ZynAppTSLExportServices.h"
#include "ZynAppTSLImportServices.h"
#include "ZynAppUtilsAccess.h"
#include "ZynExportFactory.h"
#include "ZynImportFactory.h"
#include "ZynJtToolsAccess.h"
#include "ZynMDManager.h"
#include "ZynMain.h"
#include "ZynNXExport.h"
#include "ZynNXImport.h"
#include "ZynNXKinMgr.h"
#include "ZynNXKinematics.h"
#include "ZynNXMMLTools.h"
#include "ZynNXPartsServices.h"
#include "ZynNXScannerPDM.h"
#include "ZynRoxLumenStats.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLImport.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLValidator.h"

int main(int argc, char** argv, char**)
{
    // The run statistics record what every subsystem reports and write the run's closing reports.
    ZynRoxLumenStats::RegisterWithEngine();
    // The subsystems above the TSL entities hand them what they ask for.
    ZynTSLMappingUtils::RegisterWithEntities();
    ZynTSLValidator::RegisterWithEntities();
    // The engine's road reaches the structure, the TSL file and the modes through the program.
    ZynAppRoadAccess::RegisterAll();
    // The STEP data session, its entity handlers, the STEP importer and exporter.
    ZynAppStepAccess::RegisterAll();
    ZynImportFactory::RegisterCreator(17, &ZynTSLImport::Create);
    ZynExportFactory::RegisterCreator(25, &ZynTSLExport::Create);
    ZynTSLExportUtils::RegisterIdMap();
    // The NX scanner serves the NX importer and the flat scan.
    ZynNXScannerPDM::RegisterServices();
    ZynImportFactory::RegisterCreator(19, [] { return ZynNXImport::Create(); });
    // The main road's NX exporter, and its work on the structure before the parts are opened.
    ZynExportFactory::RegisterCreator(ZynNXExport::TYPE, &ZynNXExport::Create);
    ZynNXExport::RegisterStructureAccess();
    // The NX session, its system log and the NX objects for the XML layer.
    ZynNXPartsServices::Register();
    // The road's NX part tools: load options, classify/validate mode, kinematics dump, design tables.
    ZynAppNXToolsAccess::Register();
    // The zip tools list the members of NX kinematics sets.
    ZynNXKinematics::RegisterAccess();
    // The kinematics scan after an NX scan; served before the master-data manager takes the other steps.
    ZynNXKinMgr::RegisterServices();
    // Master data: its modes for the layers below, default entities for nodes the input left without,
    // and the synchronisation of the CAD documents' master data before a TSL file is written.
    ZynMDManager::RegisterAccess();
    ZynMDManager::RegisterRoadServices();
    // The NX part tools write master data and build instance lists through the master-data manager.
    ZynMDManager::RegisterNXAccess();
    // The NX exporter writes meta data, master data and instance lines through the part tools.
    ZynAppNXExportAccess::Register();
    // The JT tools: the mirror pass and clone method of the structure, mirrored parts' geometric attributes,
    // and the JT clone workaround around the TSL import and export.
    ZynJtToolsAccess::RegisterAll();
    ZynAppTSLImportServices::Register();
    ZynAppTSLExportServices::Register();
    // The measured tasks, the progress file and the function monitor.
    ZynAppMeasuredTasks::Register();
    // The goto-sleep handshake with an outside controller at the first NX session request.
    ZynAppGotoSleep::Register();
    // Checks, repairs and drawings: the drawing association, the repair roads and the TSL import's
    // title-block propagation.
    ZynAppChecksAccess::RegisterAll();
    // The run utilities, the disallowed-part check after a scan and the option hook of product labels.
    ZynAppUtilsAccess::RegisterAll();
    // The mirror attributes ask the link tools for the mirror WAVE status and the mirror info line.
    ZynNXMMLTools::RegisterMirrorAccess();
    // The sub-assembly manager: child runs of sub-assemblies and narrow jobs, the sub-process modes.
    ZynAppSubProcAccess::RegisterAll();
    // The DS/DZ feature assignments (the manager stays switched off in this system).
    ZynAppDsdzAccess::RegisterAll();
    // PLMXML export and import, XPDM import.
    ZynAppPlmxmlAccess::RegisterAll();
    return ZynMainProcessExitCode(ZynMain(argc, argv));
}
