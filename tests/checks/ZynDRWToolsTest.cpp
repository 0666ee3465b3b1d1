/*
 * Checks how drawing data gets into an assembly tree. The first group hangs title block text on a
 * product, as an attribute and as an XML file with a child node of its own. The second group finds
 * TIFF files and assigns drawings to a product, to a collector or to no node, depending on options
 * and test switches. Nodes are added to the shared assembly Main() and joined by links, so the
 * tests look at links and node counts as well as return values, logs and the association lines
 * written to a stream.
 */
#include "AsmStructUtils.h"
#include "ZynDRWToolsTestSupport.h"
#include "ZynFileTools.h"
#include "ZynRoxLumenStats.h"
#include <list>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
const char* const kProductTBSV = "AsmNodeGenAttr_PROD_TBSV";
} // namespace

using TBSVNodeTest = DRWToolsTest;

TEST_F(TBSVNodeTest, ProductGetsTitleBlockNodeFileAndAttribute)
{
    AsmNode* product = Product("a1.prt", "A1");
    EXPECT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(product, "<tb>x</tb>"), 0);

    // The node and its file take the product's file name with the extension exchanged, so a1.prt
    // leads to a1.xml in the same folder.
    AsmNode* tbsv = ChildNamed(product, "a1.xml");
    ASSERT_NE(tbsv, nullptr);
    EXPECT_EQ(tbsv->GetClassId(), AsmNode::ASMNODE_OTHER);
    EXPECT_EQ(tbsv->GetExternalFullPath(), folder.File("a1.xml"));
    EXPECT_EQ(tbsv->GetExternalNameNew(), "a1.xml");
    EXPECT_EQ(tbsv->GetProductLabel(), "A1 TBSV");
    EXPECT_EQ(tbsv->GetProductIdentifier(), "A1");
    EXPECT_EQ(tbsv->GetId(), "dummy");
    EXPECT_EQ(tbsv->GetProductRevision(), "0");
    EXPECT_EQ(tbsv->GetProductDefinition(), "dummy");
    // The file ends with a line break that was not in the text, while the attribute keeps the text
    // as given.
    EXPECT_EQ(ReadWholeFile(folder.File("a1.xml")), "<tb>x</tb>\n");
    EXPECT_EQ(product->GetGeneralAttribute(kProductTBSV), "<tb>x</tb>");
}

TEST_F(TBSVNodeTest, SecondCallReusesTheNodeAndRewritesTheFile)
{
    AsmNode* product = Product("a1.prt", "A1");
    ASSERT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(product, "old"), 0);
    ASSERT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(product, "new"), 0);
    // The second call has to find the child made by the first one: there is still one link and one
    // node of that name, and the old file is deleted before the new text is written.
    EXPECT_EQ(product->GetNumChildLinks(), 1);
    EXPECT_EQ(CountNamed("a1.xml"), 1);
    EXPECT_EQ(ReadWholeFile(folder.File("a1.xml")), "new\n");
    EXPECT_TRUE(Logged("Deleting TBSV XML file >a1.xml<"));
}

TEST_F(TBSVNodeTest, EmptyTextCreatesNothingButOneBlankIsWritten)
{
    AsmNode* product = Product("a1.prt", "A1");
    // An empty text is no error, so the result is 0, but there is neither a node nor a file: the
    // count of 1 is the product itself. A single blank already counts as text.
    EXPECT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(product, ""), 0);
    EXPECT_EQ(Main().GetNumNodes(), 1);
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("a1.xml")));
    EXPECT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(product, " "), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("a1.xml")), " \n");
}

