#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmSubAssAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <unordered_map>

namespace
{
void TraceDump(AsmStruct& structure, bool trace, const std::string& module, const std::string& text)
{
    if (!trace)
        return;
    gRoxLumen.DebugMessage(module, text);
    structure.Dump(1);
}

// What a node hands its component children while it is visited: its file name, external names and level.
struct Storage
{
    std::string fileName, extName, extPath, extNameNew, extPathNew;
    int level = 0;
};

// The walk that visits a node once per path, worked out without walking every path. A component takes its
// names at every visit from the father it is reached from, so it ends with those of its last path; a
// component with an additional representation is a file of its own from its first visit on and keeps the
// names of its first path. The first (last) path to a node runs through the first (last) path to its father
// on it, so the names follow from the father each node is first and last reached from, in a walk that takes
// every node once: in link order for the first, in reverse order for the last.
class ComponentNames
{
public:
    void Walk(const std::vector<AsmNode*>& starts)
    {
        for (AsmNode* start : starts)
            Reach(start, nullptr, false);
        for (auto it = starts.rbegin(); it != starts.rend(); ++it)
            Reach(*it, nullptr, true);
        for (const auto& entry : mLastFather)
            Final(entry.first);
    }

private:
    // The children of a node in order of their first link, each once.
    static std::vector<AsmNode*> DistinctChildren(const AsmNode* node)
    {
        std::vector<AsmNode*> children;
        for (const AsmLink* link : node->ChildLinks())
            if (std::find(children.begin(), children.end(), link->GetChild()) == children.end())
                children.push_back(link->GetChild());
        return children;
    }

    void Reach(AsmNode* node, AsmNode* father, bool last)
    {
        auto& fathers = last ? mLastFather : mFirstFather;
        if (!fathers.emplace(node, father).second)
            return;
        std::vector<AsmNode*> children = DistinctChildren(node);
        if (last)
            std::reverse(children.begin(), children.end());
        for (AsmNode* child : children)
            Reach(child, node, last);
    }

    static Storage Own(const AsmNode* node)
    {
        return {node->GetFilename(),        node->GetExternalName(),    node->GetExternalPath(),
                node->GetExternalNameNew(), node->GetExternalPathNew(), node->GetIsComp()};
    }

    static Storage Taken(const Storage& father, int level)
    {
        Storage taken = father;
        taken.level = level;
        return taken;
    }

    // The node's storage while it is visited first (last).
    const Storage& During(AsmNode* node, bool last)
    {
        auto& known = last ? mLast : mFirst;
        auto it = known.find(node);
        if (it != known.end())
            return it->second;
        Storage storage = Own(node);
        const bool ownFile = node->GetIsAdditionalRep() != 0;
        if (node->GetIsComp())
        {
            AsmNode* father = (last && !ownFile ? mLastFather : mFirstFather)[node];
            if (father)
            {
                const Storage& from = During(father, last && !ownFile);
                storage = Taken(from, ownFile ? 0 : from.level + 1);
            }
            else if (ownFile)
                storage.level = 0;
        }
        return known.emplace(node, storage).first->second;
    }

    void Final(AsmNode* node)
    {
        if (!node->GetIsComp())
            return;
        const Storage storage = During(node, true);
        if (mLastFather[node])
        {
            node->SetFilename(storage.fileName);
            node->SetExternalName(storage.extName, 0);
            node->SetExternalPath(storage.extPath, 0);
            node->SetExternalNameNew(storage.extNameNew, 0);
            node->SetExternalPathNew(storage.extPathNew, 0);
        }
        node->SetIsComp(storage.level);
    }

    std::unordered_map<AsmNode*, AsmNode*> mFirstFather;
    std::unordered_map<AsmNode*, AsmNode*> mLastFather;
    std::unordered_map<const AsmNode*, Storage> mFirst;
    std::unordered_map<const AsmNode*, Storage> mLast;
};
} // namespace

void AsmStruct::PropagateComponentNames()
{
    const char* module = "AsmStruct::PropagateComponentNames";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("PropagateComponentNames");
    TraceDump(*this, trace, module, "Asm in the beginning of PropagateComponentNames");
    // Only components take names; without one the walk would change nothing.
    const std::vector<AsmNode*>& nodes = GetMainStruct()->GetNodes();
    if (std::any_of(nodes.begin(), nodes.end(),
                    [](const AsmNode* node) { return node && node->GetIsComp(); }))
        ComponentNames().Walk(GetMainStruct()->GetRootNodes());
    TraceDump(*this, trace, module, "Asm in the end of PropagateComponentNames");
}

void AsmStruct::PropagateComponentNames(AsmNode* node)
{
    ComponentNames().Walk({node});
}

void AsmStruct::ChangeSendtoName()
{
    const bool prefixed = ZynSystemTools::TestSwitchIsSetTo("ChangeSendtoName");
    std::string prefix = "zyn_artificial_new_";
    if (ZynSystemTools::TestSwitchIsSetTo("ChangeSendtoNameWithPID"))
        prefix += std::to_string(ZynSystemTools::GetPID());
    for (AsmNode* node : GetNodes())
    {
        const std::string name = node->GetExternalName();
        const std::string path = node->GetExternalPath();
        node->SetExternalName(node->GetExternalNameNew(), 0);
        node->SetExternalPath(node->GetExternalPathNew(), 0);
        node->SetExternalNameNew(name, 0);
        node->SetExternalPathNew(path, 0);
        node->AdjustFileNames(1);
        if (prefixed)
            node->SetExternalNameNew(prefix + "_" + node->GetExternalNameNew(), 0);
    }
}

void AsmStruct::ExternalizeRoofComps()
{
    const std::string externalize = ZynOptionList::Text("RoxLumenExternalizeRoofComps");
    if (externalize != "Yes" &&
        !(externalize == "OnlyInLDH" && ZynOptionList::Text("RoxLumenSubAssHandling") == "PerGenericLDH"))
        return;
    for (AsmNode* root : GetRootNodes())
        for (const AsmLink* link : std::vector<AsmLink*>(root->ChildLinks()))
            ExternalizeRoofComp(link->GetChild());
}

void AsmStruct::ExternalizeRoofComp(AsmNode* node)
{
    if (!node->GetIsComp())
        return;
    gRoxLumen.InfoMessage("As per option RoxLumenExternalizeRoofComps, externalize component roof node >" +
                          node->GetExternalName() + "<");
    AsmSubAssAccess::Get().MakePhysical(node);
    AsmSubAssAccess::Get().RetrieveDummyProduct(node);
    for (const AsmLink* link : std::vector<AsmLink*>(node->ChildLinks()))
        ExternalizeRoofComp(link->GetChild());
}
