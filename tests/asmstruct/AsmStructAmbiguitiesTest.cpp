/*
 * Checks how BreakupAmbiguities gives a component its own copy for each further storage that uses
 * it, a storage being a node above it that is not itself a component. Small hand-built structures
 * fix the names, links and order of the copies and the log lines. The last test runs the pass and
 * a literal counterpart on equal generated structures and compares both the resulting structure
 * and the log.
 */
#include "LiteralPasses.h"
#include "ComponentTestSupport.h"
#include "TestOptionList.h"
#include <random>

using comptest::Link;

namespace
{
class AsmStructAmbiguitiesTest : public comptest::PrepTest
{
protected:
    AsmNode* Component(const std::string& path, const std::string& productId)
    {
        AsmNode* node = Add(path);
        node->SetProductIdentifier(productId);
        // This flag makes a node a candidate for copying. A node from plain Add stays shared, as
        // the leaf in the first test does.
        node->SetIsComp(1);
        return node;
    }
    static std::vector<AsmNode*> Fathers(const AsmNode* node)
    {
        // In the order of the father links; a father linked twice would be listed twice.
        std::vector<AsmNode*> fathers;
        for (const AsmLink* link : node->FatherLinks())
            fathers.push_back(link->GetFather());
        return fathers;
    }

    // Products and components, later nodes below earlier ones; about half the nodes are components.
    static void Generate(AsmStruct& structure, unsigned seed)
    {
        // The seed alone determines the structure, so two calls with one seed build equal ones.
        std::mt19937 random(seed);
        // Gives 3 to 14 nodes.
        const int count = 3 + static_cast<int>(random() % 12);
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < count; ++i)
        {
            AsmNode* node = Add(structure, "/d/n" + std::to_string(i) + ".CATProduct");
            node->SetProductIdentifier("P" + std::to_string(i));
            // Node 0 is never a component, so each structure has at least one storage.
            if (i > 0 && random() % 2)
                node->SetIsComp(1);
            nodes.push_back(node);
        }
        // Each node but the last gets up to three links, always to a later node, so no cycle can
        // arise. With count 5 and i 2 the child is node 3 or 4; the same child may be drawn twice.
        // The last node is left out because the modulus would be 0.
        for (int i = 0; i + 1 < count; ++i)
            for (int k = static_cast<int>(random() % 4); k > 0; --k)
                Link(nodes[i], nodes[i + 1 + random() % (count - i - 1)]);
    }
};
} // namespace

TEST_F(AsmStructAmbiguitiesTest, AComponentOfTwoStoragesGetsACopyForTheSecond)
{
    AsmNode* p = Add("/d/p.CATProduct");
    AsmNode* q = Add("/d/q.CATProduct");
    AsmNode* c = Component("/d/c.CATProduct", "C");
    AsmNode* leaf = Add("/d/l.CATPart");
    Link(p, c, 1, "p1");
    AsmLink* fromQ = Link(q, c, 1, "q1");
    AsmLink* fromQAgain = Link(q, c, 2, "q2");
    Link(c, leaf, 1, "leaf", 3);
    Main().BreakupAmbiguities(0);
    // Four nodes plus one copy: both links from q share it instead of getting one each.
    ASSERT_EQ(Main().GetNumNodes(), 5);
    AsmNode* copy = Main().GetNode(4);
    EXPECT_EQ(copy->GetFilename(), "/d/c_1001.CATProduct");
    EXPECT_EQ(copy->GetLocalname(), "c_1001.CATProduct");
    // The id takes the postfix at its very end, the file name takes it before the suffix.
    EXPECT_EQ(copy->GetId(), "c.CATProduct_1001");
    EXPECT_EQ(copy->FatherLinks(), (std::vector<AsmLink*>{fromQAgain, fromQ})); // walked from the last
    EXPECT_EQ(fromQ->GetChild(), copy);
    EXPECT_EQ(Fathers(c), std::vector<AsmNode*>{p});
    // Only the component is copied: the copy has a link of its own to the same leaf, under the
    // same instance name.
    ASSERT_EQ(copy->GetNumChildLinks(), 1);
    EXPECT_EQ(copy->GetChildLink(0)->GetChild(), leaf);
    EXPECT_EQ(copy->GetChildLink(0)->GetInstanceName(), "leaf");
    EXPECT_EQ(Fathers(leaf), (std::vector<AsmNode*>{c, copy}));
    EXPECT_EQ(LogLines("BreakupAmbiguities of component >"), std::vector<std::string>{"C<"});
}

