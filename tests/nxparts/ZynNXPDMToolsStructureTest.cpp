/*
 * These tests check what ZynNXPDMTools does with a whole structure: building and rerouting the
 * artificial top part, tolerating parts that fail to load or save, listing dependent parts and
 * comparing them with the master structure. A test writes small part files into its folder, adds
 * matching nodes to the main structure, sets options or switches, calls the tool and then judges
 * by the log, the files on disk and the return value. The main structure, the options and the
 * registered ZynNXPartsAccess object are shared state, so they have to be in place before the
 * call.
 */
#include "AsmNodeKinds.h"
#include "NXPartsTestSupport.h"
#include "ZynFileTools.h"
#include "ZynNXPartsAccess.h"
#include "ZynOptionList.h"
#include <filesystem>

namespace
{
// Number of the marker that the top part must carry after it was created and saved; it has to
// agree with the number the tools set.
constexpr int kArtificialTopSaved = 15;

// The sub-assembly manager's roof over the structure's product roots, built in the working directory.
class RoofBuilder : public ZynNXPartsAccess
{
public:
    // Keeps its own copy of the root paths, since the call that builds the roof receives just the
    // part number.
    explicit RoofBuilder(std::list<std::string> roots) : mRoots(std::move(roots)) {}
    // Says yes for whatever mode is asked, so the mode cannot keep the roof from being built.
    bool CurrentModeRequires(int) override { return true; }
    std::string GetModeDescription(int) override { return ""; }
    // The part number serves as the stem of the new file. CreateArtificialNXFather returns the
    // path it wrote or an empty text, and that becomes the success flag here.
    bool CreateArtificialRoof(const std::string& partNumber) override
    {
        return !ZynNXPDMTools::CreateArtificialNXFather(mRoots, &partNumber).empty();
    }
    bool IsAtHome() override { return false; }
    int GetPRTMDDataAttr(ZYNNXPart*, const std::string&, std::string&) override { return -1; }
    bool GetAllChildren(const std::string&, std::list<std::string>&) override { return false; }

private:
    std::list<std::string> mRoots;
};
} // namespace