// A node of the same name in another folder belongs to another product: this product gets its own.
TEST_F(TBSVNodeTest, SameNameUnderAnotherProductElsewhereIsLeftAlone)
{
    AsmNode* other = Add(new AsmNodeNXProd(folder.File("sub/a1.prt")));
    other->SetProductIdentifier("B1");
    // This write also provides the folder sub on disk, where the title block file of the other
    // product has to go.
    folder.Write("sub/keep.txt", "");
    ASSERT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(other, "theirs"), 0);
    AsmNode* product = Product("a1.prt", "A1");
    EXPECT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(product, "mine"), 0);
    EXPECT_EQ(CountNamed("a1.xml"), 2);
    ASSERT_NE(ChildNamed(product, "a1.xml"), nullptr);
    // Both products have a child called a1.xml, so comparing the names isn't enough; the nodes
    // themselves must differ.
    EXPECT_NE(ChildNamed(product, "a1.xml"), ChildNamed(other, "a1.xml"));
    EXPECT_EQ(ReadWholeFile(folder.File("sub/a1.xml")), "theirs\n");
    EXPECT_EQ(ReadWholeFile(folder.File("a1.xml")), "mine\n");
}

// The same TBSV file under another product of the folder is that product's: neither linked nor rewritten.
TEST_F(TBSVNodeTest, AnotherProductsTitleBlockFileIsNeverTouched)
{
    AsmNode* owner = Product("a1.prt", "A1");
    ASSERT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(owner, "theirs"), 0);
    // a1.asm and a1.prt both lead to a1.xml in the same folder, so the second product collides
    // with a file that is already owned. The call returns 1 and must leave no trace: no link, no
    // attribute and no change to the file.
    AsmNode* intruder = Product("a1.asm", "X1");
    EXPECT_EQ(ZynDRWTools::AddNewDrawingInfoToProductNode_catp2tsl(intruder, "mine"), 1);
    EXPECT_EQ(intruder->GetNumChildLinks(), 0);
    EXPECT_EQ(intruder->GetGeneralAttribute(kProductTBSV), "");
    EXPECT_EQ(ReadWholeFile(folder.File("a1.xml")), "theirs\n");
    EXPECT_TRUE(Logged("Cannot add a TBSV child node to >X1<"));
}

TEST_F(TBSVNodeTest, OnlyNXNodesTakeProductTitleBlocks)
{
    AsmNode* other = Add(new AsmLeafOther(folder.File("a.txt"), "a"));
    // The product setter refuses a node of another kind with a log message and stores nothing,
    // while the drawing setter below takes the same node.
    ZynDRWTools::SetProductTBSV(other, "x");
    EXPECT_EQ(other->GetGeneralAttribute(kProductTBSV), "");
    EXPECT_TRUE(Logged("Trying to add TBSV info to a non-product node"));
    ZynDRWTools::SetDrawingTBSV(other, "y");
    EXPECT_EQ(other->GetGeneralAttribute("AsmNodeGenAttr_DRAW_TBSV"), "y");
}

using DrawingAssignTest = DRWToolsTest;

TEST_F(DrawingAssignTest, TiffListingIsCaseSensitiveAndInPatternOrder)
{
    for (const char* name : {"motif", "a.tif", "b.Tif", "c.TIFF", "d.tiff", "e.TIF", "f.prt"})
        folder.Write(name, "");
    // The list starts with an entry to show that results are appended and that what the caller had
    // stays in front.
    std::list<std::string> files{"first"};
    ZynDRWTools::GetTiffFiles(folder.Path(), files);
    std::list<std::string> names;
    for (const std::string& file : files)
        names.push_back(ZynFileTools::GetFileName(file));
    // The order is tif, tiff, TIF, TIFF, and by name within each pattern. A mixed form such as
    // b.Tif matches none of them, while motif is listed because the pattern asks for the ending
    // tif without a dot.
    EXPECT_EQ(names, (std::list<std::string>{"first", "a.tif", "motif", "d.tiff", "e.TIF", "c.TIFF"}));
}

