#include "AsmNodePaths.h"
#include "ComponentTestSupport.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynSystemTools.h"
#include <gmock/gmock.h>

using comptest::Link;

namespace
{
// Records the products it is asked to make physical or to provide.
class RecordingSubAss : public AsmSubAssAccess
{
public:
    int GetSubProcMode() override { return mode; }
    void MakePhysical(AsmNode* node) override
    {
        // Kept in call order, so that a test can compare the whole list with the order it expects.
        made.push_back(node);
        node->SetIsComp(0);
    }
    // Gives back the node's own path and writes nothing, so the product's file is still missing
    // after the call.
    std::string RetrieveDummyProduct(AsmNode* node) override
    {
        retrieved.push_back(node);
        return node->GetExternalFullPath();
    }
    int mode = 1;
    std::vector<AsmNode*> made;
    std::vector<AsmNode*> retrieved;
};

// Records what the run statistics are told: the value and the file name.
class RecordedStats : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string&) override
    {
        // Keeps only the part after the last slash, so that records don't depend on the temporary
        // folder: value 0 and "/tmp/x/p.CATPart" give "0 p.CATPart". Without a slash, npos + 1
        // wraps to 0 and the whole name is kept.
        records.push_back(std::to_string(value) + " " + file.substr(file.rfind('/') + 1));
    }
    std::vector<std::string> records;
};

class AsmStructComponentsTest : public comptest::PrepTest
{
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        AsmSubAssAccess::Register(&subAss);
        SetOption("RoxLumenV4V5Handling", "KeepV4V5");
        root = Add(folder.Write("top.CATProduct", "x"));
    }
    // A product below the root whose file is not there.
    AsmNode* MissingProduct(const std::string& name)
    {
        // The path is only named and never written, which is what makes the product a missing one.
        AsmNode* node = Add(folder.File(name));
        node->SetProductIdentifier("SNR-" + name);
        Link(root, node);
        return node;
    }
    RecordingSubAss subAss;
    TempFolder folder;
    AsmNode* root = nullptr;
};
} // namespace

TEST_F(AsmStructComponentsTest, AProductWithoutFileBecomesAComponentWithAWarningOrInfoInAChildRun)
{
    for (const int level : {0, 1})
    {
        SCOPED_TRACE(level);
        SetOption("RoxLumenSubProcLevel", std::to_string(level));
        ClearLog();
        // Each round needs its own name, as the product of the first round stays below the same
        // root: m0.CATProduct, then m1.CATProduct.
        std::string name = "m";
        name += std::to_string(level) + ".CATProduct";
        AsmNode* missing = MissingProduct(name);
        AsmNode* part = Add(folder.File("p.CATPart"));
        // Set to 1 beforehand, so that the 0 expected below can only come from the scan.
        part->SetIsComp(1);
        Link(missing, part);
        // Must be built before the scan, which gives the node its father's external name.
        const std::string line =
            "Did not find >" + ZynSystemTools::GetUniquePath(missing->GetExternalFullPath()) + "<";
        Main().ScanForRoxLumenComponents();
        EXPECT_EQ(missing->GetIsComp(), 1);
        EXPECT_EQ(part->GetIsComp(), 0);
        EXPECT_EQ(LogLines("@@ WARNING : ").size(), level == 0 ? 1u : 0u);
        EXPECT_TRUE(Logged(line));
        EXPECT_TRUE(Logged("Create a component for SNR >SNR-m" + std::to_string(level) + ".CATProduct<"));
        // The component takes its physical father's names.
        EXPECT_EQ(missing->GetExternalName(), "top.CATProduct");
    }
}

TEST_F(AsmStructComponentsTest, NeverUseComponentsKeepsTheProductPhysicalWithAFileFromTheTemplate)
{
    SetTestSwitches("NeverUseComponents");
    AsmNode* missing = MissingProduct("m.CATProduct");
    Main().ScanForRoxLumenComponents();
    EXPECT_EQ(missing->GetIsComp(), 0);
    EXPECT_EQ(subAss.made, std::vector<AsmNode*>{missing});
    EXPECT_EQ(subAss.retrieved, std::vector<AsmNode*>{missing});
}

