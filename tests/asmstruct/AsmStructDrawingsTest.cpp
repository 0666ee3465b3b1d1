/*
 * Runs the pass that turns drawings on top of their masters (argument 1) or back below them
 * (argument 0), and reads its effect from the links, the returned number and the log. Random
 * structures go through a step-by-step rendering of the pass and through the real one, and both
 * must give the same text; small hand-built ones pin down single moves and reports. The main
 * structure records the direction last taken and skips a repeated one, so a rebuilt structure gets
 * its status set back to -1 first. The remaining tests give HandleDrawingsOnlyStruct a list of
 * nothing but drawings and look at the files it renames in the working folder.
 */
#include "AsmNodePaths.h"
#include "AsmPrepTestSupport.h"
#include "LiteralPasses.h"
#include "TempFolder.h"
#include "ZynFileTools.h"
#include "ZynTSLEntity.h"
#include <functional>
#include <random>

namespace
{
class AsmStructDrawingsTest : public rootstest::AsmPrepTest
{
protected:
    // A node whose file exists in the temporary folder.
    AsmNode* AddFile(const std::string& name, Kind kind)
    {
        // The pass leaves a drawing alone when neither its current nor its new name has a file, so
        // this file is what lets a drawing move.
        folder.Write(name, "x");
        return Add(name, kind, "", folder.Path());
    }
    AsmNode* Father(const AsmNode* node, int index = 0) const
    {
        return node->GetFatherLink(index)->GetFather();
    }

    // About 30 nodes of the seed: products, parts, NX drawings and drawings by name, most with a file; links
    // from earlier to later nodes, some placed, so drawings stand above, below and between other nodes and
    // drawings; orphan marks; with an artificial root or without.
    void BuildRandom(unsigned seed)
    {
        main->Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        // With a direction still recorded from an earlier seed, the first call could be skipped
        // instead of moving anything.
        main->SetNXDrawingNodesStatus(-1);
        // The same seed gives the same numbers, so building twice yields two equal structures, one
        // for each form of the pass.
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // DRAWING stands twice, and PLAIN nodes get a .CATDrawing name below, so about three nodes
        // in five are drawings of one kind or the other.
        const Kind kinds[] = {PRODUCT, PART, DRAWING, DRAWING, PLAIN};
        std::vector<AsmNode*> nodes;
        for (int i = 0; i < 30; ++i)
        {
            const Kind kind = kinds[pick(5)];
            const std::string name = "n" + std::to_string(i) + (kind == PLAIN ? ".CATDrawing" : ".prt");
            AsmNode* node = pick(5) > 0 ? AddFile(name, kind) : Add(name, kind);
            if (pick(6) == 0)
                node->SetMarker("ASM-NODE-IS-DRW-ORPHAN", "");
            // Fathers come from earlier nodes only, so no cycle can arise: node 7 with a draw of 2
            // gets two links from nodes 0 to 6, possibly both from the same one. Node 0 gets none.
            for (int k = pick(3); k > 0 && i > 0; --k)
                Link(nodes[static_cast<size_t>(pick(i))], node, pick(4) == 0 ? 1.5 : 0.0);
            nodes.push_back(node);
        }
        // The artificial root comes last because it takes the nodes that have no father once all
        // links are made. Even seeds get it, half of the forty.
        if (seed % 2 == 0)
            main->CreateArtificialRoot();
    }
    // The structure in list order with each node's children (placed ones marked), then the log.
    std::string Snapshot()
    {
        std::string text;
        for (AsmNode* node : main->GetNodes())
        {
            text += node->GetExternalName() + ":";
            for (AsmLink* link : node->ChildLinks())
                text += " " + link->GetChild()->GetExternalName() + (link->IsIdentity() ? "" : "*");
            text += "\n";
        }
        text += Log();
        // Emptied here so that the text of the next direction holds its own messages only.
        ClearLog();
        return text;
    }
    // The pass to the top and back below the masters, with what each call answered.
    std::string TurnTwice(const std::function<int(int)>& pass)
    {
        // The second direction starts from what the first one left, so a link misplaced on the way
        // up can also show on the way down.
        std::string text;
        for (const int toTop : {1, 0})
            text += std::to_string(pass(toTop)) + "\n" + Snapshot();
        return text;
    }

