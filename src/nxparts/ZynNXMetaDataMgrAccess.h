#pragma once

class ZYNNXPart;

// What the meta-data writer needs of the JT mirror maker, which sits above the part tools and registers at
// start-up: erasing the geometric attributes of a mirror part. Unregistered, no part counts as a mirror part.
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
