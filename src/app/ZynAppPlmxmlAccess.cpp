#include "ZynAppPlmxmlAccess.h"
#include "ZynImportFactory.h"
#include "ZynXPDMImport.h"

void ZynAppPlmxmlAccess::RegisterAll()
{
    // XPDM reading: the importer of XPDM files (the factory picks them by the name's ending "xpdm").
    ZynImportFactory::RegisterCreator(ZynXPDMImport::TYPE, &ZynXPDMImport::Create);
}
