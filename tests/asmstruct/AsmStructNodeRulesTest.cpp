#include "AsmPrepTestSupport.h"
#include "ZynEngineServices.h"

namespace
{
class RecordedStats : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string& detail) override
    {
        lines.push_back(file + " " + std::to_string(value) + " " + detail);
    }
    std::vector<std::string> lines;
};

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
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
        CategoryEntries().clear();
        rootstest::AsmPrepTest::TearDown();
    }
    // The parsed entries of option RoxLumenCatProductPRPCs.
    static std::list<std::vector<std::string>>& CategoryEntries()
    {
        return const_cast<std::list<std::vector<std::string>>&>(ZynRoxLumen::GetCatProductPRPCs());
    }
    AsmNode* Part(const std::string& name, const std::string& revision)
    {
        AsmNode* node = Add(name, PART, "", "/data/" + revision);
        node->SetMetaDataEncoding(2);
        node->SetProductRevision(revision);
        return node;
    }
    RecordedStats stats;
};
} // namespace

TEST_F(AsmStructNodeRulesTest, CategoryNamesMatchPartAloneOrTheSecondItemOfAnEntry)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(gRoxLumen.MatchesCatProductPRPCs(Names{"part"}), 1);
    EXPECT_EQ(gRoxLumen.MatchesCatProductPRPCs(Names{"part", "assembly"}), 0);
    CategoryEntries() = {{"x", "tool part"}, {"y"}};
    EXPECT_EQ(gRoxLumen.MatchesCatProductPRPCs(Names{"assembly", "tool part"}), 1);
    // The first item is not compared, and the malformed second entry is tried.
    EXPECT_EQ(AbortReason([] { gRoxLumen.MatchesCatProductPRPCs({"x"}); }),
              "Malformed option RoxLumenCatProductPRPCs, sizeof(entry) < 2");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
}

TEST_F(AsmStructNodeRulesTest, ToolPrefixesMakeAPartNumberATool)
{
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
    EXPECT_EQ(gRoxLumen.GetSNRList(part), (std::vector<std::string>{"PA", "PB"}));
    EXPECT_EQ(gRoxLumen.GetSNRList(product), (std::vector<std::string>{"PB"}));
    EXPECT_EQ(gRoxLumen.GetSNRList(plain), (std::vector<std::string>{}));
    EXPECT_TRUE(Logged("ZynRoxLumen::GetSNRList is NYI for filename = y.CATPart"));
    Link(other, Add("x.prt", PART, "", "/other"));
    EXPECT_EQ(gRoxLumen.GetSNRList(std::string("x.prt")), (std::vector<std::string>{"PA", "PB"}));
}

TEST_F(AsmStructNodeRulesTest, UuidPrefixesAndTslSettings)
{
    EXPECT_EQ(ZynRoxLumen::GetUUIDPrefix(0), "BAD_UUID_");
    EXPECT_EQ(ZynRoxLumen::GetUUIDPrefix(-3), "GOOD_UUID_");
    EXPECT_EQ(gRoxLumen.SetTslExportForSubProc(2).GetTslExportForSubProc(), 2);
    EXPECT_TRUE(Logged("Setting flag >2<"));
    EXPECT_EQ(gRoxLumen.SetTSLOutEncoding(1).GetTSLOutEncoding(), 1);
}
