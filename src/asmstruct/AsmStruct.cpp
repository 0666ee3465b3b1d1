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
char sHoleTag;
const auto kHole = reinterpret_cast<AsmNode*>(&sHoleTag);

std::set<AsmStruct*>& LiveStructures()
{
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
        for (AsmStruct* structure : LiveStructures())
            structure->NodeKeysChanged(node);
    }
    AsmNode* GetMainRootNode() override { return AsmStruct::GetMainStruct()->GetRootNode(); }
};

int NodeFileQuestion(const AsmNode* node, std::string& fileEntityClass, std::string& externalName)
{
    externalName = node->GetExternalName();
    ZynTSLEntity* file = node->GetTslFileEntity();
    if (file)
        fileEntityClass = file->GetClass();
    return file ? 1 : 0;
}

bool RootPathQuestion(std::string& rootExternalPath)
{
    AsmNode* root = AsmStruct::GetMainStruct()->GetRootNode();
    if (root)
        rootExternalPath = root->GetExternalPath();
    return root != nullptr;
}

// A file of the directory listing is left out when its node (by external or new external name) has the
// marker.
bool NodeMarkerTest(const std::string& fileName, const std::string& marker)
{
    const AsmStruct* main = AsmStruct::GetMainStruct();
    const AsmNode* old = main->GetNodeByExtName(fileName, 0, 0);
    const AsmNode* renamed = main->GetNodeByExtName(fileName, 1, 0);
    return (old && old->HasMarker(marker)) || (renamed && renamed->HasMarker(marker));
}
} // namespace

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

// --- the index tables

namespace
{
// The node of a slot that is taken without an entry: its hash's entries were all removed.
char sEmptiedTag;
const auto kEmptied = reinterpret_cast<AsmNode*>(&sEmptiedTag);

bool HoldsEntry(const AsmNode* node)
{
    return node && node != kEmptied;
}

// Room for the entries with at most half of the slots taken.
size_t CapacityFor(size_t entries)
{
    size_t capacity = 16;
    while (capacity < 2 * (entries + 1))
        capacity *= 2;
    return capacity;
}
} // namespace

void AsmStruct::Index::Clear()
{
    mSlots.clear();
    mEntries.clear();
    mMore.clear();
    mHolding = 0;
    mCount = 0;
}

AsmStruct::Index::Slot* AsmStruct::Index::Find(uint32_t hash)
{
    if (mSlots.empty())
        return nullptr;
    const auto mask = static_cast<uint32_t>(mSlots.size() - 1);
    const uint32_t high = hash & ~mask;
    for (uint32_t i = hash & mask;; i = (i + 1) & mask)
    {
        const uint32_t slot = mSlots[i];
        if (!slot)
            return nullptr;
        if ((slot & ~mask) == high)
            if (Slot& entry = mEntries[(slot & mask) - 1]; entry.hash == hash)
                return &entry;
    }
}

AsmStruct::Index::Slot& AsmStruct::Index::SlotFor(uint32_t hash)
{
    // Grown at half taken to room for four times its entries: probes stay short and mostly within one cache
    // line, and a table filled one entry at a time moves a third as many entries in all as at twice the room.
    if ((mEntries.size() + 1) * 2 > mSlots.size())
        Rehash(CapacityFor(4 * mHolding));
    // One probe: the hash's entry lies before the first free slot, where a new one goes.
    const auto mask = static_cast<uint32_t>(mSlots.size() - 1);
    const uint32_t high = hash & ~mask;
    uint32_t i = hash & mask;
    for (; mSlots[i]; i = (i + 1) & mask)
        if ((mSlots[i] & ~mask) == high)
            if (Slot& entry = mEntries[(mSlots[i] & mask) - 1]; entry.hash == hash)
                return entry;
    mSlots[i] = high | static_cast<uint32_t>(mEntries.size() + 1);
    mEntries.push_back({kEmptied, 0, 0, hash});
    return mEntries.back();
}

void AsmStruct::Index::Reserve(size_t entries)
{
    if (CapacityFor(entries) > mSlots.size())
        Rehash(CapacityFor(entries));
}

