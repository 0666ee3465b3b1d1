/*
 * Cleans, renames, reorders and splits the nodes and links of an AsmStruct with plain scans, hands
 * component names down, and turns the links of drawing nodes. The functions keep no state between
 * calls: what one leaves in the nodes and links is what the next one finds. Scans that change the
 * structure walk a copy of the node or link list, then start again, stop or carry on with that
 * copy. Several write their messages through gRoxLumen as they go, so the order of the steps also
 * fixes the order of the log lines.
 */
#pragma once
// The removal and renaming passes as written out step by step: a scan that starts again from the first node
// after every change. The tests run them beside the passes of the structure on the same random structures.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <algorithm>
#include <vector>

namespace literal
{
// Compares the child links of a node pairwise and drops the later of two equal ones. The children
// are matched by external name, so two different nodes of the same name count as one child. With
// three equal links the pair (0,1) is found twice, in two rounds, and the first link stays.
inline void ScanForDuplInstances(AsmStruct& structure)
{
    if (ZynOptionList::Bool("AllowDuplLinks", true))
        return;
    for (bool removed = true; removed;)
    {
        removed = false;
        for (AsmNode* node : std::vector<AsmNode*>(structure.GetNodes()))
        {
            // The count is read once and is out of date after a removal; the test of removed in
            // both loop heads stops the pair search before it is used again.
            const int count = node->GetNumChildLinks();
            for (int j = 0; j < count && !removed; ++j)
                for (int k = j + 1; k < count && !removed; ++k)
                {
                    AsmLink* first = node->GetChildLink(j);
                    AsmLink* second = node->GetChildLink(k);
                    if (first->GetChild()->GetExternalName() != second->GetChild()->GetExternalName() ||
                        first->Compare(second, 1) != 0)
                        continue;
                    // Written before the removal, because the text still reads the instance name
                    // of the second link.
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

// Takes out one childless component per round. The restart matters for chains: when component A
// holds only B and B holds only C, C goes first, which leaves B without children, and then A.
// Nodes that are not components stay, even without children.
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

// Looks for the first pair of nodes with the same file name and renames the later one, so the
// first node in list order keeps its name. Starting again also compares the new name with all
// others.
inline void ResolveFileNameAmbiguities(AsmStruct& structure)
{
    // Counts over all rounds, so no suffix is given twice. Three nodes sharing one file name end
    // with the first unchanged, the second with suffix 1 and the third with suffix 2.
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
    // Step 1 moves a link to the end when a later link to the same child has a smaller relation
    // count. Counts 3, 1, 2 for one child become 1, 2, 3 in one move, and the next scan finds
    // nothing to do.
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
    // Step 2 brings links to the same child together: the front link goes to the end and the
    // others of its child follow in their order. With links A1 B1 A2 the first round gives B1 A1
    // A2, and after all three rounds the list reads the same.
    for (size_t round = 0; round < n; ++round)
    {
        AsmLink* first = links.front();
        links.erase(links.begin());
        links.push_back(first);
        // Only the links in front of the one just moved are searched. The limit shrinks with every
        // link sent to the end; otherwise the loop would meet the moved links again and never
        // finish.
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
        // A component with fewer than two father links has no second father to be compared with,
        // so it cannot be ambiguous.
        if (!node->GetIsComp() || node->GetNumFatherLinks() < 2)
            continue;
        AsmNode* first = node->GetFatherLink(0)->GetFather();
        // Holds the fathers already looked at, so a father with several links to the node is
        // compared once. Every other father is compared with the first one only.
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
        // The suffix grows with the depth of the recursion: a call with loop 0 gives 1001, the
        // next break-up 1002, so copies made in one run get different suffixes.
        AsmStruct::append_to_node_filename(copy, loop + 1001);
        AsmStruct::append_to_node_localname(copy, loop + 1001);
        AsmStruct::append_to_node_id(copy, loop + 1001);
        // Runs backwards because RemoveFather takes out the entry at i, which would shift the
        // links still to be visited in a forward loop. Only links from the distinct father move to
        // the copy; a third father that also differs is left for a later scan.
        for (int i = node->GetNumFatherLinks() - 1; i >= 0; --i)
        {
            AsmLink* link = node->GetFatherLink(i);
            if (link->GetFather() != distinct)
                continue;
            link->SetChild(copy);
            node->RemoveFather(i, 1);
            copy->AddFatherLink(link);
        }
        // The children are not copied. Each gets a further father link from the copy, which can
        // make a child component ambiguous in its turn.
        for (AsmLink* link : node->ChildLinks())
        {
            AsmLink* shared = new AsmLink(*link);
            shared->SetFather(copy);
            copy->AddChildLink(shared);
            link->GetChild()->AddFatherLink(shared);
        }
        // The copied node list is out of date now, so the recursion scans the new one and this
        // call ends at once.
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
    // An additional representation loses its component level before its children are visited, so
    // component children below it start again at level 1.
    if (father->GetIsComp() && father->GetIsAdditionalRep())
        father->SetIsComp(0);
    std::vector<AsmNode*> seen;
    std::vector<const AsmLink*> links;
    for (const AsmLink* link : father->ChildLinks())
        links.push_back(link);
    for (const AsmLink* link : links)
    {
        AsmNode* child = link->GetChild();
        // Several links to one child lead to one visit from this father. Through another father
        // the child is visited again and takes the names of the last path, unless it is an
        // additional representation, whose level was cleared on the first visit.
        if (std::find(seen.begin(), seen.end(), child) != seen.end())
            continue;
        seen.push_back(child);
        if (child->GetIsComp())
        {
            child->SetFilename(father->GetFilename());
            // Levels count from the nearest node that is no component: below a father of level 0
            // the child gets 1, and its own component child gets 2.
            child->SetIsComp(father->GetIsComp() + 1);
            child->SetExternalName(father->GetExternalName(), 0);
            child->SetExternalPath(father->GetExternalPath(), 0);
            child->SetExternalNameNew(father->GetExternalNameNew(), 0);
            child->SetExternalPathNew(father->GetExternalPathNew(), 0);
        }
        // Descends below nodes that are no components too, and only after the child has its new
        // names, since these are what its children take over.
        PropagateComponentNames(child);
    }
}

// The drawing-node pass on a structure whose drawings were not turned yet: each listed node tested as the
// scan reaches it, the moves spelled out as the steps describe them.
inline int ScanForDrawingNodes(AsmStruct& structure, int drawingsToTop)
{
    const std::string module = "AsmStruct::ScanForDrawingNodes";
    const std::string hierarchy = "Most likely this is due to an invalid hierarchy ASM-PRT => DWG-PRT";
    auto unlink = [](AsmLink* link)
    {
        link->GetChild()->RemoveFatherLink(link, 1);
        link->GetFather()->RemoveChildLink(link, 0);
    };
    // Only warns. The links made in place of the old ones are given no transformation, so a
    // placement other than identity is not carried over.
    auto placed = [](AsmLink* link, const std::string& label, const std::string& how)
    {
        if (!link->IsIdentity())
            gRoxLumen.SevereWarning("Drawing >" + label + how);
    };
    auto unexpected = [&](const std::string& label, const std::string& missing)
    {
        gRoxLumen.SevereWarning("Internal error in " + module + " --- Unexpected flow, drawing >" + label +
                                "< has no " + missing + ". " + hierarchy);
    };
    // The link turned around, its relation entity kept: the child hangs below the other end.
    auto turn = [&](AsmLink* link, AsmNode* father, AsmNode* child, const std::string& label, const char* how)
    {
        placed(link, label, how);
        // Read before unlinking, since the old link is not touched after that.
        auto* entity = link->GetTslEntity();
        unlink(link);
        (new AsmLink(father, child, 1))->SetTslEntity(entity);
    };
    structure.SetNXDrawingNodesStatus(drawingsToTop);
    // Also serves as the number of fathers expected of a drawing at the top: one below an
    // artificial root, none without it.
    const int artificial = structure.HasArtificialRoot();
    AsmNode* top = AsmStruct::GetArtificialRoot();
    int moved = 0;
    const std::vector<AsmNode*> nodes = structure.GetNodes();
    for (AsmNode* d : nodes)
    {
        if (!AsmStructUtils::NodeIsA(d, ASMNODE_TYPE_NX_DRAWING) &&
            !AsmStructUtils::NodeIsA(d, "CATDrawing", false))
            continue;
        std::string label = d->GetExternalName();
        if (!d->GetExternalNameNew().empty() && d->GetExternalNameNew() != d->GetExternalName())
            label += "|" + d->GetExternalNameNew();
        const std::string fullNew =
            d->GetExternalNameNew().empty() ? d->GetExternalFullPath() : d->GetExternalFullPathNew();
        // A drawing is skipped only when neither its old nor its new path exists; one of the two
        // is enough.
        if (!ZynFileTools::Exists(d->GetExternalFullPath()) && !ZynFileTools::Exists(fullNew))
        {
            gRoxLumen.DebugMessage(module, "Do not handle missing >" + label + "<");
            continue;
        }
        const std::string text = "Found a suspicious drawing >" + label + "< in the " +
                                 (drawingsToTop ? "tessal" : "internal") + " master struct";
        // Both counts are taken before any link changes, so the messages report the structure as
        // it was found.
        const int fathers = d->GetNumFatherLinks();
        const int children = d->GetNumChildLinks();
        const std::string coupled =
            ", #fathers = " + std::to_string(fathers) + " (most likely a 'coupled' file)";
        if (drawingsToTop)
        {
            // Zero fathers are reported here as well, and such a drawing without children then
            // gets the missing father message further down.
            if (fathers != 1)
            {
                gRoxLumen.SevereWarning(text + coupled);
                structure.SingularizeFathers(d);
            }
            if (children > 0)
            {
                gRoxLumen.SevereWarning(text + ", #children = " + std::to_string(children));
                continue;
            }
            if (d->GetNumFatherLinks() == 0)
            {
                unexpected(label, "father");
                continue;
            }
            AsmNode* m = d->GetFatherLink(0)->GetFather();
            turn(d->GetFatherLink(0), d, m, label, "< is instantiated with non-identity transformation!");
            moved = 1;
            if (artificial && top)
            {
                new AsmLink(top, d, 1);
                if (m->GetIsOrigRoot() && m->GetNumFatherLinks() > 0)
                    unlink(m->GetFatherLink(0));
            }
            continue;
        }
        // Not at the top: one father makes an in-between drawing, any other number is refused; at the top the
        // drawing must have its one master below it.
        const bool orphan = d->HasMarker("ASM-NODE-IS-DRW-ORPHAN") != 0;
        // True only for a single father that is not the artificial root. With an artificial root
        // one father is the normal place at the top, so the in-between case arises without it.
        const bool inBetween = fathers != artificial && fathers == 1;
        if (fathers != artificial && !inBetween)
            gRoxLumen.SevereWarning(text + coupled);
        else if (inBetween && !orphan)
            gRoxLumen.Message(text + coupled);
        else if (fathers == artificial && children != 1)
            gRoxLumen.SevereWarning(text + ", #children = " + std::to_string(children));
        if ((fathers != artificial && !inBetween) || (fathers == artificial && children != 1))
            continue;
        // Only an in-between drawing can get here without a child, since one at the top has just
        // been required to have exactly one.
        if (d->GetNumChildLinks() == 0)
        {
            if (!orphan)
                unexpected(label, "child");
            continue;
        }
        AsmNode* m = d->GetChildLink(0)->GetChild();
        turn(d->GetChildLink(0), m, d, label, "< has a child with non-identity transformation!");
        moved = 1;
        // Below the artificial root the master takes the drawing's place there; otherwise the father of an
        // in-between drawing takes the master instead of the drawing.
        if (artificial && top && m->GetIsOrigRoot())
            new AsmLink(top, m, 1);
        if ((artificial && top) || inBetween)
        {
            // Meant is the link the drawing had before the turn, which has to stand ahead of the
            // new link from its master. Its father is read before the link is undone.
            AsmLink* above = d->GetFatherLink(0);
            placed(above, label, "< is instantiated with non-identity transformation!");
            if (!(artificial && top))
                new AsmLink(above->GetFather(), m, 1);
            unlink(above);
        }
    }
    return moved;
}
} // namespace literal
