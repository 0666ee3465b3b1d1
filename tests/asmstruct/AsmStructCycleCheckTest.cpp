// The cycle check of the whole structure walks down from the roots first and answers from that walk alone
// when it entered every list with links; otherwise the walk from the list answers. Structures that the walk
// from the roots cannot settle (a cycle above which no root stands, a drawing at the top, which is no root
// outside the drawing modes, a chain deeper than the walk from the roots goes, a node with children outside
// the list) are checked beside ones it can, against a plain walk from every listed node.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
class AsmStructCycleCheckTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        AsmStruct::GetMainStruct()->Clear();
    }
    void TearDown() override
    {
        AsmStruct::GetMainStruct()->Clear();
        unlisted.clear();
        LogCaptureTest::TearDown();
    }
    // A node listed in the main structure.
    AsmNode* Listed(const std::string& name)
    {
        AsmNode* node = new AsmNode("/d/" + name);
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    // A node with links that no structure lists.
    AsmNode* Unlisted(const std::string& name)
    {
        unlisted.push_back(std::make_unique<AsmNode>("/d/" + name));
        return unlisted.back().get();
    }
    // Listed nodes, each the only child of the one before.
    std::vector<AsmNode*> ListedChain(int length, const std::string& prefix)
    {
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < length; ++i)
        {
            nodes.push_back(Listed(prefix + std::to_string(i) + ".prt"));
            if (i > 0)
                new AsmLink(nodes[i - 1], nodes[i], 1);
        }
        return nodes;
    }
    // The answer and the report of the check, against a plain walk from every listed node.
    void ExpectCheckAsPlainWalk(const std::string& what)
    {
        ClearLog();
        const bool cyclic = PlainCycleBelowList();
        AsmStruct checker;
        ASSERT_EQ(checker.IsCyclic(nullptr), cyclic) << what;
        EXPECT_EQ(checker.IsCyclicFlagSet(), cyclic) << what;
        EXPECT_EQ(CountInFile("fatal error: cyclic assembly"), cyclic ? 1 : 0) << what;
        // A second check walks anew over the marks the first one left.
        AsmStruct again;
        EXPECT_EQ(again.IsCyclic(nullptr), cyclic) << what;
    }
    // Whether a walk down from any listed node meets a node on its own path: three colours, no recursion.
    static bool PlainCycleBelowList()
    {
        std::map<const AsmNode*, int> colour; // 1 on the path, 2 done
        for (const AsmNode* start : AsmStruct::GetMainStruct()->GetNodes())
        {
            if (!start || colour[start] == 2)
                continue;
            std::vector<std::pair<const AsmNode*, size_t>> path{{start, 0}};
            colour[start] = 1;
            while (!path.empty())
            {
                auto& [node, next] = path.back();
                if (next == node->ChildLinks().size())
                {
                    colour[node] = 2;
                    path.pop_back();
                    continue;
                }
                const AsmNode* child = node->ChildLinks()[next++]->GetChild();
                if (colour[child] == 1)
                    return true;
                if (colour[child] == 0)
                {
                    colour[child] = 1;
                    path.push_back({child, 0});
                }
            }
        }
        return false;
    }
    std::vector<std::unique_ptr<AsmNode>> unlisted;
};

// The shapes the walk from the roots may miss, each checked open and closed by one more link. A node whose
// name starts with '~' stays out of the list; a chain adds that many listed nodes after the named ones, each
// the only child of the one before.
struct Shape
{
    const char* name;
    std::vector<std::string> nodes;
    std::vector<std::pair<int, int>> links;
    std::pair<int, int> closing;
    int chain = 0;
};
} // namespace

