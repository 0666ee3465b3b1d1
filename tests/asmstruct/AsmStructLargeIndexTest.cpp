// The look-up tables of a large structure: they grow, reuse emptied places and move with the list as it
// closes up, and still answer like a scan of the list, wherever its nodes lie in memory. The cycle check
// answers alike whatever order the nodes are listed in; the cycle check and the link count answer as plain
// walks.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "LogCaptureTest.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
class AsmStructLargeIndexTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
        structure.SetNotOwning(true);
    }
    AsmNode* Make(int number)
    {
        owned.push_back(std::make_unique<AsmNode>("/d/n" + std::to_string(number) + ".prt"));
        return owned.back().get();
    }
    AsmNode* Scan(const std::string& id, bool byName)
    {
        for (AsmNode* node : structure.GetNodes())
            if (node && (byName ? node->ExternalName() : node->Id()) == id)
                return node;
        return nullptr;
    }
    // Every key ever given, asked by id and by name, before the scan closes the list up.
    void ExpectLookUpsAsScan(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                             const std::string& stage)
    {
        std::vector<AsmNode*> byId;
        std::vector<AsmNode*> byName;
        for (const std::string& id : ids)
            byId.push_back(structure.GetNodeById(id));
        for (const std::string& name : names)
            byName.push_back(structure.GetNodeByExtName(name, 0, 1));
        for (size_t i = 0; i < ids.size(); ++i)
            ASSERT_EQ(byId[i], Scan(ids[i], false)) << stage << ", id " << ids[i];
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(byName[i], Scan(names[i], true)) << stage << ", name " << names[i];
    }
    std::vector<std::unique_ptr<AsmNode>> owned;
    AsmStruct structure;
};
} // namespace

TEST_F(AsmStructLargeIndexTest, ThousandsOfKeysAgreeWithAScanThroughGrowthRemovalsRenamesAndClosingUp)
{
    std::vector<std::string> ids;
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i)
    {
        AsmNode* node = Make(i);
        // One node in seven shares its id with many others.
        node->SetId(i % 7 == 0 ? std::string("shared") : "id" + std::to_string(i));
        structure.AddNode(node);
        ids.push_back(node->Id());
        names.push_back(node->ExternalName());
    }
    ExpectLookUpsAsScan(ids, names, "built");
    // Removals leave holes that the next look-ups see before the list closes up.
    for (size_t i = 1; i < owned.size(); i += 3)
        structure.RemoveNode(owned[i].get(), 1);
    ExpectLookUpsAsScan(ids, names, "removed");
    // Renamed nodes leave their old keys; new keys take emptied places of the tables.
    for (size_t i = 0; i < owned.size(); i += 5)
    {
        owned[i]->SetId("renamed" + std::to_string(i));
        ids.push_back(owned[i]->Id());
    }
    ExpectLookUpsAsScan(ids, names, "renamed");
    // Nodes listed again come after every other one; new nodes make the tables grow again.
    for (size_t i = 1; i < 3000; i += 6)
        structure.AddNode(owned[i].get());
    for (int i = 3000; i < 6000; ++i)
    {
        AsmNode* node = Make(i);
        structure.AddNode(node);
        ids.push_back(node->Id());
        names.push_back(node->ExternalName());
    }
    ExpectLookUpsAsScan(ids, names, "added again");
    for (size_t i = 0; i < owned.size(); i += 2)
        if (structure.Contains(owned[i].get()))
            structure.RemoveNode(owned[i].get(), 1);
    ExpectLookUpsAsScan(ids, names, "removed again");
}

