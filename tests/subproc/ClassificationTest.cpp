/*
 * Runs the classification over small hand-built assemblies and checks which nodes become
 * classified root nodes, in what order, and which nodes stay visible. The tests create nodes with
 * known sizes or types, link them with Use, and let InitClassifiedRootNodes work on the shared
 * main structure. A node's size includes the files below it, but a classified node adds only its
 * own file to its father's size.
 */
#include "RoofTestSupport.h"
#include "TestOptionList.h"
#include "ZynTSLEntity.h"
#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ClassificationTest : public SubAssStructTest
{
protected:
    // A product whose TSL version entity has the type.
    AsmNode* Typed(const std::string& name, const std::string& type, int bytes = 10)
    {
        AsmNode* node = Product(name, bytes);
        node->SetTslEntity(AsmNode::TSL_VERSION, new ZynTSLEntity(type, TSL_ENTITY_SOURCE_INFILE), 1);
        return node;
    }
    // Keeps the manager's order, so ElementsAre also checks which node was classified first.
    static std::vector<std::string> ClassifiedNames()
    {
        std::vector<std::string> names;
        for (AsmNode* node : ZynSubAssManager::GetClassifiedRootNodes())
            names.push_back(node->GetProductIdentifier());
        return names;
    }
};

// The generic mode's example, in bytes instead of millions of bytes: critical 600, minimal 5.
TEST_F(ClassificationTest, GenericModeFollowsTheLargestChildAndRestartsAfterEachClassification)
{
    SetOption("RoxLumenSubAssHandling", "PerGenericLDH");
    SetOption("RoxLumenCritAssSizeRepair", "600");
    SetOption("RoxLumenCritAssSizeRepairMin", "5");
    AsmNode* r = Product("R.prt");
    AsmNode* a = Product("A.prt");
    AsmNode* b = Product("B.prt", 300);
    AsmNode* a1 = Product("A1.prt");
    AsmNode* a2 = Product("A2.prt", 450);
    AsmNode* a1Part = Part("a1part.prt", 540);
    AsmNode* bPart = Part("bpart.prt", 0);
    Use(r, a);
    Use(r, b);
    Use(a, a1);
    Use(a, a2);
    Use(a1, a1Part);
    Use(b, bPart);

    // A1 is 10 + 540 = 550, below 600, while its father A is 10 + 550 + 450 = 1010, above it, so
    // A1 is classified first. A1 then counts with its own 10 only: A is 470 and R is 10 + 470 +
    // 300 = 780, so A follows. R is now 320 and nothing more exceeds the critical size.
    EXPECT_EQ(ZynSubAssManager::InitClassifiedRootNodes(), 0);
    EXPECT_THAT(ClassifiedNames(), ElementsAre("A1", "A"));
    EXPECT_EQ(a1->GetNodeClassification(), CLASSIF_BY_SIZE);
    EXPECT_EQ(a->GetNodeClassification(), CLASSIF_BY_SIZE);
    EXPECT_EQ(r->GetNodeClassification(), CLASSIF_NOT_DEFINED);
    // A classified node is visible unless it lies below another one: A is, A1 is not.
    for (AsmNode* visible : {r, a, b, bPart})
        EXPECT_EQ(visible->IsRootVisible(), 1) << visible->GetProductIdentifier();
    for (AsmNode* hidden : {a1, a2, a1Part})
        EXPECT_EQ(hidden->IsRootVisible(), 0) << hidden->GetProductIdentifier();
    EXPECT_TRUE(Logged("(via subassembly sizes 550 (node) / 1.010 (father)"));
    EXPECT_TRUE(Logged("(via subassembly sizes 470 (node) / 780 (father)"));
}

// With the decision's trace on, each node's decision shows its size tests, why it does not classify by size,
// and its result.
TEST_F(ClassificationTest, DecisionTraceShowsTheSizeTestsAndTheResult)
{
    SetOption("RoxLumenSubAssHandling", "PerGenericLDH");
    SetOption("RoxLumenCritAssSizeRepair", "600");
    SetOption("RoxLumenCritAssSizeRepairMin", "5");
    SetTestSwitches("IsClassifiedRootNode");
    AsmNode* root = Product("R.prt");
    AsmNode* child = Product("C.prt", 100);
    Use(root, child);
    // The child's 100 lies between 5 and 600, so C4 and C8 hold, but the father's 110 does not
    // exceed 600 and the result stays undefined.
    EXPECT_EQ(ZynSubAssManager::IsClassifiedRootNode(child, child->GetFatherLink(0)), CLASSIF_NOT_DEFINED);
    const std::string node = child->GetAddressString();
    for (const std::string& line :
         {"Entering for " + node, std::string("C4: subasssize < critthreshold : TRUE"),
          std::string("C8: subasssize > minthreshold  : TRUE"), "Node " + node + " does NOT classify by size",
          "Node " + node +
              " is not classified as a root node for subassembly handling, ret = CLASSIF_NOT_DEFINED",
          "Exiting for " + node})
        EXPECT_TRUE(Logged(line)) << line << "\n" << Log();
}

