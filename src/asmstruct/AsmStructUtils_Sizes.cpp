#include "AsmFolderListings.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{
const char* const kPrunedMarker = "ASM-NODE-IS-IN-PRUNED-SECTION";

std::string Number(int64_t value)
{
    return ZynSystemTools::Itoa(value);
}

// Marks of the walk below a node that sums its assembly size.
constexpr int64_t kSearched = 1; // its children were looked at
constexpr int64_t kCounted = 2;  // its file is in the sum, or its name was looked up

// Whether the node's file exists, as the listings tell of its full path. The full path is made only where
// the listing of its folder leaves the question open: it joins the folder (the current one without its
// trailing separators, the new one as it stands) and the name by one separator.
bool FileExists(const AsmNode* node, int useOldNames, AsmFolderListings& files)
{
    const char delim = ZynSystemTools::PathDelimChar();
    if (delim == '/')
    {
        const std::string folder = useOldNames ? node->GetExternalPath() : node->GetExternalPathNew();
        std::string_view joined = folder;
        if (useOldNames && !folder.empty())
        {
            const size_t kept = folder.find_last_not_of(delim);
            joined = kept == std::string::npos ? std::string_view("/") : joined.substr(0, kept + 1);
        }
        if (const std::optional<bool> listed =
                files.ExistsByListing(joined, useOldNames ? node->ExternalName() : node->ExternalNameNew()))
            return *listed;
    }
    return files.Exists(useOldNames ? node->GetExternalFullPath() : node->GetExternalFullPathNew());
}

// The node's GetFileSize, without a look at a file the listing of its folder lacks: its size is 0.
uint64_t FileSize(AsmNode* node, int useOldNames, AsmFolderListings& files)
{
    if (!node->GetKnownFileSize(useOldNames) && !FileExists(node, useOldNames, files))
        return 0;
    return node->GetFileSize(useOldNames, 0);
}
} // namespace

int64_t AsmStructUtils::GetNodeSize(AsmNode* node, int useOldNames, asmnode_type type)
{
    const int64_t size = NodeIsA(node, type) ? static_cast<int64_t>(node->GetFileSize(useOldNames, 0)) : 0;
    if (Trace() || ZynSystemTools::TestSwitchIsSetTo("ASUGetNodeSize"))
        gRoxLumen.DebugMessage("AsmStructUtils::GetNodeSize",
                               node->GetExternalName() + " -> " + Number(size));
    return size;
}

int64_t AsmStructUtils::GetAsmSize(AsmStruct& structure, int useOldNames, asmnode_type type)
{
    const bool trace = Trace() || ZynSystemTools::TestSwitchIsSetTo("ASUGetAsmSize");
    const std::vector<AsmNode*>& nodes = structure.GetNodes();
    int64_t total = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        total += GetNodeSize(nodes[i], useOldNames, type);
        if (trace)
            gRoxLumen.DebugMessage(
                "AsmStructUtils::GetAsmSize",
                ZynStringTools::CounterTag(static_cast<int>(i), static_cast<int>(nodes.size())) +
                    " ret = " + Number(total));
    }
    return total;
}

std::vector<int64_t> AsmStructUtils::GetAsmSizes(AsmStruct& structure, int useOldNames,
                                                 const std::vector<asmnode_type>& types)
{
    std::vector<int64_t> totals(types.size(), 0);
    // A traced run reports every walk, type by type.
    if (Trace() || ZynSystemTools::TestSwitchIsSetTo("ASUGetAsmSize") ||
        ZynSystemTools::TestSwitchIsSetTo("ASUGetNodeSize"))
    {
        for (size_t t = 0; t < types.size(); ++t)
            totals[t] = GetAsmSize(structure, useOldNames, types[t]);
        return totals;
    }
    // A missing file is not cached by the node: every question for it would go to the file system again.
    // The walk creates no file, so one listing per folder tells which are missing.
    AsmFolderListings files;
    const std::vector<AsmNode*>& nodes = structure.GetNodes();
    for (size_t at = 0; at < nodes.size(); ++at)
    {
        AsmNode* node = nodes[at];
        int64_t size = -1;
        for (size_t t = 0; t < types.size(); ++t)
            if (NodeIsA(node, types[t]))
            {
                if (size < 0)
                    size = static_cast<int64_t>(FileSize(node, useOldNames, files));
                totals[t] += size;
            }
    }
    return totals;
}