// Folders are no drawings, whatever their names or the links to them; a link to a file is one. The same
// list comes from a folder whose path is long enough to be warned of.
TEST_F(DrawingAssignTest, TiffListingTakesFilesAndLinkedFilesOnly)
{
    const std::string deep = std::string(230, 'd');
    // The first pass uses the test folder itself, the second a subfolder whose name alone has 230
    // characters. Both must give the same files in the same order.
    for (const std::string& base : {std::string(), deep + "/"})
    {
        folder.Write(base + "dir.tif/keep", "");
        folder.Write(base + "z.TIF", "");
        folder.Write(base + "b.tiff", "");
        const std::string path = base.empty() ? folder.Path() : folder.File(deep);
        ASSERT_EQ(::symlink("dir.tif", (path + "/linkdir.tiff").c_str()), 0);
        ASSERT_EQ(::symlink("z.TIF", (path + "/a.TIF").c_str()), 0);
        // A link whose target is missing can't be told to be a folder, and the expected list below
        // contains it.
        ASSERT_EQ(::symlink("missing", (path + "/dangling.tif").c_str()), 0);
        std::list<std::string> files;
        ZynDRWTools::GetTiffFiles(path, files);
        EXPECT_EQ(files, (std::list<std::string>{path + "/dangling.tif", path + "/b.tiff", path + "/a.TIF",
                                                 path + "/z.TIF"}))
            << path.size();
    }
}

TEST_F(DrawingAssignTest, TiffRecognitionIgnoresCaseAndOptionNoAddsNothing)
{
    SetOption("RoxLumenAddTiffs", "No");
    struct Case
    {
        const char* name;
        int result;
    };
    // Here the real extension counts, whatever its case: motif has none and gives 0, and x.Tif
    // gives 1 although the folder listing passes over that spelling. The result says that the file
    // is a TIFF, not that a node was added, as the node count of 0 shows.
    for (const Case& c : {Case{"motif", 0}, Case{"x.prt", 0}, Case{"x.Tif", 1}, Case{"x.TIFF", 1}})
        EXPECT_EQ(ZynDRWTools::AddTiffToAsm(Main(), folder.File(c.name), nullptr), c.result) << c.name;
    EXPECT_EQ(Main().GetNumNodes(), 0);
}

TEST_F(DrawingAssignTest, TiffGoesToTheProductOfItsShortenedPartNumber)
{
    SetOption("RoxLumenAddTiffs", "ToPartNumber");
    SetOption("RoxLumenDrawingAssignments", "ToLeastCommonMultiple");
    // This switch allows the search with a shortened number: no product is called A123_B, so the
    // part before the underscore, A123, is tried and found.
    SetTestSwitches("AssignDRWViaPartnumberExtended");
    AsmNode* product = Product("p.prt", "A123");
    std::ostringstream info;
    EXPECT_EQ(ZynDRWTools::AddTiffToAsm(Main(), folder.File("A123_B.tif"), &info), 1);
    ASSERT_EQ(product->GetNumChildLinks(), 1);
    // The drawing becomes a child of the product, joined by a link that is named as a dependency
    // and counted once.
    const AsmLink* link = product->GetChildLink(0);
    EXPECT_EQ(link->GetInstanceName(), "prt Dependency");
    EXPECT_EQ(link->GetRelCount(), 1);
    EXPECT_TRUE(Logged("TIF assignment: looking for SNR >A123< instead of >A123_B<"));
    EXPECT_EQ(info.str(), ZynDRWTools::MakeDrwAssocLine(folder.File("A123_B.tif"), "p.prt", "", "") + "\n");
}

// A drawing that ends without a target is no child of a missing node: it stays on its own, named.
TEST_F(DrawingAssignTest, DrawingWithoutTargetGetsNoLinkAndAWarning)
{
    SetOption("RoxLumenAddTiffs", "Standalone");
    SetOption("RoxLumenDrawingAssignments", "ToLeastCommonMultiple");
    // The result is 1 again, since the file was recognised as a TIFF even though no product took
    // it.
    EXPECT_EQ(ZynDRWTools::AddTiffToAsm(Main(), folder.File("lone.tif"), nullptr), 1);
    ASSERT_EQ(Main().GetNumNodes(), 1);
    AsmNode* drawing = Main().GetNode(0);
    EXPECT_EQ(drawing->GetNumFatherLinks(), 0);
    // The node is named like a part file, not like the TIFF it came from, and its local name also
    // serves as its identifier.
    EXPECT_EQ(drawing->GetExternalName(), drawing->GetLocalname() + ".prt");
    EXPECT_EQ(drawing->GetProductIdentifier(), drawing->GetLocalname());
    EXPECT_TRUE(Logged("Drawing >lone.tif< has no node to be assigned to, it is added standalone"));
}