void AsmStruct::Index::Rehash(size_t capacity)
{
    // Emptied entries are left behind, the others keep their order; the further entries stay under their
    // hashes.
    EntryArray entries;
    entries.reserve(capacity / 2);
    for (const IndexEntry& entry : mEntries)
        if (HoldsEntry(entry.node))
            entries.push_back(entry);
    mEntries.swap(entries);
    SlotArray slots(capacity);
    std::fill(slots.begin(), slots.end(), 0u);
    mSlots.swap(slots);
    const auto mask = static_cast<uint32_t>(capacity - 1);
    for (size_t number = 0; number < mEntries.size(); ++number)
    {
        const uint32_t hash = mEntries[number].hash;
        uint32_t i = hash & mask;
        while (mSlots[i])
            i = (i + 1) & mask;
        mSlots[i] = (hash & ~mask) | static_cast<uint32_t>(number + 1);
    }
}

void AsmStruct::Index::Add(uint32_t hash, const IndexEntry& entry)
{
    AddTo(SlotFor(hash), entry);
}

bool AsmStruct::Index::AddIfAbsent(uint32_t hash, const IndexEntry& entry)
{
    Slot& slot = SlotFor(hash);
    for (size_t i = 0; i < Size(slot); ++i)
        if (At(slot, i).node == entry.node)
            return false;
    AddTo(slot, entry);
    return true;
}

void AsmStruct::Index::AddTo(Slot& slot, const IndexEntry& entry)
{
    const uint32_t hash = slot.hash;
    ++mCount;
    if (slot.node == kEmptied)
    {
        slot.node = entry.node;
        slot.place = entry.place;
        ++mHolding;
        return;
    }
    mMore[hash].push_back({entry.node, entry.place, 0, hash});
    slot.more = 1;
}

size_t AsmStruct::Index::Size(const Slot& slot) const
{
    if (!HoldsEntry(slot.node))
        return 0;
    return 1 + (slot.more ? mMore.find(slot.hash)->second.size() : 0);
}

AsmStruct::IndexEntry& AsmStruct::Index::At(Slot& slot, size_t i)
{
    return i == 0 ? slot : mMore.find(slot.hash)->second[i - 1];
}

void AsmStruct::Index::RemoveAt(Slot& slot, size_t i)
{
    --mCount;
    if (!slot.more)
    {
        slot.node = kEmptied;
        slot.place = 0;
        --mHolding;
        return;
    }
    auto more = mMore.find(slot.hash);
    // The last further entry takes the removed one's place; the slot keeps its hash and mark.
    IndexEntry& removed = i == 0 ? slot : more->second[i - 1];
    removed.node = more->second.back().node;
    removed.place = more->second.back().place;
    more->second.pop_back();
    if (more->second.empty())
    {
        mMore.erase(more);
        slot.more = 0;
    }
}

template <typename Visit> void AsmStruct::Index::ForEachEntry(Visit visit)
{
    for (IndexEntry& entry : mEntries)
        if (HoldsEntry(entry.node))
            visit(entry);
    for (auto& [hash, more] : mMore)
        for (IndexEntry& entry : more)
            visit(entry);
}

// --- lists and positions

uint32_t AsmStruct::HashOf(const AsmNode* node)
{
    // The low bits are the node's cache line within its page, the others a mix of the page: nodes listed in
    // the order they were made, as the pool lays them out side by side, take slots a few lines long for a
    // page of them, where a mix of the whole address took a line of slots per node. Pages still spread over
    // the table.
    constexpr unsigned kLineBits = 6;
    constexpr unsigned kPageBits = 12;
    const auto address = reinterpret_cast<uintptr_t>(node);
    const uint64_t page = (address >> kPageBits) * 0x9E3779B97F4A7C15ull;
    const auto line = static_cast<uint32_t>(address >> kLineBits) & ((1u << (kPageBits - kLineBits)) - 1);
    return static_cast<uint32_t>(page >> 32) << (kPageBits - kLineBits) | line;
}

void AsmStruct::MakePositions() const
{
    mPositionsPending = false;
    mPositions.Reserve(mNodes.size());
    for (size_t place = 0; place < mNodes.size(); ++place)
        mPositions.Add(HashOf(mNodes[place]), {mNodes[place], static_cast<uint32_t>(place), 0, 0});
}

AsmStruct::PositionAt AsmStruct::FindPosition(const AsmNode* node) const
{
    Index& positions = Positions();
    if (Index::Slot* slot = positions.Find(HashOf(node)))
        for (size_t i = 0; i < positions.Size(*slot); ++i)
            if (positions.At(*slot, i).node == node)
                return {slot, i};
    return {};
}