TEST_F(AsmStructAmbiguitiesTest, ComponentsInsideOneStorageStayShared)
{
    AsmNode* p = Add("/d/p.CATProduct");
    AsmNode* x = Component("/d/x.CATProduct", "X");
    AsmNode* y = Component("/d/y.CATProduct", "Y");
    AsmNode* c = Component("/d/c.CATProduct", "C");
    Link(p, x);
    Link(p, y);
    Link(x, c);
    Link(y, c);
    // Fathers x and y differ from p, but both lie inside p, so all four links to c lead to one
    // storage.
    Link(p, c);
    Link(p, c);
    Main().BreakupAmbiguities(0);
    EXPECT_EQ(Main().GetNumNodes(), 4);
    EXPECT_EQ(Main().ComparePhysicalFatherLists(x, y), 0);
    AsmNode* lonely = Component("/d/a.CATProduct", "A");
    AsmNode* alone = Component("/d/b.CATProduct", "B");
    EXPECT_EQ(Main().ComparePhysicalFatherLists(lonely, alone), 0); // both empty
    EXPECT_EQ(Main().ComparePhysicalFatherLists(lonely, x), 1);
}

TEST_F(AsmStructAmbiguitiesTest, EachFurtherStorageAndEachComponentBelowGetsTheNextPostfix)
{
    AsmNode* p = Add("/d/p.CATProduct");
    AsmNode* q = Add("/d/q.CATProduct");
    AsmNode* r = Add("/d/r.CATProduct");
    AsmNode* c = Component("/d/c.CATProduct", "C");
    AsmNode* g = Component("/d/g.CATProduct", "G");
    Link(p, c);
    Link(q, c);
    Link(r, c);
    Link(c, g);
    Main().BreakupAmbiguities(0);
    std::vector<std::string> files;
    // The five nodes built above have the indices 0 to 4, so the copies start at 5.
    for (int i = 5; i < Main().GetNumNodes(); ++i)
        files.push_back(Main().GetNode(i)->GetFilename());
    // C for Q, C for R, then G for the copies of C in the order they were made.
    EXPECT_EQ(files, (std::vector<std::string>{"/d/c_1001.CATProduct", "/d/c_1002.CATProduct",
                                               "/d/g_1003.CATProduct", "/d/g_1004.CATProduct"}));
    EXPECT_EQ(Fathers(c), std::vector<AsmNode*>{p});
    EXPECT_EQ(Fathers(g), std::vector<AsmNode*>{c});
    EXPECT_EQ(LogLines("BreakupAmbiguities of component >"),
              (std::vector<std::string>{"C<", "C<", "G<", "G<"}));
}

TEST_F(AsmStructAmbiguitiesTest, TheTraceSwitchDumpsBeforeEachScanAndAfterInDescendingLoopCount)
{
    SetTestSwitches("AsmStructBreakupAmbiguities");
    AsmNode* p = Add("/d/p.CATProduct");
    AsmNode* q = Add("/d/q.CATProduct");
    AsmNode* c = Component("/d/c.CATProduct", "C");
    Link(p, c);
    Link(q, c);
    Main().BreakupAmbiguities(0);
    // The one breakup happens in scan 0; scan 1 finds nothing left to split.
    EXPECT_EQ(LogLines("AsmStruct before BreakupAmbiguities, loop = "), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(LogLines("AsmStruct after BreakupAmbiguities, loop = "), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(CountInFile("distinct_father : "), 1);
    EXPECT_EQ(CountInFile("reroute to father3 ! "), 1);
}

TEST_F(AsmStructAmbiguitiesTest, ThePassTreatsRandomStructuresAsTheScanRestartedAfterEveryBreakup)
{
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE(seed);
        // The pass changes a structure in place, so each side needs its own.
        AsmStruct fast;
        AsmStruct restarted;
        Generate(fast, seed);
        Generate(restarted, seed);
        ClearLog();
        fast.BreakupAmbiguities(0);
        // Taken before the log is cleared for the second run, which writes to the same place.
        const std::string fastLog = file.str();
        ClearLog();
        literal::BreakupAmbiguities(restarted, 0);
        ASSERT_EQ(comptest::Describe(fast), comptest::Describe(restarted));
        // Equal structures are not enough: breakups made in another order would still differ here.
        ASSERT_EQ(fastLog, file.str());
    }
}
