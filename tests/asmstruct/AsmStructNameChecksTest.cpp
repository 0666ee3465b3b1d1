/*
 * Builds small product structures and checks the passes that settle clashing names in them: one
 * file name used by several nodes, one name in several directories, components sharing a product
 * identifier, and repeated model or part files. The tests add nodes and link them, run a pass,
 * then read the nodes, their links and the captured log. Options set by name steer the passes, and
 * gRoxLumen is reset and initialised again where a test changes a RoxLumen option. Random
 * structures are also compared with the literal form of the renaming pass.
 */
#include "ComponentTestSupport.h"
#include "LiteralPasses.h"
#include "TestOptionList.h"
#include "ZynError.h"
#include <algorithm>
#include <gmock/gmock.h>
#include <random>

using comptest::Link;

namespace
{
class AsmStructNameChecksTest : public comptest::PrepTest
{
protected:
    // The file name comes from the product identifier, so two calls with "C" give two separate
    // nodes on /d/C.CATProduct. That is the clash the component tests need; father, label and any
    // later setter make up the difference between them.
    AsmNode* Component(AsmNode* father, const std::string& productId, const std::string& label = "L")
    {
        AsmNode* node = Add("/d/" + productId + ".CATProduct");
        node->SetProductIdentifier(productId);
        node->SetMetaDataEncoding(2);
        node->SetProductLabel(label);
        node->SetIsComp(1);
        Link(father, node);
        return node;
    }
    // The option has to be set before the reset and Init so that the restart sees it. Clearing the
    // log last keeps lines from the restart out of what a test checks.
    void Reverse()
    {
        SetOption("RoxLumenReverse", "Yes");
        gRoxLumen.ResetForTests();
        gRoxLumen.Init();
        ClearLog();
    }
    // The seed alone decides the result, so two structures filled with one seed start out alike.
    // The count runs from 2 to 15 over five names, so six or more nodes are sure to repeat one.
    static void GenerateNames(AsmStruct& structure, unsigned seed)
    {
        std::mt19937 random(seed);
        const int count = 2 + static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i)
        {
            // Some names collide with the names that renaming makes.
            const char* names[] = {"/d/a.CATPart", "/d/a_1.CATPart", "/d/b.CATPart", "/d/a_2.CATPart",
                                   "/d/a_1_2.CATPart"};
            Add(structure, names[random() % 5]);
        }
    }
};
} // namespace

TEST_F(AsmStructNameChecksTest, OneNameInTwoDirectoriesIsReportedUnlessACollectorHasIt)
{
    AsmNode* first = Add("/d/p.CATPart");
    Add("/e/p.CATPart");
    Add("/d/p.CATPart");
    Add("/f/q.CATPart");
    Main().ResolveExtNameAmbiguities();
    EXPECT_EQ(CountInFile("is referenced from different directories:"), 2);
    EXPECT_TRUE(Logged("Node >p.CATPart<\n"));
    EXPECT_TRUE(Logged(">/d/<"));
    // Without this the second count would include the two earlier reports. With the first node
    // marked as collector, only /e/p.CATPart and the later /d/p.CATPart still clash, which leaves
    // one report.
    ClearLog();
    first->SetMarker("ASM-NODE-IS-COLLECTOR", "1");
    Main().ResolveExtNameAmbiguities();
    EXPECT_EQ(CountInFile("is referenced from different directories:"), 1);
}

// File name, local name and id of a renamed node carry one number.
TEST_F(AsmStructNameChecksTest, ThreeNodesOfOneFileNameGetOnePostfixEach)
{
    AsmNode* first = Add("/d/a.CATPart");
    AsmNode* second = Add("/d/a.CATPart");
    AsmNode* third = Add("/d/a.CATPart");
    // Being a component does not exempt a node: the second still takes _1 and the third goes on
    // with _2.
    second->SetIsComp(1);
    Main().ResolveFileNameAmbiguities();
    EXPECT_EQ(first->GetFilename(), "/d/a.CATPart");
    EXPECT_EQ(second->GetFilename(), "/d/a_1.CATPart");
    EXPECT_EQ(second->GetLocalname(), "a_1.CATPart");
    // The number goes before the extension in the file name and local name, but after the whole
    // name in the id: a_1.CATPart against a.CATPart_1.
    EXPECT_EQ(second->GetId(), "a.CATPart_1");
    EXPECT_EQ(third->GetFilename(), "/d/a_2.CATPart");
    EXPECT_EQ(third->GetLocalname(), "a_2.CATPart");
    EXPECT_EQ(third->GetId(), "a.CATPart_2");
    EXPECT_TRUE(Log().empty());
}