// Classifying by size needs a node strictly between the minimal and the critical size and a father
// strictly above the critical size. Equality in any of these tests leaves the node unclassified.
TEST_F(ClassificationTest, SizesOnTheThresholdsDoNotClassify)
{
    SetOption("RoxLumenSubAssHandling", "PerGenericLDH");
    SetOption("RoxLumenCritAssSizeRepairMin", "5");
    struct Case
    {
        const char* critical;
        int childBytes;
        bool classified;
    };
    // The root's size is 10 + the child's.
    const Case cases[] = {{"600", 5, false},   {"600", 589, false}, {"600", 590, false},
                          {"599", 589, false}, {"598", 589, true},  {"600", 6, false}};
    // Only 598 / 589 classifies: the root is 599, just above 598. With 599 / 589 and 600 / 590 the
    // root merely equals the critical size.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.critical) + " / " + std::to_string(c.childBytes));
        // Structure, cached sizes and manager state outlive an iteration, so all three are reset
        // before the nodes are built again.
        AsmStruct::GetMainStruct()->Clear();
        AsmStructUtils::ClearNodeSizes();
        ZynSubAssManager::GetState() = ZynSubAssState();
        SetOption("RoxLumenCritAssSizeRepair", c.critical);
        AsmNode* root = Product("R.prt");
        AsmNode* child = Product("C.prt", c.childBytes);
        Use(root, child);
        EXPECT_EQ(ZynSubAssManager::InitClassifiedRootNodes(), 0);
        EXPECT_EQ(child->IsClassified(), c.classified ? 1 : 0);
    }
}

// J0dismod and J0sdsmod classify here, Other does not. The search goes on through Y to YY but ends
// at X, so XX stays unclassified despite its type, as does the root R.
TEST_F(ClassificationTest, ByTypeOutsideTheGenericModeStopsBelowClassifiedNodesAndNeverTakesTheRoot)
{
    SetOption("RoxLumenSubAssHandling", "No");
    AsmNode* root = Typed("R.prt", "J0dismod");
    AsmNode* x = Typed("X.prt", "J0dismod");
    AsmNode* belowX = Typed("XX.prt", "J0dismod");
    AsmNode* y = Typed("Y.prt", "Other");
    AsmNode* belowY = Typed("YY.prt", "J0sdsmod");
    AsmNode* untyped = Product("U.prt");
    Use(root, x);
    Use(x, belowX);
    Use(root, y);
    Use(y, belowY);
    Use(root, untyped);

    EXPECT_EQ(ZynSubAssManager::InitClassifiedRootNodes(), 0);
    EXPECT_THAT(ClassifiedNames(), ElementsAre("X", "YY"));
    EXPECT_EQ(x->GetNodeClassification(), CLASSIF_BY_TYPE);
    EXPECT_FALSE(root->IsClassified());
    EXPECT_FALSE(belowX->IsClassified());
    EXPECT_EQ(belowX->IsRootVisible(), 0);
    EXPECT_EQ(belowY->IsRootVisible(), 1);
    EXPECT_TRUE(Logged("does not have a tsl version entity"));
}

TEST_F(ClassificationTest, TwoClassifiedNodesWithOneProductIdAbort)
{
    AsmNode* root = Typed("R.prt", "Other");
    AsmNode* first = Typed("X1.prt", "J0dismod");
    AsmNode* second = Typed("X2.prt", "J0dismod");
    // The file names still differ; only the equal identifiers cause the abort.
    second->SetProductIdentifier(first->GetProductIdentifier());
    Use(root, first);
    Use(root, second);
    EXPECT_THAT(AbortText([] { ZynSubAssManager::InitClassifiedRootNodes(); }),
                HasSubstr("Strangely, I found two classified nodes with the same product ID >X1<"));
}

// An empty structure gives return value 1 and a log message, not an abort.
TEST_F(ClassificationTest, NoRootFails)
{
    EXPECT_EQ(ZynSubAssManager::InitClassifiedRootNodes(), 1);
    EXPECT_TRUE(Logged("Internal error VII in ZynSubAssManager::InitClassifiedRootNodes"));
    EXPECT_EQ(ZynSubAssManager::IsClassifiedRootNode(nullptr, nullptr), CLASSIF_ERROR);
}
} // namespace
