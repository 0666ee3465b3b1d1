#include "ZynMain.h"
#include "ZynNXKinematics.h"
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
    // The zip tools list the members of NX kinematics sets.
    ZynNXKinematics::RegisterAccess();
    return ZynMainProcessExitCode(ZynMain(argc, argv));
}
