/*
 * Exercises HandleSuppressedNodes, which walks down from a given node, reports suppressed nodes
 * and sees to it that a father of a suppressed child exists as a product file. Suppressed nodes
 * are reported but stay in the structure. A recording sub-assembly access replaces the real one,
 * so the tests see which products are asked for without files being made; the last test drops it
 * to check the real copying of the template. Whether a file is there matters throughout:
 * folder.Write creates it, while folder.File only gives its path.
 */
#include "ComponentTestSupport.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynFileTools.h"
#include <gmock/gmock.h>

using comptest::Link;

namespace
{
// Records the products it is asked to provide.
class RecordingSubAss : public AsmSubAssAccess
{
public:
    int GetSubProcMode() override { return 1; }
    void MakePhysical(AsmNode* node) override { made.push_back(node); }
    // Notes the request and answers with the node's own path, but writes no file, so a missing
    // product stays missing in these tests.
    std::string RetrieveDummyProduct(AsmNode* node) override
    {
        retrieved.push_back(node);
        return node->GetExternalFullPath();
    }
    std::vector<AsmNode*> made;
    std::vector<AsmNode*> retrieved;
};

class AsmStructSuppressedTest : public comptest::PrepTest
{
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        AsmSubAssAccess::Register(&subAss);
    }
    // Picks the log lines with this exact prefix; other output is checked with Logged instead.
    std::vector<std::string> InfoLines() { return LogLines("@@ INFO    : "); }
    RecordingSubAss subAss;
    TempFolder folder;
};
} // namespace

TEST_F(AsmStructSuppressedTest, ASuppressedLeafIsReportedAndItsFatherMustBeAFile)
{
    AsmNode* product = Add(folder.Write("top.CATProduct", "x"));
    // Only a path: the missing file is what makes the call ask for a product template for this
    // node.
    AsmNode* middle = Add(folder.File("sub.CATProduct"));
    AsmNode* leaf = Add(folder.File("leaf.CATPart"));
    AsmNode* plain = Add(folder.File("plain.CATPart"));
    Link(product, middle);
    Link(middle, leaf);
    Link(product, plain);
    leaf->SetIsSuppr(1);
    EXPECT_EQ(Main().HandleSuppressedNodes(product), 0);
    // The child's own line comes first, then its father's, so the walk reports from below upwards.
    // The father product has no suppressed child directly below it and gets no line.
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{
                  "File is suppressed, but it will not be removed from the master structure : leaf.CATPart",
                  ">sub.CATProduct< has at least one suppressed child",
                  ">sub.CATProduct< does not exist, retrieve a product template",
              }));
    EXPECT_TRUE(Logged("[OMIT-IN-DIFF] (Addr=" + middle->GetAddressString() + ")"));
    EXPECT_TRUE(Logged("which will be deleted in the very end"));
    // The suppressed leaf has no file either, but a template is fetched for its father alone.
    EXPECT_EQ(subAss.retrieved, std::vector<AsmNode*>{middle});
    EXPECT_EQ(Main().GetNumNodes(), 4);
    EXPECT_EQ(middle->GetNumChildLinks(), 1);
}

TEST_F(AsmStructSuppressedTest, EachKindOfSuppressedNodeHasItsLine)
{
    AsmNode* root = Add(folder.Write("top.CATPart", "x"));
    AsmNode* product = Add(folder.Write("p.CATProduct", "x"));
    AsmNode* holder = Add(folder.Write("h.CATPart", "x"));
    AsmNode* below = Add(folder.Write("b.CATPart", "x"));
    Link(root, product);
    Link(root, holder);
    Link(holder, below);
    // The node below the holder stays unsuppressed, and that selects the wording about
    // non-suppressed children.
    for (AsmNode* node : {root, product, holder})
        node->SetIsSuppr(1);
    Main().HandleSuppressedNodes(root);
    const std::vector<std::string> lines = InfoLines();
    // The lines follow the walk: both children in link order, then the root itself, then the root
    // in its role as a father of suppressed nodes. The root line says CATProduct although the node
    // is a CATPart.
    const std::vector<std::string> expected = {
        "CATProduct is suppressed, but it will not be removed from the master structure : p.CATProduct",
        "File is suppressed, but it will not be removed from the master structure, as it has non-suppressed "
        "child(ren):",
        "Root CATProduct is suppressed, but will not be removed from the master structure : top.CATPart",
        ">top.CATPart< has at least one suppressed child",
    };
    EXPECT_EQ(lines, expected);
    // The line about non-suppressed children ends at its colon, so the holder's name is looked for
    // in the log as a whole.
    EXPECT_TRUE(Logged("h.CATPart"));
    EXPECT_TRUE(subAss.retrieved.empty()); // the files are there
}

