#pragma once

#include <string>

class AsmLink;
class AsmNode;
class ZYNNXComponent;
class ZYNNXObject;
class ZYNNXPart;

// Carries the product data of the assembly structure onto the NX files after the export built the
// assembly: a node's part data onto its NX part, a link's instance data onto its NX component. Every
// attribute is written only when its value or lock state changes.
class ZynNXMetaDataMgr
{
public:
    explicit ZynNXMetaDataMgr(ZYNNXObject* object);
    ~ZynNXMetaDataMgr() = default;
    ZynNXMetaDataMgr(const ZynNXMetaDataMgr&) = delete;
    ZynNXMetaDataMgr& operator=(const ZynNXMetaDataMgr&) = delete;

    // Number of attribute groups written.
    int SynchFromNode(AsmNode* node);
    // Number of attributes written.
    int SynchFromLink(AsmLink* link);
    void Dump(int indent);

    static void AddPartMetaData(ZYNNXPart* part);
    static void AddOwnedCompMetaData(ZYNNXPart* part);
    static void AddCompMetaData(ZYNNXComponent* component);

private:
    int SynchStableIdAndTransience(AsmLink* link, ZYNNXComponent* component, const std::string& name);
    int SynchJtInstance(AsmNode* child, ZYNNXComponent* component);

    ZYNNXObject* mObject;
};

// Traverser callback: the component meta data of every component but the root occurrence.
int PFX_SetCompMetaData(ZYNNXComponent* component, int level);
