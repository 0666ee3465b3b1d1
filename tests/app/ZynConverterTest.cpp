#include "ZynConverter.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TestOptionList.h"
#include "ZynAppRoadAccess.h"
#include "ZynError.h"
#include "ZynExportFactory.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynTSLTypeUtils.h"

namespace
{
// Records what the walk hands to the export module, by the child's external name.
class RecordingExport : public ZynSpecExport
{
public:
    int GetType() override { return type; }
    std::string MakeLegalName(const std::string& name) override { return name; }
    void SaveOutput(AsmNode*) override {}
    void WriteAllFiles() override {}
    void Prepare() override {}
    int OutOpen(AsmNode*, const std::string& fileName) override
    {
        calls.push_back("open " + fileName);
        return opens;
    }
    void OutAddRefBegin(AsmLink* link) override
    {
        const std::string name = link->GetChild()->GetExternalName();
        calls.push_back("begin " + name);
        if (name == failOn)
            throw ZynError("cannot write " + name);
    }
    void OutAddRefEnd(AsmLink* link) override
    {
        calls.push_back("end " + link->GetChild()->GetExternalName());
    }

    int type = 25;
    int opens = 1;
    std::string failOn;
    std::vector<std::string> calls;
};

RecordingExport* gModule = nullptr;

class Converter : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        ZynAppRoadAccess::RegisterAll();
        // A forward run: the engine decides its modes once, before the walk asks for them.
        gRoxLumen.Init();
        AsmStruct::GetMainStruct()->Clear();
        ZynExportFactory::RegisterCreator(25, [] { return gModule = new RecordingExport(); });
        ZynSelectExport("TSL");
    }
    void TearDown() override
    {
        ZynExportFactory::DeleteInstance();
        ZynExportFactory::RegisterCreator(25, nullptr);
        AsmStruct::GetMainStruct()->Clear();
        LogCaptureTest::TearDown();
    }
    template <class Kind = AsmNode> AsmNode* Add(const std::string& name)
    {
        AsmNode* node = new Kind("/d/" + name, name);
        node->SetExternalName(name, 0);
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    static void Link(AsmNode* father, AsmNode* child) { new AsmLink(father, child, 1); }
    static std::vector<std::string> Run()
    {
        ZynConverter converter("TSL", nullptr);
        converter.Run();
        return gModule->calls;
    }
    // root -> A, B, C; A -> A1, A2; C -> C1.
    void BuildTree()
    {
        AsmNode* root = Add("root.CATProduct");
        AsmNode* a = Add("A.CATProduct");
        Link(root, a);
        Link(root, Add("B.CATProduct"));
        AsmNode* c = Add("C.CATProduct");
        Link(root, c);
        Link(a, Add("A1.CATProduct"));
        Link(a, Add("A2.CATProduct"));
        Link(c, Add("C1.CATProduct"));
    }
};

using Calls = std::vector<std::string>;
} // namespace

TEST_F(Converter, WalksDepthFirstInLinkOrderOrReversed)
{
    BuildTree();
    SetOption("OutFile", "/out/b.tsl");
    gRoxLumen.SetCustMode(1);
    const Calls forward = {"begin A.CATProduct",  "begin A1.CATProduct", "end A1.CATProduct",
                           "begin A2.CATProduct", "end A2.CATProduct",   "end A.CATProduct",
                           "begin B.CATProduct",  "end B.CATProduct",    "begin C.CATProduct",
                           "begin C1.CATProduct", "end C1.CATProduct",   "end C.CATProduct"};
    Calls expected = {"open /d/root.CATProduct"};
    expected.insert(expected.end(), forward.begin(), forward.end());
    // A forward run opens the output under the root's file name, not OutFile.
    EXPECT_EQ(Run(), expected);
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
        EXPECT_EQ(node->GetProcessed(), 1) << node->GetExternalName();

    AsmStruct::GetMainStruct()->Clear();
    gModule->calls.clear();
    BuildTree();
    SetTestSwitches("ReverseLinkTraversal");
    const Calls reversed = {"open /d/root.CATProduct", "begin C.CATProduct",  "begin C1.CATProduct",
                            "end C1.CATProduct",       "end C.CATProduct",    "begin B.CATProduct",
                            "end B.CATProduct",        "begin A.CATProduct",  "begin A2.CATProduct",
                            "end A2.CATProduct",       "begin A1.CATProduct", "end A1.CATProduct",
                            "end A.CATProduct"};
    EXPECT_EQ(Run(), reversed);
}

