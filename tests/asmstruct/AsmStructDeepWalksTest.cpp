// Every walk down or up a structure takes a chain of a quarter of a million products, deeper than any stack
// takes frames for: copies, pruning, loading and pre-processing, the climb to all fathers and the marking of a
// pruned section each reach the chain's far end. The dump indents every line by its depth, so that its text
// grows with the square of the depth: it is walked down a chain of a thousand.
#include "PrepTestSupport.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXSysUtils.h"
#include "ZynEngineServices.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kDepth = 250000;
constexpr int kDumpDepth = 1000;

class RecordedStats : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string&) override
    {
        records.push_back(std::to_string(value) + " " + file.substr(file.rfind('/') + 1));
    }
    std::vector<std::string> records;
};

class DeepWalksTest : public preptest::PrepTest
{
protected:
    void SetUp() override
    {
        preptest::PrepTest::SetUp();
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZYNNXSysUtils_SetStatsCallbackMethod(nullptr);
        ZynEngineServices::Register(&stats);
    }
    void TearDown() override
    {
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
        ZYNNXObjectManager::GetInstance().Cleanup();
        Main().Clear();
        preptest::PrepTest::TearDown();
    }
    // Listed products, each the only child of the one before; the last one is the given node.
    void BuildChain(AsmNode* last, int depth = kDepth)
    {
        for (int i = 0; i + 1 < depth; ++i)
        {
            chain.push_back(Add(new AsmNode(folder.File("c" + std::to_string(i) + ".prt"))));
            if (i > 0)
                new AsmLink(chain[i - 1], chain[i], 1);
        }
        chain.push_back(last);
        new AsmLink(chain[depth - 2], last, 1);
    }
    void BuildChain(int depth = kDepth) { BuildChain(Add(new AsmNode(folder.File("bottom.prt"))), depth); }
    static int64_t CountLinks(const AsmStruct& structure)
    {
        int64_t links = 0;
        for (AsmNode* node : structure.GetNodes())
            links += node->GetNumChildLinks();
        return links;
    }

    RecordedStats stats;
    std::vector<AsmNode*> chain;
};
} // namespace

TEST_F(DeepWalksTest, CopiesTakeEveryLinkOfTheChain)
{
    BuildChain();
    const std::unique_ptr<AsmStruct> whole(Main().CopyStruct(&Main()));
    EXPECT_EQ(whole->GetNumNodes(), kDepth);
    EXPECT_EQ(CountLinks(*whole), kDepth - 1);

    AsmStruct* below = nullptr;
    std::map<AsmNode*, AsmNode*>* copies = nullptr;
    Main().CopySubTree(chain[1], below, copies);
    const std::unique_ptr<AsmStruct> subTree(below);
    const std::unique_ptr<std::map<AsmNode*, AsmNode*>> nodeMap(copies);
    EXPECT_EQ(subTree->GetNumNodes(), kDepth - 1);
    EXPECT_EQ(CountLinks(*subTree), kDepth - 2);
    EXPECT_EQ(nodeMap->at(chain.back())->GetNumFatherLinks(), 1);
}

TEST_F(DeepWalksTest, PruningTakesTheWholeChainBelowTheTop)
{
    BuildChain();
    Main().PruneSubTree(chain.front(), 1, 0);
    EXPECT_EQ(Main().GetNumNodes(), 1);
    EXPECT_EQ(chain.front()->GetNumChildLinks(), 0);
    for (size_t i = 1; i < chain.size(); ++i)
        delete chain[i];
}

TEST_F(DeepWalksTest, LoadingAndPreProcessingReachTheChainsEnd)
{
    AsmNodeNXProd* bottom = File<AsmNodeNXProd>(
        "bottom.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
                      "</ZynNXPart>\n");
    BuildChain(bottom);
    AsmStructUtils::LoadSubTree(chain.front(), 0, 0, "");
    EXPECT_EQ(stats.records, std::vector<std::string>{"0 bottom.prt"});

    AsmStructPrepAccess::Register(&fake);
    AsmStructUtils::PreProcessClosedSubTree(chain.front());
    // Children before their fathers: from the far end back to the top.
    ASSERT_EQ(fake.calls.size(), static_cast<size_t>(kDepth));
    EXPECT_EQ(fake.calls.front(), "PreProcessClosed bottom.prt");
    EXPECT_EQ(fake.calls.back(), "PreProcessClosed c0.prt");
}

TEST_F(DeepWalksTest, TheDumpShowsEveryLinkOfTheChainAtItsDepth)
{
    BuildChain(kDumpDepth);
    SetTestSwitches("EnforceDumpAsm");
    chain.front()->DumpWithChildLinks();
    EXPECT_EQ(CountInFile("transpose trafo with scale"), kDumpDepth - 1);
    EXPECT_EQ(CountInFile(std::string(4 * kDumpDepth + 1, ' ') + "ext_name     = bottom.prt"), 1);
}

TEST_F(DeepWalksTest, FathersAndThePrunedSectionReachTheWholeChain)
{
    BuildChain();
    std::map<AsmNode*, int> fathers;
    AsmStructUtils::GetAllFathers(chain.back(), fathers, "");
    EXPECT_EQ(fathers.size(), static_cast<size_t>(kDepth - 1));
    EXPECT_FALSE(fathers.contains(chain.back()));

    MarkPrunedSection(chain.front());
    EXPECT_TRUE(chain.back()->HasMarker("ASM-NODE-IS-IN-PRUNED-SECTION"));
}
