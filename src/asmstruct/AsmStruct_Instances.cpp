#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Placements that differ by more than this in one translation coordinate never compare equal.
constexpr double kCandidateWindow = 2e-7;

void ReplaceChildLinks(AsmNode* node, const std::vector<AsmLink*>& ordered)
{
    if (ordered == node->ChildLinks())
        return;
    while (node->GetNumChildLinks() > 0)
        node->RemoveChildLink(0, 1);
    for (AsmLink* link : ordered)
        node->AddChildLink(link);
}

// Within each child, a link with a higher relation count before one with a lower count is moved to the end,
// one move per sweep, until a sweep moves nothing.
void OrderByRelCount(std::vector<AsmLink*>& links)
{
    std::unordered_map<const AsmNode*, int> lastCount;
    bool ordered = true;
    for (const AsmLink* link : links)
    {
        auto [it, fresh] = lastCount.emplace(link->GetChild(), link->GetRelCount());
        if (!fresh && it->second > link->GetRelCount())
            ordered = false;
        it->second = std::max(it->second, link->GetRelCount());
    }
    for (bool moved = !ordered; moved;)
    {
        moved = false;
        for (size_t e = links.size() - 1; e >= 1 && !moved; --e)
            for (size_t j = 0; j < e; ++j)
                if (links[j]->GetChild() == links[e]->GetChild() &&
                    links[j]->GetRelCount() > links[e]->GetRelCount())
                {
                    std::rotate(links.begin() + j, links.begin() + j + 1, links.end());
                    moved = true;
                    break;
                }
    }
}

// The links of one child stand together. Moving the first link's group to the end n times leaves the groups
// in order of first appearance, rotated by n modulo the number of groups.
void GroupByChild(std::vector<AsmLink*>& links)
{
    std::vector<const AsmNode*> order;
    std::unordered_map<const AsmNode*, std::vector<AsmLink*>> groups;
    for (AsmLink* link : links)
    {
        auto& group = groups[link->GetChild()];
        if (group.empty())
            order.push_back(link->GetChild());
        group.push_back(link);
    }
    const size_t first = links.size() % order.size();
    links.clear();
    for (size_t k = 0; k < order.size(); ++k)
    {
        const auto& group = groups[order[(first + k) % order.size()]];
        links.insert(links.end(), group.begin(), group.end());
    }
}

// Notes the fathers that place the child more than once: only their child links may need ordering. A child
// placed twice by one father has that father twice among its father links, so the few nodes of several
// fathers answer for all, and the child links of every other father are not read.
void NoteRepeatingFathers(const AsmNode* child, std::vector<const AsmNode*>& seen,
                          std::unordered_set<const AsmNode*>& fathers)
{
    seen.clear();
    for (const AsmLink* link : child->FatherLinks())
        seen.push_back(link->GetFather());
    std::sort(seen.begin(), seen.end());
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i] == seen[i - 1])
            fathers.insert(seen[i]);
}

// The name of a child's only father link, and the empty name a renumbered link starts with.
const std::string kFirstInstance = "1";
const std::string kNoInstance;

// Marks of the renumbering walk.
constexpr int64_t kListed = 1;  // the node is listed
constexpr int64_t kHadTurn = 2; // its father links were emptied and numbered

std::string InstanceText(const AsmNode* node)
{
    return node->GetIsComp() ? "[COMP:" + node->GetProductIdentifier() + "]" : node->GetExternalName();
}

std::string RelCountDetail(int mode)
{
    switch (mode)
    {
    case 1:
        return "Ignore j0RelCts for this relation and do sequential instance counting";
    case -1:
        return "Completely ignore j0RelCts for this child node";
    case -2:
        return "Ignore j0RelCts for this child node, where they cannot be set";
    default:
        return "";
    }
}

bool Comparable(double value)
{
    return !std::isnan(value);
}

double TranslationX(const AsmLink* link)
{
    double rotation[3][3];
    double translation[3];
    double scale = 1;
    link->GetTransformation(rotation, translation, scale);
    return translation[0];
}

// The later links of one father that duplicate an earlier one, in the order a scan over the pairs j < k
// meets them. Candidates are found by the first translation coordinate; the link comparison decides.
class DuplicateFinder
{
public:
    explicit DuplicateFinder(const std::vector<AsmLink*>& links) : mLinks(links)
    {
        for (size_t i = 0; i < links.size(); ++i)
        {
            auto& group = mGroups[links[i]->GetChild()->ExternalName()];
            const double x = TranslationX(links[i]);
            mX.push_back(x);
            if (Comparable(x))
                group.byX.emplace_back(x, i);
            else
                group.unordered.push_back(i);
        }
        for (auto& entry : mGroups)
            std::sort(entry.second.byX.begin(), entry.second.byX.end());
    }

