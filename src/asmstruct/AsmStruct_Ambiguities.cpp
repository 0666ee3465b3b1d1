#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <set>
#include <unordered_map>

namespace
{
const char* const kBreakupModule = "AsmStruct::BreakupAmbiguities";
const char* const kCompareModule = "AsmStruct::ComparePhysicalFatherLists";

void CollectOnce(AsmNode* node, std::map<AsmNode*, int>& fathers, std::set<const AsmNode*>& visited)
{
    if (!visited.insert(node).second)
        return;
    if (!node->GetIsComp())
    {
        fathers[node] = 1;
        return;
    }
    for (const AsmLink* link : node->FatherLinks())
        CollectOnce(link->GetFather(), fathers, visited);
}

// The members of a node set in the order of their identity texts.
std::vector<AsmNode*> BySerial(const std::map<AsmNode*, int>& set)
{
    std::vector<AsmNode*> members;
    for (const auto& entry : set)
        members.push_back(entry.first);
    std::sort(members.begin(), members.end(),
              [](const AsmNode* a, const AsmNode* b) { return a->GetSerial() < b->GetSerial(); });
    return members;
}
} // namespace

void AsmStruct::append_to_node_id(AsmNode* node, unsigned number)
{
    node->SetId(node->GetId() + "_" + ZynSystemTools::UItoa(number));
}

void AsmStruct::append_to_node_localname(AsmNode* node, unsigned number)
{
    node->SetLocalname(ZynFileTools::AppendToBaseName(node->GetLocalname(),
                                                      "_" + std::string(ZynSystemTools::UItoa(number))));
}

void AsmStruct::append_to_node_filename(AsmNode* node, unsigned number)
{
    node->SetFilename(ZynFileTools::AppendToBaseName(node->GetFilename(),
                                                     "_" + std::string(ZynSystemTools::UItoa(number))));
}

void AsmStruct::CollectPhysicalFathers(AsmNode* node, std::map<AsmNode*, int>& fathers)
{
    std::set<const AsmNode*> visited;
    CollectOnce(node, fathers, visited);
}

int AsmStruct::ComparePhysicalFatherLists(AsmNode* first, AsmNode* second)
{
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("ComparePhysicalFatherLists");
    if (trace)
        gRoxLumen.DebugMessage(kCompareModule, "Entering for node1 = >" + first->GetAddressString() +
                                                   "< node2 = >" + second->GetAddressString() + "<");
    std::map<AsmNode*, int> firstSet;
    std::map<AsmNode*, int> secondSet;
    CollectPhysicalFathers(first, firstSet);
    CollectPhysicalFathers(second, secondSet);
    if (trace)
        for (const auto& [tag, set] :
             {std::make_pair("PFL 1 : ", &firstSet), std::make_pair("PFL 2 : ", &secondSet)})
            for (const AsmNode* member : BySerial(*set))
                gRoxLumen.DebugMessage(kCompareModule,
                                       tag + member->GetAddressString() + "|" + member->GetExternalName());
    const int result = firstSet == secondSet ? 0 : 1;
    if (trace)
        gRoxLumen.DebugMessage(kCompareModule, "Exiting with = >" + std::to_string(result) + "<");
    return result;
}

namespace
{
// The places of the node list still to be examined, smallest first: all from a cursor on, and a few before
// it.
class PendingPlaces
{
public:
    bool Empty(size_t size) const { return mAgain.empty() && mNext >= size; }
    size_t TakeFirst()
    {
        if (!mAgain.empty())
        {
            const size_t first = *mAgain.begin();
            mAgain.erase(mAgain.begin());
            return first;
        }
        return mNext++;
    }
    void Insert(size_t place)
    {
        if (place < mNext)
            mAgain.insert(place);
    }
    void All()
    {
        mNext = 0;
        mAgain.clear();
    }

private:
    size_t mNext = 0;
    std::set<size_t> mAgain;
};

// The first father of a component, among those after its first father link, whose storage differs from that
// of the first father; null when there is none.
AsmNode* DistinctFather(AsmStruct& structure, AsmNode* node, bool trace)
{
    if (!node->GetIsComp() || node->GetNumFatherLinks() < 2)
        return nullptr;
    AsmNode* first = node->GetFatherLink(0)->GetFather();
    std::set<const AsmNode*> met{first};
    for (int i = 1; i < node->GetNumFatherLinks(); ++i)
    {
        AsmNode* father = node->GetFatherLink(i)->GetFather();
        if (!met.insert(father).second)
            continue;
        if (trace)
            gRoxLumen.DebugMessage(kBreakupModule, "Found distinct fathers for component >" +
                                                       node->GetProductIdentifier() + "<|>" +
                                                       node->GetAddressString());
        if (structure.ComparePhysicalFatherLists(first, father) == 1)
        {
            if (trace)
                gRoxLumen.DebugMessage(kBreakupModule, "Found distinct fathers with different storages >" +
                                                           first->GetAddressString() + "<|>" +
                                                           father->GetAddressString() + "<");
            return father;
        }
    }
    return nullptr;
}
} // namespace

