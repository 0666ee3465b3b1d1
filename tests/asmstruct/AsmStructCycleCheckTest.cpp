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

public:
    // The builders of the shapes below.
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

protected:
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

// The shapes the walk from the roots may miss, each once without and once with a cycle, and the edit that
// closes the cycle in each.
struct Shape
{
    const char* name;
    // Builds the structure and hands back the ends of the link that closes its cycle.
    std::pair<AsmNode*, AsmNode*> (*build)(AsmStructCycleCheckTest& test);
};
} // namespace

TEST_F(AsmStructCycleCheckTest, ShapesTheWalkFromTheRootsCannotSettleAnswerAsAPlainWalk)
{
    const std::vector<Shape> shapes = {
        {"tree under one root",
         [](AsmStructCycleCheckTest& test)
         {
             AsmNode* root = test.Listed("root.prt");
             AsmNode* a = test.Listed("a.prt");
             AsmNode* b = test.Listed("b.prt");
             new AsmLink(root, a, 1);
             new AsmLink(a, b, 1);
             new AsmLink(b, test.Listed("leaf.prt"), 1);
             return std::pair{b, a};
         }},
        {"two nodes and no root",
         [](AsmStructCycleCheckTest& test)
         {
             AsmNode* a = test.Listed("a.prt");
             AsmNode* b = test.Listed("b.prt");
             new AsmLink(a, b, 1);
             // Without the cycle a stands as the root; with it no root is left.
             return std::pair{b, a};
         }},
        {"cycle beside a tree, no root above it",
         [](AsmStructCycleCheckTest& test)
         {
             AsmNode* root = test.Listed("root.prt");
             AsmNode* leaf = test.Listed("leaf.prt");
             new AsmLink(root, leaf, 1);
             AsmNode* a = test.Listed("a.prt");
             AsmNode* b = test.Listed("b.prt");
             AsmNode* c = test.Listed("c.prt");
             new AsmLink(b, c, 1);
             new AsmLink(c, leaf, 1);
             new AsmLink(a, b, 1);
             // The cycle b -> c -> a -> b: a, the root without it, gets a father.
             return std::pair{c, a};
         }},
        {"drawing at the top",
         [](AsmStructCycleCheckTest& test)
         {
             AsmNode* drawing = test.Listed("top.CATDrawing");
             AsmNode* a = test.Listed("a.prt");
             AsmNode* b = test.Listed("b.prt");
             new AsmLink(drawing, a, 1);
             new AsmLink(a, b, 1);
             new AsmLink(b, test.Listed("leaf.prt"), 1);
             return std::pair{b, a};
         }},
        {"node with children outside the list",
         [](AsmStructCycleCheckTest& test)
         {
             AsmNode* root = test.Listed("root.prt");
             AsmNode* outside = test.Unlisted("outside.prt");
             AsmNode* a = test.Listed("a.prt");
             new AsmLink(root, outside, 1);
             new AsmLink(outside, a, 1);
             new AsmLink(a, test.Listed("leaf.prt"), 1);
             return std::pair{a, outside};
         }},
        {"unlisted node with a child, beside the structure",
         [](AsmStructCycleCheckTest& test)
         {
             AsmNode* root = test.Listed("root.prt");
             AsmNode* a = test.Listed("a.prt");
             new AsmLink(root, a, 1);
             new AsmLink(a, test.Listed("leaf.prt"), 1);
             new AsmLink(test.Unlisted("aside.prt"), test.Unlisted("asideleaf.prt"), 1);
             return std::pair{a, root};
         }},
        {"chain as deep as the walk from the roots goes",
         [](AsmStructCycleCheckTest& test)
         {
             // A thousand nodes with children, then the leaf.
             const std::vector<AsmNode*> nodes = test.ListedChain(1001, "k");
             return std::pair{nodes[999], nodes[500]};
         }},
        {"chain deeper than the walk from the roots goes",
         [](AsmStructCycleCheckTest& test)
         {
             const std::vector<AsmNode*> nodes = test.ListedChain(1500, "d");
             return std::pair{nodes.back(), nodes[1200]};
         }},
    };
    for (const Shape& shape : shapes)
        for (bool closed : {false, true})
        {
            AsmStruct::GetMainStruct()->Clear();
            unlisted.clear();
            const auto [from, to] = shape.build(*this);
            if (closed)
                new AsmLink(from, to, 1);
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