TEST_F(DrawingAssignTest, CommonFatherIsDecidedByFile)
{
    AsmNode* part = Add(new AsmLeafNXPart(folder.File("g.prt")));
    std::string reason;
    // Without any father the result is null and the reason text says why, with the file name in
    // it.
    EXPECT_EQ(ZynDRWTools::GetCommonFather(part, reason), nullptr);
    EXPECT_EQ(reason, "assoc.CATPart/model (g.prt) has no fathers");

    AsmNode* first = Product("f.prt", "F");
    // This is a second node for the same file, not the same node again. Fathers are compared by
    // file, so the two count as one and the first of them is returned.
    AsmNode* sameFile = Product("f.prt", "F");
    // The link enters itself at both of its nodes when it is built, which is why the pointer isn't
    // kept.
    new AsmLink(first, part, 1);
    new AsmLink(sameFile, part, 1);
    reason.clear();
    EXPECT_EQ(ZynDRWTools::GetCommonFather(part, reason), first);
    EXPECT_EQ(reason, "");

    // A father from another file makes the choice ambiguous, so the answer is null again. The
    // reason names the two files that differ.
    new AsmLink(Product("h.prt", "H"), part, 1);
    EXPECT_EQ(ZynDRWTools::GetCommonFather(part, reason), nullptr);
    EXPECT_EQ(reason, "assoc.CATPart/model (g.prt) has distinct fathers (h.prt/f.prt)");
}

TEST_F(DrawingAssignTest, NonAssignableDrawingIsReportedPerOption)
{
    const std::string d = folder.Write("d.prt", "");
    std::ostringstream info;
    // With the default assignment option the drawing goes to the stream and into the statistics,
    // where it is listed by file name only.
    ZynDRWTools::ReportNonAssignableDrawing(d, ">d.prt< cannot be assigned", "why", &info);
    EXPECT_EQ(info.str(), "<DRW      ASSOC>|%|" + d + "|%|<no assoc>|%|<no assoc>|%|(REASON: why)\n");
    EXPECT_EQ(gRoxLumenStats.MatchStats(ROXL_STATS_NONASSOC_DRAW), std::list<std::string>{"d.prt"});

    // Under this option the same call still logs its message but adds nothing to the statistics,
    // so the list holds d.prt alone. A null stream and an empty reason are accepted.
    SetOption("RoxLumenDrawingAssignments", "ToLeastCommonMultiple");
    ZynDRWTools::ReportNonAssignableDrawing(folder.Write("e.prt", ""), ">e.prt< cannot be assigned", "",
                                            nullptr);
    EXPECT_EQ(gRoxLumenStats.MatchStats(ROXL_STATS_NONASSOC_DRAW), std::list<std::string>{"d.prt"});
    EXPECT_TRUE(Logged(">e.prt< cannot be assigned"));
}