TEST_F(AsmStructComponentsTest, ExportModeAndCustomerModeTwoDecideByTheExternalNameOnly)
{
    SetOption("RoxLumenTslExport", "Yes");
    SetOption("RoxLumenCreateProducts", "No");
    AsmNode* missing = MissingProduct("m.CATProduct");
    AsmNode* nameless = MissingProduct("n.CATProduct");
    // The scan takes a node with this external name for one without a reference, while the other
    // product keeps its name and lacks only its file.
    nameless->SetExternalName("/NULL", 0);
    // Read before the scan, since a node that becomes a component may get other names.
    const std::string namelessFile = nameless->GetFilename();
    Main().ScanForRoxLumenComponents();
    EXPECT_EQ(missing->GetIsComp(), 0);
    EXPECT_EQ(nameless->GetIsComp(), 1);
    // The message and the file name count as two entries. The named product must add none,
    // although its file is missing too.
    EXPECT_EQ(LogLines("@@ WARNING : "),
              (std::vector<std::string>{"node has no extref and will be considered a "
                                        "component:",
                                        namelessFile}));
    for (const char* createProducts : {"No", "Yes"})
    {
        SCOPED_TRACE(createProducts);
        Main().Clear();
        gRoxLumen.SetCustMode(2);
        SetOption("RoxLumenCreateProducts", createProducts);
        // SetUp wrote this file and the folder outlives Clear, so naming the path is enough for a
        // root that exists.
        root = Add(folder.File("top.CATProduct"));
        AsmNode* product = MissingProduct("q.CATProduct");
        Main().ScanForRoxLumenComponents();
        // The same named product without a file becomes a component with "No" and stays a product
        // with "Yes".
        EXPECT_EQ(product->GetIsComp(), std::string(createProducts) == "No" ? 1 : 0);
        EXPECT_EQ(root->GetIsComp(), 0);
    }
}

// Customer mode 1 decides from one read of the names, yet the missing products are handled before the nodes
// without a name, each in list order, as three walks in turn would handle them.
TEST_F(AsmStructComponentsTest, MissingProductsComeBeforeNamelessNodesWhateverTheirPlaceInTheList)
{
    SetOption("RoxLumenCreateProducts", "No");
    // Added before both missing products, so that list order and the expected order of handling
    // differ.
    AsmNode* nameless = MissingProduct("n.CATProduct");
    nameless->SetExternalName("/NULL", 0);
    AsmNode* first = MissingProduct("m1.CATProduct");
    AsmNode* part = Add(folder.File("p.CATPart"));
    part->SetIsComp(1);
    Link(first, part);
    AsmNode* second = MissingProduct("m2.CATProduct");
    Main().ScanForRoxLumenComponents();
    EXPECT_EQ(nameless->GetIsComp(), 1);
    EXPECT_EQ(first->GetIsComp(), 1);
    EXPECT_EQ(second->GetIsComp(), 1);
    EXPECT_EQ(part->GetIsComp(), 0);
    const std::string log = file.str();
    const size_t firstFound = log.find("Create a component for SNR >SNR-m1.CATProduct<");
    const size_t secondFound = log.find("Create a component for SNR >SNR-m2.CATProduct<");
    const size_t namelessFound = log.find("node has no extref and will be considered a component:");
    // A text that is not found gives npos, the largest size_t, which would let the last comparison
    // below pass. Each position is therefore checked first.
    ASSERT_NE(firstFound, std::string::npos);
    ASSERT_NE(secondFound, std::string::npos);
    ASSERT_NE(namelessFound, std::string::npos);
    EXPECT_LT(firstFound, secondFound);
    EXPECT_LT(secondFound, namelessFound);

    // Kept physical, the missing products are provided in list order.
    Main().Clear();
    root = Add(folder.Write("top.CATProduct", "x"));
    SetTestSwitches("NeverUseComponents");
    AsmNode* kept = MissingProduct("k.CATProduct");
    Link(root, Add(folder.File("q.CATPart")));
    AsmNode* later = MissingProduct("l.CATProduct");
    Main().ScanForRoxLumenComponents();
    // Nothing empties these lists after the first scan, so the exact match also shows that it made
    // no product physical.
    EXPECT_EQ(subAss.made, (std::vector<AsmNode*>{kept, later}));
    EXPECT_EQ(subAss.retrieved, (std::vector<AsmNode*>{kept, later}));
}