    // Duplicates of link j among the links after it that are still there, in link order.
    std::vector<size_t> DuplicatesOf(size_t j, const std::vector<bool>& removed) const
    {
        const Group& group = mGroups.at(mLinks[j]->GetChild()->ExternalName());
        std::vector<size_t> candidates(group.unordered.begin(), group.unordered.end());
        if (Comparable(mX[j]))
        {
            auto from = std::lower_bound(group.byX.begin(), group.byX.end(),
                                         std::make_pair(mX[j] - kCandidateWindow, size_t{0}));
            for (auto it = from; it != group.byX.end() && !(it->first > mX[j] + kCandidateWindow); ++it)
                candidates.push_back(it->second);
        }
        else
            for (const auto& entry : group.byX)
                candidates.push_back(entry.second);
        std::vector<size_t> duplicates;
        for (size_t k : candidates)
            if (k > j && !removed[k] && mLinks[j]->Compare(mLinks[k], 1) == 0)
                duplicates.push_back(k);
        std::sort(duplicates.begin(), duplicates.end());
        return duplicates;
    }

private:
    struct Group
    {
        std::vector<std::pair<double, size_t>> byX;
        std::vector<size_t> unordered;
    };
    const std::vector<AsmLink*>& mLinks;
    std::vector<double> mX;
    std::unordered_map<std::string, Group> mGroups;
};

// The instance numbering of ProcessInstanceCounters; when asked, it notes the fathers that place a child more
// than once.
void NumberInstances(AsmStruct& structure, bool renumber, int relCountMode,
                     std::unordered_set<const AsmNode*>* repeatedFathers);
} // namespace

void AsmStruct::ScanForRoxLumenInstances(bool sortChildLinks)
{
    const char* module = "AsmStruct::ScanForRoxLumenInstances";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo(module);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Entering with asm:");
        Dump(1);
    }
    ScanForDuplInstances();
    if (!gRoxLumen.IsActive())
        return;
    // The numbering reads every node's father links: it notes the fathers that place a child more than once
    // on its way, and changes no link's ends.
    std::unordered_set<const AsmNode*> fathers;
    NumberInstances(*this, true, 1, sortChildLinks ? &fathers : nullptr);
    if (sortChildLinks && !fathers.empty())
    {
        // Ordering the links of one father changes no other father's children, nor the list.
        for (AsmNode* node : GetNodes())
            if (node && fathers.count(node))
            {
                std::vector<AsmLink*> links = node->ChildLinks();
                OrderByRelCount(links);
                GroupByChild(links);
                ReplaceChildLinks(node, links);
            }
    }
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Exiting with asm:");
        Dump(1);
    }
}

// Removing a link never makes two other links equal, so one pass over the pairs in scan order removes what
// a scan restarted after every removal would.
void AsmStruct::ScanForDuplInstances()
{
    if (ZynOptionList::Bool("AllowDuplLinks", true))
        return;
    for (AsmNode* node : std::vector<AsmNode*>(GetNodes()))
    {
        if (!node || !Contains(node) || node->GetNumChildLinks() < 2)
            continue;
        const std::vector<AsmLink*> links = node->ChildLinks();
        const DuplicateFinder finder(links);
        std::vector<bool> removed(links.size(), false);
        for (size_t j = 0; j < links.size(); ++j)
        {
            if (removed[j])
                continue;
            for (size_t k : finder.DuplicatesOf(j, removed))
            {
                gRoxLumen.Message("Node >" + node->GetExternalName() + "< has two identical child links >" +
                                  links[j]->GetInstanceName() + "</>" + links[k]->GetInstanceName() +
                                  "<, removing the second one (as per -AllowDuplLinks=No)");
                removed[k] = true;
                RemoveLink(links[k], 1);
            }
        }
    }
}

void AsmStruct::ProcessInstanceCounters(bool renumber, int relCountMode)
{
    NumberInstances(*this, renumber, relCountMode, nullptr);
}

