// The engine's node rules that need the structure: files used by several nodes and part-number lists.
#include "AsmKeyChains.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineServices.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <cstdint>
#include <list>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
const std::string kParked = "ASM-NODE-IS-PARKED-PRODUCT";
constexpr int kStatsIdentFiles = 60;

void SortUnique(std::vector<std::string>& items)
{
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

// A named node is chained with the other nodes of its file; of those, only the ones that are no component
// take part. The component flag lies apart from the name: it is asked only of nodes that share their file.
bool IsNamed(const AsmNode* node)
{
    return node && !node->ExternalName().empty() && node->ExternalName() != "/NULL";
}

std::string Detail(AsmNode* node)
{
    const std::vector<std::string> snrs = AsmStructUtils::GetSNRList(node);
    return node->GetProductRevision() + " " +
           ZynStringTools::JoinToString(std::list<std::string>(snrs.begin(), snrs.end()), ",");
}

// Places in the list; a list holds fewer than 2^32 - 1 nodes.
using Place = uint32_t;
constexpr Place kEnd = UINT32_MAX;

// What the last check learned of the names, and of which list.
struct KeptNotes
{
    const AsmStruct* structure = nullptr;
    uint64_t rootingEdits = 0;
    uint64_t departures = 0;
    size_t listed = 0;
    AsmStructUtils::FileNameNotes notes;
};
KeptNotes gKept;

// Notes which listed nodes bear an id that another listed node bears, from the chains of names. A named node
// whose id is its name meets the others of its id in its name's chain; the few other nodes (named otherwise
// than by their id, or without a name) are looked up in the chains and among themselves once the chains are
// complete.
class IdSharing
{
public:
    IdSharing(std::vector<uint8_t>& shared, size_t listed) : mShared(shared)
    {
        mShared.assign(listed, 0);
        mPrevious.reserve(listed);
        mById.reserve(listed);
    }

    // The next item of the chains: its place, the previous item of its name, whether its id is its name.
    void Chained(const std::vector<Place>& places, Place place, size_t previous, bool byId)
    {
        mPrevious.push_back(previous == AsmKeyChains::kNone ? kEnd : static_cast<Place>(previous));
        mById.push_back(byId ? 1 : 0);
        if (!byId)
        {
            mOthers.push_back(place);
            return;
        }
        for (Place item = mPrevious.back(); item != kEnd; item = mPrevious[item])
            if (mById[item])
            {
                mShared[places[item]] = mShared[place] = 1;
                return;
            }
    }

    void Unchained(Place place) { mOthers.push_back(place); }

    void Finish(const std::vector<AsmNode*>& nodes, const std::vector<Place>& places,
                const AsmKeyChains& files)
    {
        std::unordered_map<std::string_view, Place> firstOfId;
        for (const Place place : mOthers)
        {
            const std::string& id = nodes[place]->Id();
            const auto [first, fresh] = firstOfId.try_emplace(id, place);
            if (!fresh)
                mShared[first->second] = mShared[place] = 1;
            const size_t last = files.Last(id);
            for (Place item = last == AsmKeyChains::kNone ? kEnd : static_cast<Place>(last); item != kEnd;
                 item = mPrevious[item])
                if (mById[item])
                    mShared[places[item]] = mShared[place] = 1;
        }
    }

private:
    std::vector<uint8_t>& mShared;
    // For each item of the chains, the previous item of its name (kEnd for none), and whether its id is its
    // name.
    std::vector<Place> mPrevious;
    std::vector<uint8_t> mById;
    std::vector<Place> mOthers;
};

// For each named node, the place of the next named node of its file (kEnd for none). Each name is hashed
// and its suffix read here once, for the node scan that follows as well, which also learns here which ids
// several nodes bear. The list is read from its end: the nodes made last are the likeliest to be in the cache
// still, and each name's chain, built from the end, leads from a node to the next one of its file. Which ids
// are shared does not depend on the order.
std::vector<Place> NextOfFile(const AsmStruct& structure)
{
    const std::vector<AsmNode*>& nodes = structure.GetNodes();
    std::vector<Place> next(nodes.size(), kEnd);
    std::vector<Place> places;
    places.reserve(nodes.size());
    AsmKeyChains files(nodes.size());
    AsmStructUtils::FileNameNotes& notes = gKept.notes;
    gKept.structure = nullptr;
    IdSharing ids(notes.sharedIds, nodes.size());
    notes.firstUnsupported = AsmStructUtils::FileNameNotes::kNone;
    // The product identifier lies beside the id, which the name mostly is: the node scan finds here which
    // identifiers it need not clean, and reads no node for them.
    notes.invalidIdChars = AsmStructUtils::InvalidProductIdChars();
    notes.plainProductIds.assign(nodes.size(), 0);
    for (Place i = static_cast<Place>(nodes.size()); i-- > 0;)
    {
        if (!nodes[i])
            continue;
        notes.plainProductIds[i] =
            AsmStructUtils::HoldsNoneOf(nodes[i]->ProductIdentifier(), notes.invalidIdChars);
        const std::string& name = nodes[i]->ExternalName();
        if (!AsmStructUtils::HasSupportedSuffix(name))
            notes.firstUnsupported = i;
        if (IsNamed(nodes[i]))
        {
            const size_t previous = files.Add(name);
            if (previous != AsmKeyChains::kNone)
                next[i] = places[previous];
            places.push_back(i);
            ids.Chained(places, i, previous, &nodes[i]->Id() == &name);
        }
        else
            ids.Unchained(i);
    }
    ids.Finish(nodes, places, files);
    gKept.structure = &structure;
    gKept.rootingEdits = AsmNode::GetRootingEdits();
    gKept.departures = structure.GetDepartures();
    gKept.listed = nodes.size();
    return next;
}

// One scan over the pairs of nodes of one file; true when it removed a parked node. The nodes of one file
// are chained in list order, so each node meets only the later nodes of its file.
bool ScanDuplicates(AsmStruct* structure)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    // The list is read in place: the scan ends at the first removal.
    const std::vector<AsmNode*>& nodes = structure->GetNodes();
    const std::vector<Place> nextOfFile = NextOfFile(*structure);
    for (size_t a = 0; a < nodes.size(); ++a)
    {
        // Only a named node has a later node of its file; the others are not read again.
        if (nextOfFile[a] == kEnd || nodes[a]->GetIsComp())
            continue;
        AsmNode* first = nodes[a];
        bool firstPair = true;
        for (Place b = nextOfFile[a]; b != kEnd; b = nextOfFile[b])
        {
            AsmNode* second = nodes[b];
            if (second->GetIsComp() || AsmStructUtils::NodeIsA(second, ASMNODE_TYPE_NON_NX))
                continue;
            const bool firstParked = first->HasMarker(kParked);
            const bool secondParked = second->HasMarker(kParked);
            if (firstParked != secondParked)
            {
                main->RemoveNode(firstParked ? first : second, 0);
                return true;
            }
            main->Dump(1);
            const std::string& file = first->ExternalName();
            if (firstPair)
                ZynEngineServices::AddStats(file, kStatsIdentFiles, Detail(first));
            firstPair = false;
            ZynEngineServices::AddStats(file, kStatsIdentFiles, Detail(second));
        }
    }
    return false;
}

