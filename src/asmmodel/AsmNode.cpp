/*
 * Builds, copies, names, hashes and destroys the nodes of an assembly graph, and takes links out
 * of them. Each constructor draws a fresh serial, which later stands for the node in log texts, so
 * a copy is told apart from its source. The constructors settle the old and new external names and
 * the unique paths made from them. Removal by index leads to removal by pointer and then to one
 * shared helper, where the keep argument decides whether the link is deleted. Changes to father
 * links also raise a process-wide counter, by which a structure knows when the roots it kept may
 * be out of date.
 */
#include "AsmNode.h"
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmNodePaths.h"
#include "AsmPool.h"
#include "AsmStepAccess.h"
#include "AsmStructAccess.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

namespace
{
uint64_t sNextNodeSerial = 1;

uint64_t NextSerial()
{
    // The value before the increment is handed out, so the first node gets 1.
    return sNextNodeSerial++;
}
} // namespace

int AsmNode::smDumpDepth = 0;

// Nodes still alive would share their serials, and so their address strings, with nodes made after
// the reset.
void AsmNode::ResetSerialsForTests()
{
    sNextNodeSerial = 1;
}

// The local name copies mId, which works because mId is declared, and so initialized, before it.
// With an empty localName both take the tail of the file name. The external names and paths stay
// empty here.
AsmNode::AsmNode(const std::string& fileName, const std::string& localName)
    : mSerial(NextSerial()), mId(localName.empty() ? ZynFileTools::GetPathTail(fileName) : localName),
      mLocalName(mId), mFileName(fileName)
{
}

AsmNode::AsmNode(const std::string& fullPath) : mSerial(NextSerial())
{
    TakeNamesOfFullPath(fullPath);
}

AsmNode::AsmNode(std::string fullPath, const ExternalNames& names)
    : mSerial(NextSerial()), mFileName(std::move(fullPath))
{
    TakeExternalNames(names);
}

// The external name and path must be set before the unique path, since GetExternalFullPath reads
// both of them.
void AsmNode::TakeNamesOfFullPath(const std::string& fullPath)
{
    AsmNodePaths::Parts parts = AsmNodePaths::Split(fullPath);
    mId = std::move(parts.tail);
    mLocalName = mId;
    mExtName = std::move(parts.fileName);
    mExtPath = std::move(parts.folder);
    mFileName = fullPath;
    mUniquePath = AsmNodePaths::Unique(GetExternalFullPath());
    mExtNameNew = mExtName;
    mExtPathNew = mExtPath;
    // The new name and path are the old ones: so is the new unique path, unless they join otherwise.
    if (AsmNodePaths::JoinsLikeFullPath(mExtPath))
        mUniquePathNew = mUniquePath;
    else
        RecomputeUniquePathNew();
}

// The copy points to the same TSL entities as its source but starts with mOwnsTslEntities 0, so
// its destructor leaves them alone. The label and rare records are duplicated, so later edits on
// one node don't show on the other. The hash starts at 0 to be made anew, and the walk mark is not
// taken over, so no walk takes the copy for visited.
AsmNode::AsmNode(const AsmNode& s, bool copyLinks)
    : mSerial(NextSerial()), mHash(0), mClassId(s.mClassId), mId(s.mId), mLocalName(s.mLocalName),
      mFileName(s.mFileName), mExtName(s.mExtName), mExtPath(s.mExtPath), mUniquePath(s.mUniquePath),
      mExtNameNew(s.mExtNameNew), mExtPathNew(s.mExtPathNew), mUniquePathNew(s.mUniquePathNew),
      mProductId(s.mProductId), mInitialProductId(s.mInitialProductId),
      mLabels(s.mLabels ? std::make_unique<LabelFields>(*s.mLabels) : nullptr), mTslFile(s.mTslFile),
      mTslVersion(s.mTslVersion), mpNXPart(s.mpNXPart), mExtFileSize(s.mExtFileSize), mRare(CopyOf(s.mRare)),
      mIsComp(s.mIsComp), mIsOrigRoot(s.mIsOrigRoot), mIsExternal(s.mIsExternal), mCreateFile(s.mCreateFile),
      mNodeClassification(s.mNodeClassification), mOwnsTslEntities(0), mIsArtificialRoot(s.mIsArtificialRoot),
      mVisited(s.mVisited), mRootVisible(s.mRootVisible), mMetaDataEncoding(s.mMetaDataEncoding),
      mFileNameEncoding(s.mFileNameEncoding), mSubProcessStatus(s.mSubProcessStatus),
      mIsNewFile(s.mIsNewFile), mHasOutputFileName(s.mHasOutputFileName), mEmitted(s.mEmitted),
      mProcessed(s.mProcessed), mPostfixApplied(s.mPostfixApplied)
{
    // An array member can't be copied from another array in the initializer list, hence the copy
    // here.
    std::copy(std::begin(s.mWasSet), std::end(s.mWasSet), mWasSet);
    if (copyLinks)
    {
        // The copy may gain fathers and so not be a root, which counts as a rooting edit.
        ++smRootingEdits;
        mChildLinks = s.mChildLinks;
        mFatherLinks = s.mFatherLinks;
    }
}

