/*
 * Exercises the rules that classify nodes, find their part numbers and handle several nodes with
 * one file name. The duplicate check is tested on small hand-built structures and also against
 * ComparePairs, a plain reference run on random ones. There, Build makes a structure from a seed,
 * one of the two checks edits it, and Snapshot turns the remaining nodes, the recorded statistics
 * and the log into one text to compare. Statistics reach the tests through the RecordedStats
 * member, which the fixture registers while a test runs.
 */
#include "AsmPrepTestSupport.h"
#include "ComponentTestSupport.h"
#include "ZynEngineServices.h"
#include "ZynMDAccess.h"
#include "ZynStringTools.h"
#include <functional>
#include <list>
#include <memory>
#include <random>

namespace
{
// Keeps each reported statistic as one line of file, value and detail, in order of arrival, so
// that tests can compare order and repeats as well as content.
class RecordedStats : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string& detail) override
    {
        lines.push_back(file + " " + std::to_string(value) + " " + detail);
    }
    std::vector<std::string> lines;
};

// A version of the check for files used by several nodes that compares every pair and starts again from
// the first node after each removal.
const char* const kParked = "ASM-NODE-IS-PARKED-PRODUCT";

// Tells whether a node can be half of a pair. Without the name tests, all nodes with an empty name
// or the "/NULL" placeholder would count as users of one common file.
bool TakesPart(const AsmNode* node)
{
    return !node->ExternalName().empty() && node->ExternalName() != "/NULL" && !node->GetIsComp();
}

// Builds the detail of a statistics line from the revision and the joined part numbers, as in "A
// [S1,S2]" for revision A below the products S1 and S2.
std::string Detail(AsmNode* node)
{
    const std::vector<std::string> snrs = AsmStructUtils::GetSNRList(node);
    return node->GetProductRevision() + " " +
           ZynStringTools::JoinToString(std::list<std::string>(snrs.begin(), snrs.end()), ",");
}