TEST_F(AsmStructSuppressedTest, AComponentWithASuppressedChildBecomesAProduct)
{
    AsmNode* root = Add(folder.Write("top.CATProduct", "x"));
    // The component starts out on its father's file. It is then given its own name, for which
    // there is no file, so once it has to be a product a template is needed.
    AsmNode* component = Add(folder.File("top.CATProduct"));
    component->SetProductIdentifier("COMP-1");
    component->SetExternalName("comp.CATProduct", 0);
    component->SetIsComp(1);
    AsmNode* leaf = Add(folder.Write("l.CATPart", "x"));
    Link(root, component);
    Link(component, leaf);
    leaf->SetIsSuppr(1);
    Main().HandleSuppressedNodes(root);
    // A component has no file of its own, so the mark is taken off before the product is fetched.
    EXPECT_EQ(component->GetIsComp(), 0);
    EXPECT_TRUE(Logged(">comp.CATProduct|COMP-1< has at least one suppressed child"));
    EXPECT_TRUE(Logged("COMPONENT HANDLING : Do not use a component here."));
    EXPECT_EQ(subAss.retrieved, std::vector<AsmNode*>{component});
}

TEST_F(AsmStructSuppressedTest, ASharedNodeIsHandledOncePerFatherLinkAndCleanTreesSayNothing)
{
    AsmNode* root = Add(folder.Write("top.CATProduct", "x"));
    AsmNode* shared = Add(folder.Write("s.CATProduct", "x"));
    AsmNode* leaf = Add(folder.Write("l.CATPart", "x"));
    Link(root, shared);
    Link(root, shared);
    Link(shared, leaf);
    // Without any suppressed node the walk must leave no information line.
    Main().HandleSuppressedNodes(root);
    EXPECT_TRUE(InfoLines().empty());
    leaf->SetIsSuppr(1);
    Main().HandleSuppressedNodes(root);
    EXPECT_EQ(
        CountInFile("File is suppressed, but it will not be removed from the master structure : l.CATPart"),
        2);
    EXPECT_EQ(CountInFile(">s.CATProduct< has at least one suppressed child"), 2);
}

TEST_F(AsmStructSuppressedTest, WithoutAManagerTheProductTemplateIsCopiedIntoPlace)
{
    // Takes the recorder out, so the requests below reach the default access, which really copies
    // files.
    AsmSubAssAccess::ResetForTests();
    const std::string productTemplate = folder.Write("templates/empty.prt", "<part/>");
    SetOption("RoxLumenCPTemplate", productTemplate);
    SetOption("RoxLumenSubProcLevel", "1"); // a child run keeps the names
    AsmNode* root = Add(folder.Write("top.CATProduct", "x"));
    AsmNode* missing = Add(folder.File("missing.CATProduct"));
    AsmNode* leaf = Add(folder.Write("l.CATPart", "x"));
    Link(root, missing);
    Link(missing, leaf);
    leaf->SetIsSuppr(1);
    Main().HandleSuppressedNodes(root);
    // The missing product now has the template's content and is marked as new; the root, whose
    // file was there, keeps its own.
    EXPECT_EQ(ReadWholeFile(folder.File("missing.CATProduct")), "<part/>");
    EXPECT_EQ(missing->GetIsNewFile(), 1);
    EXPECT_EQ(ReadWholeFile(folder.File("top.CATProduct")), "x");
    // Without a template the run ends with the template's name.
    SetOption("RoxLumenCPTemplate", folder.File("none.prt"));
    AsmNode* other = Add(folder.File("other.CATProduct"));
    // AbortText runs the call and gives back the text of the abort, so the test goes on and can
    // check the abort code, and that no file was left behind.
    EXPECT_THAT(
        AbortText([&] { AsmSubAssAccess::Get().RetrieveDummyProduct(other); }),
        ::testing::HasSubstr(": Template prt >" + folder.File("none.prt") + "< does not exist"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("other.CATProduct")));
}