void* AsmNode::operator new(size_t size)
{
    return AsmPool::Allocate(size);
}

// The virtual destructor makes the size that of the real derived object, so the pool gets back the
// same size it was asked for, even on a delete through AsmNode*.
void AsmNode::operator delete(void* node, size_t size) noexcept
{
    AsmPool::Free(node, size);
}

// Only child links are deleted, as the node owns those; a father link belongs to the father and is
// merely dropped.
AsmNode::~AsmNode()
{
    for (AsmLink* link : mChildLinks)
        delete link;
    mChildLinks.clear();
    mFatherLinks.clear();
    ++smRootingEdits;
    if (mOwnsTslEntities)
        DeleteOwnedTslEntities();
}

std::string AsmNode::GetClassIdName(int classId)
{
    switch (classId)
    {
    case ASMNODE:
        return "ASMNODE";
    case ASMNODE_CGR:
        return "ASMNODE_CGR";
    case ASMNODE_VRML:
        return "ASMNODE_VRML";
    case ASMNODE_LEAFV4:
        return "ASMNODE_LEAFV4";
    case ASMNODE_LEAFV5:
        return "ASMNODE_LEAFV5";
    case ASMNODE_PRODV5:
        return "ASMNODE_PRODV5";
    case ASMNODE_DRAWV5:
        return "ASMNODE_DRAWV5";
    case ASMNODE_JT:
        return "ASMNODE_JT";
    case ASMNODE_MSTN:
        return "ASMNODE_MSTN";
    case ASMNODE_OTHER:
        return "ASMNODE_OTHER";
    case ASMNODE_NX:
        return "ASMNODE_NX";
    case ASMNODE_LEAF_NXPART:
        return "ASMNODE_LEAF_NXPART";
    case ASMNODE_LEAF_NXDRW:
        return "ASMNODE_LEAF_NXDRW";
    case ASMNODE_NXPROD:
        return "ASMNODE_NXPROD";
    case ASMNODE_LEAF_NX_JT:
        return "ASMNODE_LEAF_NX_JT";
    case ASMNODE_LEAF_NX_KIN_ARC:
        return "ASMNODE_LEAF_NX_KIN_ARC";
    case ASMNODE_CREO:
        return "ASMNODE_CREO";
    case ASMNODE_LEAF_CREOPART:
        return "ASMNODE_LEAF_CREOPART";
    case ASMNODE_LEAF_CREODRW:
        return "ASMNODE_LEAF_CREODRW";
    case ASMNODE_CREOPROD:
        return "ASMNODE_CREOPROD";
    default:
        return "<unknown classid>";
    }
}

