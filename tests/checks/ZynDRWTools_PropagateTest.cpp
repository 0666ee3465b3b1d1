/*
 * Checks that the text of a TBSV file becomes an attribute of the product above its node, and that
 * the node's TSL entities are then switched off and the file is put up for deletion. Tests build
 * father, link and node with the fixture's helpers, then run ProcessTBSVXMLFiles over the
 * structure or PropagateDrawingInfoToProductNode on one node. The latter returns 1 for a refusal
 * and 0 otherwise. As 0 also covers a missing or empty file, the tests look at the attribute and
 * the entities as well.
 */
#include "ZynDRWToolsTestSupport.h"
#include "ZynFileTools.h"

namespace
{
const char* const kProductTBSV = "AsmNodeGenAttr_PROD_TBSV";
} // namespace

// A product with a TBSV node below it as the TSL import makes them: file entity of class j0TBPar, relation
// entity on the link.
class TBSVPropagationTest : public DRWToolsTest
{
protected:
    void SetUp() override
    {
        DRWToolsTest::SetUp();
        SetOption("RoxLumenTslExport", "Yes");
        // Deletion is switched on for the whole fixture, so a file that is not scheduled was held
        // back by the propagation and not by the option.
        SetOption("RoxLumenDeleteTBSVXMLFile", "Yes");
    }
    AsmNode* TbsvNode(AsmNode* father, const std::string& name, const char* content,
                      const std::string& tslClass = "j0TBPar")
    {
        // Null content gives a path without writing the file, for a node whose file does not
        // exist.
        const std::string path = content ? folder.Write(name, content) : folder.File(name);
        AsmNode* node = Add(new AsmLeafOther(path, name));
        node->SetExternalName(name, 0);
        node->SetExternalPath(folder.Path(), 0);
        node->SetTslFileEntity(Entity(tslClass), 1);
        // Suppressed and Untouched read father link 0, so a node made without a father must be
        // linked before they are called.
        if (father)
            Link(father, node);
        return node;
    }
    static AsmLink* Link(AsmNode* father, AsmNode* child)
    {
        // Constructing the link is enough to hook it to the child, where GetFatherLink finds it
        // later.
        auto* link = new AsmLink(father, child, 1);
        link->SetTslEntity(Entity("j0TBParRel"));
        return link;
    }
    static bool Suppressed(AsmNode* tbsv)
    {
        return tbsv->GetTslFileEntity()->GetOutputActivation() == 1 &&
               tbsv->GetFatherLink(0)->GetTslEntity()->GetOutputActivation() == 1;
    }
    // Not the opposite of Suppressed: if just one of the two entities is switched off, both
    // functions return false, so a half-done change fails either check.
    static bool Untouched(AsmNode* tbsv)
    {
        return tbsv->GetTslFileEntity()->GetOutputActivation() != 1 &&
               tbsv->GetFatherLink(0)->GetTslEntity()->GetOutputActivation() != 1;
    }
    bool ScheduledForDeletion(const std::string& name) const
    {
        // Only file names are compared, so a file of the same name in another folder would count
        // as well.
        for (const auto& [path, mode] : gRoxLumen.GetDeleteCandidates())
            if (ZynFileTools::GetFileName(path) == name)
                return true;
        return false;
    }
};

TEST_F(TBSVPropagationTest, TitleBlockTextReachesTheProductAndLeavesTheOutput)
{
    AsmNode* product = Product("a1.prt", "A1");
    AsmNode* tbsv = TbsvNode(product, "a1.xml", "line 1\r\nline 2\n");
    ZynDRWTools::ProcessTBSVXMLFiles(Main());
    EXPECT_EQ(product->GetGeneralAttribute(kProductTBSV), "line 1\nline 2\n");
    EXPECT_TRUE(Suppressed(tbsv));
    EXPECT_TRUE(ScheduledForDeletion("a1.xml"));
    EXPECT_TRUE(Logged("Suppress TSL entity          >"));
    EXPECT_TRUE(Logged("Suppress TSL relation entity >"));
}