TEST_F(AsmStructCycleCheckTest, ShapesTheWalkFromTheRootsCannotSettleAnswerAsAPlainWalk)
{
    const std::vector<Shape> shapes = {
        {"tree under one root", {"root.prt", "a.prt", "b.prt", "leaf.prt"}, {{0, 1}, {1, 2}, {2, 3}}, {2, 1}},
        // Closed, no root is left.
        {"two nodes", {"a.prt", "b.prt"}, {{0, 1}}, {1, 0}},
        // Closed, the root a of the cycle b -> c -> a gets a father; a tree beside it keeps its root.
        {"cycle beside a tree",
         {"root.prt", "leaf.prt", "a.prt", "b.prt", "c.prt"},
         {{0, 1}, {3, 4}, {4, 1}, {2, 3}},
         {4, 2}},
        {"drawing at the top",
         {"top.CATDrawing", "a.prt", "b.prt", "leaf.prt"},
         {{0, 1}, {1, 2}, {2, 3}},
         {2, 1}},
        {"node with children outside the list",
         {"root.prt", "~outside.prt", "a.prt", "leaf.prt"},
         {{0, 1}, {1, 2}, {2, 3}},
         {2, 1}},
        {"unlisted node with a child beside the structure",
         {"root.prt", "a.prt", "leaf.prt", "~aside.prt", "~asideleaf.prt"},
         {{0, 1}, {1, 2}, {3, 4}},
         {1, 0}},
        // A thousand nodes with children, then the leaf.
        {"chain as deep as the walk from the roots goes", {}, {}, {999, 500}, 1001},
        {"chain deeper than the walk from the roots goes", {}, {}, {1499, 1200}, 1500},
    };
    for (const Shape& shape : shapes)
        for (bool closed : {false, true})
        {
            AsmStruct::GetMainStruct()->Clear();
            unlisted.clear();
            std::vector<AsmNode*> nodes;
            for (const std::string& name : shape.nodes)
                nodes.push_back(name[0] == '~' ? Unlisted(name.substr(1)) : Listed(name));
            for (auto [father, child] : shape.links)
                new AsmLink(nodes[father], nodes[child], 1);
            const std::vector<AsmNode*> chain = ListedChain(shape.chain, "k");
            nodes.insert(nodes.end(), chain.begin(), chain.end());
            if (closed)
                new AsmLink(nodes[shape.closing.first], nodes[shape.closing.second], 1);
            ExpectCheckAsPlainWalk(std::string(shape.name) + (closed ? ", closed" : ""));
        }
}

// Random structures with the kinds above mixed (drawings at the top, unlisted nodes, links back up), listed
// in random order: the check answers as the plain walk.
TEST_F(AsmStructCycleCheckTest, RandomStructuresAnswerAsAPlainWalk)
{
    std::mt19937 random(29);
    for (int round = 0; round < 300; ++round)
    {
        AsmStruct::GetMainStruct()->Clear();
        unlisted.clear();
        const int count = 2 + static_cast<int>(random() % 40);
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            const bool drawing = random() % 10 == 0;
            const std::string name = "r" + std::to_string(i) + (drawing ? ".CATDrawing" : ".prt");
            nodes.push_back(random() % 12 == 0 ? Unlisted(name) : new AsmNode("/d/" + name));
        }
        // Links from lower to higher numbers, some nodes under several fathers; then a few links back up.
        for (int i = 1; i < count; ++i)
            for (int k = static_cast<int>(random() % 3); k > 0; --k)
                new AsmLink(nodes[random() % i], nodes[i], 1);
        for (int k = static_cast<int>(random() % 3); k > 0; --k)
        {
            const int low = static_cast<int>(random() % (count - 1));
            const int high = low + 1 + static_cast<int>(random() % (count - 1 - low));
            new AsmLink(nodes[high], nodes[low], 1);
        }
        std::vector<AsmNode*> order = nodes;
        std::shuffle(order.begin(), order.end(), random);
        for (AsmNode* node : order)
            if (std::none_of(unlisted.begin(), unlisted.end(),
                             [node](const std::unique_ptr<AsmNode>& kept) { return kept.get() == node; }))
                AsmStruct::GetMainStruct()->AddNode(node);
        ExpectCheckAsPlainWalk("round " + std::to_string(round));
    }
}

// A chain deeper than any stack takes frames for, checked from its root and from the list, open and closed
// from its last node back to its first.
TEST_F(AsmStructCycleCheckTest, ChainOfAQuarterMillionNodesIsChecked)
{
    const std::vector<AsmNode*> chain = ListedChain(250000, "deep");
    AsmStruct open;
    EXPECT_FALSE(open.IsCyclic(chain.front()));
    EXPECT_FALSE(open.IsCyclic(nullptr));
    new AsmLink(chain.back(), chain.front(), 1);
    ClearLog();
    AsmStruct fromList;
    EXPECT_TRUE(fromList.IsCyclic(nullptr));
    AsmStruct fromNode;
    EXPECT_TRUE(fromNode.IsCyclic(chain[1]));
    EXPECT_EQ(CountInFile("fatal error: cyclic assembly"), 2);
}