TEST_F(AsmStructComponentsTest, AComponentTopNodeGetsAnArtificialFatherOrBecomesAProduct)
{
    Main().Clear();
    AsmNode* top = Add(folder.File("gone.CATProduct"));
    top->SetProductIdentifier("TOP");
    Link(top, Add(folder.Write("a.CATPart", "x")));
    SetOption("RoxLumenCreateArtificialFather", "No");
    Main().ScanForRoxLumenComponents();
    EXPECT_EQ(top->GetIsComp(), 0);
    std::string action;
    EXPECT_EQ(top->GetMarker("ZYN_NON_EXISTING_ROOT_PRODUCT_IN_MS", action), 1);
    EXPECT_EQ(action, "Make the component a non-component -> create CATProduct");
    EXPECT_EQ(subAss.retrieved, std::vector<AsmNode*>{top});
    EXPECT_TRUE(Logged("Top assembly node is a component node in the master structure!"));

    Main().Clear();
    AsmNode* second = Add(folder.File("gone2.CATProduct"));
    Link(second, Add(folder.Write("b.CATPart", "x")));
    SetOption("RoxLumenCreateArtificialFather", "Yes");
    Main().ScanForRoxLumenComponents();
    ASSERT_NE(AsmStruct::GetArtificialRoot(), nullptr);
    EXPECT_EQ(second->GetFatherLink(0)->GetFather(), AsmStruct::GetArtificialRoot());
    EXPECT_EQ(second->GetIsComp(), 1);
    EXPECT_TRUE(Logged("Add an artificial new top node atop of the component"));
}

TEST_F(AsmStructComponentsTest, ComponentsNeedAPatchingImportAndTheForwardDirection)
{
    patchMode.mode = 1;
    MissingProduct("m.CATProduct");
    EXPECT_THAT(AbortText([&] { Main().ScanForRoxLumenComponents(); }),
                ::testing::HasSubstr("Internal error, components are not supported for NX repair"));
    Main().Clear();
    SetOption("RoxLumenReverse", "Yes");
    // The option is set before Init, so that the settings are built anew with the reverse
    // direction in place.
    gRoxLumen.ResetForTests();
    gRoxLumen.Init();
    root = Add(folder.File("top.CATProduct"));
    AsmNode* missing = MissingProduct("n.CATProduct");
    // The patch mode is still 1 from above, yet no abort is expected: in the reverse direction the
    // missing product is simply left physical.
    Main().ScanForRoxLumenComponents();
    EXPECT_EQ(missing->GetIsComp(), 0);
}

TEST_F(AsmStructComponentsTest, AProductWithAGoodUuidTwinGetsAParallelNode)
{
    AsmNode* product = Add(folder.Write("a.CATProduct", "x"));
    folder.Write("GOOD_UUID_a.CATProduct", "x");
    // Upper case, unlike the file name, so that the twin's "GOOD_UUID_A" shows the prefix was put
    // before the identifier and not taken from the file.
    product->SetProductIdentifier("A");
    AsmNode* leaf = Add(folder.Write("l.CATPart", "x"));
    Link(root, product, 1, "a.1");
    Link(product, leaf, 1, "l.1");
    Main().CreateParallelTree();
    AsmNode* top = AsmStruct::GetArtificialRoot();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(root->GetFatherLink(0)->GetFather(), top);
    AsmNode* twin = Main().GetNodeByExtName("GOOD_UUID_a.CATProduct", 0, 1);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetProductIdentifier(), "GOOD_UUID_A");
    EXPECT_EQ(twin->GetFilename(), folder.File("GOOD_UUID_a.CATProduct"));
    ASSERT_EQ(twin->GetNumFatherLinks(), 1);
    EXPECT_EQ(twin->GetFatherLink(0)->GetFather(), root);
    EXPECT_EQ(twin->GetFatherLink(0)->GetInstanceName(), "GOOD_UUID_a.1");
    ASSERT_EQ(twin->GetNumChildLinks(), 1);
    // The child is shared, not copied: the leaf ends up with two fathers. Its link keeps the name
    // "l.1", while the link from the root to the twin gets the prefix.
    EXPECT_EQ(twin->GetChildLink(0)->GetChild(), leaf);
    EXPECT_EQ(twin->GetChildLink(0)->GetInstanceName(), "l.1");
    EXPECT_EQ(leaf->GetNumFatherLinks(), 2);
    EXPECT_EQ(product->GetExternalName(), "a.CATProduct");
    // The twin must not be treated as a product that needs a twin of its own.
    EXPECT_EQ(Main().GetNodeByExtName("GOOD_UUID_GOOD_UUID_a.CATProduct", 0, 1), nullptr);
}

