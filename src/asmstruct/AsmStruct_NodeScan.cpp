// The first preparation pass: unsupported file types, root LU and VXR products, complete names.
#include "AsmFolderListings.h"
#include "AsmKeptTops.h"
#include "AsmKeyChains.h"
#include "AsmLink.h"
#include "AsmNameSet.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynKeptOption.h"
#include "ZynLog.h"
#include "ZynOption.h"
#include "ZynOptionB.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace
{
// Ids of the nodes the root LU walk has met; empty outside the pass.
AsmNameSet gVisitedIds;

// Whether the walk has met a node of the id, without a set of every id it met. Before the walk each listed
// node takes its place in the list as the walk's value and the ids are chained in list order, where they
// lie close together: a node whose id no other node bears is met when the node itself is, which the walk
// notes beside its place. Only the ids several nodes bear go into the set. A node the list did not hold
// then, or whose mark another walk took over, turns the walk back to the set of every id, filled from the
// notes. While the duplicate check's notes hold, they tell which ids several nodes bear: the ids need no
// chains of their own until the notes end.
class VisitedIdNotes
{
public:
    // Before the walk: every listed node in list order.
    void Start(const std::vector<AsmNode*>& nodes)
    {
        mWalk = AsmNode::NewWalk();
        mNodes = nodes;
        mState.assign(nodes.size(), 0);
        mAllInSet = false;
        mIds.reset();
        mPlaces.clear();
    }

    // Whether another listed node bears the node's id is known. Only until the first node noted with a chain.
    void NoteShared(size_t at, AsmNode* node, bool shared)
    {
        node->SetWalk(mWalk, static_cast<int64_t>(at));
        if (shared)
            mState[at] |= kShared;
    }

    bool Chained() const { return mIds != nullptr; }

    void Note(size_t at, AsmNode* node)
    {
        if (!mIds)
            ChainNotedBefore(at);
        node->SetWalk(mWalk, static_cast<int64_t>(at));
        Chain(at, node->Id());
    }

    // The chains are not needed on the walk.
    void NotesTaken()
    {
        mIds.reset();
        mPlaces.clear();
        mPlaces.shrink_to_fit();
    }

    void Stop()
    {
        mNodes.clear();
        mNodes.shrink_to_fit();
        mState.clear();
        mState.shrink_to_fit();
        gVisitedIds.Clear();
    }

    void Visit(const AsmNode* node)
    {
        uint8_t* state = mAllInSet ? nullptr : StateOf(node);
        if (state && !(*state & kShared))
            *state |= kVisited;
        else
            gVisitedIds.Insert(node->Id());
    }

    bool Visited(const AsmNode* node)
    {
        const uint8_t* state = mAllInSet ? nullptr : StateOf(node);
        if (state && !(*state & kShared))
            return (*state & kVisited) != 0;
        return gVisitedIds.Contains(node->Id());
    }

    // The node leaves the structure: its id stays met as in the set.
    void Forget(const AsmNode* node)
    {
        uint8_t* state = mAllInSet ? nullptr : StateOf(node);
        if (!state)
            return;
        if ((*state & (kVisited | kShared)) == kVisited)
            gVisitedIds.Insert(node->Id());
        *state |= kGone;
    }

private:
    static constexpr uint8_t kShared = 1;  // another node bears the id
    static constexpr uint8_t kVisited = 2; // the walk has met the node
    static constexpr uint8_t kGone = 4;    // the node left the structure

    uint8_t* StateOf(const AsmNode* node)
    {
        if (node->GetWalkMark() == mWalk)
        {
            const auto at = static_cast<size_t>(node->GetWalkValue());
            if (at < mState.size() && !(mState[at] & kGone))
                return &mState[at];
        }
        AllInSet();
        return nullptr;
    }

    void Chain(size_t at, const std::string& id)
    {
        const size_t previous = mIds->Add(id);
        mPlaces.push_back(static_cast<uint32_t>(at));
        if (previous != AsmKeyChains::kNone)
        {
            mState[mPlaces[previous]] |= kShared;
            mState[at] |= kShared;
        }
    }

    // The nodes noted from the notes so far are chained by id as they would have been when noted: their ids
    // have not changed since, and what the duplicate check said of them is said again by the chains.
    void ChainNotedBefore(size_t end)
    {
        mIds = std::make_unique<AsmKeyChains>(mNodes.size());
        for (size_t at = 0; at < end; ++at)
            if (const AsmNode* node = mNodes[at])
            {
                mState[at] &= static_cast<uint8_t>(~kShared);
                Chain(at, node->Id());
            }
    }

    void AllInSet()
    {
        if (mAllInSet)
            return;
        mAllInSet = true;
        gVisitedIds.Reserve(mNodes.size());
        for (size_t at = 0; at < mNodes.size(); ++at)
            if ((mState[at] & (kVisited | kShared | kGone)) == kVisited)
                gVisitedIds.Insert(mNodes[at]->Id());
    }

    uint64_t mWalk = 0;
    std::vector<AsmNode*> mNodes;
    std::vector<uint8_t> mState;
    bool mAllInSet = false;
    // The ids in list order, and the place of each in the list.
    std::unique_ptr<AsmKeyChains> mIds;
    std::vector<uint32_t> mPlaces;
};

VisitedIdNotes gVisited;

// Edits of the root LU walk: removed nodes and names taken over. A node whose children its father's sweep
// has just checked, with no edit since, has nothing left to remove: the walk checks them once, not twice.
uint64_t gWalkEdits = 0;
const AsmNode* gChildrenChecked = nullptr;

// Some node may bear a name of an unsupported file type, or the XPDM rules may morph or drop a node: the
// walk sweeps children for them. Without either, the sweeps find nothing and are left out, which spares the
// walk a read of every child's name.
bool gSweepChildren = true;

const std::string kNoName = "/NULL";

// Which product ids AsmNode::ExportifyProdId would hand back as they are, saying nothing: the invalid
// characters are read once for the pass instead of once for each node. Where the call may trace or change
// the id, the node is asked.
class UntouchedProdIds
{
public:
    UntouchedProdIds() : mInvalid(AsmStructUtils::InvalidProductIdChars())
    {
        const bool anyInvalid = std::find(mInvalid.begin(), mInvalid.end(), true) != mInvalid.end();
        mQuiet = !ZynSystemTools::TestSwitchIsSetTo("AsmNode::ExportifyProdId") &&
                 (!anyInvalid || !ZynStringTools::IsDebugOn());
    }

    // Whether the duplicate check's notes tell of every node (see Untouched): they were made for the same
    // characters, and no node is asked anyway.
    bool Noted(const AsmStructUtils::FileNameNotes* notes) const
    {
        return mQuiet && notes && notes->invalidIdChars == mInvalid;
    }

    // noted: the notes where Noted said so and they still hold; they tell of the node at the place without a
    // read of the node.
    bool Untouched(const AsmNode* node, const AsmStructUtils::FileNameNotes* noted, size_t at) const
    {
        if (!mQuiet)
            return false;
        if (noted)
            return noted->plainProductIds[at] != 0;
        return AsmStructUtils::HoldsNoneOf(node->ProductIdentifier(), mInvalid);
    }

private:
    bool mQuiet = false;
    AsmStructUtils::CharTable mInvalid;
};

// Whether an item of the "+"-separated suffix option names the suffix; logs the match.
bool SuffixListed(const std::string& option, AsmNode* node, const std::string& suffix, bool is3D)
{
    const std::string value = ZynOptionList::Text(option);
    bool listed = false;
    for (const std::string& item : ZynStringTools::TokenizeToVector(value, "+"))
        if (ZynStringTools::Matches(suffix, item, 2))
        {
            listed = true;
            gRoxLumen.DebugMessage("AsmStruct::MorphOrIgnoreBySuffix",
                                   "Node >" + node->GetExternalName() + "< has a suffix >" + suffix +
                                       "< matching -" + option + "=" + value,
                                   std::string("and it is ") + (is3D ? "a " : "NOT a ") + "<3DPart>");
        }
    return listed;
}

// Whether AsmStruct::CompleteNodeNames would change more of the node than its external flag.
bool NeedsNameCompletion(const AsmNode* node)
{
    const std::string& name = node->ExternalName();
    return name.empty() || name == kNoName ||
           (AsmNodePaths::AnyNodeTextEndsLikeCatProduct() &&
            std::string_view(name).ends_with("CATProduct")) ||
           !node->HasExternalPath() || !node->HasExternalPathNew() || node->ExternalNameNew().empty();
}

// Where no node's names need completing, marks every node external, as completing them would, and takes the
// tops of the list; false as soon as a node's names do (tops is then partly filled). No name setter reads the
// flag: the nodes marked before then are marked again as their names are completed in list order. The list is
// read from its end: the passes that follow read it from its start and find the names and paths read last
// still in the cache.
bool MarkedWithCompleteNames(const std::vector<AsmNode*>& nodes, bool drawingsAreRoots,
                             AsmKeptTops::Tops& tops)
{
    for (size_t at = nodes.size(); at-- > 0;)
    {
        AsmNode* node = nodes[at];
        if (!node)
            continue;
        if (NeedsNameCompletion(node))
            return false;
        node->SetIsExternal(1, 0);
        AsmKeptTops::Add(tops, node, drawingsAreRoots);
    }
    std::reverse(tops.roots.begin(), tops.roots.end());
    return true;
}

// ZynOptionList::Bool("RoxLumenTslExport") for every product a walk absorbs, without a look-up by name each
// time.
bool TslExport()
{
    static ZynKeptOption tslExport("RoxLumenTslExport");
    ZynOption* option = tslExport.Get();
    if (const auto* boolean = dynamic_cast<const ZynOptionB*>(option))
        return boolean->GetValue();
    return option && ZynOptionList::Bool("RoxLumenTslExport");
}
} // namespace

