#include "ZynAppPlmxmlAccess.h"
#include "ZynExportFactory.h"
#include "ZynImportFactory.h"
#include "ZynPLMXMLExport.h"
#include "ZynPLMXMLImport.h"
#include "ZynSubordinateExport.h"
#include "ZynXPDMImport.h"

void ZynAppPlmxmlAccess::RegisterAll()
{
    // PLMXML output (export type 14), also as the outer format of a subordinate export.
    ZynExportFactory::RegisterCreator(ZynPLMXMLExport::TYPE, &ZynPLMXMLExport::Create);
    ZynSubordinateExport::Register();
    // PLMXML input (import type 16), recognised by its document element.
    ZynImportFactory::RegisterCreator(ZynPLMXMLImport::TYPE, &ZynPLMXMLImport::Create);
    ZynImportFactory::RegisterPlmxmlCheck(&ZynPLMXMLImport::IsPLMXMLFile);
    // XPDM reading: the importer of XPDM files (the factory picks them by the name's ending "xpdm").
    ZynImportFactory::RegisterCreator(ZynXPDMImport::TYPE, &ZynXPDMImport::Create);
}