namespace
{
void NumberInstances(AsmStruct& structure, bool renumber, int relCountMode,
                     std::unordered_set<const AsmNode*>* repeatedFathers)
{
    const char* module = "AsmStruct::ProcessInstanceCounters";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo(module);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Entering with asm:");
        structure.Dump(1);
    }
    // The walk changes no node's place in the list, only names and counts of links.
    const std::vector<AsmNode*>& nodes = structure.GetNodes();
    // Renumbering empties the name of every link below a listed node first. A link is emptied at its child's
    // first turn instead, when its father is listed: every link is touched once, not twice. A node is marked
    // at its own turn; a father without the mark has not had its turn yet, and the list is asked for it,
    // which spares a walk that marks every node beforehand.
    const uint64_t walk = renumber ? AsmNode::NewWalk() : 0;
    auto hadTurn = [walk](const AsmNode* node)
    { return node->GetWalkMark() == walk && (node->GetWalkValue() & kHadTurn) != 0; };
    size_t belowListed = 0;
    size_t emptied = 0;
    const std::string detail = RelCountDetail(relCountMode);
    std::vector<const AsmNode*> fathersSeen;
    for (size_t at = 0; at < nodes.size(); ++at)
    {
        AsmNode* child = nodes[at];
        if (!child)
            continue;
        if (renumber)
            belowListed += child->ChildLinks().size();
        if (renumber && !hadTurn(child))
        {
            child->SetWalk(walk, kListed | kHadTurn);
            for (AsmLink* link : child->FatherLinks())
                if (const AsmNode* father = link->GetFather(); hadTurn(father) || structure.Contains(father))
                {
                    link->SetInstanceName(kNoInstance);
                    ++emptied;
                }
        }
        std::set<const AsmNode*> ignored;
        // Relation keys already met: father and count.
        std::set<std::pair<const AsmNode*, int>> seen;
        // Named father links per father id; fathers of one id share one sequence.
        std::unordered_map<std::string, int> named;
        // A child of one father link has nothing to compare and numbers its one link 1.
        const bool several = child->GetNumFatherLinks() > 1;
        if (repeatedFathers && several)
            NoteRepeatingFathers(child, fathersSeen, *repeatedFathers);
        if (renumber && several)
            for (const AsmLink* link : child->FatherLinks())
                if (!link->InstanceName().empty())
                    ++named[link->GetFather()->Id()];
        for (AsmLink* link : child->FatherLinks())
        {
            AsmNode* father = link->GetFather();
            const int count = link->GetRelCount();
            // The report head is built only for a report.
            auto report = [&](const char* what)
            {
                gRoxLumen.InfoMessage("At least one relation count (j0RelCt) = >" + std::to_string(count) +
                                          "< between >" + InstanceText(father) + "< and >" +
                                          InstanceText(child) + "< is " + what,
                                      detail);
            };
            if (count < 1)
            {
                ignored.insert(father);
                if (trace)
                    report("zero, invalid or empty");
            }
            if (several)
            {
                const std::pair<const AsmNode*, int> key(father, count);
                if (count > 0 && seen.count(key))
                {
                    report("duplicated");
                    ignored.insert(father);
                }
                seen.insert(key);
            }
            if (renumber && link->InstanceName().empty())
            {
                if (several)
                    link->SetInstanceName(std::to_string(++named[father->Id()]));
                else
                    link->SetInstanceName(kFirstInstance);
            }
        }
        if (relCountMode == 0 || ignored.empty())
            continue;
        for (AsmLink* link : child->FatherLinks())
        {
            if (!ignored.count(link->GetFather()))
                continue;
            if (relCountMode == 1)
                link->SetRelCountFromString(link->GetInstanceName());
            else if (relCountMode == -1 || (relCountMode == -2 && link->GetRelCount() < 1))
                link->SetRelCount(-1);
        }
    }
    // Links to children that had no turn (not listed) are left emptied, as the first pass left them.
    if (emptied != belowListed)
        for (AsmNode* node : nodes)
            if (node)
                for (AsmLink* link : node->ChildLinks())
                    if (!hadTurn(link->GetChild()))
                        link->SetInstanceName(kNoInstance);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Exiting with asm:");
        structure.Dump(1);
    }
}
} // namespace

void AsmStruct::SingularizeFathers(AsmNode* node)
{
    for (int i = node->GetNumFatherLinks() - 1; i >= 1; --i)
    {
        AsmLink* link = node->GetFatherLink(i);
        gRoxLumen.InfoMessage("AsmStruct::SingularizeFathers - remove the link to the father >" +
                              link->GetFather()->GetExternalName() + "<");
        RemoveLink(link, 0);
    }
}
