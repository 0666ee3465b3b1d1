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

bool HasComponent(const AsmNode* node, std::unordered_map<const AsmNode*, bool>& known)
{
    auto it = known.find(node);
    if (it != known.end())
        return it->second;
    bool found = node->GetIsComp() != 0;
    for (const AsmLink* link : node->ChildLinks())
        found = HasComponent(link->GetChild(), known) || found;
    known[node] = found;
    return found;
}

// Visits once per path; a sub-tree without any component has nothing to take over and is left out.
void Propagate(AsmNode* father, std::unordered_map<const AsmNode*, bool>& hasComponent)
{
    if (!HasComponent(father, hasComponent))
        return;
    if (father->GetIsComp() && father->GetIsAdditionalRep())
        father->SetIsComp(0);
    std::vector<AsmNode*> seen;
    for (const AsmLink* link : std::vector<AsmLink*>(father->ChildLinks()))
    {
        AsmNode* child = link->GetChild();
        if (std::find(seen.begin(), seen.end(), child) != seen.end())
            continue;
        seen.push_back(child);
        if (child->GetIsComp())
        {
            child->SetFilename(father->GetFilename());
            child->SetIsComp(father->GetIsComp() + 1);
            child->SetExternalName(father->GetExternalName(), 0);
            child->SetExternalPath(father->GetExternalPath(), 0);
            child->SetExternalNameNew(father->GetExternalNameNew(), 0);
            child->SetExternalPathNew(father->GetExternalPathNew(), 0);
        }
        Propagate(child, hasComponent);
    }
}
} // namespace

void AsmStruct::PropagateComponentNames()
{
    const char* module = "AsmStruct::PropagateComponentNames";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("PropagateComponentNames");
    TraceDump(*this, trace, module, "Asm in the beginning of PropagateComponentNames");
    std::unordered_map<const AsmNode*, bool> hasComponent;
    for (AsmNode* root : GetMainStruct()->GetRootNodes())
        Propagate(root, hasComponent);
    TraceDump(*this, trace, module, "Asm in the end of PropagateComponentNames");
}

void AsmStruct::PropagateComponentNames(AsmNode* node)
{
    std::unordered_map<const AsmNode*, bool> hasComponent;
    Propagate(node, hasComponent);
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
