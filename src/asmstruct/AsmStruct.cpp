/*
 * Keeps an assembly's nodes in one list and answers look-ups, root questions and cycle checks over
 * it. Removed entries stay as holes until an access that needs closed positions calls Compact().
 * Hash indexes are built per kind of key at the first look-up, and an entry counts only while its
 * serial number matches the node's listing, so a rename needs no search for old entries. Key
 * changes reach the live structures through the access object the constructor registers. Roots are
 * kept from one sweep and taken again when edit counters, list size or drawing mode differ.
 */
#include "AsmStruct.h"
#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "AsmStepAccess.h"
#include "AsmStructAccess.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynMetaAttribute.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_set>

AsmNode* AsmStruct::mArtificialRoot = nullptr;
std::map<uint64_t, int> AsmStruct::smCopyVisited;

namespace
{
// Only the address of this tag matters. It marks a hole apart from null, which AddNode() accepts
// as an ordinary entry; since no node lies behind it, every walk over the raw list must test for
// it before following the pointer.
char sHoleTag;
const auto kHole = reinterpret_cast<AsmNode*>(&sHoleTag);

std::set<AsmStruct*>& LiveStructures()
{
    // The first structure's constructor creates this set before that constructor ends, so at exit
    // the set outlives the static main structure, whose destructor still erases itself from it.
    static std::set<AsmStruct*> structures;
    return structures;
}

// What the nodes and links below ask of the structure subsystem.
class StructAccess : public AsmStructAccess
{
public:
    int NodeIsA(const AsmNode* node, int nodeType) override
    {
        return AsmStructUtils::NodeIsA(node, static_cast<asmnode_type>(nodeType));
    }
    void ClearHasChildWithNameCaches() override { AsmStructUtils::ClearHasChildWithNameCaches(); }
    void SetLinkFromLocalOccComponent(int tag, AsmLink* link) override
    {
        AsmStructUtils::SetLinkFromLocalOccComponent(tag, link);
    }
    void SetLinkFromLocalInstComponent(int tag, AsmLink* link) override
    {
        AsmStructUtils::SetLinkFromLocalInstComponent(tag, link);
    }
    void SetMainHasLUNodes(int value) override { AsmStruct::GetMainStruct()->SetHasLUNodes(value); }
    void ClearNodeSizes(AsmNode* changed) override { AsmStructUtils::ClearNodeSizes(changed); }
    void NodeKeysChanged(AsmNode* node) override
    {
        // Several structures may list the same node, so each live one is told; one that doesn't
        // list it, or has no index built, returns at once.
        for (AsmStruct* structure : LiveStructures())
            structure->NodeKeysChanged(node);
    }
    AsmNode* GetMainRootNode() override { return AsmStruct::GetMainStruct()->GetRootNode(); }
    AsmNode* GetMainNodeById(const std::string& id) override
    {
        return AsmStruct::GetMainStruct()->GetNodeById(id);
    }
};

int NodeFileQuestion(const AsmNode* node, std::string& fileEntityClass, std::string& externalName)
{
    // The external name is always filled in, the class only where the node has a file entity; the
    // return value tells the caller whether the class was set.
    externalName = node->GetExternalName();
    ZynTSLEntity* file = node->GetTslFileEntity();
    if (file)
        fileEntityClass = file->GetClass();
    return file ? 1 : 0;
}

bool RootPathQuestion(std::string& rootExternalPath)
{
    AsmNode* root = AsmStruct::GetMainStruct()->GetRootNode();
    // Without a root the caller's string stays as it was, and the false result is the only sign of
    // it.
    if (root)
        rootExternalPath = root->GetExternalPath();
    return root != nullptr;
}

// A file of the directory listing is left out when its node (by external or new external name) has the
// marker.
bool NodeMarkerTest(const std::string& fileName, const std::string& marker)
{
    const AsmStruct* main = AsmStruct::GetMainStruct();
    // Both questions ignore letter case (exact is 0). They may find two different nodes, one by
    // its present name and one by its new name, and the marker on either is enough.
    const AsmNode* old = main->GetNodeByExtName(fileName, 0, 0);
    const AsmNode* renamed = main->GetNodeByExtName(fileName, 1, 0);
    return (old && old->HasMarker(marker)) || (renamed && renamed->HasMarker(marker));
}
} // namespace