// Fixture for tests that fill the main structure by hand.
class ZynNXPDMToolsStructureTest : public NXPartsTest
{
protected:
    // A registered RoofBuilder is a local of the test body and is gone by now, so the registration
    // must be withdrawn before later code can follow the pointer.
    void TearDown() override
    {
        ZynNXPartsAccess::Register(nullptr);
        NXPartsTest::TearDown();
    }
    // Hands the node to the main structure and returns it, so a test can create it in place and
    // still look at its markers later. The tests do not delete the nodes they pass in.
    AsmNode* AddNode(AsmNode* node)
    {
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
};

TEST_F(ZynNXPDMToolsStructureTest, ArtificialTopNodeIsCreatedSavedAndMarkedAboveTheRoots)
{
    const std::string a = Write("a.prt", PartText("product"));
    const std::string b = Write("b.prt", PartText("part"));
    // Occupies the target name with a file that is not open in the session; the tool has to delete
    // it before it can save.
    Write("ARR00000000.prt", "stale, not loaded");
    // Without a part number the stem is ARR00000000, and the file goes into the folder of the
    // roots.
    const std::string target = ZynNXPDMTools::CreateArtificialNXFather({a, b}, nullptr);
    // The folder part keeps its separator and one is added.
    EXPECT_EQ(target, mFolder.Path() + "//ARR00000000.prt");
    EXPECT_TRUE(Logged("File >" + target + "< already exists and is not loaded, deleting"));
    EXPECT_TRUE(Logged("Successfully saved the artificial top node"));
    ZYNNXPart* top =
        ZYNNXObjectManager::GetInstance().GetC(Path("ARR00000000.prt").c_str(), ZYN_NXOBJECT_CLASSID_PART);
    ASSERT_NE(top, nullptr);
    // The top part must carry the saved marker, have one child for each of the two roots, and
    // count as a product although b.prt is a plain part.
    EXPECT_EQ(top->HasMarker(kArtificialTopSaved, 1), 1);
    EXPECT_EQ(top->GetChildCount(2), 2);
    EXPECT_EQ(top->IsProduct(), 1);
    // The saved file names its children without a folder.
    EXPECT_NE(ReadWholeFile(Path("ARR00000000.prt")).find("file=\"b.prt\""), std::string::npos);
}

TEST_F(ZynNXPDMToolsStructureTest, ArtificialTopNodeTakesOnlyABareStem)
{
    // Without roots there is nothing to put a top above, so the result is empty and nothing
    // aborts.
    EXPECT_EQ(ZynNXPDMTools::CreateArtificialNXFather({}, nullptr), "");
    const std::string a = Write("sub/a.prt", PartText("product"));
    Write("outside.prt", PartText("part"));
    // Each stem would lead out of the folder or into another one. Seen from sub, ../outside is the
    // existing outside.prt, and because an unloaded file at the target gets deleted, the refusal
    // has to come before that step; the last check proves it by finding the file still there.
    for (const std::string stem : {"../outside", "x/y", ".."})
    {
        const std::string text = Aborted([&] { ZynNXPDMTools::CreateArtificialNXFather({a}, &stem); });
        EXPECT_EQ(text, "Cannot create an artificial top document: >" + stem + "< is no bare file name")
            << stem;
        // The abort leaves its mark on the global program state, so that is reset before the next
        // stem is tried.
        gRoxLumen.ResetForTests();
    }
    EXPECT_TRUE(std::filesystem::exists(Path("outside.prt")));
}

TEST_F(ZynNXPDMToolsStructureTest, RerouteRebuildsTheArtificialRootInTheWorkingDirectory)
{
    const std::string a = Write("a.prt", PartText("product"));
    const std::string b = Write("b.prt", PartText("product"));
    Write("d.prt", PartText("drawing"));
    Write("ARR00000000.prt", "old root");
    // Two products and a drawing make up the case in which the root is rerouted; the next test
    // leaves out the drawing and expects no change.
    AddNode(new AsmNodeNXProd(a));
    AddNode(new AsmNodeNXProd(b));
    AddNode(new AsmLeafNXDrw(Path("d.prt")));
    RoofBuilder roof({a, b});
    ZynNXPartsAccess::Register(&roof);
    // The existing root is replaced by one built through the registered RoofBuilder. Afterwards no
    // TMP_ file may be left over, and the new root must refer to a.prt instead of holding the old
    // text.
    ZynNXPDMTools::RerouteArtificialRoot();
    EXPECT_TRUE(Logged("Finished to reroute the artificial father to the ASM-PRTs"));
    EXPECT_FALSE(std::filesystem::exists(Path("TMP_ARR00000000.prt")));
    EXPECT_NE(ReadWholeFile(Path("ARR00000000.prt")).find("file=\"a.prt\""), std::string::npos);
}

TEST_F(ZynNXPDMToolsStructureTest, RerouteWithoutDrawingsDoesNothing)
{
    AddNode(new AsmNodeNXProd(Write("a.prt", PartText("product"))));
    AddNode(new AsmNodeNXProd(Write("b.prt", PartText("product"))));
    Write("ARR00000000.prt", "old root");
    // The products and the old root are the same as in the case before, so the missing drawing
    // alone explains why the file keeps its content.
    ZynNXPDMTools::RerouteArtificialRoot();
    EXPECT_EQ(ReadWholeFile(Path("ARR00000000.prt")), "old root");
}

TEST_F(ZynNXPDMToolsStructureTest, SaveTolerationsByTypeNameOrFileNamePattern)
{
    // The list is split at ||, and a token may be a type name or a file name pattern. PRODUCT
    // stands in it twice but must give just one line for asm.prt.
    SetOption("RoxLumenSaveFailureToleration", "PRODUCT||wheel*.prt||PRODUCT||asm*");
    OpenNew("asm.prt", "product");
    OpenNew("wheel_1.prt", "part");
    OpenNew("bolt.prt", "part");
    ZynNXPDMTools::SetSaveFailureTolerations();
    // asm.prt matches the type token and, as a name, the pattern asm*: one line per matching token.
    EXPECT_EQ(
        CountInFile("SetSaveFailureToleration=TRUE on >asm.prt<, because it's type >PRODUCT< is contained in "
                    "-RoxLumenSaveFailureToleration="),
        1);
    EXPECT_EQ(CountInFile("SetSaveFailureToleration=TRUE on >asm.prt<, because it's name is 'contained'"), 1);
    EXPECT_EQ(CountInFile("SetSaveFailureToleration=TRUE on >wheel_1.prt<, because it's name is 'contained'"),
              1);
    // bolt.prt is neither a product nor fits wheel*.prt or asm*, so it must not show up in the log
    // at all.
    EXPECT_FALSE(Logged(">bolt.prt<"));
}

TEST_F(ZynNXPDMToolsStructureTest, LoadTolerationMarksTheNodeAndForcesReferenceEditing)
{
    // The node differs from the file asked for in folder and letter case, and is still the one
    // that gets marked; the pattern wheel* has to match it as well.
    AsmNode* wheel = AddNode(new AsmLeafNXPart("/data/Wheel.prt"));
    SetOption("RoxLumenLoadFailureToleration", "wheel*||*.prt");
    EXPECT_EQ(ZynNXPDMTools::CheckLoadFailureToleration("/elsewhere/wheel.prt"), 1);
    // wheel.prt fits both patterns, wheel* and *.prt, but is reported once.
    EXPECT_EQ(CountInFile("CheckLoadFailureToleration=TRUE on >wheel.prt<"), 1);
    EXPECT_TRUE(
        Logged("With unloadable file(s) being present, we need to rename via NXEdit rather than UF_Clone"));
    // Tolerating one file changes a global option: from here on the whole run renames through
    // NXEdit.
    EXPECT_EQ(ZynOptionList::Text("RoxLumenRenameMethod"), "NXEdit");
    EXPECT_TRUE(wheel->HasMarker("ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED"));

    ClearLog();
    // other.prt fits *.prt but has no node, so it is tolerated with a note about the null node and
    // without a marker. The rename message does not come again, the method being NXEdit already.
    // other.jt fits no pattern and gives 0.
    EXPECT_EQ(ZynNXPDMTools::CheckLoadFailureToleration("/x/other.prt"), 1);
    EXPECT_FALSE(Logged("rename via NXEdit"));
    EXPECT_TRUE(Logged("NULL AsmNode"));
    EXPECT_EQ(ZynNXPDMTools::CheckLoadFailureToleration("/x/other.jt"), 0);
}

TEST_F(ZynNXPDMToolsStructureTest, DependentPartsListTheFileItselfForAssemblyReferences)
{
    Write("wheel.prt", PartText("part"));
    const std::string asmPath = Write("asm.prt", PartText("product", Component(1, "wheel.prt", "W")));
    // The assembly itself heads the list and its component follows. This call returns full paths;
    // the next one, which differs in the third and the last argument, returns bare names in the
    // same order.
    EXPECT_EQ(ZynNXPDMTools::GetDependentPrts(asmPath, 0, 1, 1, 1, 127, 2, 0),
              (std::list<std::string>{asmPath, Path("wheel.prt")}));
    EXPECT_EQ(ZynNXPDMTools::GetDependentPrts(asmPath, 0, 0, 1, 1, 127, 2, 1),
              (std::list<std::string>{"asm.prt", "wheel.prt"}));
    EXPECT_TRUE(Logged("[DEPENDENT FILES]"));
    EXPECT_TRUE(Logged("Exiting  for " + asmPath));
    // A file that does not exist ends in an abort, so callers never take it for a part without
    // dependents.
    EXPECT_EQ(Aborted([&] { ZynNXPDMTools::GetDependentPrts(Path("none.prt"), 0, 1, 1, 1, 127, 2, 0); }),
              "Error retrieving dependent files of >" + Path("none.prt") + "<");
}

TEST_F(ZynNXPDMToolsStructureTest, ConsistencyCheckReportsWhatOneSideKnowsAndTheOtherNot)
{
    // The files, the components of asm.prt and the nodes below overlap only in part. wheel is
    // known to both sides; bolt, BB_box and rim_jt are components without a node; extra and
    // missing are nodes without a component; gear_jt is a component whose node is gear.jt.
    Write("wheel.prt", PartText("part"));
    Write("bolt.prt", PartText("part"));
    Write("BB_box.prt", PartText("part"));
    Write("extra.prt", PartText("part"));
    // A JT wrapper counts as in the structure when its JT file is.
    Write("gear_jt.prt", PartText("part"));
    Write("rim_jt.prt", PartText("part"));
    // The JT file lies on disk but gets no node, so rim_jt.prt must still be reported: the
    // structure decides, not the folder.
    Write("rim.jt", "jt");
    const std::string components = Component(1, "wheel.prt", "W") + Component(2, "bolt.prt", "B") +
                                   Component(3, "BB_box.prt", "X") + Component(4, "gear_jt.prt", "G") +
                                   Component(5, "rim_jt.prt", "R");
    const std::string asmPath = Write("asm.prt", PartText("product", components));
    AddNode(new AsmNodeNXProd(asmPath));
    AddNode(new AsmLeafNXPart(Path("wheel.prt")));
    AddNode(new AsmLeafNXPart(Path("extra.prt")));
    AddNode(new AsmLeafNXPart(Path("missing.prt")));
    AddNode(new AsmLeafNXPart(Path("gear.jt")));
    SetOption("RoxLumenTslExport", "Yes");
    ZynNXPDMTools::CheckDependentPrts(asmPath, nullptr);
    EXPECT_TRUE(Logged("Start    checking the consistency for >asm.prt<"));
    EXPECT_TRUE(
        Logged("Master structure refers to >wheel.prt<                    - this is also a dependent file"));
    const std::string notDependent =
        "< but this is NOT a dependent file (or only a dep.file outside the working dir)!";
    // For a node that is no dependent file, the level depends on the disk: extra.prt exists and
    // gives a warning, missing.prt does not and gives an info.
    EXPECT_EQ(LogLines("WARNING : Master structure refers to >extra.prt" + notDependent).size(), 1u);
    EXPECT_TRUE(Logged("Document IS present in repair directory"));
    EXPECT_EQ(LogLines("INFO    : Master structure refers to >missing.prt" + notDependent).size(), 1u);
    EXPECT_TRUE(Logged("This should be okay, document is NOT present in repair directory"));
    // The opposite direction, components without a node: bolt.prt is a warning, while BB_box.prt
    // is lowered to an info. gear_jt.prt gives no line, as gear.jt stands in the structure.
    EXPECT_EQ(LogLines("WARNING : Dependent file >" + Path("bolt.prt") + "<").size(), 1u);
    EXPECT_EQ(LogLines("INFO    : Dependent file >" + Path("BB_box.prt") + "<").size(), 1u);
    EXPECT_EQ(LogLines("Dependent file >" + Path("gear_jt.prt") + "<").size(), 0u);
    EXPECT_EQ(LogLines("WARNING : Dependent file >" + Path("rim_jt.prt") + "<").size(), 1u);
    EXPECT_TRUE(Logged("is present in root directory, but not part of the master structure"));
    EXPECT_TRUE(Logged("Finished checking the consistency for >asm.prt<"));
}

TEST_F(ZynNXPDMToolsStructureTest, ConsistencyCheckIsSilentWithoutDataProcessingAndStopsEarlyOnItsOmitSwitch)
{
    const std::string asmPath = Write("asm.prt", PartText("product"));
    SetOption("RoxLumenDataProcessing", "None");
    ZynNXPDMTools::CheckDependentPrts(asmPath, nullptr);
    // With data processing off, the check must not even write its start line.
    EXPECT_EQ(Log(), "");
    SetOption("RoxLumenDataProcessing", "All");
    SetTestSwitches("OmitDoubleCheck");
    // The test for the file's existence comes before the switch is obeyed, so a missing file is
    // reported even when the comparison itself is omitted.
    ZynNXPDMTools::CheckDependentPrts(Path("gone.prt"), nullptr);
    EXPECT_TRUE(Logged("[INFOWARNING] File " + Path("gone.prt") + " does not exist"));
    EXPECT_TRUE(Logged("Omit double-check, return"));
}

TEST_F(ZynNXPDMToolsStructureTest, JtNamesAndLoadedParts)
{
    // Just the lower case suffix is turned into a wrapper name; x.JT comes back unchanged.
    EXPECT_EQ(ZynNXPDMTools::GetJtPrtName("x.jt"), "x_jt.prt");
    EXPECT_EQ(ZynNXPDMTools::GetJtPrtName("x.JT"), "x.JT");
    EXPECT_EQ(ZynNXPDMTools::GetJtNameOfJtPrt("x_jt.prt"), "x.jt");
    OpenNew("p.prt", "part");
    // Finds an open part by its bare name. The result is compared with 0 and not with 1, so any
    // other value means loaded.
    EXPECT_NE(ZynNXPDMTools::IsLoadedInSession("p.prt"), 0);
    EXPECT_TRUE(Logged(">p.prt< is  loaded in session"));
    EXPECT_EQ(ZynNXPDMTools::IsLoadedInSession("q.prt"), 0);
    EXPECT_TRUE(Logged(">q.prt< is NOT loaded in session"));
}

TEST_F(ZynNXPDMToolsStructureTest, DrawingRenameChildRunsSkipProductRootsUnlessEnforced)
{
    const std::string asmPath = Write("asm.prt", PartText("product"));
    AddNode(new AsmNodeNXProd(asmPath));
    SetOption("RoxLumenSubProcMode", "12");
    ZynNXPDMTools::CheckDependentPrts(AsmStruct::GetMainStruct());
    EXPECT_TRUE(Logged("asm.prt is not checked for consistency in subproc [ONLY DRAW FILE RENAME]"));
    // The log is not cleared between the two runs, so the absence of the start line has to be
    // checked before the second call.
    EXPECT_FALSE(Logged("Start    checking the consistency"));
    // The switch overrules the skipping: same option, same structure, and now asm.prt is checked.
    SetTestSwitches("EnforceCheckDependentPrts");
    ZynNXPDMTools::CheckDependentPrts(AsmStruct::GetMainStruct());
    EXPECT_TRUE(Logged("Start    checking the consistency for >asm.prt<"));
}