    // Google Test makes a new fixture for each test, so tests don't share this folder, but the
    // rounds of a loop within one test do.
    TempFolder folder{"morlex_drawings_"};
};
} // namespace

// Each drawing is tested and moved in list order as if the scan tested every node when it reached it.
TEST_F(AsmStructDrawingsTest, RandomDrawingsAreMovedAsATestOfEachListedNodeInTurnMovesThem)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        BuildRandom(seed);
        ClearLog();
        const std::string literal =
            TurnTwice([this](int toTop) { return literal::ScanForDrawingNodes(*main, toTop); });
        // The first run has moved the links, so the structure is built anew from the seed before
        // the real pass runs.
        BuildRandom(seed);
        ClearLog();
        EXPECT_EQ(TurnTwice([this](int toTop) { return main->ScanForDrawingNodes(toTop); }), literal);
    }
}

TEST_F(AsmStructDrawingsTest, DrawingsGoOnTopOfTheirMastersAndBackBelowThem)
{
    AsmNode* master = AddFile("M.prt", PRODUCT);
    AsmNode* other = AddFile("O.prt", PRODUCT);
    AsmNode* drawing = AddFile("D.prt", DRAWING);
    ZynTSLEntity relation("j0RelDrw", TSL_ENTITY_SOURCE_INFILE);
    new AsmLink(master, drawing, 1);
    // The entity sits on the link from master to drawing; the checks below follow its address to
    // see that it survives each turning of that link.
    master->GetChildLink(0)->SetTslEntity(&relation);
    main->CreateArtificialRoot();
    AsmNode* top = AsmStruct::GetArtificialRoot();
    ASSERT_EQ(ChildNames(top), (std::vector<std::string>{"M.prt", "O.prt"}));
    ASSERT_EQ(master->GetIsOrigRoot(), 1);

    EXPECT_EQ(main->ScanForDrawingNodes(1), 1);
    EXPECT_EQ(main->GetNXDrawingNodesStatus(), 1);
    // The drawing takes over its master's place under the root but joins at the end: M, O becomes
    // O, D. The master's one remaining father is the drawing.
    EXPECT_EQ(ChildNames(top), (std::vector<std::string>{"O.prt", "D.prt"}));
    EXPECT_EQ(ChildNames(drawing), (std::vector<std::string>{"M.prt"}));
    EXPECT_EQ(drawing->GetChildLink(0)->GetTslEntity(), &relation);
    EXPECT_EQ(master->GetNumFatherLinks(), 1);
    EXPECT_EQ(master->GetNumChildLinks(), 0);

    ClearLog();
    EXPECT_EQ(main->ScanForDrawingNodes(1), 0);
    EXPECT_TRUE(Logged("Skipping, mNXDrawingNodesStatus == drawingsToTop = 1"));

    EXPECT_EQ(main->ScanForDrawingNodes(0), 1);
    // The way back appends too, so the root ends with O, M and not with the M, O it began with.
    EXPECT_EQ(ChildNames(top), (std::vector<std::string>{"O.prt", "M.prt"}));
    EXPECT_EQ(ChildNames(master), (std::vector<std::string>{"D.prt"}));
    EXPECT_EQ(master->GetChildLink(0)->GetTslEntity(), &relation);
    EXPECT_EQ(drawing->GetNumFatherLinks(), 1);
    EXPECT_EQ(drawing->GetNumChildLinks(), 0);
    EXPECT_FALSE(Logged("suspicious"));
    (void)other;
}

TEST_F(AsmStructDrawingsTest, AnInBetweenDrawingMovesBelowItsMasterWithAWarningUnlessOrphan)
{
    for (bool orphan : {false, true})
    {
        main->Clear();
        main->SetNXDrawingNodesStatus(-1);
        ClearLog();
        AsmNode* father = AddFile("F.prt", PRODUCT);
        AsmNode* drawing = AddFile("D.prt", DRAWING);
        AsmNode* master = AddFile("M.prt", PART);
        if (orphan)
            drawing->SetMarker("ASM-NODE-IS-DRW-ORPHAN", "");
        // The chain F, D, M must become F, M, D. The orphan mark changes only whether the warning
        // is logged, not the move.
        Link(father, drawing);
        Link(drawing, master);
        EXPECT_EQ(main->ScanForDrawingNodes(0), 1);
        EXPECT_EQ(ChildNames(father), (std::vector<std::string>{"M.prt"}));
        EXPECT_EQ(ChildNames(master), (std::vector<std::string>{"D.prt"}));
        EXPECT_EQ(drawing->GetNumFatherLinks(), 1);
        EXPECT_EQ(
            Logged("Found a suspicious drawing >D.prt< in the internal master struct, #fathers = 1 (most "
                   "likely a 'coupled' file)"),
            !orphan);
    }
}

