#include "ZynAppPlmxmlAccess.h"
#include "ZynExportFactory.h"
#include "ZynPLMXMLExport.h"
#include "ZynSubordinateExport.h"

void ZynAppPlmxmlAccess::RegisterAll()
{
    // PLMXML output (export type 14), also as the outer format of a subordinate export.
    ZynExportFactory::RegisterCreator(ZynPLMXMLExport::TYPE, &ZynPLMXMLExport::Create);
    ZynSubordinateExport::Register();
}
