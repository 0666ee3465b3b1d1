#pragma once
#include <string>

class ZYNNXPart;

// What the meta-data writer needs of the JT mirror maker, which sits above the part tools and registers at
// start-up: erasing the geometric attributes of a mirror part. Unregistered, no part counts as a mirror part;
// parts that are no JT wrappers are never handed on.
class ZynNXMetaDataMgrAccess
{
public:
    virtual void EraseMirrorGeoAttrs(ZYNNXPart* part) = 0;

    // nullptr unregisters.
    static void Register(ZynNXMetaDataMgrAccess* access);
    static void EraseGeoAttrs(ZYNNXPart* part);

protected:
    ~ZynNXMetaDataMgrAccess() = default;
};

// What the mirror attributes need of the link tools, which sit above the part tools and register at start-up:
// the status of a part's mirror WAVE links and the mirror info line of the sub-process info file.
// Unregistered, the status is undefined (the mirror link counts as not confirmed) and no line can be built.
class ZynNXMirrorLinkAccess
{
public:
    virtual int GetMirrorWaveLinkStatus(ZYNNXPart* part) = 0;
    // Empty when the values cannot stand in a token line.
    virtual std::string GetMirrorMMLInfoLine(const std::string& partFileName,
                                             const std::string& mirrorSource) = 0;

    // nullptr unregisters.
    static void Register(ZynNXMirrorLinkAccess* access);
    // -1 while unregistered.
    static int MirrorWaveLinkStatus(ZYNNXPart* part);
    // Empty while unregistered.
    static std::string MirrorMMLInfoLine(const std::string& partFileName, const std::string& mirrorSource);

protected:
    ~ZynNXMirrorLinkAccess() = default;
};