class EngineStructure : public ZynEngineServices::AsmStructure
{
public:
    bool IsNewSendtoName(const std::string& name, int ignoreCase) override
    {
        return AsmStructUtils::IsNewSendtoName(name, ignoreCase) != 0;
    }
    std::vector<std::string> GetNodesWithMarker(const std::string& marker) override
    {
        std::vector<std::string> names;
        for (const auto& [node, member] :
             AsmStructUtils::GetNodesWithMarker(*AsmStruct::GetMainStruct(), marker))
            names.push_back(node->GetExternalName());
        return names;
    }
    void CheckDuplicateFileNames(AsmStruct* structure) override
    {
        AsmStructUtils::CheckDuplicateFileNames(structure);
    }
    std::vector<std::string> GetSNRList(AsmNode* node) override { return AsmStructUtils::GetSNRList(node); }
    std::vector<std::string> GetSNRListForFile(const std::string& fileName) override
    {
        return AsmStructUtils::GetSNRList(fileName);
    }
};
} // namespace

std::vector<std::string> AsmStructUtils::GetSNRList(AsmNode* node)
{
    std::vector<std::string> snrs;
    if (!node)
        return snrs;
    if (NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT))
    {
        if (!node->GetIsComp())
            snrs.push_back(node->GetProductIdentifier());
    }
    else if (NodeIsA(node, ASMNODE_TYPE_NX_GEOMETRY) || NodeIsA(node, ASMNODE_TYPE_NX_DRAWING))
    {
        for (AsmLink* link : node->FatherLinks())
            snrs.push_back(link->GetFather()->GetProductIdentifier());
    }
    else
        gRoxLumen.Message(std::string("ZynRoxLumen::GetSNRList") +
                          " is NYI for filename = " + node->GetExternalName());
    SortUnique(snrs);
    return snrs;
}