// Only the NX and Creo leaf and product kinds have a type text; the others, plain ASMNODE_NX and
// ASMNODE_CREO included, give "<undefined>".
std::string AsmNode::GetZynNodeTypeByClass() const
{
    switch (mClassId)
    {
    case ASMNODE_LEAF_NXPART:
        return "GEO-PRT";
    case ASMNODE_LEAF_NXDRW:
        return "DRW-PRT";
    case ASMNODE_NXPROD:
        return "ASM-PRT";
    case ASMNODE_LEAF_NX_JT:
        return "JT";
    case ASMNODE_LEAF_NX_KIN_ARC:
        return "KIN-ZIP";
    case ASMNODE_LEAF_CREOPART:
        return "GEO";
    case ASMNODE_LEAF_CREODRW:
        return "DRW";
    case ASMNODE_CREOPROD:
        return "ASM";
    default:
        return "<undefined>";
    }
}

// Copies the node as the class its mClassId names. Kinds without a case, such as ASMNODE_JT or the
// Creo ids, log a severe warning and give null, so callers must test the result. The caller owns
// the new node.
AsmNode* AsmNode::Create(bool copyLinks) const
{
    switch (mClassId)
    {
    case ASMNODE:
        return new AsmNode(*this, copyLinks);
    case ASMNODE_LEAFV4:
        return new AsmLeafV4(*this, copyLinks);
    case ASMNODE_LEAFV5:
        return new AsmLeafV5(*this, copyLinks);
    case ASMNODE_PRODV5:
        return new AsmNodeProdV5(*this, copyLinks);
    case ASMNODE_CGR:
        return new AsmLeafCGR(*this, copyLinks);
    case ASMNODE_DRAWV5:
        return new AsmNodeDrawV5(*this, copyLinks);
    case ASMNODE_OTHER:
        return new AsmLeafOther(*this, copyLinks);
    case ASMNODE_NXPROD:
        return new AsmNodeNXProd(*this, copyLinks);
    case ASMNODE_LEAF_NXPART:
        return new AsmLeafNXPart(*this, copyLinks);
    case ASMNODE_LEAF_NXDRW:
        return new AsmLeafNXDrw(*this, copyLinks);
    case ASMNODE_LEAF_NX_JT:
        return new AsmLeafNXJT(*this, copyLinks);
    case ASMNODE_LEAF_NX_KIN_ARC:
        return new AsmLeafNXKinArc(*this, copyLinks);
    default:
        gRoxLumen.SevereWarning("AsmNode::Create - returning NULL", "");
        return nullptr;
    }
}

uint32_t AsmNode::GetHash()
{
    // 0 means not yet computed. Product id "A", node id "B" and mIsComp 0 hash the text "AB0";
    // with no separator, "AB" and an empty id give the same text, so equal hashes don't prove
    // equal nodes.
    if (mHash == 0)
        mHash =
            static_cast<uint32_t>(ZynSystemTools::GetHash(mProductId + mId + ZynSystemTools::Itoa(mIsComp)));
    return mHash;
}

// Gives 1 only when this node's hash is the greater one; smaller and equal both give 0, so it is
// no three-way comparison.
int AsmNode::CompareByHash(AsmNode* other)
{
    return other->GetHash() < GetHash() ? 1 : 0;
}

std::string AsmNode::GetAddressString() const
{
    return "N" + std::string(ZynSystemTools::UItoa(mSerial));
}

uint64_t AsmNode::GetDataFormatRep(uint64_t* cell, const char* typeName)
{
    AsmStepAccess* step = AsmStepAccess::Get();
    // Without STEP access, or with a null argument, the answer is 0, the null instance.
    if (!step || !cell || !typeName)
        return 0;
    return step->GetDataFormatRep(cell, typeName);
}

int AsmNode::GetProdDefGeometryCount() const
{
    AsmStepAccess* step = AsmStepAccess::Get();
    return step ? step->GetProdDefGeometryCount(GetStepHandle(STEP_PROD_DEF)) : 0;
}