// Every pair, in list order; true when a parked node was removed.
bool ComparePairs(AsmStruct* structure)
{
    // The loops run over a copy of the list. A removal makes that copy outdated, so the function
    // then returns at once and the caller starts a new pass.
    const std::vector<AsmNode*> nodes = structure->GetNodes();
    for (size_t a = 0; a < nodes.size(); ++a)
    {
        if (!TakesPart(nodes[a]))
            continue;
        // The first node's own line is written once, ahead of its first partner. Copies A, B and C
        // give the lines A, B, C for node A and then B, C for node B, five in all.
        bool firstPair = true;
        for (size_t b = a + 1; b < nodes.size(); ++b)
        {
            AsmNode* second = nodes[b];
            // The kind is asked of the second node only; the first may be of any kind. The order
            // of the list therefore matters for files with nodes of mixed kinds.
            if (!TakesPart(second) || second->ExternalName() != nodes[a]->ExternalName() ||
                AsmStructUtils::NodeIsA(second, ASMNODE_TYPE_NON_NX))
                continue;
            const bool firstParked = nodes[a]->HasMarker(kParked);
            // Exactly one parked node in the pair leads to a removal, and the parked one goes. Two
            // parked nodes are counted just like two unparked ones.
            if (firstParked != (second->HasMarker(kParked) != 0))
            {
                // Lines reported earlier in this pass stay recorded, and the next pass reports
                // them again. With A and B unparked and C parked, pair A-B gives two lines, A-C
                // removes C, and the new pass repeats the two lines of A-B.
                structure->RemoveNode(firstParked ? nodes[a] : second, 0);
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

class AsmStructNodeRulesTest : public rootstest::AsmPrepTest
{
protected:
    void SetUp() override
    {
        rootstest::AsmPrepTest::SetUp();
        ZynEngineServices::Register(&stats);
        CategoryEntries().clear();
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so it must be unregistered before the fixture
        // is destroyed. The cast gives the null pointer the type of the registration to clear.
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
        CategoryEntries().clear();
        rootstest::AsmPrepTest::TearDown();
    }
    // The parsed entries of option RoxLumenCatProductPRPCs.
    static std::list<std::vector<std::string>>& CategoryEntries()
    {
        // Casting the const away lets a test put in parsed entries directly, even malformed ones.
        // The entries are not part of the fixture, so SetUp and TearDown both clear them.
        return const_cast<std::list<std::vector<std::string>>&>(ZynRoxLumen::GetCatProductPRPCs());
    }
    AsmNode* Part(const std::string& name, const std::string& revision)
    {
        // The revision also names the folder, so parts of one file name still have different full
        // paths.
        AsmNode* node = Add(name, PART, "", "/data/" + revision);
        node->SetMetaDataEncoding(2);
        node->SetProductRevision(revision);
        return node;
    }
    // About 24 nodes over a handful of file names, some parked, some without a file, some not NX files;
    // asked for, some components too.
    void Build(unsigned seed, bool components = false)
    {
        main->Clear();
        // The generator's sequence depends on the seed alone, so two calls with the same arguments
        // build equal structures, one for each check.
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const char* names[] = {"a.prt", "b.prt", "c.prt", "/NULL", "d.CATPart", "e.prt", "f.prt", "g.prt"};
        // The list of possible fathers starts with the root, so a pick from it never has an empty
        // range.
        std::vector<AsmNode*> products{Add("root.prt", PRODUCT, "S0")};
        for (int i = 1; i < 24; ++i)
        {
            const int name = pick(8);
            // Nodes 6, 12 and 18 are products whatever their name, so even "d.CATPart" can belong
            // to a product.
            AsmNode* node = Add(names[name],
                                i % 6 == 0  ? PRODUCT
                                : name == 4 ? PLAIN
                                            : PART,
                                "S" + std::to_string(i), "/data/r" + std::to_string(i));
            node->SetProductRevision("R" + std::to_string(i));
            if (pick(4) == 0)
                node->SetMarker(kParked, "");
            // The flag is tested first, so without components no random number is drawn here.
            if (components && pick(3) == 0)
                node->SetIsComp(1);
            // The father is picked among products made earlier, and the node joins them only
            // afterwards, so no cycle can arise.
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
        // Statistics and log are emptied once read, so the next run's snapshot holds only its own
        // output.
        stats.lines.clear();
        text += Log();
        ClearLog();
        return text;
    }
    RecordedStats stats;
};
} // namespace

TEST_F(AsmStructNodeRulesTest, CategoryNamesMatchPartAloneOrTheSecondItemOfAnEntry)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(gRoxLumen.MatchesCatProductPRPCs(Names{"part"}), 1);
    EXPECT_EQ(gRoxLumen.MatchesCatProductPRPCs(Names{"part", "assembly"}), 0);
    // The first entry already matches "tool part", so the one-item entry after it is not reached
    // and the run does not abort.
    CategoryEntries() = {{"x", "tool part"}, {"y"}};
    EXPECT_EQ(gRoxLumen.MatchesCatProductPRPCs(Names{"assembly", "tool part"}), 1);
    // The first item is not compared, and the malformed second entry is tried.
    EXPECT_EQ(AbortReason([] { gRoxLumen.MatchesCatProductPRPCs({"x"}); }),
              "Malformed option RoxLumenCatProductPRPCs, sizeof(entry) < 2");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
}

TEST_F(AsmStructNodeRulesTest, ToolPrefixesMakeAPartNumberATool)
{
    // Each character of the option is a prefix of its own: "T100" and "9-1" are both tools, though
    // neither starts with "T9". The character must come first, so "BZB_T100" stays a part.
    SetOption("RoxLumenToolSNRPrefix", "T9");
    EXPECT_EQ(gRoxLumen.GetPRPCForPartNumber("T100"), "tool");
    EXPECT_EQ(CountInFile("SNR T100 is recognized to define a prpc=tool"), 1);
    EXPECT_EQ(gRoxLumen.GetPRPCForPartNumber("9-1"), "tool");
    EXPECT_EQ(gRoxLumen.GetPRPCForPartNumber("BZB_T100"), "part");
    EXPECT_EQ(gRoxLumen.GetPRPCForPartNumber(""), "part");
    EXPECT_EQ(gRoxLumen.GetPRPCForPartNumber("A100"), "part");
    SetOption("RoxLumenToolSNRPrefix", "");
    EXPECT_EQ(gRoxLumen.GetPRPCForPartNumber("T100"), "part");
}

TEST_F(AsmStructNodeRulesTest, AParkedDuplicateIsRemovedWithoutStatistics)
{
    AsmNode* root = Add("R.prt", PRODUCT);
    AsmNode* a = Part("a.prt", "A");
    AsmNode* parked = Part("a.prt", "B");
    parked->SetMarker("ASM-NODE-IS-PARKED-PRODUCT", "");
    Link(root, a);
    Link(root, parked);
    gRoxLumen.CheckDuplicateFileNames(main);
    EXPECT_FALSE(main->Contains(parked));
    EXPECT_TRUE(main->Contains(a));
    EXPECT_TRUE(stats.lines.empty());
}

TEST_F(AsmStructNodeRulesTest, UnparkedDuplicatesAreCountedPairByPair)
{
    AsmNode* r1 = Add("R1.prt", PRODUCT, "S1");
    AsmNode* r2 = Add("R2.prt", PRODUCT, "S2");
    Link(r1, r2);
    std::vector<AsmNode*> copies{Part("a.prt", "A"), Part("a.prt", "B"), Part("a.prt", "C")};
    Link(r1, copies[0]);
    Link(r2, copies[0]);
    Link(r2, copies[1]);
    Link(r1, copies[2]);
    for (const char* revision : {"D", "E"})
    {
        AsmNode* noName = Part("n.prt", revision);
        noName->SetExternalName("/NULL", 0);
        Link(r1, noName);
    }
    gRoxLumen.CheckDuplicateFileNames(main);
    // Pair A-B gives the first two lines, A-C adds only C, and B-C gives the last two. The two
    // "/NULL" nodes share a name but form no pair.
    EXPECT_EQ(stats.lines,
              (std::vector<std::string>{"a.prt 60 A [S1,S2]", "a.prt 60 B [S2]", "a.prt 60 C [S1]",
                                        "a.prt 60 B [S2]", "a.prt 60 C [S1]"}));
    EXPECT_EQ(main->GetNumNodes(), 7);
}

TEST_F(AsmStructNodeRulesTest, PartNumberListsFollowTheNodeKind)
{
    AsmNode* product = Add("P.prt", PRODUCT, "PB");
    AsmNode* other = Add("Q.prt", PRODUCT, "PA");
    AsmNode* part = Add("x.prt", PART);
    AsmNode* plain = Add("y.CATPart", PLAIN);
    Link(product, part);
    Link(other, part);
    // The father products' numbers come out sorted, not in link order: PB was linked first. A
    // product answers with its own number.
    EXPECT_EQ(gRoxLumen.GetSNRList(part), (std::vector<std::string>{"PA", "PB"}));
    EXPECT_EQ(gRoxLumen.GetSNRList(product), (std::vector<std::string>{"PB"}));
    EXPECT_EQ(gRoxLumen.GetSNRList(plain), (std::vector<std::string>{}));
    EXPECT_TRUE(Logged("ZynRoxLumen::GetSNRList is NYI for filename = y.CATPart"));
    Link(other, Add("x.prt", PART, "", "/other"));
    // Asked by file name, the numbers of both x.prt nodes are merged. PA is listed once although
    // it is above each of them.
    EXPECT_EQ(gRoxLumen.GetSNRList(std::string("x.prt")), (std::vector<std::string>{"PA", "PB"}));
}

// Every class of node with every stored type text: a node is an NX file when it is of one of the NX file
// kinds, and an NX assembly when it is an NX product, as the kinds' own rules tell.
TEST_F(AsmStructNodeRulesTest, NxFilesAndAssembliesAreWhatTheirKindsSay)
{
    const std::vector<std::function<AsmNode*()>> makers = {
        [] { return new AsmNode("x", ""); },
        [] { return new AsmNodeNX("/d/x.prt"); },
        [] { return new AsmLeafNXPart("/d/x.prt"); },
        [] { return new AsmLeafNXDrw("/d/x.prt"); },
        [] { return new AsmNodeNXProd("/d/x.prt"); },
        [] { return new AsmLeafNXJT("/d/x.jt"); },
        [] { return new AsmLeafNXKinArc("/d/x.zip"); },
    };
    const asmnode_type nxKinds[] = {ASMNODE_TYPE_NX_PRODUCT, ASMNODE_TYPE_NX_PART, ASMNODE_TYPE_NX_DRAWING,
                                    ASMNODE_TYPE_NX_JT, ASMNODE_TYPE_NX_JT_ASSEMBLY};
    for (const auto& make : makers)
        for (const char* stored : {"", "ASM-PRT", "GEO-PRT", "DRW-PRT", "JT", "KIN-ZIP", "ASM", "jt"})
        {
            // Every stored text gets a fresh node, so no type text set in an earlier round can
            // affect the answer.
            const std::unique_ptr<AsmNode> node(make());
            node->SetZynNodeType(stored);
            SCOPED_TRACE(std::to_string(node->GetClassId()) + " " + stored);
            int anyKind = 0;
            for (asmnode_type kind : nxKinds)
                anyKind |= AsmStructUtils::NodeIsA(node.get(), kind);
            EXPECT_EQ(AsmStructUtils::NodeIsA(node.get(), ASMNODE_TYPE_NX), anyKind);
            EXPECT_EQ(AsmStructUtils::NodeIsA(node.get(), ASMNODE_TYPE_NX_ASSEMBLY),
                      AsmStructUtils::NodeIsA(node.get(), ASMNODE_TYPE_NX_PRODUCT));
        }
}

TEST_F(AsmStructNodeRulesTest, UuidPrefixesAndTslSettings)
{
    EXPECT_EQ(ZynRoxLumen::GetUUIDPrefix(0), "BAD_UUID_");
    EXPECT_EQ(ZynRoxLumen::GetUUIDPrefix(-3), "GOOD_UUID_");
    EXPECT_EQ(gRoxLumen.SetTslExportForSubProc(2).GetTslExportForSubProc(), 2);
    EXPECT_TRUE(Logged("Setting flag >2<"));
    EXPECT_EQ(gRoxLumen.SetTSLOutEncoding(1).GetTSLOutEncoding(), 1);
}

TEST_F(AsmStructNodeRulesTest, SameRemovalsStatisticsAndLogAsComparingEveryPair)
{
    int removals = 0;
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        Build(seed);
        ClearLog();
        const int before = main->GetNumNodes();
        while (ComparePairs(main))
        {
        }
        // Removals are counted in the reference runs, to show that the random structures really
        // contain pairs with one parked node.
        removals += before - main->GetNumNodes();
        const std::string expected = Snapshot();
        // The reference run has edited the structure, so the same seed builds it anew for the
        // check under test.
        Build(seed);
        ClearLog();
        gRoxLumen.CheckDuplicateFileNames(main);
        ASSERT_EQ(Snapshot(), expected) << "seed " << seed;
    }
    // The structures do exercise the removal of parked nodes.
    EXPECT_GT(removals, 5);
}

// Components share the chains of their files but take part in no pair: they are neither compared nor
// removed, also where one stands between two nodes of its file.
TEST_F(AsmStructNodeRulesTest, ComponentsAmongDuplicatesGiveTheSamePairsAsComparingEveryPair)
{
    comptest::ImportPatchMode patchMode; // the mode in which a forward run has components
    // The mode is registered by address and is a local object, so it has to be reset before the
    // test returns.
    ZynMDAccess::Register(&patchMode);
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        Build(seed, true);
        ClearLog();
        while (ComparePairs(main))
        {
        }
        const std::string expected = Snapshot();
        Build(seed, true);
        ClearLog();
        gRoxLumen.CheckDuplicateFileNames(main);
        // A failed EXPECT lets the test go on to the reset below; an ASSERT would return early and
        // leave the local mode registered.
        EXPECT_EQ(Snapshot(), expected) << "seed " << seed;
    }
    ZynMDAccess::ResetForTests();
}
