// The engine's node rules that need the structure: files used by several nodes and part-number lists.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineServices.h"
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
// take part.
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

// For each named node, the place of the next named node of its file (kEnd for none).
std::vector<Place> NextOfFile(const AsmStruct& structure)
{
    const std::vector<AsmNode*>& nodes = structure.GetNodes();
    std::vector<Place> next(nodes.size(), kEnd);
    // The last node met so far of each file; the names stay unchanged while the chains are made.
    std::unordered_map<std::string_view, Place> lastOfFile;
    lastOfFile.reserve(nodes.size());
    for (Place i = 0; i < static_cast<Place>(nodes.size()); ++i)
        if (IsNamed(nodes[i]))
        {
            const auto [last, fresh] = lastOfFile.try_emplace(nodes[i]->ExternalName(), i);
            if (!fresh)
            {
                next[last->second] = i;
                last->second = i;
            }
        }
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