TEST_F(DrawingAssignTest, LabelsOfAssignedAndStandaloneDrawings)
{
    SetOption("RoxLumenDrawingLabels", "Assocs");
    AsmNode* father = Product("f.prt", "F");
    AsmNode* assigned = Add(new AsmLeafNXDrw(folder.File("d1.prt")));
    ZynDRWTools::AssignDrawingToNode(assigned, father, 0, "", nullptr);
    EXPECT_EQ(assigned->GetProductLabel(), "Associated to ?");
    // The marker records where the part number came from, here the file name without its
    // extension.
    EXPECT_EQ(assigned->GetMarkers().at("ASM-NODE-PARTNUM-CHOICE"), "Filename (without extension)");
    AsmNode* alone = Add(new AsmLeafNXDrw(folder.File("d2.prt")));
    std::ostringstream info;
    ZynDRWTools::AddDrawingStandalone(alone, "", &info);
    // With no target the label ends after its fixed words, trailing blank included, and the
    // association line has empty fields in place of the target.
    EXPECT_EQ(alone->GetProductLabel(), "Associated to ");
    EXPECT_EQ(alone->GetNumFatherLinks(), 0);
    EXPECT_EQ(info.str(), ZynDRWTools::MakeDrwAssocLine(alone->GetExternalFullPath(), "", "", "") + "\n");
}

TEST_F(DrawingAssignTest, OrphanDrawingGoesUnderItsCollectorByDefault)
{
    Reverse();
    AsmNode* root = Product("root.prt", "R");
    AsmNode* father = nullptr;
    // No product carries the number D9, so the call falls back to the root, hands it out through
    // the reference parameter and returns 1 to tell this apart from a real match.
    EXPECT_EQ(ZynDRWTools::AssignDRWViaPartnumber(folder.File("D9.prt"), Main(), father), 1);
    EXPECT_EQ(father, root);
    EXPECT_TRUE(Logged("Enforce assignment of 'orphanized' >D9.prt< to a standalone part"));
    AsmNode* drawing = Add(new AsmLeafNXDrw(folder.File("D9.prt")));
    // The 1 passed here matches the result above and marks the drawing as an orphan. AbortText
    // must be empty, meaning that the call ran to its end without aborting.
    EXPECT_EQ(AbortText([&] { ZynDRWTools::AssignDrawingToNode(drawing, father, 1, "", nullptr); }), "");
    ASSERT_EQ(drawing->GetNumFatherLinks(), 1);
    // An orphan isn't hung on the root directly: its father is a separate node that carries the
    // collector marker.
    AsmNode* collector = drawing->GetFatherLink(0)->GetFather();
    EXPECT_NE(collector, root);
    EXPECT_TRUE(collector->HasMarker("ASM-NODE-IS-COLLECTOR"));
}

TEST_F(DrawingAssignTest, DrawingWithoutFatherFindsItsPartNumberUnlessSwitchedOff)
{
    SetOption("RoxLumenDrawingAssignments", "ToLeastCommonMultiple");
    AsmNode* product = Product("p.prt", "D7");
    AsmNode* father = nullptr;
    // A match by part number returns 0 and sets the father to the product found.
    EXPECT_EQ(ZynDRWTools::AssignDRWViaPartnumber(folder.File("D7.prt"), Main(), father), 0);
    EXPECT_EQ(father, product);

    SetTestSwitches("DontAssignDRWViaPartnumber");
    // The pointer is cleared so that the earlier match can't be mistaken for a new one. With the
    // search switched off the result is 0 as well, so 0 alone doesn't mean that a father was
    // found; the pointer has to be checked too.
    father = nullptr;
    EXPECT_EQ(ZynDRWTools::AssignDRWViaPartnumber(folder.File("D7.prt"), Main(), father), 0);
    EXPECT_EQ(father, nullptr);
}

TEST_F(DrawingAssignTest, ArtificialRootIsReplacedOnlyWhenItIsTheRoot)
{
    AsmNode* drawing = Add(new AsmLeafNXDrw(folder.File("d.prt")));
    AsmNode* root = Product("r.prt", "R");
    // Giving the product a child makes it a real root with content of its own, not a placeholder
    // that a drawing could replace.
    new AsmLink(root, Product("c.prt", "C"), 1);
    ZynDRWTools::AddDrawingAsARR000(drawing, "", nullptr);
    EXPECT_TRUE(Logged("No artificial root node"));
    // The refusal is only logged, and the drawing keeps its own file name instead of taking over
    // the name of a root.
    EXPECT_EQ(drawing->GetExternalName(), "d.prt");
}