std::string AsmNode::GetExternalFullPath() const
{
    const std::string& name = ExternalName();
    if (mExtPath.empty())
        return name;
    // The path without its trailing delimiters, joined to the name by one.
    const char delim = ZynSystemTools::PathDelimChar();
    // With '/' as delimiter, "/a/b//" and "c.prt" give "/a/b/c.prt". A path of delimiters alone
    // keeps length 0, so "/" gives "/c.prt".
    const size_t kept = mExtPath.find_last_not_of(delim);
    const size_t length = kept == std::string::npos ? 0 : kept + 1;
    std::string path;
    path.reserve(length + 1 + name.size());
    path.append(mExtPath, 0, length).append(1, delim).append(name);
    return path;
}

// Unlike GetExternalFullPath this keeps trailing delimiters: "/a/" and "c.prt" give "/a//c.prt".
// That is why TakeNamesOfFullPath reuses the unique path only when both ways of joining agree.
std::string AsmNode::GetExternalFullPathNew() const
{
    if (mExtPathNew.empty())
        return mExtNameNew;
    return mExtPathNew + ZynSystemTools::PathDelimStr() + mExtNameNew;
}

// The base node has no type name; a given cell is set to null so the caller never reads a stale
// pointer.
const char* AsmNode::GetTypeName(uint64_t** cell) const
{
    if (cell)
        *cell = nullptr;
    return nullptr;
}

// --- links

void AsmNode::RemoveFather(int index, int keep)
{
    static const std::string traceSwitch = "AsmNodeRemoveFather";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo(traceSwitch);
    const int count = GetNumFatherLinks();
    if (trace)
    {
        const std::string text = std::string("Removing link >") + ZynSystemTools::Itoa(index) +
                                 "< from node >" + GetAddressString() + "<";
        gRoxLumen.DebugMessage("AsmNode::RemoveFather",
                               text + ", numfathers = >" + ZynSystemTools::Itoa(count) + "<");
        gRoxLumen.DebugMessage("AsmNode::RemoveFather", text);
    }
    if (index < 0 || index >= count)
    {
        gRoxLumen.Abort("Internal error in AsmNode::RemoveFather (Removing father link >" +
                        std::string(ZynSystemTools::Itoa(index)) + "< from node >" + GetAddressString() +
                        "<)");
        // Keeps a bad index away from the list should Abort come back.
        return;
    }
    RemoveFatherLink(mFatherLinks[index], keep);
}

namespace
{
// Takes out the first entry of the link, if any, and deletes the link unless kept.
void RemoveFirst(std::vector<AsmLink*>& links, AsmLink* link, int keep)
{
    // Only the first entry goes: taking A out of A, B, A leaves B, A. A link that isn't in the
    // list is neither removed nor deleted, whatever keep says.
    const auto at = std::find(links.begin(), links.end(), link);
    if (at == links.end())
        return;
    links.erase(at);
    if (!keep)
        delete link;
}
} // namespace

void AsmNode::RemoveFatherLink(AsmLink* link, int keep)
{
    // Counted even when the link isn't found; that can only make a structure look for its roots
    // once more than needed.
    ++smRootingEdits;
    RemoveFirst(mFatherLinks, link, keep);
}

// The index must be in range, as it is not tested here the way RemoveFather does.
void AsmNode::RemoveChildLink(int index, int keep)
{
    RemoveChildLink(mChildLinks[index], keep);
}

// Raises no rooting count, since IsRoot looks at father links alone. The father list of the child
// at the other end is not touched here.
void AsmNode::RemoveChildLink(AsmLink* link, int keep)
{
    RemoveFirst(mChildLinks, link, keep);
}

void AsmNode::RemoveChildLinksIf(const std::function<bool(AsmLink*)>& taken, int keep)
{
    // The kept links are packed to the front while reading: of A, B, C with B taken, C moves to
    // the second place and the erase cuts off the leftover tail. The write place never overtakes
    // the read place, so no unread link is lost, and each link is tested before it is deleted.
    auto kept = mChildLinks.begin();
    for (AsmLink* link : mChildLinks)
        if (!taken(link))
            *kept++ = link;
        else if (!keep)
            delete link;
    mChildLinks.erase(kept, mChildLinks.end());
}
