#include "ZynAppPlmxmlAccess.h"
#include "ZynImportFactory.h"
#include "ZynPLMXMLImport.h"

void ZynAppPlmxmlAccess::RegisterAll()
{
    ZynImportFactory::RegisterCreator(ZynPLMXMLImport::TYPE, &ZynPLMXMLImport::Create);
    ZynImportFactory::RegisterPlmxmlCheck(&ZynPLMXMLImport::IsPLMXMLFile);
}