// Refused propagations keep the entities in the final output and the file on disk.
TEST_F(TBSVPropagationTest, RefusedPropagationKeepsEntitiesAndFile)
{
    struct Case
    {
        const char* name;
        const char* warning;
    };
    const Case cases[] = {
        {"catproduct", "Did not find a (unique) ASM-PRT for TBSV data of >"},
        {"shared", "is shared (#fathers = 2)"},
        {"dummies", "Do NOT propagate TBSV info for TBSV node >"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Nodes, delete candidates and warnings of the case before would otherwise count for this
        // one.
        Main().Clear();
        gRoxLumen.ResetForTests();
        ClearLog();
        AsmNode* product = Product("a1.prt", "A1");
        AsmNode* tbsv = nullptr;
        if (std::string(c.name) == "catproduct")
        {
            // The product a1.prt is in the structure too but is not the father, so it must not
            // receive the text.
            AsmNode* catProduct = Add(new AsmNodeProdV5(folder.File("c.CATProduct"), "c"));
            tbsv = TbsvNode(catProduct, "a1.xml", "text\n");
        }
        else if (std::string(c.name) == "shared")
        {
            tbsv = TbsvNode(product, "a1.xml", "text\n");
            // The second link gives the node two fathers, and neither product may get the text.
            Link(Product("b1.prt", "B1"), tbsv);
        }
        else
        {
            tbsv = TbsvNode(product, "a1.xml", "text\n");
            AsmNode* other = TbsvNode(Product("b1.prt", "B1"), "b1.xml", "other\n");
            // The number of marked nodes decides, not the mark itself: two are refused here, while
            // a single one is propagated in the next test.
            tbsv->SetMarker("ASM-NODE-IS-INVALID-DUMMY-TBSV", "");
            other->SetMarker("ASM-NODE-IS-INVALID-DUMMY-TBSV", "");
        }
        EXPECT_EQ(ZynDRWTools::PropagateDrawingInfoToProductNode(tbsv), 1);
        EXPECT_TRUE(Logged(c.warning));
        EXPECT_TRUE(Untouched(tbsv));
        EXPECT_FALSE(ScheduledForDeletion("a1.xml"));
        for (const AsmNode* node : Main().GetNodes())
            EXPECT_EQ(node->GetGeneralAttribute(kProductTBSV), "") << node->GetExternalName();
    }
}

TEST_F(TBSVPropagationTest, OneDummyNodeIsPropagated)
{
    AsmNode* product = Product("a1.prt", "A1");
    AsmNode* tbsv = TbsvNode(product, "a1.xml", "text\n");
    tbsv->SetMarker("ASM-NODE-IS-INVALID-DUMMY-TBSV", "");
    EXPECT_EQ(ZynDRWTools::PropagateDrawingInfoToProductNode(tbsv), 0);
    EXPECT_EQ(product->GetGeneralAttribute(kProductTBSV), "text\n");
}

TEST_F(TBSVPropagationTest, NodesThatAreNoTitleBlockOrHaveNoTextAreLeftAlone)
{
    AsmNode* product = Product("a1.prt", "A1");
    // The class differs from j0TBPar only in the case of its first letter, which is enough for the
    // node to be passed over.
    AsmNode* otherClass = TbsvNode(product, "a1.xml", "text\n", "J0TBPar");
    AsmNode* missing = TbsvNode(Product("b1.prt", "B1"), "b1.xml", nullptr);
    // A file that holds nothing but a line end counts as having no text.
    AsmNode* empty = TbsvNode(Product("c1.prt", "C1"), "c1.xml", "\n");
    ZynDRWTools::ProcessTBSVXMLFiles(Main());
    EXPECT_EQ(product->GetGeneralAttribute(kProductTBSV), "");
    EXPECT_TRUE(Untouched(otherClass));
    EXPECT_EQ(ZynDRWTools::PropagateDrawingInfoToProductNode(missing), 0);
    EXPECT_TRUE(Logged("TBSV handling : >" + folder.File("b1.xml") + "< does not exist"));
    EXPECT_EQ(ZynDRWTools::PropagateDrawingInfoToProductNode(empty), 0);
    EXPECT_TRUE(Untouched(missing));
    EXPECT_TRUE(Untouched(empty));
    EXPECT_FALSE(ScheduledForDeletion("b1.xml"));
}

// A name from the TSL input may not lead out of the product's folder.
TEST_F(TBSVPropagationTest, ClimbingFileNameIsRefused)
{
    AsmNode* product = Product("a1.prt", "A1");
    // Makes the folder sub exist, so that sub/../a1.xml leads to a real file. The result 1 then
    // comes from the climbing name; a missing file would give 0.
    folder.Write("sub/x.txt", "");
    AsmNode* tbsv = TbsvNode(product, "a1.xml", "text\n");
    tbsv->SetExternalName("../a1.xml", 0);
    tbsv->SetExternalPath(folder.File("sub"), 0);
    EXPECT_EQ(ZynDRWTools::PropagateDrawingInfoToProductNode(tbsv), 1);
    EXPECT_EQ(product->GetGeneralAttribute(kProductTBSV), "");
    EXPECT_TRUE(Untouched(tbsv));
}