// Growing sizes a table by the slots that still hold entries, counted as entries come and go: rounds of
// nodes listed, asked, taken away and asked again empty and refill the tables many times over.
TEST_F(AsmStructLargeIndexTest, TablesEmptiedAndFilledAgainKeepAnswering)
{
    for (int round = 0; round < 6; ++round)
    {
        std::vector<AsmNode*> listed;
        for (int i = 0; i < 1500; ++i)
        {
            listed.push_back(Make(round * 1500 + i));
            structure.AddNode(listed.back());
        }
        for (AsmNode* node : listed)
        {
            ASSERT_EQ(structure.GetNodeById(node->Id()), node) << "round " << round;
            ASSERT_EQ(structure.GetNodeByExtName(node->ExternalName(), 0, 1), node) << "round " << round;
        }
        for (AsmNode* node : listed)
            structure.RemoveNode(node, 1);
        for (AsmNode* node : listed)
        {
            ASSERT_EQ(structure.GetNodeById(node->Id()), nullptr) << "round " << round;
            ASSERT_FALSE(structure.Contains(node)) << "round " << round;
        }
    }
    EXPECT_EQ(structure.GetNumNodes(), 0);
}

// Nodes that share a key wait behind the first one under its hash: taking them away one by one from the front
// or the back, and listing them again, always answers the first one listed.
TEST_F(AsmStructLargeIndexTest, NodesSharingAKeyAnswerInListOrderAsTheyLeaveAndComeBack)
{
    std::vector<AsmNode*> sharing;
    for (int i = 0; i < 40; ++i)
    {
        AsmNode* node = Make(i);
        node->SetId(i % 2 ? "odd" + std::to_string(i) : std::string("shared"));
        structure.AddNode(node);
        if (i % 2 == 0)
            sharing.push_back(node);
    }
    ASSERT_EQ(structure.GetNodeById("shared"), sharing.front());
    for (size_t i = 0; i + 1 < sharing.size(); ++i)
    {
        structure.RemoveNode(sharing[i], 1);
        ASSERT_EQ(structure.GetNodeById("shared"), sharing[i + 1]) << "after " << i;
    }
    structure.RemoveNode(sharing.back(), 1);
    EXPECT_EQ(structure.GetNodeById("shared"), nullptr);
    EXPECT_EQ(structure.GetNodeById("odd1"), owned[1].get());
    // Listed again from the back: the last one listed first comes first now.
    for (auto it = sharing.rbegin(); it != sharing.rend(); ++it)
    {
        structure.AddNode(*it);
        ASSERT_EQ(structure.GetNodeById("shared"), sharing.back());
    }
    for (size_t i = sharing.size(); i-- > 1;)
    {
        structure.RemoveNode(sharing[i], 1);
        ASSERT_EQ(structure.GetNodeById("shared"), sharing[i - 1]) << "after " << i;
    }
    sharing.front()->SetId("renamed");
    EXPECT_EQ(structure.GetNodeById("shared"), nullptr);
    EXPECT_EQ(structure.GetNodeById("renamed"), sharing.front());
}

// A cycle is found and an acyclic structure passes, whether its nodes are listed fathers first, children
// first or mixed; once a cycle was found, the check answers for the first root.
TEST_F(AsmStructLargeIndexTest, CycleCheckOfTheWholeStructureIgnoresTheListOrder)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}};
    for (const std::vector<int>& order : orders)
        for (bool withCycle : {false, true})
        {
            main->Clear();
            AsmStruct checker;
            std::vector<AsmNode*> nodes;
            for (int i = 0; i < 5; ++i)
                nodes.push_back(new AsmNode("/d/c" + std::to_string(i) + ".prt"));
            // 0 -> 1 -> 2 -> 3 and 0 -> 2, 1 -> 4; the cycle closes 3 -> 1.
            for (auto [father, child] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {0, 2}, {1, 4}})
                new AsmLink(nodes[father], nodes[child], 1);
            if (withCycle)
                new AsmLink(nodes[3], nodes[1], 1);
            for (int i : order)
                main->AddNode(nodes[i]);
            EXPECT_EQ(checker.IsCyclic(nullptr), withCycle) << "order " << order[0] << order[1];
            EXPECT_EQ(checker.IsCyclicFlagSet(), withCycle);
            if (withCycle)
            {
                // The first root has children: the flagged check answers true without a walk.
                EXPECT_TRUE(checker.IsCyclic(nullptr));
                nodes[3]->ChildLinks().front()->GetChild()->RemoveFatherLink(nodes[3]->ChildLinks().front(), 1);
                nodes[3]->RemoveChildLink(0, 0);
                EXPECT_TRUE(checker.IsCyclic(nullptr));
            }
        }
    main->Clear();
}

