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

namespace
{
ZynNXMirrorLinkAccess* gMirrorAccess = nullptr;
}

void ZynNXMirrorLinkAccess::Register(ZynNXMirrorLinkAccess* access)
{
    gMirrorAccess = access;
}

int ZynNXMirrorLinkAccess::MirrorWaveLinkStatus(ZYNNXPart* part)
{
    return gMirrorAccess ? gMirrorAccess->GetMirrorWaveLinkStatus(part) : -1;
}

std::string ZynNXMirrorLinkAccess::MirrorMMLInfoLine(const std::string& partFileName,
                                                     const std::string& mirrorSource)
{
    return gMirrorAccess ? gMirrorAccess->GetMirrorMMLInfoLine(partFileName, mirrorSource) : std::string();
}
