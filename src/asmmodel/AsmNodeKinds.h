/*
 * Declares the node kinds as thin classes over AsmNode: CATIA and other files derive from it
 * directly, the NX kinds through AsmNodeNX. Code that holds an AsmNode learns the kind from the
 * class id or from virtual answers such as IsCatiaV5 and GetTypeName. Each kind can be built from
 * names or from an existing node, where copyLinks is passed on to the AsmNode copy.
 */
#pragma once
#include "AsmNode.h"

// The kinds of node. They differ only in their class id, their construction and a few virtual answers; no
// kind adds a field, so that any node can be copied by AsmNode::Create. An NX kind made from a node of
// another kind takes its own class id (a node read without its kind gets it back so).

class AsmLeafCGR : public AsmNode
{
public:
    AsmLeafCGR(const std::string& fileName, const std::string& localName);
    // Sets no class id of its own: what the new node carries is left to the AsmNode copy. The
    // other kinds derived directly from AsmNode do the same, except AsmNodeNX.
    AsmLeafCGR(const AsmNode& source, bool copyLinks) : AsmNode(source, copyLinks) {}
    // A CGR answers yes to both questions, so code that treats CGR files apart from other V5 files
    // has to ask IsCgr as well.
    int IsCatiaV5() const override { return 1; }
    int IsCgr() const override { return 1; }
    const char* GetTypeName(uint64_t** cell) const override;
};

class AsmLeafV4 : public AsmNode
{
public:
    AsmLeafV4(const std::string& fileName, const std::string& localName);
    AsmLeafV4(const AsmNode& source, bool copyLinks) : AsmNode(source, copyLinks) {}
    int IsCatiaV4() const override { return 1; }
    const char* GetTypeName(uint64_t** cell) const override;
};

class AsmLeafV5 : public AsmNode
{
public:
    AsmLeafV5(const std::string& fileName, const std::string& localName);
    AsmLeafV5(const AsmNode& source, bool copyLinks) : AsmNode(source, copyLinks) {}
    int IsCatiaV5() const override { return 1; }
    const char* GetTypeName(uint64_t** cell) const override;
};

class AsmLeafOther : public AsmNode
{
public:
    AsmLeafOther(const std::string& fileName, const std::string& localName);
    AsmLeafOther(const AsmNode& source, bool copyLinks) : AsmNode(source, copyLinks) {}
    // Says no outright, so the answer for this kind doesn't hang on the default of AsmNode.
    int IsCatiaV5() const override { return 0; }
    const char* GetTypeName(uint64_t** cell) const override;
};

class AsmNodeProdV5 : public AsmNode
{
public:
    AsmNodeProdV5(const std::string& fileName, const std::string& localName);
    AsmNodeProdV5(const AsmNode& source, bool copyLinks) : AsmNode(source, copyLinks) {}
    // Products, drawings and V5 leaves all answer 1 here; the class id or the type name tells them
    // apart.
    int IsCatiaV5() const override { return 1; }
    const char* GetTypeName(uint64_t** cell) const override;
};

class AsmNodeDrawV5 : public AsmNode
{
public:
    AsmNodeDrawV5(const std::string& fileName, const std::string& localName);
    AsmNodeDrawV5(const AsmNode& source, bool copyLinks) : AsmNode(source, copyLinks) {}
    int IsCatiaV5() const override { return 1; }
    const char* GetTypeName(uint64_t** cell) const override;
};

// Common base of the NX kinds and a kind of its own, with the name "NX NODE" for a node not known
// more closely.
class AsmNodeNX : public AsmNode
{
public:
    // Explicit, so that a plain string never turns into a node by silent conversion.
    explicit AsmNodeNX(const std::string& fullPath);
    AsmNodeNX(std::string fullPath, const ExternalNames& names);
    // Overwrites whatever id came with the source. A derived kind then overwrites this one in its
    // own body.
    AsmNodeNX(const AsmNode& source, bool copyLinks) : AsmNode(source, copyLinks) { mClassId = ASMNODE_NX; }
    const char* GetTypeName(uint64_t** cell) const override;
    // The derived NX kinds below don't override this, so they all synchronise in the same way.
    void SynchFrom(ZYNNXPart* part, ZYNNXComponent* component) override;
};

class AsmLeafNXPart : public AsmNodeNX
{
public:
    explicit AsmLeafNXPart(const std::string& fullPath);
    AsmLeafNXPart(std::string fullPath, const ExternalNames& names);
    // From a source with the id ASMNODE_NX, or any other, the id passes through ASMNODE_NX in the
    // base and ends as ASMNODE_LEAF_NXPART.
    AsmLeafNXPart(const AsmNode& source, bool copyLinks) : AsmNodeNX(source, copyLinks)
    {
        mClassId = ASMNODE_LEAF_NXPART;
    }
    const char* GetTypeName(uint64_t**) const override { return "NX LEAF PART"; }
};

class AsmLeafNXDrw : public AsmNodeNX
{
public:
    explicit AsmLeafNXDrw(const std::string& fullPath);
    AsmLeafNXDrw(std::string fullPath, const ExternalNames& names);
    AsmLeafNXDrw(const AsmNode& source, bool copyLinks) : AsmNodeNX(source, copyLinks)
    {
        mClassId = ASMNODE_LEAF_NXDRW;
    }
    const char* GetTypeName(uint64_t**) const override { return "NX DRAWING"; }
};

class AsmNodeNXProd : public AsmNodeNX
{
public:
    explicit AsmNodeNXProd(const std::string& fullPath);
    AsmNodeNXProd(std::string fullPath, const ExternalNames& names);
    AsmNodeNXProd(const AsmNode& source, bool copyLinks) : AsmNodeNX(source, copyLinks)
    {
        mClassId = ASMNODE_NXPROD;
    }
    // The derived NX kinds replace the name only; like their base they ignore the cell argument.
    const char* GetTypeName(uint64_t**) const override { return "NX PRODUCT"; }
};

class AsmLeafNXJT : public AsmNodeNX
{
public:
    explicit AsmLeafNXJT(const std::string& fullPath);
    AsmLeafNXJT(std::string fullPath, const ExternalNames& names);
    AsmLeafNXJT(const AsmNode& source, bool copyLinks) : AsmNodeNX(source, copyLinks)
    {
        mClassId = ASMNODE_LEAF_NX_JT;
    }
    const char* GetTypeName(uint64_t**) const override { return "NX JT"; }
};

class AsmLeafNXKinArc : public AsmNodeNX
{
public:
    explicit AsmLeafNXKinArc(const std::string& fullPath);
    AsmLeafNXKinArc(std::string fullPath, const ExternalNames& names);
    AsmLeafNXKinArc(const AsmNode& source, bool copyLinks) : AsmNodeNX(source, copyLinks)
    {
        mClassId = ASMNODE_LEAF_NX_KIN_ARC;
    }
    // Without this override the node would report the "NX NODE" of its base.
    const char* GetTypeName(uint64_t**) const override { return "NX Kin"; }
};

// Forgets the document-format cells of the CATIA kinds when the STEP model they point into is reset.
void AsmNodeClearDataFormatCells();