// A growing table is refilled stretch by stretch, entries that had wrapped around the end of the old table
// last: right after every growth of the tables, on the way to 20,000 nodes, every node listed so far is
// still known and found by id and by name, and every emptied key answers none.
TEST_F(AsmStructLargeIndexTest, EveryNodeIsFoundRightAfterEachGrowth)
{
    structure.GetNodeById("");
    structure.GetNodeByExtName("", 0, 1);
    std::vector<AsmNode*> listed;
    for (int i = 0; i < 20000; ++i)
    {
        listed.push_back(Make(i));
        structure.AddNode(listed.back());
        // One node in five leaves again, so that grown tables also carry emptied slots.
        if (i % 5 == 4)
            structure.RemoveNode(listed[static_cast<size_t>(i - 2)], 1);
        const size_t count = listed.size();
        if ((count & (count - 1)) != 0 && ((count - 1) & (count - 2)) != 0)
            continue;
        for (size_t k = 0; k < count; ++k)
        {
            const bool removed = k % 5 == 2 && k + 2 < count;
            AsmNode* node = listed[k];
            ASSERT_EQ(structure.Contains(node), !removed) << count << " nodes, node " << k;
            ASSERT_EQ(structure.GetNodeById(node->Id()), removed ? nullptr : node) << count << " nodes";
            ASSERT_EQ(structure.GetNodeByExtName(node->ExternalName(), 0, 1), removed ? nullptr : node)
                << count << " nodes";
        }
    }
}

// Nodes listed, listed again while listed, taken away and listed anew in random order: the list, the nodes
// it knows and the look-ups by id and by name answer as a plain list does in which a node's first listing is
// its place, while the tables built at the first look-up grow with the list. Only a node listed once is taken
// away.
TEST_F(AsmStructLargeIndexTest, RandomListingsAndRemovalsAnswerAsAPlainList)
{
    std::mt19937 random(5);
    for (int i = 0; i < 60; ++i)
        Make(i)->SetId("id" + std::to_string(i % 40));
    struct Listing
    {
        AsmNode* node;
        bool place;
    };
    std::vector<Listing> model;
    auto placed = [&model](const AsmNode* node)
    {
        return std::any_of(model.begin(), model.end(),
                           [node](const Listing& l) { return l.node == node && l.place; });
    };
    for (int step = 0; step < 4000; ++step)
    {
        AsmNode* node = owned[random() % owned.size()].get();
        const auto listings =
            std::count_if(model.begin(), model.end(), [node](const Listing& l) { return l.node == node; });
        if (random() % 3 != 0)
        {
            model.push_back({node, !placed(node)});
            structure.AddNode(node);
        }
        else if (listings == 1)
        {
            std::erase_if(model, [node](const Listing& l) { return l.node == node && l.place; });
            structure.RemoveNode(node, 1);
        }
        if (step % 50 != 0)
            continue;
        std::vector<AsmNode*> listed;
        for (const Listing& listing : model)
            listed.push_back(listing.node);
        for (const auto& each : owned)
        {
            ASSERT_EQ(structure.Contains(each.get()), placed(each.get())) << "step " << step;
            const std::string& id = each->Id();
            auto first = std::find_if(model.begin(), model.end(),
                                      [&id](const Listing& l) { return l.place && l.node->Id() == id; });
            ASSERT_EQ(structure.GetNodeById(id), first == model.end() ? nullptr : first->node)
                << "step " << step;
            const std::string& name = each->ExternalName();
            auto named =
                std::find_if(model.begin(), model.end(),
                             [&name](const Listing& l) { return l.place && l.node->ExternalName() == name; });
            ASSERT_EQ(structure.GetNodeByExtName(name, 0, 1), named == model.end() ? nullptr : named->node)
                << "step " << step;
        }
        ASSERT_EQ(structure.GetNodes(), listed) << "step " << step;
        ASSERT_EQ(structure.GetNumNodes(), static_cast<int>(listed.size()));
    }
}