std::vector<std::string> AsmStructUtils::GetSNRList(const std::string& fileName)
{
    std::vector<std::string> snrs;
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
        if (node && node->ExternalName() == fileName)
            for (const std::string& snr : GetSNRList(node))
                snrs.push_back(snr);
    SortUnique(snrs);
    return snrs;
}

void AsmStructUtils::CheckDuplicateFileNames(AsmStruct* structure)
{
    if (!structure || !structure->GetRootNode())
        return;
    // A scan ends at its first removal; the next one starts again from the first node and records its
    // statistics anew.
    while (ScanDuplicates(structure))
    {
    }
}

const AsmStructUtils::FileNameNotes* AsmStructUtils::KeptFileNameNotes(const AsmStruct& structure)
{
    const bool current = gKept.structure == &structure && gKept.rootingEdits == AsmNode::GetRootingEdits() &&
                         gKept.departures == structure.GetDepartures() &&
                         gKept.listed == structure.GetNodes().size();
    return current ? &gKept.notes : nullptr;
}

void AsmStructUtils::ReleaseFileNameNotes()
{
    gKept.structure = nullptr;
    std::vector<uint8_t>().swap(gKept.notes.sharedIds);
    std::vector<uint8_t>().swap(gKept.notes.plainProductIds);
}

AsmStructUtils::CharTable AsmStructUtils::InvalidProductIdChars()
{
    CharTable table{};
    for (const char c : ZynOptionList::Text("RoxLumenInvalidPNChars", "/\\!:*"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

bool AsmStructUtils::HoldsNoneOf(const std::string& text, const CharTable& chars)
{
    return std::none_of(text.begin(), text.end(),
                        [&chars](char c) { return chars[static_cast<unsigned char>(c)]; });
}

bool AsmStructUtils::HasSupportedSuffix(const std::string& name)
{
    // What follows the last dot after the last separator, looked for in one pass from the end.
    std::string_view suffix;
    for (size_t at = name.size(); at > 0; --at)
    {
        const char c = name[at - 1];
        if (c == '.')
        {
            suffix = std::string_view(name).substr(at);
            break;
        }
        if (c == '/' || c == '\\')
            break;
    }
    return suffix.empty() || suffix == "zip" || suffix == "prt" || suffix == "jt";
}

void AsmStructUtils::RegisterWithEngine()
{
    static EngineStructure structure;
    ZynEngineServices::Register(static_cast<ZynEngineServices::AsmStructure*>(&structure));
}