AsmStruct::IndexEntry* AsmStruct::PositionEntry(const AsmNode* node) const
{
    const PositionAt at = FindPosition(node);
    return at.slot ? &mPositions.At(*at.slot, at.i) : nullptr;
}

void AsmStruct::SetPosition(AsmNode* node, size_t position)
{
    if (IndexEntry* entry = PositionEntry(node))
        entry->place = static_cast<uint32_t>(position);
    else
        mPositions.Add(HashOf(node), {node, static_cast<uint32_t>(position), 0, 0});
}

void AsmStruct::ForgetPosition(const AsmNode* node)
{
    if (const PositionAt at = FindPosition(node); at.slot)
        mPositions.RemoveAt(*at.slot, at.i);
}

// Each listed node keeps the place of its first entry. The places are moved in the table rather than the
// table built anew: a large structure would enter every node again each time the list closes up.
void AsmStruct::Compact() const
{
    if (mHoles == 0)
        return;
    mHoles = 0;
    // Made before the list moves: the pending entries name the places as they are now.
    Index& positions = Positions();
    std::vector<uint32_t> newPlaces(mNodes.size(), NO_PLACE);
    size_t kept = 0;
    size_t listed = 0;
    for (size_t old = 0; old < mNodes.size(); ++old)
    {
        AsmNode* node = mNodes[old];
        if (node == kHole)
            continue;
        newPlaces[old] = static_cast<uint32_t>(kept);
        mNodes[kept++] = node;
        listed += node != nullptr;
    }
    mNodes.resize(kept);
    if (positions.Count() != listed || !MovePositions(newPlaces))
    {
        // A node listed twice, or one that left the list without leaving the table: start afresh.
        positions.Clear();
        for (size_t i = 0; i < mNodes.size(); ++i)
            if (mNodes[i] && !PositionEntry(mNodes[i]))
                positions.Add(HashOf(mNodes[i]), {mNodes[i], static_cast<uint32_t>(i), 0, 0});
    }
    MovePlaces(newPlaces);
}

bool AsmStruct::MovePositions(const std::vector<uint32_t>& newPlaces) const
{
    // As many entries as listed nodes, each naming a place that holds its node: each node is listed once,
    // at the place its entry names. The entries are walked in the order they were made, mostly the list's,
    // instead of looking up each node.
    bool held = true;
    mPositions.ForEachEntry(
        [&](IndexEntry& entry)
        {
            const uint32_t place = entry.place < newPlaces.size() ? newPlaces[entry.place] : NO_PLACE;
            if (place == NO_PLACE || mNodes[place] != entry.node)
                held = false;
            else
                entry.place = place;
        });
    return held;
}

void AsmStruct::MovePlaces(const std::vector<uint32_t>& newPlaces) const
{
    if (!mAnyBuilt)
        return;
    for (int kind = 0; kind < INDEX_COUNT; ++kind)
        if (mBuilt[kind])
            mIndexes[kind].ForEachEntry(
                [&newPlaces](IndexEntry& entry)
                {
                    if (entry.place < newPlaces.size())
                        entry.place = newPlaces[entry.place];
                });
}

const std::vector<AsmNode*>& AsmStruct::GetNodes() const
{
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
    mDepartures += mNodes.size();
    mNodes.clear();
    mPositionsPending = false;
    mPositions.Clear();
    mHoles = 0;
    mAnyBuilt = false;
    for (int kind = 0; kind < INDEX_COUNT; ++kind)
    {
        mBuilt[kind] = false;
        mIndexes[kind].Clear();
    }
}

void AsmStruct::AddNode(AsmNode* node)
{
    Index& positions = Positions();
    mNodes.push_back(node);
    if (node)
    {
        // A node new to the list has no entry but stale ones from an earlier stay, which look-ups pass over.
        const bool fresh =
            positions.AddIfAbsent(HashOf(node), {node, static_cast<uint32_t>(mNodes.size() - 1), 0, 0});
        IndexNodeInBuilt(node, fresh);
    }
}

void AsmStruct::AddConnector(AsmConnector* connector)
{
    if (connector)
        mConnectors.push_back(connector);
}

int AsmStruct::GetNumNodes() const
{
    return static_cast<int>(mNodes.size() - mHoles);
}

AsmNode* AsmStruct::GetNode(int index) const
{
    Compact();
    return mNodes[index];
}