void AsmStruct::ScanForRoxLumenNodes(int handleLU)
{
    if (!gRoxLumen.IsActive())
        return;
    AsmStruct* main = GetMainStruct();
    if (ZynEngineOptions::TestSwitch("ScanForRoxLumenNodes"))
    {
        gRoxLumen.DebugMessage("AsmStruct::ScanForRoxLumenNodes",
                               "Asm in the beginning of ScanForRoxLumenNodes");
        main->Dump(1);
    }
    // Every id starts unvisited.
    gVisitedIds.Clear();
    gChildrenChecked = nullptr;
    // Notes left from another check may have missed a later edit of a product identifier: only this
    // check's notes are taken.
    AsmStructUtils::ReleaseFileNameNotes();
    gRoxLumen.CheckDuplicateFileNames(main);
    // The names are read in list order here, beside the product ids, rather than child by child in the walk.
    // Where the duplicate check just read them, its notes answer instead: which ids are shared, and the
    // first unsupported suffix. An edit of any node's names or links ends the notes' use.
    const AsmStructUtils::FileNameNotes* notes = AsmStructUtils::KeptFileNameNotes(*this);
    const uint64_t notedAt = AsmNode::GetRootingEdits();
    bool unsupported = false;
    const std::vector<AsmNode*>& listed = GetNodes();
    const UntouchedProdIds untouched;
    const bool idsNoted = untouched.Noted(notes);
    gVisited.Start(listed);
    for (size_t at = 0; at < listed.size(); ++at)
        if (AsmNode* node = listed[at])
        {
            const AsmStructUtils::FileNameNotes* noted = idsNoted ? notes : nullptr;
            if (!untouched.Untouched(node, noted, at))
                node->ExportifyProdId();
            if (notes && AsmNode::GetRootingEdits() != notedAt)
            {
                // The names before stood as noted when they would have been read.
                unsupported = notes->firstUnsupported < at;
                notes = nullptr;
            }
            if (!notes)
                unsupported = unsupported || !AsmStructUtils::HasSupportedSuffix(node->ExternalName());
            if (notes && !gVisited.Chained())
                gVisited.NoteShared(at, node, notes->sharedIds[at] != 0);
            else
                gVisited.Note(at, node);
        }
    if (notes)
        unsupported = notes->firstUnsupported != AsmStructUtils::FileNameNotes::kNone;
    AsmStructUtils::ReleaseFileNameNotes();
    gVisited.NotesTaken();
    gSweepChildren = unsupported || gRoxLumen.GetCustMode() == 7;
    {
        // The walk touches no file: the folder checks of the names it takes over answer from listings.
        AsmFolderListings listings;
        const AsmNodePaths::FolderCheckInUse folderCheck([&listings](const std::string& path)
                                                         { return listings.IsDirectory(path); });
        HandleRootLUProducts(GetRootNode(), handleLU);
    }
    gVisited.Stop();
    const std::string inFileDir = ZynFolderTools::GetInFileDir();
    const std::vector<AsmNode*>& remaining = GetNodes();
    // Completing a node's names changes no link and no other node: the roots and the nodes without a father,
    // which the passes that follow ask for after the removals above, are taken on the way, each node as its
    // names stand once completed.
    const bool drawingsAreRoots = AsmKeptTops::DrawingsAreRoots();
    AsmKeptTops::Tops tops;
    // Where the names all stand complete the nodes are only marked.
    if (!MarkedWithCompleteNames(remaining, drawingsAreRoots, tops))
    {
        tops = AsmKeptTops::Tops();
        for (size_t at = 0; at < remaining.size(); ++at)
        {
            if (AsmNode* node = remaining[at])
            {
                CompleteNodeNames(node, inFileDir);
                AsmKeptTops::Add(tops, node, drawingsAreRoots);
            }
        }
    }
    AsmKeptTops::Keep(*this, tops);
    KeepRoots(std::move(tops.roots));
    gSweepChildren = true;
}

