#pragma once

#include <iosfwd>
#include <string>

class AsmLink;
class AsmNode;
class ZYNNXComponent;
class ZYNNXObject;
class ZYNNXPart;
class ZynTSLEntity;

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

    // --- mirror attributes
    // "NX Mirror Source" on an exact mirror part, or removed when its WAVE dependencies are not as expected.
    static void AddMirrorAttributes(ZYNNXPart* part);
    // Hands "NX Mirror Source" to the part's node, or with a stream writes the mirror info line there.
    static void SynchTslMirrorAttribute(ZYNNXPart* part, std::ostream* infoFile);
    // Sets the TSL mirror attribute of the node's file entity, or deactivates it.
    static void SetOrUnsetTslMirrorAttribute(AsmNode* node, int set, const std::string& value);

private:
    int SynchStableIdAndTransience(AsmLink* link, ZYNNXComponent* component, const std::string& name);
    int SynchJtInstance(AsmNode* child, ZYNNXComponent* component);
    static int CheckMirrorSourceAttr(ZynTSLEntity* entity, const std::string& name);

    ZYNNXObject* mObject;
};

// Traverser callback: the component meta data of every component but the root occurrence.
int PFX_SetCompMetaData(ZYNNXComponent* component, int level);
