#include "ZynAppRoadAccess.h"
#include "ZynExportFactory.h"
#include "ZynImportFactory.h"
#include "ZynMain.h"
#include "ZynTSLDefaultEntities.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLImport.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLValidator.h"

int main(int argc, char** argv, char**)
{
    // The subsystems above the TSL entities hand them what they ask for.
    ZynTSLMappingUtils::RegisterWithEntities();
    ZynTSLValidator::RegisterWithEntities();
    // The engine's road reaches the structure, the TSL file and the modes through the program.
    ZynAppRoadAccess::RegisterAll();
    ZynImportFactory::RegisterCreator(17, &ZynTSLImport::Create);
    ZynExportFactory::RegisterCreator(25, &ZynTSLExport::Create);
    ZynTSLExportUtils::RegisterIdMap();
    ZynTSLDefaultEntities::Register();
    return ZynMainProcessExitCode(ZynMain(argc, argv));
}