int64_t AsmStructUtils::GetAssemblySize(AsmNode* node, int useOldNames, asmnode_type type,
                                        int stopAtClassified, const std::string& prefix)
{
    const char* module = "AsmStructUtils::GetAssemblySize";
    const bool trace = Trace() || ZynSystemTools::TestSwitchIsSetTo("ASUGetAssemblySize");
    auto& cache = SizeCache(stopAtClassified != 0);
    const std::pair<uint64_t, int> key{node->GetSerial(), type};
    if (trace)
        gRoxLumen.DebugMessage(module, prefix + "Entering for " + node->GetAddressString());
    auto hit = cache.find(key);
    if (hit != cache.end())
        return hit->second;
    int64_t size = GetNodeSize(node, useOldNames, type);
    if (!(stopAtClassified && node->IsClassified()))
    {
        // Every node of the main structure counts whose name occurs below the node: each name below is
        // looked up once, and each node below is searched through once, however many links lead to it.
        const AsmStruct& main = *AsmStruct::GetMainStruct();
        const uint64_t walk = AsmNode::NewWalk();
        auto marked = [walk](const AsmNode* n, int64_t bit)
        { return n->GetWalkMark() == walk && (n->GetWalkValue() & bit) != 0; };
        auto mark = [walk](const AsmNode* n, int64_t bit)
        { n->SetWalk(walk, (n->GetWalkMark() == walk ? n->GetWalkValue() : 0) | bit); };
        auto countName = [&](const std::string& name)
        {
            main.ForEachNodeWithExtName(
                name,
                [&](AsmNode* candidate)
                {
                    if (marked(candidate, kCounted))
                        return;
                    mark(candidate, kCounted);
                    size += GetNodeSize(candidate, useOldNames, type);
                    if (trace)
                        gRoxLumen.DebugMessage(module, prefix + "Intermediate " + node->GetAddressString() +
                                                           " Child " + candidate->GetAddressString() +
                                                           " ret = " + Number(size));
                });
        };
        std::vector<const AsmNode*> pending{node};
        mark(node, kSearched);
        while (!pending.empty())
        {
            const AsmNode* father = pending.back();
            pending.pop_back();
            for (AsmLink* link : father->ChildLinks())
            {
                const AsmNode* child = link->GetChild();
                if (!child->GetIsComp() && !marked(child, kCounted))
                {
                    countName(child->ExternalName());
                    // A node outside the main structure counts nothing, and its name is looked up once.
                    mark(child, kCounted);
                }
                if ((stopAtClassified && child->IsClassified()) || marked(child, kSearched))
                    continue;
                mark(child, kSearched);
                pending.push_back(child);
            }
        }
    }
    cache[key] = size;
    if (trace)
        gRoxLumen.DebugMessage(module, prefix + "Exiting  for " + node->GetAddressString() +
                                           " ret = " + Number(size));
    return size;
}

int64_t AsmStructUtils::GetMaximumPhysicalFatherSubAssSize(AsmNode* node, int useOldNames, asmnode_type type,
                                                           int stopAtClassified)
{
    const char* module = "AsmStructUtils::GetMaximumPhysicalFatherSubAssSize";
    if (Trace())
        gRoxLumen.DebugMessage(module, "Entering for " + node->GetAddressString());
    int64_t maximum = 0;
    for (int i = 0; i < node->GetNumFatherLinks(); ++i)
    {
        AsmNode* linkFather = node->GetFatherLink(i)->GetFather();
        AsmNode* father = GetFirstPhysicalFather(linkFather);
        const int64_t size = father ? GetAssemblySize(father, useOldNames, type, stopAtClassified, "") : 0;
        if (Trace())
            gRoxLumen.DebugMessage(module, "First physical father (idx=" + Number(i) + ") " +
                                               linkFather->GetAddressString() + " size = " + Number(size));
        maximum = std::max(maximum, size);
    }
    if (Trace())
        gRoxLumen.DebugMessage(module, "Final ret " + Number(maximum));
    return maximum;
}

int64_t AsmStructUtils::GetAverageChildSubAssSize(AsmNode* node, int useOldNames, asmnode_type type,
                                                  int stopAtClassified)
{
    const char* module = "AsmStructUtils::GetAverageChildSubAssSize";
    if (Trace())
        gRoxLumen.DebugMessage(module, "Entering for " + node->GetAddressString());
    const int children = node->GetNumChildLinks();
    const int64_t subSize = GetAssemblySize(node, useOldNames, type, stopAtClassified, "");
    const int64_t mySize = GetNodeSize(node, useOldNames, type);
    int64_t result = subSize - mySize;
    if (Trace())
    {
        gRoxLumen.DebugMessage(module, "subsize   = " + Number(subSize));
        gRoxLumen.DebugMessage(module, "mysize    = " + Number(mySize));
        gRoxLumen.DebugMessage(module, "      ret = " + Number(result));
    }
    if (children > 0)
        result /= children;
    if (Trace())
        gRoxLumen.DebugMessage(module, "Final ret = " + Number(result));
    return result;
}

AsmNode* AsmStructUtils::GetFirstPhysicalFather(AsmNode* node, AsmLink* link)
{
    // Up through the components, by the given link first, then by each one's first father.
    while (node->GetIsComp())
    {
        if (node->GetNumFatherLinks() == 0)
        {
            gRoxLumen.Abort(
                "Internal error in AsmStructUtils::GetFirstPhysicalFather, top node is a component");
            return nullptr;
        }
        node = link ? link->GetFather() : node->GetFatherLink(0)->GetFather();
        link = nullptr;
    }
    return node;
}

void AsmStructUtils::GetAllFathers(AsmNode* node, std::map<AsmNode*, int>& fathers, const std::string& marker)
{
    // Every node above, each climbed from once, with the pending ones on the heap.
    std::unordered_set<const AsmNode*> climbed{node};
    std::vector<AsmNode*> pending{node};
    while (!pending.empty())
    {
        AsmNode* below = pending.back();
        pending.pop_back();
        for (AsmLink* link : below->FatherLinks())
        {
            AsmNode* father = link->GetFather();
            if (marker.empty() || father->HasMarker(marker))
                fathers[father] = 1;
            if (climbed.insert(father).second)
                pending.push_back(father);
        }
    }
}

void MarkPrunedSection(AsmNode* node)
{
    // Every node below, each marked once, with the pending ones on the heap.
    std::unordered_set<const AsmNode*> marked;
    std::vector<AsmNode*> pending{node};
    while (!pending.empty())
    {
        AsmNode* top = pending.back();
        pending.pop_back();
        if (!marked.insert(top).second)
            continue;
        top->SetMarker(kPrunedMarker, "");
        for (AsmLink* link : top->ChildLinks())
            pending.push_back(link->GetChild());
    }
}