TEST_F(AsmStructDrawingsTest, SurprisingDrawingsAreReportedAndLeftWhereTheyAre)
{
    // A CATDrawing root with two children in the internal form.
    AsmNode* drawing = AddFile("D.CATDrawing", PLAIN);
    // With two children there is no single master to go below, so the drawing is reported and
    // keeps both links.
    Link(drawing, AddFile("a.CATPart", PLAIN));
    Link(drawing, AddFile("b.CATPart", PLAIN), 1.0);
    // A drawing whose files are missing.
    AsmNode* missing = Add("gone.prt", DRAWING, "", folder.Path());
    // The path points into the folder, but no file is written there, so the link to x.prt must
    // stay as it is.
    Link(missing, Add("x.prt", PART, "", folder.Path()));
    EXPECT_EQ(main->ScanForDrawingNodes(0), 0);
    EXPECT_TRUE(
        Logged("Found a suspicious drawing >D.CATDrawing< in the internal master struct, #children = 2"));
    EXPECT_TRUE(Logged("Do not handle missing >gone.prt<"));
    EXPECT_EQ(drawing->GetNumChildLinks(), 2);
    EXPECT_EQ(missing->GetNumChildLinks(), 1);
}

TEST_F(AsmStructDrawingsTest, ADrawingOfTwoMastersKeepsTheFirstAndAPlacedOneIsReported)
{
    AsmNode* first = AddFile("A.prt", PRODUCT);
    AsmNode* second = AddFile("B.prt", PRODUCT);
    AsmNode* drawing = AddFile("D.prt", DRAWING);
    drawing->SetExternalNameNew("D_new.prt", 0);
    // The 5.0 makes this link a placed one. Turning it round drops the placement: the new link
    // from drawing to A.prt is an identity.
    Link(first, drawing, 5.0);
    Link(second, drawing);
    EXPECT_EQ(main->ScanForDrawingNodes(1), 1);
    EXPECT_TRUE(
        Logged("Found a suspicious drawing >D.prt|D_new.prt< in the tessal master struct, #fathers = 2 "
               "(most likely a 'coupled' file)"));
    EXPECT_TRUE(Logged("Drawing >D.prt|D_new.prt< is instantiated with non-identity transformation!"));
    EXPECT_EQ(ChildNames(drawing), (std::vector<std::string>{"A.prt"}));
    EXPECT_EQ(drawing->GetChildLink(0)->IsIdentity(), 1);
    // The drawing keeps the first father in link order as its child; the second master simply
    // loses its link.
    EXPECT_EQ(second->GetNumChildLinks(), 0);
}

TEST_F(AsmStructDrawingsTest, OmitSwitchSkipsThePass)
{
    SetTestSwitches("OmitAsmStruct::ScanForDrawingNodes");
    AsmNode* master = AddFile("M.prt", PRODUCT);
    Link(master, AddFile("D.prt", DRAWING));
    EXPECT_EQ(main->ScanForDrawingNodes(1), 0);
    // A skipped pass records no direction, so the status is still the -1 of an untouched
    // structure.
    EXPECT_EQ(main->GetNXDrawingNodesStatus(), -1);
    EXPECT_TRUE(Logged("Asm in the beginning, mNXDrawingNodesStatus = -1"))
        << "the omit switch sets the debug one";
}