// Repeats the scan after every break-up with the next loop count. A break-up changes the fathers of the
// broken-up node and of its children only and leaves the physical fathers of every other node as they were,
// so only those and the copy are examined again; the nodes before them stay clean. Under the trace switches
// every scan walks the whole list, as its trace lines tell.
void AsmStruct::BreakupAmbiguities(int loopCount)
{
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("AsmStructBreakupAmbiguities");
    const bool fullScans = trace || ZynSystemTools::TestSwitchIsSetTo("ComparePhysicalFatherLists");
    // Until the first break-up nothing changes: the list is read in place up to there, and the walk goes on
    // over a copy of it as it stood then.
    const std::vector<AsmNode*>* nodes = &GetNodes();
    std::vector<AsmNode*> held;
    // Copies join both the list and the walk; only a departure makes a node of the walk unlisted.
    const uint64_t departures = GetDepartures();
    // Every place from the cursor on is still to be examined (a copy is added at the end); places before it
    // that must be examined again are held apart. The places of nodes are needed only after a break-up.
    PendingPlaces pending;
    std::unordered_map<const AsmNode*, size_t> positions;
    int loop = loopCount;
    for (;; ++loop)
    {
        if (trace)
        {
            gRoxLumen.DebugMessage(kBreakupModule,
                                   "AsmStruct before BreakupAmbiguities, loop = " + std::to_string(loop));
            Dump(1);
        }
        if (fullScans)
            pending.All();
        AsmNode* node = nullptr;
        AsmNode* distinct = nullptr;
        while (!pending.Empty(nodes->size()) && !distinct)
        {
            node = (*nodes)[pending.TakeFirst()];
            distinct = node && (GetDepartures() == departures || Contains(node))
                           ? DistinctFather(*this, node, trace)
                           : nullptr;
        }
        if (!distinct)
            break;
        if (nodes != &held)
        {
            held = *nodes;
            nodes = &held;
        }
        gRoxLumen.DebugMessage(kBreakupModule,
                               "BreakupAmbiguities of component >" + node->GetProductIdentifier() + "<");
        AsmNode* copy = node->Create(false);
        AddNode(copy);
        const unsigned number = static_cast<unsigned>(loop + 1001);
        append_to_node_filename(copy, number);
        append_to_node_localname(copy, number);
        append_to_node_id(copy, number);
        if (trace)
            gFileLog << ZynLog::Always << "node1           : " << node->GetAddressString() << std::endl
                     << "father1         : " << node->GetFatherLink(0)->GetFather()->GetAddressString()
                     << std::endl
                     << "distinct_father : " << distinct->GetAddressString() << std::endl;
        for (int i = node->GetNumFatherLinks() - 1; i >= 0; --i)
        {
            AsmLink* link = node->GetFatherLink(i);
            if (trace)
                gFileLog << ZynLog::Always << "i3              : " << i << std::endl
                         << "father3         : " << link->GetFather()->GetAddressString() << std::endl
                         << "lfather3        : " << link->GetAddressString() << std::endl;
            if (link->GetFather() != distinct)
                continue;
            if (trace)
                gFileLog << ZynLog::Always << "reroute to father3 ! " << std::endl;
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
        if (positions.empty())
        {
            positions.reserve(held.size() + 1);
            for (size_t i = 0; i < held.size(); ++i)
                if (held[i])
                    positions[held[i]] = i;
        }
        positions[copy] = held.size();
        held.push_back(copy);
        pending.Insert(positions[node]);
        pending.Insert(positions[copy]);
        for (const AsmLink* link : node->ChildLinks())
            if (positions.count(link->GetChild()))
                pending.Insert(positions[link->GetChild()]);
    }
    if (trace)
        for (int level = loop; level >= loopCount; --level)
        {
            gRoxLumen.DebugMessage(kBreakupModule,
                                   "AsmStruct after BreakupAmbiguities, loop = " + std::to_string(level));
            Dump(1);
        }
}