void AsmStruct::CompleteNodeNames(AsmNode* node, const std::string& inFileDir)
{
    if (node->ExternalName().empty() || node->ExternalName() == kNoName)
    {
        node->SetExternalName(node->GetProductIdentifier() + ".prt", 0);
        node->SetExternalNameNew(node->GetExternalName(), 0);
        node->SetExternalPath(inFileDir, 0);
        node->SetExternalPathNew(inFileDir, 0);
    }
    node->SetIsExternal(1, 0);
    // The full path ends as the name does: a separator stands between the two. The name's text is read only
    // where some node's name may end so.
    if (AsmNodePaths::AnyNodeTextEndsLikeCatProduct() &&
        std::string_view(node->ExternalName()).ends_with("CATProduct"))
        node->SetCreateFile(ZynFileTools::Exists(node->GetExternalFullPath()) ? 1 : 0);
    if (!node->HasExternalPath())
        node->SetExternalPath(inFileDir, 0);
    if (!node->HasExternalPathNew())
        node->SetExternalPathNew(inFileDir, 0);
    if (node->ExternalNameNew().empty())
        node->SetExternalNameNew(node->GetExternalName(), 0);
}

void AsmStruct::HandleRootLUProducts(AsmNode* node, int handleLU)
{
    if (!node)
        return;
    AsmStruct* main = GetMainStruct();
    gVisited.Visit(node);
    // The XPDM rules may rename or remove the node itself: there every call checks.
    const bool xpdm = gRoxLumen.GetCustMode() == 7;
    if (gSweepChildren && (node != gChildrenChecked || xpdm))
        RemoveUnsupportedChildren(node);
    gChildrenChecked = nullptr;
    for (int i = 0; gSweepChildren && i < node->GetNumChildLinks(); ++i)
        if (RemoveUnsupportedChildren(node->GetChildLink(i)->GetChild()) > 0)
            i = -1;
    // The last sweep removed nothing: every child's children are checked as they stand now.
    const uint64_t checkedAt = gWalkEdits;

    if (handleLU && node->GetNumChildLinks() > 0)
    {
        std::string luId;
        std::string vxrId;
        int luCount = 0;
        int vxrCount = 0;
        for (const AsmLink* link : node->ChildLinks())
        {
            const AsmNode* child = link->GetChild();
            if (child->GetIsLU() == 1)
            {
                if (luCount > 0)
                    gRoxLumen.Abort("Found more than one (old) root LU product within SNR " +
                                    node->GetProductIdentifier());
                luId = child->GetId();
                ++luCount;
            }
            if (child->GetIsVxr())
            {
                if (vxrCount > 0)
                    gRoxLumen.AbortWithCode(261, "Found more than one root VXR product within SNR " +
                                                     node->GetProductIdentifier());
                vxrId = child->GetId();
                ++vxrCount;
            }
        }
        // Backwards, the index held below the current count: children leave during the scan.
        for (int i = node->GetNumChildLinks() - 1; i >= 0; --i)
        {
            i = std::min(i, node->GetNumChildLinks() - 1);
            if (i < 0)
                break;
            AsmNode* child = node->GetChildLink(i)->GetChild();
            const std::string& id = child->Id(); // not read once the child is removed
            const bool childless = child->GetNumChildLinks() == 0;
            if (luCount == 1 && id != luId && !(vxrCount > 0 && id == vxrId) &&
                ZynFileTools::GetSuffix(child->ExternalName()) != "CATDrawing" && childless)
            {
                gFileLog << ZynLog::Always
                         << "@@ WARNING : node within LU extent gets removed, extname = " +
                                child->GetExternalName()
                         << std::endl;
                ++gWalkEdits;
                gVisited.Forget(child);
                main->RemoveNode(child, 0);
            }
            // The link counts lie beside the walk's marks; the name is read only of a childless product.
            else if (childless && AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_PRODUCT) &&
                     child->ExternalName() != kNoName && !gVisited.Visited(child) &&
                     (luCount == 0 || (luCount == 1 && vxrCount > 0 && id == vxrId)))
                AbsorbChild(node, child, node->GetChildLink(i));
        }
    }
    for (int i = node->GetNumChildLinks() - 1; i >= 0; --i)
    {
        i = std::min(i, node->GetNumChildLinks() - 1);
        if (i < 0)
            break;
        AsmNode* child = node->GetChildLink(i)->GetChild();
        gChildrenChecked = gWalkEdits == checkedAt ? child : nullptr;
        HandleRootLUProducts(child, handleLU);
    }
}

