/*
 * Keeps the one registered master-data manager as a plain pointer it does not own; Get aborts
 * while none is set.
 */
#include "ZynNXMDMgrAccess.h"
#include "ZynRoxLumen.h"

namespace
{
ZynNXMDMgrAccess* gAccess = nullptr;
}

void ZynNXMDMgrAccess::Register(ZynNXMDMgrAccess* access)
{
    gAccess = access;
}

ZynNXMDMgrAccess* ZynNXMDMgrAccess::Get()
{
    if (!gAccess)
        gRoxLumen.Abort("The master-data manager is not available in this build, master data of NX parts "
                        "cannot be written");
    return gAccess;
}
