#include "ZynNXMetaDataMgrAccess.h"

namespace
{
ZynNXMetaDataMgrAccess* gAccess = nullptr;
}

void ZynNXMetaDataMgrAccess::Register(ZynNXMetaDataMgrAccess* access)
{
    gAccess = access;
}

void ZynNXMetaDataMgrAccess::EraseGeoAttrs(ZYNNXPart* part)
{
    if (gAccess)
        gAccess->EraseMirrorGeoAttrs(part);
}
