#include "ZynMain.h"
#include "ZynNXPartsServices.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLValidator.h"

int main(int argc, char** argv, char**)
{
    // The subsystems above the TSL entities hand them what they ask for.
    ZynTSLMappingUtils::RegisterWithEntities();
    ZynTSLValidator::RegisterWithEntities();
    // The NX session, its system log and the NX objects for the XML layer.
    ZynNXPartsServices::Register();
    return ZynMainProcessExitCode(ZynMain(argc, argv));
}
