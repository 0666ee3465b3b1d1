#pragma once
#include <cstdint>
#include <string>

class AsmLink;
class AsmNode;

// What the nodes and links ask of the structure subsystem above them. The structure registers its object at
// start-up (the main structure does so when it is built); until then every question answers "none".
class AsmStructAccess
{
public:
    // AsmStructUtils::NodeIsA for a node type number.
    virtual int NodeIsA(const AsmNode* node, int nodeType) = 0;
    virtual void ClearHasChildWithNameCaches() = 0;
    virtual void SetLinkFromLocalOccComponent(int tag, AsmLink* link) = 0;
    virtual void SetLinkFromLocalInstComponent(int tag, AsmLink* link) = 0;
    // Sets the has-LU flag of the main structure.
    virtual void SetMainHasLUNodes(int value) = 0;
    // The node's classification changed: the sizes that stop at classified nodes change for it and the nodes
    // above it.
    virtual void ClearNodeSizes(AsmNode* changed) = 0;
    // A node's names changed: the look-up indexes of the structures that list it follow.
    virtual void NodeKeysChanged(AsmNode* node) = 0;
    // The first root of the main structure; none without a structure.
    virtual AsmNode* GetMainRootNode() { return nullptr; }
    // The first node of the main structure with the node id; none without a structure.
    virtual AsmNode* GetMainNodeById(const std::string&) { return nullptr; }

    static void Register(AsmStructAccess* access) { smAccess = access; }
    static AsmStructAccess* Get() { return smAccess; }

protected:
    ~AsmStructAccess() = default;

private:
    static inline AsmStructAccess* smAccess = nullptr;
};
