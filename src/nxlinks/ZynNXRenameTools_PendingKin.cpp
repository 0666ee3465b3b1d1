#include "ZynNXRenameTools.h"

// Kinematics steps of the renaming until their own unit lands: they leave every set as it is.
void ZynNXRenameTools::PrepareKins(AsmStruct&) {}
void ZynNXRenameTools::GlobalKinClone(AsmStruct&, const RenameMap&, RenameMap&, ZynTmpDir*) {}
void ZynNXRenameTools::RemoveKinRemnants(AsmStruct&) {}
int ZynNXRenameTools::ManuallyCopyToKinSubdir(ZynTmpDir*, ZynNXKinematics*, const std::string&)
{
    return 0;
}
void ZynNXRenameTools::FinalizeKins(AsmStruct&) {}