bool AsmStruct::Contains(const AsmNode* node) const
{
    return node && PositionEntry(node);
}

size_t AsmStruct::PositionOf(const AsmNode* node) const
{
    const IndexEntry* entry = PositionEntry(node);
    return entry ? entry->place : SIZE_MAX;
}

size_t AsmStruct::PositionOf(IndexEntry& entry) const
{
    // The place an entry was made with is the node's listed place; only a removal or a closing up of the
    // list puts another entry there.
    if (entry.place < mNodes.size() && mNodes[entry.place] == entry.node)
        return entry.place;
    const size_t position = PositionOf(entry.node);
    if (position != SIZE_MAX)
        entry.place = static_cast<uint32_t>(position);
    return position;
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
    return kept.roots;
}

void AsmStruct::KeepRoots(std::vector<AsmNode*> roots) const
{
    const size_t listed = GetNodes().size();
    mRoots = {true, DrawingsAreRoots(), AsmNode::GetRootingEdits(), mDepartures, listed, std::move(roots)};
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
    std::vector<AsmNode*> roots;
    for (AsmNode* node : GetNodes())
        if (node && node->GetNumFatherLinks() == 0 && (marker.empty() || node->HasMarker(marker)))
            roots.push_back(node);
    return roots;
}

std::vector<AsmNode*> AsmStruct::GetOrigRootFlaggedNodes() const
{
    std::vector<AsmNode*> nodes;
    for (AsmNode* node : GetNodes())
        if (node && node->GetIsOrigRoot())
            nodes.push_back(node);
    return nodes;
}

std::vector<AsmNode*> AsmStruct::GetChildNodes(const AsmNode* node)
{
    std::vector<AsmNode*> children;
    for (AsmLink* link : node->ChildLinks())
        children.push_back(link->GetChild());
    return children;
}

// --- indexes

