#pragma once
// The removal and renaming passes as written out step by step: a scan that starts again from the first node
// after every change. The tests run them beside the passes of the structure on the same random structures.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <algorithm>
#include <vector>

namespace literal
{
inline void ScanForDuplInstances(AsmStruct& structure)
{
    if (ZynOptionList::Bool("AllowDuplLinks", true))
        return;
    for (bool removed = true; removed;)
    {
        removed = false;
        for (AsmNode* node : std::vector<AsmNode*>(structure.GetNodes()))
        {
            const int count = node->GetNumChildLinks();
            for (int j = 0; j < count && !removed; ++j)
                for (int k = j + 1; k < count && !removed; ++k)
                {
                    AsmLink* first = node->GetChildLink(j);
                    AsmLink* second = node->GetChildLink(k);
                    if (first->GetChild()->GetExternalName() != second->GetChild()->GetExternalName() ||
                        first->Compare(second, 1) != 0)
                        continue;
                    gRoxLumen.Message("Node >" + node->GetExternalName() +
                                      "< has two identical child links >" + first->GetInstanceName() + "</>" +
                                      second->GetInstanceName() +
                                      "<, removing the second one (as per -AllowDuplLinks=No)");
                    structure.RemoveLink(second, 1);
                    removed = true;
                }
            if (removed)
                break;
        }
    }
}

inline void OmitLeafComponents(AsmStruct& structure)
{
    if (!ZynOptionList::Bool("RoxLumenOmitLeafComponents", true))
        return;
    for (bool removed = true; removed;)
    {
        removed = false;
        for (AsmNode* node : std::vector<AsmNode*>(structure.GetNodes()))
            if (node->GetIsComp() && node->GetNumChildLinks() == 0)
            {
                gRoxLumen.InfoMessage("Removing component node >" + node->GetProductIdentifier() +
                                      "< without children");
                structure.RemoveNode(node, 0);
                removed = true;
                break;
            }
    }
}

inline void ResolveFileNameAmbiguities(AsmStruct& structure)
{
    unsigned k = 0;
    for (bool renamed = true; renamed;)
    {
        renamed = false;
        const std::vector<AsmNode*> nodes = structure.GetNodes();
        for (size_t i = 0; i < nodes.size() && !renamed; ++i)
            for (size_t j = i + 1; j < nodes.size() && !renamed; ++j)
                if (nodes[i]->GetFilename() == nodes[j]->GetFilename())
                {
                    AsmStruct::append_to_node_filename(nodes[j], k + 1);
                    AsmStruct::append_to_node_localname(nodes[j], k + 1);
                    AsmStruct::append_to_node_id(nodes[j], k + 1);
                    ++k;
                    renamed = true;
                }
    }
}

// Steps 1 and 2 of the child-link ordering, move by move.
inline void SortChildLinks(std::vector<AsmLink*>& links)
{
    for (bool moved = true; moved;)
    {
        moved = false;
        for (size_t e = links.size() - 1; e >= 1 && !moved; --e)
            for (size_t j = 0; j < e && !moved; ++j)
                if (links[j]->GetChild() == links[e]->GetChild() &&
                    links[j]->GetRelCount() > links[e]->GetRelCount())
                {
                    AsmLink* link = links[j];
                    links.erase(links.begin() + j);
                    links.push_back(link);
                    moved = true;
                }
    }
    const size_t n = links.size();
    for (size_t round = 0; round < n; ++round)
    {
        AsmLink* first = links.front();
        links.erase(links.begin());
        links.push_back(first);
        size_t limit = n - 1;
        for (size_t position = 0; position < limit;)
            if (links[position]->GetChild() == first->GetChild())
            {
                AsmLink* same = links[position];
                links.erase(links.begin() + position);
                links.push_back(same);
                --limit;
            }
            else
                ++position;
    }
}

// The break-up scan, started again from the first node after every break-up.
inline void BreakupAmbiguities(AsmStruct& structure, int loop)
{
    for (AsmNode* node : std::vector<AsmNode*>(structure.GetNodes()))
    {
        if (!node->GetIsComp() || node->GetNumFatherLinks() < 2)
            continue;
        AsmNode* first = node->GetFatherLink(0)->GetFather();
        std::vector<AsmNode*> met{first};
        AsmNode* distinct = nullptr;
        for (int i = 1; i < node->GetNumFatherLinks() && !distinct; ++i)
        {
            AsmNode* father = node->GetFatherLink(i)->GetFather();
            if (std::find(met.begin(), met.end(), father) != met.end())
                continue;
            met.push_back(father);
            if (structure.ComparePhysicalFatherLists(first, father) == 1)
                distinct = father;
        }
        if (!distinct)
            continue;
        gRoxLumen.DebugMessage("AsmStruct::BreakupAmbiguities",
                               "BreakupAmbiguities of component >" + node->GetProductIdentifier() + "<");
        AsmNode* copy = node->Create(false);
        structure.AddNode(copy);
        AsmStruct::append_to_node_filename(copy, loop + 1001);
        AsmStruct::append_to_node_localname(copy, loop + 1001);
        AsmStruct::append_to_node_id(copy, loop + 1001);
        for (int i = node->GetNumFatherLinks() - 1; i >= 0; --i)
        {
            AsmLink* link = node->GetFatherLink(i);
            if (link->GetFather() != distinct)
                continue;
            link->SetChild(copy);
            node->RemoveFather(i, 1);
            copy->AddFatherLink(link);
        }
        for (AsmLink* link : node->ChildLinks())
        {
            AsmLink* shared = new AsmLink(*link);
            shared->SetFather(copy);
            copy->AddChildLink(shared);
            link->GetChild()->AddFatherLink(shared);
        }
        BreakupAmbiguities(structure, loop + 1);
        return;
    }
}
} // namespace literal

namespace literal
{
// The component names handed down once per path.
inline void PropagateComponentNames(AsmNode* father)
{
    if (father->GetIsComp() && father->GetIsAdditionalRep())
        father->SetIsComp(0);
    std::vector<AsmNode*> seen;
    std::vector<const AsmLink*> links;
    for (const AsmLink* link : father->ChildLinks())
        links.push_back(link);
    for (const AsmLink* link : links)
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
        PropagateComponentNames(child);
    }
}
} // namespace literal