// The main structure is itself built through this constructor, so code run from here must not call
// GetMainStruct(): entering its static initialisation again is undefined behaviour. The access
// object is static because the registered pointer must outlast the structure that registers it.
AsmStruct::AsmStruct()
{
    static StructAccess access;
    AsmStructAccess::Register(&access);
    AsmStructUtils::RegisterWithEngine();
    ZynFileTools::SetNodeQuestions(NodeFileQuestion, RootPathQuestion);
    ZynFolderTools::SetNodeMarkerTest(NodeMarkerTest);
    LiveStructures().insert(this);
    SetHasLUNodes(0);
}

AsmStruct::~AsmStruct()
{
    // Leaves the live set before the nodes are deleted, so that a key change reported from here on
    // no longer reaches this half-destroyed structure.
    LiveStructures().erase(this);
    if (!mNotOwning)
        for (AsmNode* node : mNodes)
            if (node && node != kHole)
                delete node;
}

AsmNode* AsmStruct::Hole()
{
    return kHole;
}

AsmStruct* AsmStruct::GetMainStruct()
{
    static AsmStruct mainStruct;
    return &mainStruct;
}

// --- lists and places

void AsmStruct::SetSerialAt(size_t place, uint64_t serial) const
{
    // The table grows to the size of the node list, so the node must already stand in the list
    // when its serial is set. With 5 nodes and a table of 4, place 4 makes the table 5 long, the
    // new slot starting at 0.
    if (place >= mSerialAt.size())
        mSerialAt.resize(mNodes.size(), 0);
    mSerialAt[place] = serial;
}

// Serials start at 1, which leaves 0 free to mean that no listing is known at a place. The counter
// moves on even when the node was listed already, so serials are unique and rising but not without
// gaps.
void AsmStruct::List(AsmNode* node, size_t place) const
{
    // A node listed twice keeps its first place and its entries.
    const auto [it, added] = mListed.try_emplace(node, Listing{place, ++mLastSerial});
    if (!added)
        return;
    SetSerialAt(place, mLastSerial);
    IndexNodeInBuilt(node, it->second);
}

void AsmStruct::MakeListing() const
{
    // Cleared before the sweep, so that a call of Listed() from within it could not start the
    // listing over again.
    mListingPending = false;
    mListed.reserve(mNodes.size());
    for (size_t place = 0; place < mNodes.size(); ++place)
        if (mNodes[place] && mNodes[place] != kHole)
            List(mNodes[place], place);
}

// Serials survive the closing and only places move. Take A, a hole and B, with serials 1 and 3 for
// the nodes: B moves from place 2 to 1 and the serial table becomes 1, 3. An index entry of B
// still naming place 2 reads serial 0 there, and the next look-up that meets it corrects it
// through the listing.
void AsmStruct::Compact() const
{
    if (mHoles == 0)
        return;
    mHoles = 0;
    auto& listed = Listed();
    std::erase(mNodes, kHole);
    mSerialAt.assign(mNodes.size(), 0);
    // Every listed node takes its first place in the closed list; a node listed twice whose first entry was
    // removed is still listed at its other one.
    for (auto& [node, listing] : listed)
        listing.place = SIZE_MAX;
    // The listing takes the first place met; at a second occurrence the place is no longer
    // SIZE_MAX and nothing is changed. A node without a listing is listed here with a new serial.
    for (size_t place = 0; place < mNodes.size(); ++place)
        if (AsmNode* node = mNodes[place])
        {
            const auto it = listed.find(node);
            if (it == listed.end())
                List(node, place);
            else if (it->second.place == SIZE_MAX)
            {
                it->second.place = place;
                mSerialAt[place] = it->second.serial;
            }
        }
}

const std::vector<AsmNode*>& AsmStruct::GetNodes() const
{
    // The caller gets the live list, null entries included, so nodes must be tested for null.
    // Adding a node or closing up holes during a walk over it invalidates the walk's iterators; a
    // caller that edits needs a copy.
    Compact();
    return mNodes;
}

