// The check for files used by several nodes chains the nodes of one file; a version that compares every pair
// and starts again from the first node after each removal must leave the same structure, statistics and log.
#include "AsmPrepTestSupport.h"
#include "ZynEngineServices.h"
#include "ZynStringTools.h"
#include <list>
#include <random>

namespace
{
// Keeps the statistics as text lines in the order they arrive, so that a change in order or number
// shows in the snapshot.
class RecordedStats : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string& detail) override
    {
        lines.push_back(file + " " + std::to_string(value) + " " + detail);
    }
    std::vector<std::string> lines;
};

const char* const kParked = "ASM-NODE-IS-PARKED-PRODUCT";

// Nodes without a file name, with the /NULL placeholder or marked as components never form a pair.
bool TakesPart(const AsmNode* node)
{
    return !node->ExternalName().empty() && node->ExternalName() != "/NULL" && !node->GetIsComp();
}

// Revision, a blank, then the list joined by commas: revision R5 with entries x and y gives "R5
// x,y".
std::string Detail(AsmNode* node)
{
    const std::vector<std::string> snrs = AsmStructUtils::GetSNRList(node);
    return node->GetProductRevision() + " " +
           ZynStringTools::JoinToString(std::list<std::string>(snrs.begin(), snrs.end()), ",");
}

// Every pair, in list order; true when a parked node was removed.
bool ComparePairs(AsmStruct* structure)
{
    // A copy, because a removal changes the structure's own list while the loops still count
    // through it.
    const std::vector<AsmNode*> nodes = structure->GetNodes();
    for (size_t a = 0; a < nodes.size(); ++a)
    {
        if (!TakesPart(nodes[a]))
            continue;
        // The first node's own line is written once, ahead of its partners. Three unparked nodes
        // x, y, z of one file give x, y, z for the first and y, z for the second: five lines.
        bool firstPair = true;
        for (size_t b = a + 1; b < nodes.size(); ++b)
        {
            AsmNode* second = nodes[b];
            // The non-NX test is made of the second node alone, so a non-NX node can still be the
            // first of a pair.
            if (!TakesPart(second) || second->ExternalName() != nodes[a]->ExternalName() ||
                AsmStructUtils::NodeIsA(second, ASMNODE_TYPE_NON_NX))
                continue;
            const bool firstParked = nodes[a]->HasMarker(kParked);
            // Exactly one parked node means that this one goes; if both or neither are parked, the
            // pair is reported instead.
            if (firstParked != (second->HasMarker(kParked) != 0))
            {
                structure->RemoveNode(firstParked ? nodes[a] : second, 0);
                // Ends the round after one removal; the caller starts again, and pairs reported
                // before it are reported once more.
                return true;
            }
            structure->Dump(1);
            if (firstPair)
                ZynEngineServices::AddStats(nodes[a]->ExternalName(), 60, Detail(nodes[a]));
            firstPair = false;
            ZynEngineServices::AddStats(nodes[a]->ExternalName(), 60, Detail(second));
        }
    }
    return false;
}

class AsmStructDuplicateFilesEquivalenceTest : public rootstest::AsmPrepTest
{
protected:
    void SetUp() override
    {
        rootstest::AsmPrepTest::SetUp();
        ZynEngineServices::Register(&stats);
    }
    void TearDown() override
    {
        // The registered object is a member of this fixture, so it is withdrawn before the fixture
        // goes. The cast tells Register which service is meant.
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
        rootstest::AsmPrepTest::TearDown();
    }
    // About 24 nodes over a handful of file names, some parked, some without a file, some not NX files.
    void Build(unsigned seed)
    {
        main->Clear();
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const char* names[] = {"a.prt", "b.prt", "c.prt", "/NULL", "d.CATPart", "e.prt", "f.prt", "g.prt"};
        std::vector<AsmNode*> products{Add("root.prt", PRODUCT, "S0")};
        for (int i = 1; i < 24; ++i)
        {
            // Twenty-three nodes share eight names, so repeats are certain. Their folders differ,
            // which shows that the name alone makes a pair.
            const int name = pick(8);
            AsmNode* node = Add(names[name],
                                i % 6 == 0  ? PRODUCT
                                : name == 4 ? PLAIN
                                            : PART,
                                "S" + std::to_string(i), "/data/r" + std::to_string(i));
            node->SetProductRevision("R" + std::to_string(i));
            if (pick(4) == 0)
                node->SetMarker(kParked, "");
            // The father is drawn before the node itself joins the products, so no node can be
            // linked below itself.
            Link(products[static_cast<size_t>(pick(static_cast<int>(products.size())))], node, i);
            if (node->IsClass(AsmNode::ASMNODE_NXPROD))
                products.push_back(node);
        }
    }
    std::string Snapshot()
    {
        std::string text;
        for (AsmNode* node : main->GetNodes())
            text += node->GetExternalName() + " " + node->GetProductIdentifier() + "\n";
        for (const std::string& line : stats.lines)
            text += "stats " + line + "\n";
        // Statistics and log are emptied together, so that the next run is compared on its own
        // output.
        stats.lines.clear();
        text += Log();
        ClearLog();
        return text;
    }
    RecordedStats stats;
};
} // namespace

TEST_F(AsmStructDuplicateFilesEquivalenceTest, SameRemovalsStatisticsAndLogAsComparingEveryPair)
{
    int removals = 0;
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        Build(seed);
        ClearLog();
        const int before = main->GetNumNodes();
        // Each round that answers true has taken one node out, so the loop comes to an end; the
        // last round finds nothing to remove.
        while (ComparePairs(main))
        {
        }
        removals += before - main->GetNumNodes();
        const std::string expected = Snapshot();
        // The comparison above has removed nodes, so the check gets a fresh structure of the same
        // seed.
        Build(seed);
        ClearLog();
        gRoxLumen.CheckDuplicateFileNames(main);
        ASSERT_EQ(Snapshot(), expected) << "seed " << seed;
    }
    // The structures do exercise the removal of parked nodes.
    EXPECT_GT(removals, 5);
}
