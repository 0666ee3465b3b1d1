/*
 * Builds the concrete node kinds and answers their type names. A constructor lets the AsmNode base
 * take the names, then sets the class id in its body; the CATIA and other file kinds also register
 * their external file name there. GetTypeName of those kinds gives, beside the name, the address
 * of a static cell shared by all nodes of the kind. A caller can keep a value there between calls
 * until AsmNodeClearDataFormatCells sets it back to 0. NX kinds have no cell.
 */
#include "AsmNodeKinds.h"
#include "ZynRoxLumen.h"
#include <utility>

namespace
{
// One cell per kind, not per node: a value stored through one AsmLeafV5 is found again through the
// next. 0 stands for nothing stored yet.
uint64_t sCellCGR = 0, sCellV4 = 0, sCellV5 = 0, sCellProdV5 = 0, sCellDrawV5 = 0, sCellOther = 0;

// A null cell asks for the name alone. The address handed out stays valid for the whole run, as
// the cells are static.
const char* WithCell(uint64_t** cell, uint64_t* own, const char* name)
{
    if (cell)
        *cell = own;
    return name;
}
} // namespace

void AsmNodeClearDataFormatCells()
{
    // Zeroes the values only. Addresses handed out earlier still point to the same cells, and a
    // new kind with a cell must be added to this chain.
    sCellCGR = sCellV4 = sCellV5 = sCellProdV5 = sCellDrawV5 = sCellOther = 0;
}

AsmLeafCGR::AsmLeafCGR(const std::string& fileName, const std::string& localName)
    : AsmNode(fileName, localName)
{
    mClassId = ASMNODE_CGR;
    MarkExternalFile(fileName);
}
AsmLeafV4::AsmLeafV4(const std::string& fileName, const std::string& localName) : AsmNode(fileName, localName)
{
    mClassId = ASMNODE_LEAFV4;
    MarkExternalFile(fileName);
}
AsmLeafV5::AsmLeafV5(const std::string& fileName, const std::string& localName) : AsmNode(fileName, localName)
{
    mClassId = ASMNODE_LEAFV5;
    MarkExternalFile(fileName);
}
AsmLeafOther::AsmLeafOther(const std::string& fileName, const std::string& localName)
    : AsmNode(fileName, localName)
{
    mClassId = ASMNODE_OTHER;
    MarkExternalFile(fileName);
}
AsmNodeProdV5::AsmNodeProdV5(const std::string& fileName, const std::string& localName)
    : AsmNode(fileName, localName)
{
    mClassId = ASMNODE_PRODV5;
    // Product and drawing nodes take the name through SetExternalNameAsGiven, where the leaf kinds
    // call MarkExternalFile; the external flag is set apart, and only while gRoxLumen is active.
    SetExternalNameAsGiven(fileName);
    if (gRoxLumen.IsActive())
        SetIsExternal(1, 0);
}
AsmNodeDrawV5::AsmNodeDrawV5(const std::string& fileName, const std::string& localName)
    : AsmNode(fileName, localName)
{
    mClassId = ASMNODE_DRAWV5;
    SetExternalNameAsGiven(fileName);
    if (gRoxLumen.IsActive())
        SetIsExternal(1, 0);
}
AsmNodeNX::AsmNodeNX(const std::string& fullPath) : AsmNode(fullPath)
{
    mClassId = ASMNODE_NX;
}
// The path is taken by value and moved on to the base, so fullPath must not be read in the body.
AsmNodeNX::AsmNodeNX(std::string fullPath, const ExternalNames& names)
    : AsmNode(std::move(fullPath), names)
{
    mClassId = ASMNODE_NX;
}
AsmLeafNXPart::AsmLeafNXPart(const std::string& fullPath) : AsmNodeNX(fullPath)
{
    // Runs after the AsmNodeNX body and replaces the ASMNODE_NX set there; the other derived NX
    // kinds rely on the same order.
    mClassId = ASMNODE_LEAF_NXPART;
}
AsmLeafNXPart::AsmLeafNXPart(std::string fullPath, const ExternalNames& names)
    : AsmNodeNX(std::move(fullPath), names)
{
    mClassId = ASMNODE_LEAF_NXPART;
}
AsmLeafNXDrw::AsmLeafNXDrw(const std::string& fullPath) : AsmNodeNX(fullPath)
{
    mClassId = ASMNODE_LEAF_NXDRW;
}
AsmLeafNXDrw::AsmLeafNXDrw(std::string fullPath, const ExternalNames& names)
    : AsmNodeNX(std::move(fullPath), names)
{
    mClassId = ASMNODE_LEAF_NXDRW;
}
AsmNodeNXProd::AsmNodeNXProd(const std::string& fullPath) : AsmNodeNX(fullPath)
{
    mClassId = ASMNODE_NXPROD;
}
AsmNodeNXProd::AsmNodeNXProd(std::string fullPath, const ExternalNames& names)
    : AsmNodeNX(std::move(fullPath), names)
{
    mClassId = ASMNODE_NXPROD;
}
AsmLeafNXJT::AsmLeafNXJT(const std::string& fullPath) : AsmNodeNX(fullPath)
{
    mClassId = ASMNODE_LEAF_NX_JT;
}
AsmLeafNXJT::AsmLeafNXJT(std::string fullPath, const ExternalNames& names)
    : AsmNodeNX(std::move(fullPath), names)
{
    mClassId = ASMNODE_LEAF_NX_JT;
}
AsmLeafNXKinArc::AsmLeafNXKinArc(const std::string& fullPath) : AsmNodeNX(fullPath)
{
    mClassId = ASMNODE_LEAF_NX_KIN_ARC;
}
AsmLeafNXKinArc::AsmLeafNXKinArc(std::string fullPath, const ExternalNames& names)
    : AsmNodeNX(std::move(fullPath), names)
{
    mClassId = ASMNODE_LEAF_NX_KIN_ARC;
}

const char* AsmLeafCGR::GetTypeName(uint64_t** cell) const
{
    return WithCell(cell, &sCellCGR, "CGR");
}
const char* AsmLeafV4::GetTypeName(uint64_t** cell) const
{
    return WithCell(cell, &sCellV4, "CATIA V4");
}
const char* AsmLeafV5::GetTypeName(uint64_t** cell) const
{
    return WithCell(cell, &sCellV5, "CATIA V5");
}
const char* AsmLeafOther::GetTypeName(uint64_t** cell) const
{
    return WithCell(cell, &sCellOther, "Other");
}
const char* AsmNodeProdV5::GetTypeName(uint64_t** cell) const
{
    return WithCell(cell, &sCellProdV5, "CATIA V5 Product");
}
const char* AsmNodeDrawV5::GetTypeName(uint64_t** cell) const
{
    return WithCell(cell, &sCellDrawV5, "CATIA V5 Drawing");
}
// Leaves the caller's pointer untouched, so a caller that passes one must set it beforehand to
// tell that there is no cell.
const char* AsmNodeNX::GetTypeName(uint64_t**) const
{
    return "NX NODE";
}
