/*
 * Runs the STEP exporter over a small structure of real nodes and checks which products and links
 * reach the model and the file. The fixture builds the links and repeats the converter's walk:
 * OutOpen comes first, then the begin and end call for each link, then PostProcessOpen, and
 * WriteAllFiles last. Links whose nodes belong to another model are counted and reported instead
 * of written.
 */
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "ModelTestSupport.h"
#include "SdaiC.h"
#include "StepHandles.h"
#include "ZynAppStepAccess.h"
#include "ZynCDAModel.h"
#include "ZynStepExport.h"
#include <gtest/gtest.h>
#include <regex>

namespace
{
using Matrix = double[3][3];
const Matrix kIdentity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search goes on one character after each hit, so overlapping occurrences count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The exporter on a structure of real nodes, with the program's STEP registrations.
class StepExportStructure : public ModelSessionTest
{
protected:
    void SetUp() override
    {
        ModelSessionTest::SetUp();
        // The registrations are made after the base class has set up its session, and before any
        // exporter is created.
        ZynAppStepAccess::RegisterAll();
    }
    AsmLink* Link(AsmNode& father, AsmNode& child, double x)
    {
        const double translation[3] = {x, 0, 0};
        AsmLink* link = new AsmLink(&father, &child, kIdentity, translation, 1.0, 1);
        // The x value, cut to an integer, tells the links to the same child apart: the two links
        // to the part end in .20 and .30.
        link->SetInstanceName(child.ExternalName() + "." + std::to_string(static_cast<int>(x)));
        return link;
    }
    // The converter's walk: every link around its child, depth first.
    void Walk(ZynStepExport& exporter, const std::vector<AsmLink*>& links)
    {
        for (AsmLink* link : links)
        {
            exporter.OutAddRefBegin(link);
            exporter.OutAddRefEnd(link);
        }
        exporter.PostProcessOpen();
    }

    AsmNodeProdV5 root{"root.CATProduct", "root.CATProduct"};
    AsmNodeProdV5 sub{"sub.CATProduct", "sub.CATProduct"};
    AsmLeafV5 part{"part.CATPart", "part.CATPart"};
};
} // namespace

TEST_F(StepExportStructure, WritesEveryNodeOnceAndEveryLinkAfterTheHeader)
{
    // The part hangs below both sub and root, so three nodes are joined by three links.
    const std::vector<AsmLink*> links = {Link(root, sub, 10), Link(sub, part, 20), Link(root, part, 30)};
    ZynStepExport exporter;
    ASSERT_EQ(exporter.OutOpen(&root, temp.File("out.stp")), 1) << Log();
    // The link from sub to part is walked twice on purpose.
    Walk(exporter, {links[0], links[1], links[1], links[2]});
    EXPECT_EQ(gSdai.GetExtent("next_assembly_usage_occurrence").size(), 3u)
        << "a link walked twice is written once";
    EXPECT_EQ(exporter.GetSkippedLinkCount(), 0);
    exporter.WriteAllFiles();
    const std::string text = ModelFileText(temp.File("out.stp"));
    // The equals sign and the bracket keep longer entity names that begin with PRODUCT, such as
    // PRODUCT_DEFINITION, out of the count. The part is used twice but written once.
    EXPECT_EQ(Occurrences(text, "=PRODUCT("), 3) << text;
    EXPECT_EQ(Occurrences(text, "=NEXT_ASSEMBLY_USAGE_OCCURRENCE("), 3) << text;
    EXPECT_LT(text.find("FILE_SCHEMA"), text.find("DATA;"));
}

TEST_F(StepExportStructure, LinksToNodesOfAnotherModelAreLeftOutWithOneWarning)
{
    // A node that holds the structure read from another model.
    ZynCDAModelStep* other = NewOutputModel(temp.File("other.stp"));
    // This must happen before the export, so that the exporter finds the part already tied to the
    // other model.
    part.SetProdDef(ToStepHandle(NewInstance(other, "product_definition")));
    const std::vector<AsmLink*> links = {Link(root, sub, 10), Link(sub, part, 20), Link(root, part, 30)};
    ZynStepExport exporter;
    ASSERT_EQ(exporter.OutOpen(&root, temp.File("out.stp")), 1) << Log();
    Walk(exporter, links);
    // Only the link from root to sub remains; the other two end at the part and make up the
    // skipped count of 2.
    EXPECT_EQ(gSdai.GetExtent("next_assembly_usage_occurrence").size(), 1u);
    EXPECT_EQ(exporter.GetSkippedLinkCount(), 2);
    EXPECT_EQ(LogLines("links not written to the STEP output").size(), 1u) << Log();
    EXPECT_TRUE(Logged(
        "2 links not written to the STEP output: their nodes hold the STEP structure of another model"));
}