TEST_F(AsmStructDrawingsTest, ADrawingsOnlyStructureGetsMetaDataAndItsNewNames)
{
    gRoxLumen.SetWorkingDir(folder.Path());
    AsmNode* a = AddFile("a.prt", DRAWING);
    a->SetExternalNameNew("a_new.prt", 0);
    AsmNode* b = Add("b.prt", DRAWING, "", folder.Path());
    AsmNode* c = AddFile("c.prt", DRAWING);
    c->SetExternalNameNew("c_new.prt", 0);
    // Makes opening a drawing fail. The failure is logged for a.prt, yet the renames further down
    // must still happen.
    services.drawingsOpen = 0;
    EXPECT_EQ(main->HandleDrawingsOnlyStruct(1), 1);
    EXPECT_TRUE(
        Logged("The synch structure contains *only* drawings (# = 3), process just meta data + file rename"));
    // b.prt has no file, so it is passed over and the services see just the other two.
    EXPECT_EQ(services.drawings, (std::vector<std::string>{folder.File("a.prt"), folder.File("c.prt")}));
    EXPECT_TRUE(Logged("Cannot open standalone drawing " + folder.File("a.prt")));
    EXPECT_TRUE(Logged(folder.File("b.prt") + " does not exist, nothing to do"));
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("a_new.prt")));
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("a.prt")));
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("c_new.prt")));
    (void)b;

    services.drawings.clear();
    SetTestSwitches("NoStandaloneDWGHandling");
    EXPECT_EQ(main->HandleDrawingsOnlyStruct(1), 1);
    EXPECT_TRUE(services.drawings.empty());
    // One part among the drawings is enough for the answer 0, and with four nodes listed the
    // single-node handling declines as well.
    Add("p.prt", PART);
    EXPECT_EQ(main->HandleDrawingsOnlyStruct(1), 0);
    EXPECT_EQ(main->HandleSingleNodeStruct(1), 0);
}

TEST_F(AsmStructDrawingsTest, ADrawingsOnlyRenameRefusesNamesOutsideTheWorkingFolder)
{
    gRoxLumen.SetWorkingDir(folder.Path());
    const std::string victim = folder.Write("keep/victim.prt", "precious");
    // Three ways out of the working folder's top level: up through the parent, an absolute path,
    // and a subfolder where a file of that name already exists.
    for (const char* newName : {"../escape.prt", "/tmp/abs.prt", "keep/victim.prt"})
    {
        main->Clear();
        ClearLog();
        AsmNode* drawing = AddFile("d.prt", DRAWING);
        drawing->SetExternalNameNew(newName, 0);
        // The answer 1 says that the list held only drawings, not that the rename took place; the
        // refusal shows in the log and in d.prt staying where it was.
        EXPECT_EQ(main->HandleDrawingsOnlyStruct(1), 1);
        EXPECT_TRUE(Logged("Refused")) << newName;
        EXPECT_TRUE(ZynFileTools::Exists(folder.File("d.prt"))) << newName;
    }
    EXPECT_TRUE(ZynFileTools::Exists(victim));
    EXPECT_FALSE(ZynFileTools::Exists(folder.Path() + "/../escape.prt"));
}

// A name ending in "CATDrawing" in any letter case makes a drawing, whether the node was made with it or
// renamed to it later.
TEST_F(AsmStructDrawingsTest, DrawingsByNameAreFoundInAnyLetterCaseAndAfterARename)
{
    struct Case
    {
        const char* made;
        const char* renamed;
        // The new name stays what it was made.
        const char* label;
    };
    for (const Case& c :
         {Case{"E.catdrawing", "", "E.catdrawing"}, Case{"F.prt", "F.CATDRAWING", "F.CATDRAWING|F.prt"}})
    {
        main->Clear();
        ClearLog();
        AsmNode* drawing = AddFile(c.made, PLAIN);
        Link(drawing, AddFile("a.prt", PART));
        // The second child is what triggers the report, and the report is how the test sees that
        // the node was taken for a drawing.
        Link(drawing, AddFile("b.prt", PART), 1.0);
        if (*c.renamed)
        {
            folder.Write(c.renamed, "x");
            // Changes the current name only. The new name stays F.prt, which is why the label
            // shows both, current name first.
            drawing->SetExternalName(c.renamed, 0);
        }
        main->SetNXDrawingNodesStatus(-1);
        EXPECT_EQ(main->ScanForDrawingNodes(0), 0) << c.label;
        EXPECT_TRUE(Logged(std::string("Found a suspicious drawing >") + c.label +
                           "< in the internal master struct, #children = 2"))
            << c.label;
    }
}