// The list knows its nodes by their addresses, and nodes made one after another lie side by side. Nodes made
// in a row or in the gaps that freed ones left, listed as made, backwards or shuffled, taken away at random
// and listed again answer Contains, the list and the look-ups by id as a plain list does.
TEST_F(AsmStructLargeIndexTest, NodesSideBySideOrApartAnswerAsAPlainListInEveryListingOrder)
{
    enum class Listing
    {
        AS_MADE,
        BACKWARDS,
        SHUFFLED
    };
    struct Case
    {
        const char* name;
        bool inFreedGaps;
        Listing listing;
    };
    const Case cases[] = {{"in a row, as made", false, Listing::AS_MADE},
                          {"in a row, backwards", false, Listing::BACKWARDS},
                          {"in a row, shuffled", false, Listing::SHUFFLED},
                          {"in freed gaps, as made", true, Listing::AS_MADE},
                          {"in freed gaps, backwards", true, Listing::BACKWARDS},
                          {"in freed gaps, shuffled", true, Listing::SHUFFLED}};
    constexpr int kNodes = 5000;
    for (const Case& c : cases)
    {
        std::mt19937 random(17);
        owned.clear();
        AsmStruct list;
        list.SetNotOwning(true);
        for (int i = 0; i < kNodes; ++i)
            Make(i);
        if (c.inFreedGaps)
        {
            // Every other node freed and made again: the new ones take the freed places, last freed first.
            for (int i = 0; i < kNodes; i += 2)
                owned[static_cast<size_t>(i)].reset();
            for (int i = 0; i < kNodes; i += 2)
                owned[static_cast<size_t>(i)] =
                    std::make_unique<AsmNode>("/d/m" + std::to_string(i) + ".prt");
        }
        std::vector<AsmNode*> order;
        for (const auto& node : owned)
            order.push_back(node.get());
        if (c.listing == Listing::BACKWARDS)
            std::reverse(order.begin(), order.end());
        if (c.listing == Listing::SHUFFLED)
            std::shuffle(order.begin(), order.end(), random);
        std::vector<AsmNode*> model;
        auto expectAsModel = [&](const std::string& stage)
        {
            const std::set<AsmNode*> listed(model.begin(), model.end());
            for (const auto& node : owned)
            {
                ASSERT_EQ(list.Contains(node.get()), listed.count(node.get()) == 1)
                    << c.name << ", " << stage;
                ASSERT_EQ(list.GetNodeById(node->Id()), listed.count(node.get()) ? node.get() : nullptr)
                    << c.name << ", " << stage;
            }
            ASSERT_EQ(list.GetNodes(), model) << c.name << ", " << stage;
        };
        for (AsmNode* node : order)
        {
            list.AddNode(node);
            model.push_back(node);
        }
        expectAsModel("listed");
        std::vector<AsmNode*> taken;
        for (AsmNode* node : order)
            if (random() % 3 == 0)
            {
                list.RemoveNode(node, 1);
                std::erase(model, node);
                taken.push_back(node);
            }
        expectAsModel("taken away");
        std::shuffle(taken.begin(), taken.end(), random);
        for (size_t i = 0; i < taken.size(); i += 2)
        {
            list.AddNode(taken[i]);
            model.push_back(taken[i]);
        }
        expectAsModel("listed again");
        // The others freed and made anew at their places under other ids, then listed.
        for (auto& node : owned)
            if (std::find(model.begin(), model.end(), node.get()) == model.end())
            {
                const std::string id = node->Id();
                node.reset();
                node = std::make_unique<AsmNode>("/d/again_" + id);
                list.AddNode(node.get());
                model.push_back(node.get());
                ASSERT_EQ(list.GetNodeById(id), nullptr) << c.name;
            }
        expectAsModel("made anew");
    }
}