void AsmStruct::AbsorbChild(AsmNode* node, AsmNode* child, AsmLink* link)
{
    ++gWalkEdits;
    node->SetExternalNames(child->ExternalName(), child->GetExternalPath(), child->ExternalNameNew(),
                           child->GetExternalPathNew());
    node->AdjustFileNames(1);
    node->SetIsSuppr(child->GetIsSuppr());
    node->CopyGeneralAttributes(child);
    node->SetTslFileEntity(child->GetTslFileEntity(), 0);
    node->SetTslFolderToFileEntity(link->GetTslEntity(), 1);
    node->CopyMarkers(child);
    // Outside the TSL export the synchronisation does nothing.
    if (TslExport())
        node->SynchExtNamesWProdId();
    // A name taken over that no node bore before brings the sweeps back.
    gSweepChildren = gSweepChildren || !AsmStructUtils::HasSupportedSuffix(node->ExternalName());
    gVisited.Forget(child);
    GetMainStruct()->RemoveNode(child, 0);
}

int AsmStruct::RemoveUnsupportedChildren(AsmNode* node)
{
    AsmStruct* main = GetMainStruct();
    const bool xpdm = gRoxLumen.GetCustMode() == 7;
    int removed = 0;
    for (int i = node->GetNumChildLinks() - 1; i >= 0; --i)
    {
        i = std::min(i, node->GetNumChildLinks() - 1);
        if (i < 0)
            break;
        AsmNode* child = node->GetChildLink(i)->GetChild();
        if (AsmStructUtils::HasSupportedSuffix(child->ExternalName()))
            continue;
        const std::string suffix = ZynFileTools::GetSuffix(child->ExternalName());
        int remove = xpdm ? 0 : 1;
        if (xpdm)
            MorphOrIgnoreBySuffix(child, remove);
        if (child->GetNumChildLinks() > 0 || child->GetIsComp())
            remove = 0;
        if (!remove)
            continue;
        gRoxLumen.DebugMessage("AsmNode::RemoveUnsupportedChildren",
                               "Node with extname >" + child->GetExternalName() +
                                   "< has an unsupported type (suffix = " + suffix +
                                   ") and gets removed from the processing list");
        ++gWalkEdits;
        gVisited.Forget(child);
        main->RemoveNode(child, 0);
        ++removed;
    }
    if (xpdm && node->GetNumFatherLinks() == 0)
    {
        int remove = 0;
        MorphOrIgnoreBySuffix(node, remove);
        if (remove)
        {
            gRoxLumen.DebugMessage("AsmNode::RemoveUnsupportedChildren",
                                   "Node with extname >" + node->GetExternalName() +
                                       "< has an unsupported type and gets removed from the processing list");
            ++gWalkEdits;
            gVisited.Forget(node);
            main->RemoveNode(node, 0);
            ++removed;
        }
    }
    return removed;
}