// Renaming changes a structure in place, so each seed fills two equal ones, one for each form of
// the pass. The descriptions must then match, including where a made name such as a_1.CATPart was
// already taken.
TEST_F(AsmStructNameChecksTest, FileNameRenamingTreatsRandomStructuresAsTheRestartedSweep)
{
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE(seed);
        AsmStruct fast;
        AsmStruct restarted;
        GenerateNames(fast, seed);
        GenerateNames(restarted, seed);
        fast.ResolveFileNameAmbiguities();
        literal::ResolveFileNameAmbiguities(restarted);
        ASSERT_EQ(comptest::Describe(fast), comptest::Describe(restarted));
    }
}

TEST_F(AsmStructNameChecksTest, EqualComponentsOfOneProductAreMergedInAReverseRun)
{
    Reverse();
    AsmNode* root = Add("/d/root.CATProduct");
    AsmNode* p = Add("/d/p.CATProduct");
    AsmNode* q = Add("/d/q.CATProduct");
    Link(root, p);
    Link(root, q);
    AsmNode* kept = Component(p, "C", "Bolt");
    // The labels "Bolt" and "Bolt#" differ as text and still count as equal here, whereas "Bolt"
    // and "Nut" in the next test do not.
    AsmNode* merged = Component(q, "C", "Bolt#");
    AsmNode* leaf = Add("/d/leaf.CATPart");
    Link(kept, leaf, 1, "leaf.1");
    Link(merged, leaf, 1, "leaf.1");
    Main().ResolveComponentAmbiguities();
    EXPECT_FALSE(Main().Contains(merged));
    ASSERT_EQ(kept->GetNumFatherLinks(), 2);
    // The merge moves the link from q over to the kept node: it becomes that node's second father
    // link, and q's first child link now leads to it.
    EXPECT_EQ(kept->GetFatherLink(1)->GetFather(), q);
    EXPECT_EQ(q->GetChildLink(0)->GetChild(), kept);
    EXPECT_EQ(Main().GetNumRootNodes(), 1);
}

