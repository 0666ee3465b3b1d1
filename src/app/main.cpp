#include "ZynMain.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLValidator.h"

int main(int argc, char** argv, char**)
{
    // The subsystems above the TSL entities hand them what they ask for.
    ZynTSLMappingUtils::RegisterWithEntities();
    ZynTSLValidator::RegisterWithEntities();
    return ZynMainProcessExitCode(ZynMain(argc, argv));
}