std::string AsmStruct::KeyOf(const AsmNode* node, int kind)
{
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

uint32_t AsmStruct::HashOf(std::string_view key)
{
    // Eight bytes at a time, each word mixed in by a multiplication whose high half is folded back; a key of
    // eight bytes or more ends with its last eight bytes, a shorter one is read byte by byte.
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* data = key.data();
    const size_t size = key.size();
    uint64_t hash = (size + 1) * kMultiplier;
    auto mix = [&hash](uint64_t word)
    {
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    };
    size_t at = 0;
    for (; at + 8 <= size; at += 8)
    {
        uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        mix(word);
    }
    if (at < size)
    {
        uint64_t word = 0;
        if (size >= 8)
            std::memcpy(&word, data + size - 8, sizeof word);
        else
            for (size_t i = 0; i < size; ++i)
                word |= static_cast<uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
        mix(word);
    }
    return static_cast<uint32_t>(hash);
}

namespace
{
// The text a unique path is made into when no node keeps it as one: taken again by every question, so that
// a look-up or an index over many nodes makes no copy per node.
std::string& UniquePathRoom()
{
    thread_local std::string room;
    return room;
}
} // namespace

uint32_t AsmStruct::KeyHashOf(const AsmNode* node, int kind)
{
    switch (kind)
    {
    case BY_ID:
        return HashOf(node->Id());
    case BY_EXT_NAME:
        return HashOf(node->ExternalName());
    case BY_EXT_NAME_NEW:
        return HashOf(node->ExternalNameNew());
    case BY_UNIQUE_PATH:
        return HashOf(node->UniqueExternalFullPathIn(UniquePathRoom()));
    case BY_UNIQUE_PATH_NEW:
        return HashOf(node->UniqueExternalFullPathNewIn(UniquePathRoom()));
    case BY_PRODUCT_ID:
        return HashOf(node->ProductIdentifier());
    default:
        return HashOf(KeyOf(node, kind));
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
        return node->UniqueExternalFullPathIn(UniquePathRoom()) == key;
    case BY_UNIQUE_PATH_NEW:
        return node->UniqueExternalFullPathNewIn(UniquePathRoom()) == key;
    case BY_PRODUCT_ID:
        return node->ProductIdentifier() == key;
    default:
        return KeyOf(node, kind) == key;
    }
}

void AsmStruct::IndexNode(AsmNode* node, int kind, bool fresh) const
{
    // Many nodes share a key (every version node's external name is "/NULL"): a search for each new one
    // would make building the index quadratic.
    Index& index = mIndexes[kind];
    const uint32_t hash = KeyHashOf(node, kind);
    if (!fresh)
        if (Index::Slot* slot = index.Find(hash))
            for (size_t i = 0; i < index.Size(*slot); ++i)
                if (index.At(*slot, i).node == node)
                    return;
    // A node just added at the end of the list has its place there: no search of the position table.
    const size_t place = fresh && mNodes.back() == node ? mNodes.size() - 1 : PositionOf(node);
    index.Add(hash, {node, static_cast<uint32_t>(place), 0, 0});
}

void AsmStruct::IndexNodeInBuilt(AsmNode* node, bool fresh) const
{
    if (!mAnyBuilt)
        return;
    for (int kind = 0; kind < INDEX_COUNT; ++kind)
        if (mBuilt[kind])
            IndexNode(node, kind, fresh);
}

void AsmStruct::BuildIndex(int kind) const
{
    if (mBuilt[kind])
        return;
    // Room for every listed node at once: the table is not built again on its way up.
    mIndexes[kind].Reserve(mNodes.size() - mHoles);
    for (AsmNode* node : mNodes)
        if (node && node != kHole)
            IndexNode(node, kind, true);
    mBuilt[kind] = true;
    mAnyBuilt = true;
}

void AsmStruct::NodeKeysChanged(AsmNode* node)
{
    // Entries under the node's old keys stay behind; every look-up checks that a candidate still carries the
    // key. While no index is built there is nothing to follow, and the node's place is not looked up.
    if (mAnyBuilt && Contains(node))
        IndexNodeInBuilt(node, false);
}

namespace
{
// A visit that adds nothing to any index (a look-up's test of its candidates): the slot it is made from stays
// where it is.
template <typename Visit> struct ReadingVisit : Visit
{
    using Visit::operator();
};
template <typename Visit> ReadingVisit(Visit) -> ReadingVisit<Visit>;
template <typename Visit> constexpr bool kReadsOnly = false;
template <typename Visit> constexpr bool kReadsOnly<ReadingVisit<Visit>> = true;
} // namespace

template <typename Visit> void AsmStruct::ForEachIndexed(int kind, const std::string& key, Visit visit) const
{
    BuildIndex(kind);
    Index& index = mIndexes[kind];
    const uint32_t hash = HashOf(key);
    // Taking out an entry leaves the slot in place; a visit that adds to the index may move it, so the slot
    // is found again after such a visit.
    Index::Slot* slot = index.Find(hash);
    for (size_t i = 0;; slot = kReadsOnly<Visit> ? slot : index.Find(hash))
    {
        if (!slot || i >= index.Size(*slot))
            return;
        IndexEntry& entry = index.At(*slot, i);
        AsmNode* node = entry.node;
        const size_t position = PositionOf(entry); // a candidate no longer listed is never touched
        if (position == SIZE_MAX)
        {
            index.RemoveAt(*slot, i);
            continue;
        }
        if (!HasKey(node, kind, key))
        {
            // A renamed node leaves; one whose other key shares the hash stays.
            if (KeyHashOf(node, kind) != hash)
                index.RemoveAt(*slot, i);
            else
                ++i;
            continue;
        }
        visit(node, position);
        ++i;
    }
}

template <typename Test> AsmNode* AsmStruct::FirstIndexed(int kind, const std::string& key, Test test) const
{
    AsmNode* best = nullptr;
    size_t bestPosition = SIZE_MAX;
    ForEachIndexed(kind, key,
                   ReadingVisit{[&](AsmNode* node, size_t position)
                                {
                                    if (position < bestPosition && test(node))
                                    {
                                        best = node;
                                        bestPosition = position;
                                    }
                                }});
    return best;
}

void AsmStruct::ForEachNodeWithExtName(const std::string& name,
                                       const std::function<void(AsmNode*)>& visit) const
{
    ForEachIndexed(BY_EXT_NAME, name, [&visit](AsmNode* node, size_t) { visit(node); });
}

AsmNode* AsmStruct::GetNodeByUniquePath(const std::string& path) const
{
    return FirstIndexed(BY_UNIQUE_PATH, ZynSystemTools::GetUniquePath(path, 0),
                        [](AsmNode*) { return true; });
}

AsmNode* AsmStruct::GetNodeByExtName(const std::string& name, int useNew, int exact) const
{
    auto all = [](AsmNode*) { return true; };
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
    if (productId.find(' ') != std::string::npos)
        gRoxLumen.Message("Looking up a node 'modulo blanks', id = >" + productId + "<");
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
    for (AsmNode* node : GetNodes())
        if (node && node->GetStepHandle(AsmNode::STEP_PROD_DEF) != 0)
        {
            handle = node->GetStepHandle(AsmNode::STEP_PROD_DEF);
            return;
        }
}

std::set<AsmLink*> AsmStruct::GetChildLinksByExtInstanceName(const std::string& name) const
{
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
    return node->GetWalkMark() == walk && node->GetWalkValue() == 2;
}

// A leaf, or a node finished without a cycle below.
bool Passed(const AsmNode* node, uint64_t walk)
{
    return node->ChildLinks().empty() || FinishedIn(node, walk);
}
} // namespace