TEST_F(AsmStructNameChecksTest, DifferentComponentsOfOneProductEndTheRunOrAreRenamedOnRequest)
{
    Reverse();
    AsmNode* root = Add("/d/root.CATProduct");
    AsmNode* p = Add("/d/p.CATProduct");
    AsmNode* q = Add("/d/q.CATProduct");
    Link(root, p);
    Link(root, q);
    Component(p, "C", "Bolt");
    AsmNode* other = Component(q, "C", "Nut");
    // Together with the label this gives two differences, listed as (A) and (B) in the message.
    // The other component has no revision set, hence the empty >< beside >B<.
    other->SetProductRevision("B");
    const std::string text = AbortText([&] { Main().ResolveComponentAmbiguities(); });
    EXPECT_THAT(text,
                ::testing::HasSubstr("Cannot merge SNR-identical component nodes (C.CATProduct [COMP:C])|("
                                     "C.CATProduct [COMP:C]) into one node. Reason:\n\nDifference(s) in "
                                     "component meta data:\n\nMeta data difference for C, The component "
                                     "node occurs in different places and has\n(A) different nomenclatures "
                                     ": >Bolt</>Nut<\n(B) different revisions     : ></>B<\n"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 301);
    EXPECT_TRUE(Logged("Meta data difference for multi-component node >C<"));
    // The same two components go through the pass again after a restart with the option on, and
    // this time one is renamed instead of the run ending.
    SetOption("RoxLumenAllowAmbiguousComps", "Yes");
    gRoxLumen.ResetForTests();
    gRoxLumen.Init();
    Main().ResolveComponentAmbiguities();
    // The new identifier ends in the node's address string, which is not known beforehand, so it
    // is put together here and the log is checked only up to the fixed part.
    EXPECT_EQ(other->GetProductIdentifier(), "C___AAC___" + other->GetAddressString());
    EXPECT_TRUE(
        Logged("Structure will be 'repaired' by changing the partnumber of one component to >C___AAC___"));
}

TEST_F(AsmStructNameChecksTest, TheOptionsLeaveOutSingleChecksOrAllOfThem)
{
    Add("/d/p.CATPart");
    AsmNode* twin = Add("/e/p.CATPart");
    SetOption("OmitStructureChecks", "Yes");
    Main().ResolveAmbiguities();
    // Position 0 means that the warning is the very first text in the log.
    EXPECT_EQ(file.str().find("@@ WARNING : Omitting all structure checks! (-OmitStructureChecks=yes)"), 0u);
    EXPECT_FALSE(Logged("Start    resolving"));
    SetOption("OmitStructureChecks", "No");
    SetOption("OmitStructureCheckDiffPaths", "Yes");
    SetOption("OmitStructureCheckIdentBaseName", "Yes");
    ClearLog();
    Main().ResolveAmbiguities();
    EXPECT_TRUE(Logged("Omitting structure check for diff. file paths! (-OmitStructureCheckDiffPaths=yes)"));
    EXPECT_TRUE(
        Logged("Omitting structure check for identical base names! (-OmitStructureCheckIdentBaseNames=yes)"));
    EXPECT_FALSE(Logged("is referenced from different directories"));
    EXPECT_TRUE(Logged("Finished resolving ambiguities"));
    SetOption("OmitStructureCheckDiffPaths", "No");
    SetOption("OmitStructureCheckIdentBaseName", "No");
    // Both nodes now have one file name, so twin is renamed to p_1. The directory report comes as
    // well, so that check does not rest on what SetFilename changes.
    twin->SetFilename("/d/p.CATPart");
    Main().ResolveAmbiguities();
    EXPECT_TRUE(Logged("is referenced from different directories"));
    EXPECT_EQ(twin->GetFilename(), "/d/p_1.CATPart");
}

TEST_F(AsmStructNameChecksTest, ModelsOfOneFileAreWrappedIntoProductsThatShareOneCopy)
{
    AsmNode* root = Add("/d/root.CATProduct");
    std::vector<AsmNode*> models;
    for (const char* father : {"/d/p.CATProduct", "/d/q.CATProduct", "/d/r.CATProduct"})
    {
        AsmNode* product = Add(father);
        Link(root, product);
        AsmNode* model = Add("/d/m.model");
        model->SetMetaDataEncoding(2);
        model->SetProductIdentifier("M");
        Link(product, model);
        models.push_back(model);
    }
    Add("/e/other.model");
    EXPECT_EQ(Main().ResolveExtModelNameAmbiguities(""), 0);
    // Three nodes of m.model give two messages, one fewer than the nodes; other.model occurs once
    // and adds none.
    EXPECT_EQ(
        CountInFile("A node with external name m.model exists multiple times ! Taking corrective action."),
        2);
    // All three original nodes go, the first included; none of them is kept as the shared copy.
    for (AsmNode* model : models)
        EXPECT_FALSE(Main().Contains(model));
    std::vector<std::string> wrappers;
    AsmNode* shared = nullptr;
    for (AsmNode* node : Main().GetNodes())
        if (node->GetExternalName() == "m.CATProduct")
        {
            wrappers.push_back(node->GetLocalname());
            ASSERT_EQ(node->GetNumChildLinks(), 1);
            // The first wrapper found sets the shared child, and each later one must have that
            // same node below it.
            EXPECT_TRUE(shared == nullptr || shared == node->GetChildLink(0)->GetChild());
            shared = node->GetChildLink(0)->GetChild();
        }
    // Sorting keeps the check independent of the order in which the wrappers stand in the list.
    std::sort(wrappers.begin(), wrappers.end());
    EXPECT_EQ(wrappers, (std::vector<std::string>{"m_1.model", "m_2.model", "m_3.model"}));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetExternalName(), "m.model");
    EXPECT_EQ(shared->GetNumFatherLinks(), 3);
}

TEST_F(AsmStructNameChecksTest, TwoNodesOfOneCATPartFileEndTheRunButTwoDirectoriesOnlyWarn)
{
    AsmNode* root = Add("/d/root.CATProduct");
    Link(root, Add("/d/a.CATPart"));
    Link(root, Add("/e/a.CATPart"));
    Main().ResolveAmbiguities();
    EXPECT_EQ(CountInFile("is referenced from different directories:"), 1);
    // This node repeats both directory and name of the first one, unlike the pair above, which
    // differed in directory and only brought a warning.
    Link(root, Add("/d/a.CATPart"));
    try
    {
        Main().ResolveExtModelNameAmbiguities("");
        ADD_FAILURE() << "no error";
    }
    catch (const ZynError& error)
    {
        EXPECT_EQ(
            error.GetMessage(),
            "A node with external name a.CATPart exists multiple times ! This is not supported for CATPart "
            "nodes.");
    }
}