namespace
{
// Whether a plain walk down from one node meets the other.
bool Reaches(const AsmNode* from, const AsmNode* to)
{
    std::vector<const AsmNode*> pending{from};
    std::set<const AsmNode*> seen;
    while (!pending.empty())
    {
        const AsmNode* node = pending.back();
        pending.pop_back();
        for (const AsmLink* link : node->ChildLinks())
        {
            if (link->GetChild() == to)
                return true;
            if (seen.insert(link->GetChild()).second)
                pending.push_back(link->GetChild());
        }
    }
    return false;
}

// The occurrences below a node, each child read and counted once per path to it.
int64_t PlainLinkCount(const AsmNode* node)
{
    int64_t links = 0;
    for (const AsmLink* link : node->ChildLinks())
        links += 1 + PlainLinkCount(link->GetChild());
    return links;
}
} // namespace

// On random structures, acyclic or with a cycle closed anywhere, the whole check answers as a plain walk down
// from every node does, and a check from one node as a plain walk from that node.
TEST_F(AsmStructLargeIndexTest, CycleCheckAnswersAsAPlainWalkOnRandomStructures)
{
    std::mt19937 random(3);
    AsmStruct* main = AsmStruct::GetMainStruct();
    for (int round = 0; round < 200; ++round)
    {
        main->Clear();
        const int count = 2 + static_cast<int>(random() % 40);
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(new AsmNode("/d/r" + std::to_string(i) + ".prt"));
        // Links from lower to higher numbers only, then now and then one back up.
        for (int i = 1; i < count; ++i)
            for (int k = 0; k < 1 + static_cast<int>(random() % 2); ++k)
                new AsmLink(nodes[random() % i], nodes[i], 1);
        if (round % 2)
        {
            const int low = static_cast<int>(random() % (count - 1));
            const int high = low + 1 + static_cast<int>(random() % (count - 1 - low));
            new AsmLink(nodes[high], nodes[low], 1);
        }
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        for (int i : order)
            main->AddNode(nodes[i]);
        bool cyclic = false;
        for (const AsmNode* node : nodes)
            cyclic = cyclic || Reaches(node, node);
        AsmStruct checker;
        AsmNode* start = nodes[random() % count];
        bool fromStart = false;
        for (const AsmNode* node : nodes)
            fromStart = fromStart || ((node == start || Reaches(start, node)) && Reaches(node, node));
        EXPECT_EQ(checker.IsCyclic(start), fromStart) << "round " << round;
        AsmStruct whole;
        EXPECT_EQ(whole.IsCyclic(nullptr), cyclic) << "round " << round;
        // A second walk over an acyclic structure meets the first one's nodes, the leaves among them unmarked.
        if (!cyclic)
        {
            EXPECT_FALSE(whole.IsCyclic(nullptr)) << "round " << round;
        }
    }
    main->Clear();
}