void AsmStruct::Clear()
{
    mNodeCountOffset = 0;
    mNotOwning = false;
    // The connectors at the ends of listed nodes go with them; one pass over the connectors, before any node
    // is deleted, so that a large structure is not cleared in time nodes x connectors. Without connectors
    // there is no set of the listed nodes to make.
    if (!mConnectors.empty())
    {
        std::unordered_set<const AsmNode*> listed;
        for (AsmNode* node : mNodes)
            if (node && node != kHole)
                listed.insert(node);
        // A connector stays only if neither of its ends is in the list. The ends are compared as
        // addresses and not followed.
        std::erase_if(mConnectors,
                      [&listed](AsmConnector* connector)
                      {
                          if (!connector || (!listed.count(connector->GetFromNode()) &&
                                             !listed.count(connector->GetToNode())))
                              return false;
                          delete connector;
                          return true;
                      });
    }
    for (AsmNode* node : mNodes)
        if (node && node != kHole)
            delete node;
    // Without this count a list cleared of 5 nodes and filled with 5 others would look unchanged
    // to Roots(), which otherwise compares the list's size. Holes and null entries are counted
    // too, which does no harm since the count is only compared for change.
    mDepartures += mNodes.size();
    mNodes.clear();
    mListingPending = false;
    mListed.clear();
    mSerialAt.clear();
    mHoles = 0;
    // The entries point at nodes just deleted, so every kind is emptied and is built again at its
    // next look-up. The serial counter runs on, so no number from before the clearing comes back.
    for (int kind = 0; kind < INDEX_COUNT; ++kind)
    {
        mBuilt[kind] = false;
        mIndexes[kind].clear();
    }
}

void AsmStruct::AddNode(AsmNode* node)
{
    // A pending listing is made before the list grows. Otherwise a node added a second time would
    // be listed at its new place instead of its first one.
    Listed();
    // A null node takes a place and counts in GetNumNodes(), but gets no listing and no index
    // entries.
    mNodes.push_back(node);
    if (node)
        List(node, mNodes.size() - 1);
}

void AsmStruct::AddConnector(AsmConnector* connector)
{
    if (connector)
        mConnectors.push_back(connector);
}

int AsmStruct::GetNumNodes() const
{
    // Equals the size GetNodes() would have, without closing the list: 10 entries with 2 holes
    // give 8.
    return static_cast<int>(mNodes.size() - mHoles);
}

AsmNode* AsmStruct::GetNode(int index) const
{
    // The index counts in the closed list and must lie from 0 to GetNumNodes() - 1; it is not
    // checked. After a removal the nodes behind the gap move down, so a loop by index that removes
    // nodes must allow for that.
    Compact();
    return mNodes[index];
}

bool AsmStruct::Contains(const AsmNode* node) const
{
    return node && Listed().contains(node);
}

size_t AsmStruct::PositionOf(const AsmNode* node) const
{
    const auto& listed = Listed();
    const auto it = listed.find(node);
    // While holes are open the place counts them too, so it serves to compare two nodes and not as
    // an index for GetNode(). SIZE_MAX puts an unlisted node behind every listed one.
    return it == listed.end() ? SIZE_MAX : it->second.place;
}

// --- roots

namespace
{
// Drawings stand at the top of a structure without being its roots, except in the drawing modes.
bool DrawingsAreRoots()
{
    const int mode = gRoxLumen.GetCustMode();
    return mode == 6 || mode == 8;
}

bool IsRootNode(const AsmNode* node, bool drawingsAreRoots)
{
    return node && node->GetNumFatherLinks() == 0 &&
           (drawingsAreRoots || !ZynStringTools::EndsWith(node->ExternalName(), "CATDrawing", false));
}
} // namespace

const std::vector<AsmNode*>& AsmStruct::Roots() const
{
    const std::vector<AsmNode*>& nodes = GetNodes();
    const bool drawingsAreRoots = DrawingsAreRoots();
    KeptRoots& kept = mRoots;
    // Each condition catches a change the others miss: the size catches added nodes, the
    // departures a removal made up for by an addition, the rooting edits a link or name change
    // that leaves the list alone, and the mode a switch that lets drawings in or out.
    if (kept.valid && kept.drawingsAreRoots == drawingsAreRoots &&
        kept.rootingEdits == AsmNode::GetRootingEdits() && kept.departures == mDepartures &&
        kept.listed == nodes.size())
        return kept.roots;
    kept.roots.clear();
    for (AsmNode* node : nodes)
        if (IsRootNode(node, drawingsAreRoots))
            kept.roots.push_back(node);
    kept.valid = true;
    kept.drawingsAreRoots = drawingsAreRoots;
    kept.rootingEdits = AsmNode::GetRootingEdits();
    kept.departures = mDepartures;
    kept.listed = nodes.size();
    // The reference is to the kept vector, which a later call may refill; a caller that edits
    // links or nodes while walking the roots should take the copy from GetRootNodes().
    return kept.roots;
}

std::vector<AsmNode*> AsmStruct::GetRootNodes() const
{
    return Roots();
}