bool AsmStruct::Cyclic(AsmNode* node, CycleWalk& walk)
{
    // Most nodes are met finished (from their fathers, or from the list after their fathers' walks): the
    // callers pass those over without a call.
    if (FinishedIn(node, walk.mark))
        return false;
    if (node->GetWalkMark() == walk.mark && node->GetWalkValue() == 1)
    {
        WriteAlways("fatal error: cyclic assembly");
        mCyclic = true;
        return true;
    }
    // Most nodes are leaves: finished at once, never on the path. A leaf keeps no mark, so that its line
    // stays unwritten: the callers pass over a leaf as over a finished node, from the same line.
    // The father's list tells its leaves without reading them.
    const std::span<AsmNode* const> children = node->ChildLinks().Children();
    if (children.empty())
        return false;
    if (walk.depth == walk.deepest)
    {
        walk.tooDeep = true;
        return false;
    }
    const std::span<const uint8_t> isLeaf = node->ChildLinks().ChildIsLeaf();
    node->SetWalk(walk.mark, 1);
    ++walk.entered;
    ++walk.depth;
    for (size_t i = 0; i < children.size(); ++i)
        if (!isLeaf[i])
            __builtin_prefetch(children[i]);
    for (size_t i = 0; i < children.size() && !walk.tooDeep; ++i)
        if (!isLeaf[i] && !FinishedIn(children[i], walk.mark) && Cyclic(children[i], walk))
            return true;
    --walk.depth;
    node->SetWalk(walk.mark, 2);
    return false;
}

bool AsmStruct::IsCyclic(AsmNode* start)
{
    if (start)
    {
        if (mCyclic)
            return !start->ChildLinks().empty();
        CycleWalk walk{AsmNode::NewWalk()};
        return Cyclic(start, walk);
    }
    if (!mCyclic)
        return CyclicAnywhere();
    const std::vector<AsmNode*>& nodes = GetMainStruct()->GetNodes();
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
    // Only nodes with children lie on a cycle. A walk down from the roots that entered every list with links
    // of the process has met all of them, and never read a leaf: it answers for the whole list. It goes only
    // so deep, and a node on a cycle above which no root stands is left unwalked: the list then answers.
    constexpr size_t kDeepestFromRoots = 1000;
    const std::vector<AsmNode*>& nodes = GetMainStruct()->GetNodes();
    CycleWalk fromRoots{AsmNode::NewWalk(), kDeepestFromRoots};
    for (AsmNode* root : GetMainStruct()->Roots())
        if (!fromRoots.tooDeep && !Passed(root, fromRoots.mark) && Cyclic(root, fromRoots))
            return true;
    // A walk that went too deep left a node with children unentered.
    if (fromRoots.entered == AsmChildLinks::CountListsWithLinks())
        return false;
    // Every node starts a walk of its own, so the roots need no walks first: every cycle is found either way.
    // From the end of the list: a structure listed from the top down is walked from its leaves up, each
    // node's children already finished and close in memory. A list without nodes walks none. Each node is
    // read for its mark: its first line is asked for a few nodes ahead, as the list names it long before.
    constexpr size_t kAhead = 16;
    CycleWalk walk{AsmNode::NewWalk()};
    for (size_t i = nodes.size(); i-- > 0;)
    {
        if (i >= kAhead)
            __builtin_prefetch(nodes[i - kAhead]);
        if (AsmNode* node = nodes[i]; node && !Passed(node, walk.mark) && Cyclic(node, walk))
            return true;
    }
    return false;
}