// On random acyclic structures with shared children, the link count of the structure and of any node is the
// plain count of occurrences below, and stays so when asked again.
TEST_F(AsmStructLargeIndexTest, LinkCountAnswersAsAPlainCountOnRandomStructures)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round)
    {
        AsmStruct tree;
        const int count = 1 + static_cast<int>(random() % 40);
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            nodes.push_back(new AsmNode("/d/c" + std::to_string(i) + ".prt"));
            tree.AddNode(nodes.back());
        }
        // Links from lower to higher numbers only, some nodes under two or three fathers, some without any.
        for (int i = 1; i < count; ++i)
        {
            const int fathers = static_cast<int>(random() % 4);
            for (int k = 0; k < fathers; ++k)
                new AsmLink(nodes[random() % i], nodes[i], 1);
        }
        int64_t expected = 0;
        for (const AsmNode* node : tree.GetRootNodes())
            expected += PlainLinkCount(node);
        EXPECT_EQ(AsmStructUtils::GetLinkCount(&tree), expected) << "round " << round;
        const AsmNode* node = nodes[random() % count];
        EXPECT_EQ(AsmStructUtils::GetLinkCount(node), PlainLinkCount(node)) << "round " << round;
        EXPECT_EQ(AsmStructUtils::GetLinkCount(&tree), expected) << "round " << round;
    }
}

// The walks pass over leaves by the marks their fathers' lists keep: between walks, random edits turn leaves
// into products and products into leaves (links added, removed one or all at once, moved to another child),
// and the link count and the cycle check still answer as plain walks that read every child.
TEST_F(AsmStructLargeIndexTest, LinkCountAndCycleCheckFollowLeavesMadeAndLostBetweenWalks)
{
    std::mt19937 random(17);
    AsmStruct* main = AsmStruct::GetMainStruct();
    for (int trial = 0; trial < 40; ++trial)
    {
        main->Clear();
        const int count = 2 + static_cast<int>(random() % 30);
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            nodes.push_back(new AsmNode("/d/e" + std::to_string(i) + ".prt"));
            main->AddNode(nodes.back());
        }
        for (int i = 1; i < count; ++i)
            if (random() % 4 != 0)
                new AsmLink(nodes[random() % i], nodes[i], 1);
        for (int step = 0; step < 30; ++step)
        {
            // Links only from lower to higher numbers, so that the count stays finite; now and then one back up
            // for the cycle check, taken out again before the count.
            const int what = static_cast<int>(random() % 4);
            const int low = static_cast<int>(random() % (count - 1));
            const int high = low + 1 + static_cast<int>(random() % (count - 1 - low));
            AsmNode* father = nodes[low];
            if (what == 0)
                new AsmLink(father, nodes[high], 1);
            else if (what == 1 && father->GetNumChildLinks() > 0)
            {
                AsmLink* link = father->GetChildLink(static_cast<int>(random() % father->GetNumChildLinks()));
                link->GetChild()->RemoveFatherLink(link, 1);
                father->RemoveChildLink(link, 0);
            }
            else if (what == 2 && father->GetNumChildLinks() > 0)
                father->GetChildLink(static_cast<int>(random() % father->GetNumChildLinks()))
                    ->RerouteToChild(nodes[high]);
            else if (what == 3)
                // Every child link at once: the father turns a leaf.
                father->RemoveChildLinksIf(
                    [](AsmLink* link)
                    {
                        link->GetChild()->RemoveFatherLink(link, 1);
                        return true;
                    },
                    0);
            int64_t expected = 0;
            for (const AsmNode* root : main->GetRootNodes())
                expected += PlainLinkCount(root);
            ASSERT_EQ(AsmStructUtils::GetLinkCount(main), expected) << "trial " << trial << " step " << step;
            AsmStruct checker;
            ASSERT_FALSE(checker.IsCyclic(nullptr)) << "trial " << trial << " step " << step;
            AsmLink* back = new AsmLink(nodes[high], nodes[low], 1);
            bool cyclic = false;
            for (const AsmNode* node : nodes)
                cyclic = cyclic || Reaches(node, node);
            AsmStruct cycleChecker;
            ASSERT_EQ(cycleChecker.IsCyclic(nullptr), cyclic) << "trial " << trial << " step " << step;
            nodes[low]->RemoveFatherLink(back, 1);
            nodes[high]->RemoveChildLink(back, 0);
        }
    }
    main->Clear();
}