AsmNode* AsmStruct::GetRootNode() const
{
    const std::vector<AsmNode*>& roots = Roots();
    if (roots.empty())
    {
        gRoxLumen.Message("Called GetRootNode() for an assembly with NO root nodes");
        return nullptr;
    }
    // With several roots the first in list order is returned and the surplus is only logged.
    AsmNode* first = roots.front();
    if (roots.size() > 1)
        gRoxLumen.DebugMessage("AsmStruct::GetRootNode", std::string("Was called for an assembly with ") +
                                                             ZynSystemTools::Itoa(roots.size()) +
                                                             " root nodes");
    return first;
}

AsmNode* AsmStruct::GetRootNode(int index) const
{
    const std::vector<AsmNode*>& roots = Roots();
    if (index < 0 || index >= static_cast<int>(roots.size()))
    {
        gRoxLumen.Abort(
            std::string("Called GetRootNode(ic) with bad index >") + ZynSystemTools::Itoa(index) + "<", 1);
        // Reached only if Abort() returns, so callers should be ready for null.
        return nullptr;
    }
    return roots[index];
}

AsmNode* AsmStruct::GetFirstRootNode() const
{
    const std::vector<AsmNode*>& roots = Roots();
    if (!roots.empty())
        return roots.front();
    gRoxLumen.DebugMessage("AsmStruct::GetFirstRootNode",
                           "[DBGWARNING] Called for an assembly with NO root nodes");
    return nullptr;
}

int AsmStruct::HasRootNode() const
{
    return Roots().empty() ? 0 : 1;
}

std::vector<AsmNode*> AsmStruct::GetRootNodesWithMarker(const std::string& marker) const
{
    // Unlike Roots(), this counts drawings without fathers in every mode and sweeps the list at
    // each call. An empty marker accepts every node without fathers.
    std::vector<AsmNode*> roots;
    for (AsmNode* node : GetNodes())
        if (node && node->GetNumFatherLinks() == 0 && (marker.empty() || node->HasMarker(marker)))
            roots.push_back(node);
    return roots;
}

std::vector<AsmNode*> AsmStruct::GetOrigRootFlaggedNodes() const
{
    std::vector<AsmNode*> nodes;
    // Goes by the flag alone: a node that has since gained a father is still returned.
    for (AsmNode* node : GetNodes())
        if (node && node->GetIsOrigRoot())
            nodes.push_back(node);
    return nodes;
}

std::vector<AsmNode*> AsmStruct::GetChildNodes(const AsmNode* node)
{
    std::vector<AsmNode*> children;
    // One entry per link, in link order: a child linked twice appears twice.
    for (AsmLink* link : node->ChildLinks())
        children.push_back(link->GetChild());
    return children;
}

// --- indexes

std::string AsmStruct::KeyOf(const AsmNode* node, int kind)
{
    // The two NOCASE kinds hold lower-cased text, so a look-up in them must lower its own key
    // first or it will miss. A new kind needs its case here, in HasKey() and in KeyHashOf(), or
    // the default branches will treat it wrongly.
    switch (kind)
    {
    case BY_ID:
        return node->Id();
    case BY_EXT_NAME:
        return node->ExternalName();
    case BY_EXT_NAME_NOCASE:
        return ZynStringTools::ToLower(node->ExternalName());
    case BY_EXT_NAME_NEW:
        return node->ExternalNameNew();
    case BY_EXT_NAME_NEW_NOCASE:
        return ZynStringTools::ToLower(node->ExternalNameNew());
    case BY_UNIQUE_PATH:
        return node->UniqueExternalFullPath();
    case BY_UNIQUE_PATH_NEW:
        return node->UniqueExternalFullPathNew();
    default:
        return node->ProductIdentifier();
    }
}

// Every look-up checks its candidates' keys: compared in place, without a copy, where the key is stored as
// is.
bool AsmStruct::HasKey(const AsmNode* node, int kind, const std::string& key)
{
    switch (kind)
    {
    case BY_ID:
        return node->Id() == key;
    case BY_EXT_NAME:
        return node->ExternalName() == key;
    case BY_EXT_NAME_NEW:
        return node->ExternalNameNew() == key;
    case BY_UNIQUE_PATH:
        return node->UniqueExternalFullPath() == key;
    case BY_UNIQUE_PATH_NEW:
        return node->UniqueExternalFullPathNew() == key;
    case BY_PRODUCT_ID:
        return node->ProductIdentifier() == key;
    // Only the two NOCASE kinds get here; their key isn't stored in the node and has to be made
    // for the comparison.
    default:
        return KeyOf(node, kind) == key;
    }
}