void AsmStruct::MorphOrIgnoreBySuffix(AsmNode* node, int& remove)
{
    const std::string suffix = ZynFileTools::GetSuffix(node->GetExternalName());
    const bool is3D = node->HasMarker("<3DPart>") != 0;
    const bool morph = SuffixListed("RoxLumenMorphToProduct", node, suffix, is3D);
    const bool ignore = SuffixListed("RoxLumenIgnoreRep3D", node, suffix, is3D);
    if (!morph && !ignore)
        return;
    if (is3D || !morph)
    {
        remove = 1;
        return;
    }
    const std::string productId = node->GetProductIdentifier();
    AsmNode* owner = GetMainStruct()->GetNodeByProductId(productId, ASMNODE_TYPE_ANY, 0);
    if (owner == node)
    {
        gRoxLumen.InfoMessage("Node >" + node->GetExternalName() + "< will be morphed into >" + productId +
                              ".CATProduct" + "<");
        ++gWalkEdits;
        node->SetExternalName(productId + ".CATProduct", 0);
        node->SetExternalNameNew(productId + ".CATProduct", 0);
        remove = 0;
    }
    else if (owner)
    {
        gRoxLumen.Message("Another CATProduct node with product id >" + productId +
                          "< already exists, remove the >" + suffix + "< node");
        remove = 1;
    }
}
