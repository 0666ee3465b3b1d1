/*
 * Forwards mirror-related requests to two separately registered helpers, held as plain pointers
 * that are not owned. While a helper is unset, erasing does nothing, and the link queries return a
 * fallback after a debug message.
 */
#include "ZynNXMetaDataMgrAccess.h"
#include "ZYNNXPart.h"
#include "ZynRoxLumen.h"
#include <set>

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
    // Asked for every part whose meta data is set; only a JT wrapper can be a mirror part.
    if (gAccess && part && part->IsJTWrapper())
        gAccess->EraseMirrorGeoAttrs(part);
}

namespace
{
ZynNXMirrorLinkAccess* gMirrorAccess = nullptr;

void ReportNone(const std::string& operation)
{
    // Lives as long as the process, so each operation name is reported once and not for every
    // part; registering a helper later does not clear it.
    static std::set<std::string> reported;
    if (reported.insert(operation).second)
        gRoxLumen.DebugMessage("ZynNXMirrorLinkAccess", operation + ": none, not available in this build");
}
} // namespace

void ZynNXMirrorLinkAccess::Register(ZynNXMirrorLinkAccess* access)
{
    gMirrorAccess = access;
}

int ZynNXMirrorLinkAccess::MirrorWaveLinkStatus(ZYNNXPart* part)
{
    // The helper's answer is passed on unchanged, so a -1 need not mean that none is registered.
    if (gMirrorAccess)
        return gMirrorAccess->GetMirrorWaveLinkStatus(part);
    ReportNone("GetMirrorWaveLinkStatus");
    return -1;
}

std::string ZynNXMirrorLinkAccess::MirrorMMLInfoLine(const std::string& partFileName,
                                                     const std::string& mirrorSource)
{
    if (gMirrorAccess)
        return gMirrorAccess->GetMirrorMMLInfoLine(partFileName, mirrorSource);
    ReportNone("GetMirrorMMLInfoLine");
    return "";
}