size_t AsmStruct::KeyHashOf(const AsmNode* node, int kind)
{
    // Must hash exactly the text that KeyOf() gives for the kind, since the look-up hashes its key
    // as text; a difference would put the node in a bucket that no look-up opens.
    switch (kind)
    {
    case BY_ID:
        return KeyHash(node->Id());
    case BY_EXT_NAME:
        return KeyHash(node->ExternalName());
    case BY_EXT_NAME_NEW:
        return KeyHash(node->ExternalNameNew());
    case BY_UNIQUE_PATH:
        return KeyHash(node->UniqueExternalFullPath());
    case BY_UNIQUE_PATH_NEW:
        return KeyHash(node->UniqueExternalFullPathNew());
    case BY_PRODUCT_ID:
        return KeyHash(node->ProductIdentifier());
    default:
        return KeyHash(KeyOf(node, kind));
    }
}

void AsmStruct::IndexNode(AsmNode* node, int kind, const Listing& listing) const
{
    // The key is read at this moment. If the node's name changes later, the entry remains under
    // the old hash, which is why NodeKeysChanged() must be called after the change.
    mIndexes[kind][KeyHashOf(node, kind)].push_back({node, listing.serial, listing.place});
}

void AsmStruct::IndexNodeInBuilt(AsmNode* node, const Listing& listing) const
{
    for (int kind = 0; kind < INDEX_COUNT; ++kind)
        if (mBuilt[kind])
            IndexNode(node, kind, listing);
}

void AsmStruct::BuildIndex(int kind) const
{
    if (mBuilt[kind])
        return;
    // In list order, each listed node at its first place: a bucket's entries lie in the order of their
    // places.
    const auto& listed = Listed();
    for (size_t place = 0; place < mNodes.size(); ++place)
        if (AsmNode* node = mNodes[place]; node && node != kHole)
            if (const auto it = listed.find(node); it != listed.end() && it->second.place == place)
                IndexNode(node, kind, it->second);
    // Set only after the sweep: Listed() above may make a pending listing, which enters nodes in
    // every kind marked as built, and the sweep would then enter them a second time.
    mBuilt[kind] = true;
}

void AsmStruct::NodeKeysChanged(AsmNode* node)
{
    // The node's entries under its old keys go stale; it is entered anew under its present ones. Without
    // an index built there is nothing to keep current, and the node is not looked for.
    if (std::none_of(std::begin(mBuilt), std::end(mBuilt), [](bool built) { return built; }))
        return;
    auto& listed = Listed();
    const auto it = listed.find(node);
    if (it == listed.end())
        return;
    // The new serial outdates the node's entries in all kinds at once, even where the key stayed
    // the same, and fresh ones follow below. Say a node with serial 4 is renamed from a to b and
    // gets 9: its entry under a still carries 4 and is dropped at the next look-up of a. Renaming
    // it back doesn't revive that entry, so the node is visited once.
    it->second.serial = ++mLastSerial;
    SetSerialAt(it->second.place, mLastSerial);
    IndexNodeInBuilt(node, it->second);
}

template <typename Visit> void AsmStruct::ForEachIndexed(int kind, const std::string& key, Visit visit) const
{
    BuildIndex(kind);
    Index& index = mIndexes[kind];
    const auto bucket = index.find(KeyHash(key));
    if (bucket == index.end())
        return;
    const auto& listed = Listed();
    // Visits and drops entries in a single pass. The bucket is being rearranged meanwhile, which
    // is why the visit must leave the index alone.
    std::erase_if(bucket->second,
                  [&](IndexEntry& entry)
                  {
                      // Serials are unique, so a match at the remembered place proves the entry
                      // current without a search in the listing. This relies on the serial table
                      // following every listing: whatever takes a node out must also reset the
                      // serial at its place, or a departed node would be read below.
                      if (SerialAt(entry.place) != entry.serial)
                      {
                          // The list closed up since, or the entry is stale.
                          const auto it = listed.find(entry.node);
                          // The node is looked for by address only, without following the pointer.
                          // A new node may have been created at a deleted one's address; it is
                          // then found here, but its different serial gives the old entry away.
                          if (it == listed.end() || it->second.serial != entry.serial)
                              return true;
                          entry.place = it->second.place;
                      }
                      // Two keys may share a hash. An entry with the other key is not visited but
                      // stays, since it is current for its own key.
                      if (HasKey(entry.node, kind, key))
                          visit(entry.node, entry.place);
                      return false;
                  });
    // Removes the emptied bucket, so that names no longer in use don't pile up in the map.
    if (bucket->second.empty())
        index.erase(bucket);
}

