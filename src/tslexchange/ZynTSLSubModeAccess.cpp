/*
 * Holds one registered access object through a plain pointer, so the registered object must
 * outlive its registration.
 */
#include "ZynTSLSubModeAccess.h"

namespace
{
ZynTSLSubModeAccess* gSubModeAccess = nullptr;
}

void ZynTSLSubModeAccess::Register(ZynTSLSubModeAccess* access)
{
    gSubModeAccess = access;
}

int ZynTSLSubModeAccess::SubMode()
{
    return gSubModeAccess ? gSubModeAccess->GetTslSubMode() : 0;
}