TEST_F(Converter, SharedPartIsWalkedOnceDrawingsAndGeometryLeavesAreNotEntered)
{
    AsmNode* root = Add("root.CATProduct");
    AsmNode* shared = Add("S.CATProduct");
    Link(root, shared);
    Link(root, shared);
    Link(shared, Add("S1.CATProduct"));
    AsmNode* drawing = Add("D.CATDrawing");
    Link(root, drawing);
    Link(drawing, Add("D1.CATProduct"));
    AsmNode* part = Add("P.CATPart");
    Link(root, part);
    Link(part, Add("P1.CATProduct"));
    gRoxLumen.SetCustMode(1);
    EXPECT_EQ(Run(), (Calls{"open /d/root.CATProduct", "begin S.CATProduct", "begin S1.CATProduct",
                            "end S1.CATProduct", "end S.CATProduct", "begin S.CATProduct", "end S.CATProduct",
                            "begin D.CATDrawing", "end D.CATDrawing", "begin P.CATPart", "end P.CATPart"}));
    EXPECT_EQ(drawing->GetVisited(), 0);
    EXPECT_EQ(drawing->GetCreateFile(), -1);
    EXPECT_EQ(LogLines("Exiting for geo node"), (std::vector<std::string>{" P.CATPart"}));
}

TEST_F(Converter, GeometryLeavesAreWalkedInXpdmMode)
{
    AsmNode* root = Add("root.CATProduct");
    AsmNode* part = Add("P.CATPart");
    Link(root, part);
    Link(part, Add("P1.CATProduct"));
    gRoxLumen.SetCustMode(7);
    EXPECT_EQ(Run(), (Calls{"open /d/root.CATProduct", "begin P.CATPart", "begin P1.CATProduct",
                            "end P1.CATProduct", "end P.CATPart"}));
}

TEST_F(Converter, CreateFileRule)
{
    ZynConverter converter("TSL", nullptr);
    const struct
    {
        AsmNode* node;
        int external;
        int before;
        int after;
    } cases[] = {
        {Add("internal.CATProduct"), 0, -1, 0},     {Add<AsmLeafCGR>("ext.cgr"), 1, -1, 1},
        {Add<AsmLeafV4>("ext.model"), 1, -1, 0},    {Add("ext.CATProduct"), 1, -1, 1},
        {Add<AsmLeafV4>("decided.model"), 1, 1, 1}, {Add("decided.CATProduct"), 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        c.node->SetIsExternal(c.external, 0);
        c.node->SetCreateFile(c.before);
        converter.DecideCreateFile(c.node);
        EXPECT_EQ(c.node->GetCreateFile(), c.after) << c.node->GetExternalName();
    }
}

TEST_F(Converter, OutputThatCannotBeOpenedEndsTheRun)
{
    BuildTree();
    gModule->opens = 0;
    const std::string text = AbortText([] { Run(); });
    EXPECT_NE(text.find("[RC = 299] : Output file /d/root.CATProduct cannot be opened"), std::string::npos)
        << text;
    EXPECT_EQ(gModule->calls, (Calls{"open /d/root.CATProduct"}));
    EXPECT_EQ(LogLines("OutOpen fails").size(), 1u);
    EXPECT_TRUE(Logged("Unable to open output file '/d/root.CATProduct'"));
}

TEST_F(Converter, ErrorBelowTheRootStopsEveryEnclosingWalk)
{
    BuildTree();
    gRoxLumen.SetCustMode(1);
    gModule->failOn = "A1.CATProduct";
    const std::string text = AbortText([] { Run(); });
    EXPECT_NE(text.find("INTERRUPTION  OF  "), std::string::npos) << text;
    EXPECT_EQ(gModule->calls,
              (Calls{"open /d/root.CATProduct", "begin A.CATProduct", "begin A1.CATProduct"}));
    EXPECT_EQ(CountInFile("cannot write A1.CATProduct"), 1);
    EXPECT_EQ(CountInFile("DUE  TO  SEVERE  ERROR !"), 1);
}

TEST_F(Converter, NoRootOpensNothing)
{
    Run();
    EXPECT_TRUE(gModule->calls.empty());
}

// A chain far deeper than any stack takes frames for: every link is handed over, the deepest closed first,
// and every node is finished.
TEST_F(Converter, ChainOfAQuarterMillionProductsIsWalkedToItsEnd)
{
    constexpr int kDepth = 250000;
    gRoxLumen.SetCustMode(1);
    AsmNode* father = Add("p0.CATProduct");
    for (int i = 1; i < kDepth; ++i)
    {
        AsmNode* child = Add("p" + std::to_string(i) + ".CATProduct");
        Link(father, child);
        father = child;
    }
    const Calls calls = Run();
    ASSERT_EQ(calls.size(), 1 + 2 * static_cast<size_t>(kDepth - 1));
    EXPECT_EQ(calls[1], "begin p1.CATProduct");
    EXPECT_EQ(calls[kDepth - 1], "begin p" + std::to_string(kDepth - 1) + ".CATProduct");
    EXPECT_EQ(calls[kDepth], "end p" + std::to_string(kDepth - 1) + ".CATProduct");
    EXPECT_EQ(calls.back(), "end p1.CATProduct");
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
        ASSERT_EQ(node->GetProcessed(), 1) << node->GetExternalName();
}