template <typename Test> AsmNode* AsmStruct::FirstIndexed(int kind, const std::string& key, Test test) const
{
    AsmNode* best = nullptr;
    size_t bestPosition = SIZE_MAX;
    ForEachIndexed(kind, key,
                   [&](AsmNode* node, size_t position)
                   {
                       // A bucket isn't necessarily in list order: if the node at place 7 carries
                       // the key and the one at place 2 is renamed to it later, the bucket holds
                       // 7, then 2. Comparing places makes place 2 win, and the test runs only for
                       // a node that would improve the result.
                       if (position < bestPosition && test(node))
                       {
                           best = node;
                           bestPosition = position;
                       }
                   });
    return best;
}

void AsmStruct::ForEachNodeWithExtName(const std::string& name,
                                       const std::function<void(AsmNode*)>& visit) const
{
    // The candidates are taken first, since a visit may change the index; one a visit took out of the list
    // is passed over.
    std::vector<AsmNode*> found;
    ForEachIndexed(BY_EXT_NAME, name, [&found](AsmNode* node, size_t) { found.push_back(node); });
    // Nodes that take the name during the visits are not reached, while one that a visit renames
    // is still visited as long as it is listed.
    for (AsmNode* node : found)
        if (Contains(node))
            visit(node);
}

AsmNode* AsmStruct::GetNodeByUniquePath(const std::string& path) const
{
    // The index holds paths in unique form, so the given path is brought into that form first.
    // Components are accepted too, unlike in GetFileNodeByPath().
    return FirstIndexed(BY_UNIQUE_PATH, ZynSystemTools::GetUniquePath(path, 0),
                        [](AsmNode*) { return true; });
}

AsmNode* AsmStruct::GetNodeByExtName(const std::string& name, int useNew, int exact) const
{
    auto all = [](AsmNode*) { return true; };
    // Picks the node earlier in the list, or the one that exists if the other is null, so that two
    // separate look-ups still answer as one.
    auto first = [this](AsmNode* a, AsmNode* b)
    {
        if (!a || !b)
            return a ? a : b;
        return PositionOf(a) < PositionOf(b) ? a : b;
    };
    if (!useNew)
        return exact ? FirstIndexed(BY_EXT_NAME, name, all)
                     : FirstIndexed(BY_EXT_NAME_NOCASE, ZynStringTools::ToLower(name),
                                    [&name](AsmNode* node)
                                    { return ZynStringTools::EqualsNoCase(node->ExternalName(), name); });
    AsmNode* found =
        exact ? FirstIndexed(BY_EXT_NAME_NEW, name, all)
              : FirstIndexed(BY_EXT_NAME_NEW_NOCASE, ZynStringTools::ToLower(name),
                             [&name](AsmNode* node)
                             { return ZynStringTools::EqualsNoCase(node->GetExternalNameNew(), name); });
    // A name with this prefix also stands for the rest of it: zyn_artificial_new_a.prt finds a
    // node whose new name is a.prt as well. That second look-up is exact in letter case even where
    // exact is 0.
    const std::string prefix = "zyn_artificial_new_";
    if (ZynStringTools::StartsWith(name, prefix))
        found = first(found, FirstIndexed(BY_EXT_NAME_NEW, name.substr(prefix.size()), all));
    return found;
}

AsmNode* AsmStruct::GetNodeById(const std::string& id) const
{
    return FirstIndexed(BY_ID, id, [](AsmNode*) { return true; });
}

AsmNode* AsmStruct::GetFileNodeByPath(const std::string& path, int useNew) const
{
    const int kind = useNew ? BY_UNIQUE_PATH_NEW : BY_UNIQUE_PATH;
    auto isFile = [](AsmNode* node) { return node->GetIsComp() == 0; };
    // The paths asked for are nearly all in unique form already (the link analysis asks three times per
    // part): such a path is its own key and is looked up as given, without a normalised copy.
    if (AsmNodePaths::IsUnique(path))
        return FirstIndexed(kind, path, isFile);
    return FirstIndexed(kind, ZynSystemTools::GetUniquePath(path, 0), isFile);
}

AsmNode* AsmStruct::GetFileNodeByExtName(const std::string& name, int useNew) const
{
    return FirstIndexed(useNew ? BY_EXT_NAME_NEW : BY_EXT_NAME, name,
                        [](AsmNode* node) { return node->GetIsComp() == 0; });
}