// The scan tells the run statistics whether each node's file exists, in list order; without a statistics
// service nothing is kept, and the walk is left out.
TEST_F(AsmStructComponentsTest, FileStatisticsAreRecordedForEveryNodeWhereAServiceKeepsThem)
{
    AsmNode* part = Add(folder.Write("p.CATPart", "x"));
    Link(root, part);
    Link(root, Add(folder.File("q.CATPart")));
    RecordedStats stats;
    ZynEngineServices::Register(&stats);
    EXPECT_TRUE(ZynEngineServices::HasRunStats());
    Main().ScanForRoxLumenComponents();
    // 0 stands for a file that exists and 1 for a missing one; q.CATPart was only named.
    EXPECT_EQ(stats.records, (std::vector<std::string>{"0 top.CATProduct", "0 p.CATPart", "1 q.CATPart"}));

    // The cast gives the null pointer the service's type, so that this service is the one taken
    // out. The recorder is a local object, so its address must not stay registered after the test.
    ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
    EXPECT_FALSE(ZynEngineServices::HasRunStats());
    stats.records.clear();
    Main().ScanForRoxLumenComponents();
    EXPECT_TRUE(stats.records.empty());
}

// A leaf whose name ends in a file type of its own is no component; the ending counts in exact letter case and
// at the very end of the name only.
TEST_F(AsmStructComponentsTest, LeavesOfTheirOwnFileTypesAreNoComponentsByTheExactEnding)
{
    struct Case
    {
        const char* name;
        // The flag expected after the scan. "cgr" expects 0 without any dot, so the ending is
        // matched by its letters alone, while "g.CATPart.bak" expects 1 because the type is not at
        // the end.
        int component;
    };
    const Case cases[] = {{"a.CATPart", 0},   {"b.cgr", 0},         {"c.vrml", 0},        {"d.model", 0},
                          {"e.CATDrawing", 0}, {"f.catpart", 1},     {"g.CATPart.bak", 1}, {"h.CGR", 1},
                          {"cgr", 0},         {"i.CATPartx", 1},    {"j.Model", 1}};
    std::vector<AsmNode*> leaves;
    for (const Case& c : cases)
    {
        AsmNode* leaf = Add(folder.File(c.name));
        // Every leaf starts as a component, so a 0 afterwards is the work of the scan.
        leaf->SetIsComp(1);
        Link(root, leaf);
        leaves.push_back(leaf);
    }
    Main().ScanForRoxLumenComponents();
    for (size_t i = 0; i < leaves.size(); ++i)
        EXPECT_EQ(leaves[i]->GetIsComp(), cases[i].component) << cases[i].name;
}

// A leaf renamed to a file type of its own, after every other node got a name of none, is found as one
// built with it.
TEST_F(AsmStructComponentsTest, ALeafRenamedToAFileTypeOfItsOwnIsNoComponent)
{
    for (const char* name : {"a.CATPart", "b.cgr", "c.vrml", "d.model", "e.CATDrawing"})
    {
        SCOPED_TRACE(name);
        AsmNode* leaf = Add(folder.File("x.prt"));
        leaf->SetIsComp(1);
        Link(root, leaf);
        leaf->SetExternalName(name, 0);
        Main().ScanForRoxLumenComponents();
        EXPECT_EQ(leaf->GetIsComp(), 0);
        Main().RemoveNode(leaf, 0);
    }
}