AsmNode* AsmStruct::GetNodeByFileNameAndId(const std::string& fileName, const std::string& id,
                                           const std::string& extPath) const
{
    return FirstIndexed(BY_ID, id,
                        [&](AsmNode* node)
                        {
                            // The id picks the candidates and the file name must agree as well. An
                            // empty path or "/NULL" means the path is unknown and matches any; any
                            // other path must be equal to the node's.
                            return node->GetFilename() == fileName &&
                                   (extPath.empty() || extPath == "/NULL" ||
                                    extPath == node->GetExternalPath());
                        });
}

AsmNode* AsmStruct::GetNodeByPathAndAttributes(const std::string& path,
                                               const std::map<std::string, std::string>& attributes,
                                               int useNew) const
{
    return FirstIndexed(useNew ? BY_UNIQUE_PATH_NEW : BY_UNIQUE_PATH, ZynSystemTools::GetUniquePath(path, 0),
                        [&attributes](AsmNode* node)
                        {
                            // Every attribute asked for must be present with exactly that value;
                            // an empty map lets the first node with the path through.
                            for (const auto& [name, value] : attributes)
                            {
                                const ZynMetaAttribute* attribute = node->FindMetaAttribute(name);
                                if (!attribute || attribute->GetValue() != value)
                                    return false;
                            }
                            return true;
                        });
}

AsmNode* AsmStruct::GetNodeByProductId(const std::string& productId, int nodeType, int moduloBlanks) const
{
    auto fits = [nodeType](const AsmNode* node)
    { return node->GetIsComp() == 0 && AsmStructUtils::NodeIsA(node, static_cast<asmnode_type>(nodeType)); };
    if (!moduloBlanks)
        return FirstIndexed(BY_PRODUCT_ID, productId, fits);
    // Only a notice: the search goes on with the blanks taken out.
    if (productId.find(' ') != std::string::npos)
        gRoxLumen.Message("Looking up a node 'modulo blanks', id = >" + productId + "<");
    // The index keeps ids with their blanks, so this search has to walk the whole list, at a cost
    // that grows with it. Both sides lose their blanks: AB 12 and A B12 both become AB12 and
    // match.
    const std::string key = ZynStringTools::ReplaceSubString(productId, " ", "");
    for (AsmNode* node : GetNodes())
        if (node && ZynStringTools::ReplaceSubString(node->ProductIdentifier(), " ", "") == key && fits(node))
            return node;
    return nullptr;
}

AsmNode* AsmStruct::GetNodeByCharacteristicName(const std::string& name, int nodeType) const
{
    for (AsmNode* node : GetNodes())
        if (node && ZynStringTools::EqualsNoCase(node->GetCharacteristicName(), name) &&
            AsmStructUtils::NodeIsA(node, static_cast<asmnode_type>(nodeType)))
            return node;
    return nullptr;
}

AsmNode* AsmStruct::GetNodeByStepInstance(uint64_t handle) const
{
    // Handles of one model agree in all but their lowest 16 bits.
    auto same = [handle](uint64_t other) { return other != 0 && (other >> 16) == (handle >> 16); };
    for (AsmNode* node : GetNodes())
        if (node && (same(node->GetStepHandle(AsmNode::STEP_PROD_DEF)) ||
                     same(node->GetStepHandle(AsmNode::STEP_SHAPE_REP))))
            return node;
    return nullptr;
}

void AsmStruct::GetFirstProdDef(uint64_t& handle) const
{
    // If no node has such a handle, the caller's value is left untouched.
    for (AsmNode* node : GetNodes())
        if (node && node->GetStepHandle(AsmNode::STEP_PROD_DEF) != 0)
        {
            handle = node->GetStepHandle(AsmNode::STEP_PROD_DEF);
            return;
        }
}

std::set<AsmLink*> AsmStruct::GetChildLinksByExtInstanceName(const std::string& name) const
{
    // The set holds each link once, ordered by address and not by list place. An empty name takes
    // every child link.
    std::set<AsmLink*> links;
    for (AsmNode* node : GetNodes())
        if (node)
            for (AsmLink* link : node->ChildLinks())
                if (name.empty() || link->GetExtInstanceName() == name)
                    links.insert(link);
    return links;
}

// --- cycle check

void AsmStruct::WriteAlways(const std::string& line) const
{
    gFileLog << ZynLog::Always << line << std::endl;
    gConsoleLog << ZynLog::Always << line << std::endl;
}

namespace
{
// The walk's value of a node: 1 on the current path, 2 finished without a cycle below.
bool FinishedIn(const AsmNode* node, uint64_t walk)
{
    // The value means something only together with this walk's mark. Values left by earlier walks
    // are thus void without any resetting of the nodes.
    return node->GetWalkMark() == walk && node->GetWalkValue() == 2;
}

// A leaf, or a node finished without a cycle below.
bool Passed(const AsmNode* node, uint64_t walk)
{
    return node->ChildLinks().empty() || FinishedIn(node, walk);
}
} // namespace

bool AsmStruct::Cyclic(AsmNode* start, CycleWalk& walk)
{
    // The path lives on the heap: a chain of products as deep as the input makes must not end the run.
    std::vector<std::pair<AsmNode*, size_t>>& path = walk.path;
    path.clear();
    enum class Step
    {
        Passed,
        Entered,
        Cycle
    };
    auto enter = [&](AsmNode* node)
    {
        // A leaf keeps no mark: it is passed over as a finished node is.
        if (Passed(node, walk.mark))
            return Step::Passed;
        // Meeting a node that is still on the path closes a cycle. With A over B and B over A, A
        // and B are entered with value 1, and B's child A is then found at 1. A node shared by two
        // fathers is no cycle: at the second father it already has value 2.
        if (node->GetWalkMark() == walk.mark && node->GetWalkValue() == 1)
        {
            WriteAlways("fatal error: cyclic assembly");
            mCyclic = true;
            return Step::Cycle;
        }
        node->SetWalk(walk.mark, 1);
        path.emplace_back(node, 0);
        return Step::Entered;
    };
    if (enter(start) == Step::Cycle)
        return true;
    while (!path.empty())
    {
        // These refer into the path's last element. Entering a child may append to the path and
        // move its elements, so the child counter is advanced before that and neither name is used
        // after it.
        auto& [node, next] = path.back();
        const std::vector<AsmLink*>& links = node->ChildLinks();
        if (next == links.size())
        {
            node->SetWalk(walk.mark, 2);
            path.pop_back();
            continue;
        }
        AsmNode* child = links[next++]->GetChild();
        // The nodes on the path keep value 1 here, so this walk must not be continued with another
        // start: it would take them for a cycle of its own.
        if (child && enter(child) == Step::Cycle)
            return true;
    }
    return false;
}

bool AsmStruct::IsCyclic(AsmNode* start)
{
    if (start)
    {
        // Once a cycle is known no further walk is made: a start with child links counts as
        // cyclic, a leaf does not.
        if (mCyclic)
            return !start->ChildLinks().empty();
        CycleWalk walk{AsmNode::NewWalk(), {}};
        return Cyclic(start, walk);
    }
    if (!mCyclic)
        return CyclicAnywhere();
    const std::vector<AsmNode*>& nodes = GetMainStruct()->GetNodes();
    // Also guarantees that the second search below finds a node, so its result can be
    // dereferenced.
    if (std::none_of(nodes.begin(), nodes.end(), [](const AsmNode* node) { return node != nullptr; }))
        return false;
    // A check after a cycle was found answers for the first root, else the first node.
    const bool drawingsAreRoots = DrawingsAreRoots();
    auto root = std::find_if(nodes.begin(), nodes.end(),
                             [&](const AsmNode* node) { return IsRootNode(node, drawingsAreRoots); });
    const AsmNode* first =
        root != nodes.end()
            ? *root
            : *std::find_if(nodes.begin(), nodes.end(), [](const AsmNode* node) { return node != nullptr; });
    return !first->ChildLinks().empty();
}

bool AsmStruct::CyclicAnywhere()
{
    // From the end of the list: a structure listed from the top down is walked from its leaves up, each
    // node's children already finished when the node is entered, so that the path stays short.
    const std::vector<AsmNode*>& nodes = GetMainStruct()->GetNodes();
    // One mark serves all starts, so a sub-tree finished from one start is passed over from the
    // next, and the whole check takes time in proportion to nodes plus links.
    CycleWalk walk{AsmNode::NewWalk(), {}};
    // The index is tested before it is lowered: 3 nodes are taken as 2, 1, 0, and an empty list
    // ends at once without the unsigned index wrapping round into use.
    for (size_t i = nodes.size(); i-- > 0;)
        if (AsmNode* node = nodes[i]; node && Cyclic(node, walk))
            return true;
    return false;
}
