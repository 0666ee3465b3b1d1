/*
 * Checks how drawing parts are found in the working directory, how each is tied to the assembly
 * structure through the files it refers to, and how out-of-date views are reported. The tools
 * reach part of their work through two registered access objects, which the fixture replaces with
 * simple doubles. One of them records names and reports, so the tests can compare what the tools
 * decided as well as what they changed in the structure.
 */
#include "ZynNXDRWTools.h"
#include "AsmConnector.h"
#include "NXToolsTestSupport.h"
#include "ZynFileTools.h"
#include "ZynNXDrawingAccess.h"
#include "ZynNXPartsAccess.h"
#include "ZynNXScannerPDM.h"
#include <algorithm>

namespace
{
// A sheet with a view of each file, and the references the views make.
std::string Sheet(const std::vector<std::string>& files, bool outOfDate = false)
{
    // One flag serves all views, so a sheet is out of date as a whole or not at all.
    std::string views;
    for (const std::string& file : files)
        views += "<View name=\"V\" file=\"" + file + "\" outOfDate=\"" + (outOfDate ? "1" : "0") + "\"/>";
    // The references follow the closing sheet tag, as elements of the part and not of the sheet.
    std::string references;
    for (const std::string& file : files)
        references += "<Reference type=\"8\" file=\"" + file + "\"/>\n";
    return "<Sheet name=\"SHT1\">" + views + "</Sheet>\n" + references;
}

// Drawing tools of the simplest kind: the first father, no orphan rules, the drawing linked under its node.
class SimpleDrawingTools : public ZynNXDrawingAccess
{
public:
    void AddTiffFiles(const std::string&, std::list<std::string>&) override {}
    bool AddTiffDrawing(const std::string&, std::ostream*) override { return false; }
    void ReportNonAssignableDrawing(const std::string& path, const std::string&, const std::string& reason,
                                    std::ostream*) override
    {
        // Only the file name is kept, so expected reports do not depend on where the test's
        // working directory lies.
        reports.push_back(ZynFileTools::GetFileName(path) + ": " + reason);
    }
    // The reason is written only when there is no father; otherwise the caller's text stays as it
    // was.
    AsmNode* GetUniqueFather(AsmNode* node, std::string& reason) override
    {
        if (node->GetNumFatherLinks() == 0)
        {
            reason = "no fathers";
            return nullptr;
        }
        return node->GetFatherLink(0)->GetFather();
    }
    // The node reference is left untouched and 0 returned, so this double never finds a place for
    // an orphan.
    int AssignOrphanDrawing(const std::string&, AsmStruct*, AsmNode*&) override { return 0; }
    void AddDrawingToNode(AsmNode* drawing, AsmNode* association, int, const std::string& name,
                          std::ostream*) override
    {
        names.push_back(name);
        // The new link is not kept here; the tests read it back through the drawing node's father
        // links.
        new AsmLink(association, drawing, 1);
    }
    std::vector<std::string> reports;
    std::vector<std::string> names;
};
// The sub-assembly manager's listing of the part files below a product, through the scanner.
class ChildLister : public ZynNXPartsAccess
{
public:
    // Any mode question gets a yes, whatever its number, while the remaining queries below give
    // fixed negative or empty answers. Only GetAllChildren does real work.
    bool CurrentModeRequires(int) override { return true; }
    std::string GetModeDescription(int) override { return ""; }
    bool CreateArtificialRoof(const std::string&) override { return false; }
    bool IsAtHome() override { return false; }
    int GetPRTMDDataAttr(ZYNNXPart*, const std::string&, std::string&) override { return -1; }
    bool GetAllChildren(const std::string& path, std::list<std::string>& children) override
    {
        ZynNXScannerPDM().GetAllChildren(path, false, true, children);
        return true;
    }
};
} // namespace

class ZynNXDRWToolsTest : public NXToolsTest
{
protected:
    void SetUp() override
    {
        NXToolsTest::SetUp();
        ZynNXDRWTools::ResetForTests();
        // Both doubles are members of the fixture and are registered by address, so they must be
        // taken out again in TearDown, before the fixture is destroyed.
        ZynNXDrawingAccess::Register(&mTools);
        ZynNXPartsAccess::Register(&mLister);
    }
    void TearDown() override
    {
        ZynNXDrawingAccess::Register(nullptr);
        ZynNXPartsAccess::Register(nullptr);
        SetTestSwitches("");
        NXToolsTest::TearDown();
    }
    // car over axle over two wheels; a second product bike stands apart.
    void BuildCar()
    {
        Write("wheel.prt", PartText("part"));
        Write("rim.prt", PartText("part"));
        mCar = Node("car.prt", PartText("product", Component(1, "axle.prt", "A")));
        mAxle = Node("axle.prt",
                     PartText("product", Component(1, "wheel.prt", "W") + Component(2, "rim.prt", "R")));
        mWheel = Node<AsmLeafNXPart>("wheel.prt");
        mRim = Node<AsmLeafNXPart>("rim.prt");
        // The bike exists only as a file and gets no node, so a drawing that refers to it names an
        // assembly outside the structure.
        Write("bike.prt", PartText("product"));
        Link(mCar, mAxle);
        Link(mAxle, mWheel);
        Link(mAxle, mRim);
    }
    AsmNode* DrawingNodeFor(const std::string& name)
    {
        // The node list may hold null entries, hence the check. A null result is what the tests
        // take as "this drawing was not added".
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            if (node && node->GetExternalName() == name)
                return node;
        return nullptr;
    }
    SimpleDrawingTools mTools;
    ChildLister mLister;
    AsmNode* mCar = nullptr;
    AsmNode* mAxle = nullptr;
    AsmNode* mWheel = nullptr;
    AsmNode* mRim = nullptr;
};

TEST_F(ZynNXDRWToolsTest, CandidatesAreTheDrawingPartsOfTheWorkingDirectory)
{
    Write("a.prt", PartText("part"));
    Write("d2.prt", PartText("drawing"));
    Write("d1.prt", PartText("drawing"));
    // An unreadable file must cost one log line and not end the scan; the two real drawings are
    // still found.
    Write("bad.prt", "not a part file");
    const std::list<std::string> drawings = ZynNXDRWTools::GetAllDrawingsToScan();
    std::vector<std::string> names;
    for (const std::string& path : drawings)
        names.push_back(ZynFileTools::GetFileName(path));
    // The drawings come back in name order although d2.prt was written before d1.prt; the plain
    // part a.prt is filtered out.
    EXPECT_EQ(names, (std::vector<std::string>{"d1.prt", "d2.prt"}));
    EXPECT_TRUE(Logged("Cannot open existing file >"));
    EXPECT_TRUE(Logged("All drawings subject to analysis: "));
}

TEST_F(ZynNXDRWToolsTest, DrawingsAreAssociatedByTheirDependencies)
{
    BuildCar();
    // The four drawings cover the ways to an association. car_dwg refers to one assembly and a
    // part, so the assembly wins; two_dwg refers to two assemblies and is ambiguous; geo_dwg
    // refers to parts only and goes to their father; none_dwg refers to nothing.
    Write("car_dwg.prt", PartText("drawing", Sheet({"car.prt", "wheel.prt"})));
    Write("two_dwg.prt", PartText("drawing", Sheet({"car.prt", "bike.prt"})));
    Write("geo_dwg.prt", PartText("drawing", Sheet({"wheel.prt", "rim.prt"})));
    Write("none_dwg.prt", PartText("drawing"));
    ZynNXDRWTools::AddDrawingsToAsmStruct(AsmStruct::GetMainStruct());

    AsmNode* carDrawing = DrawingNodeFor("car_dwg.prt");
    ASSERT_NE(carDrawing, nullptr);
    // A drawing of a single assembly is tied to it by a connector of type 3 that runs from the
    // drawing to the assembly. Other connectors may exist, so one match is enough.
    bool connected = false;
    for (AsmConnector* connector : AsmStruct::GetMainStruct()->GetConnectors())
        connected = connected || (connector->GetFromNode() == carDrawing && connector->GetToNode() == mCar &&
                                  connector->GetType() == 3);
    EXPECT_TRUE(connected);
    AsmNode* geoDrawing = DrawingNodeFor("geo_dwg.prt");
    ASSERT_NE(geoDrawing, nullptr);
    // Wheel and rim share the axle as father, so the drawing hangs there, under a name that joins
    // both part names with a slash.
    EXPECT_EQ(geoDrawing->GetFatherLink(0)->GetFather(), mAxle);
    EXPECT_NE(std::find(mTools.names.begin(), mTools.names.end(), "wheel.prt/rim.prt"), mTools.names.end());
    EXPECT_EQ(DrawingNodeFor("two_dwg.prt"), nullptr);
    EXPECT_EQ(DrawingNodeFor("none_dwg.prt"), nullptr);
    EXPECT_NE(std::find(mTools.reports.begin(), mTools.reports.end(),
                        "two_dwg.prt: assoc.to zero, two, or more assembly prts"),
              mTools.reports.end());
    EXPECT_NE(std::find(mTools.reports.begin(), mTools.reports.end(), "none_dwg.prt: no assoc.to any prt"),
              mTools.reports.end());
    EXPECT_TRUE(Logged("Proceed NX drawing detection: adding file >car_dwg"));
}

TEST_F(ZynNXDRWToolsTest, KnownDrawingsAreSkippedAndMissingToolsEndTheRun)
{
    BuildCar();
    Write("car_dwg.prt", PartText("drawing", Sheet({"car.prt"})));
    // The drawing gets its node before the run, so the tools meet a file that the structure
    // already holds.
    AsmNode* known = Node<AsmLeafNXDrw>("car_dwg.prt");
    ZynNXDRWTools::AddDrawingsToAsmStruct(AsmStruct::GetMainStruct());
    EXPECT_TRUE(Logged(">car_dwg.prt< is already part of the assembly struct"));
    // With this marker set, the same node no longer brings up the message about a known drawing.
    known->SetMarker("ASM-NODE-IS-DRW-ORPHAN", "1");
    ClearLog();
    ZynNXDRWTools::AddDrawingsToAsmStruct(AsmStruct::GetMainStruct());
    EXPECT_FALSE(Logged("is already part of the assembly struct"));

    // The marker is removed while the node still exists, since Clear empties the structure and the
    // pointer is not used after it.
    known->DeleteMarker("ASM-NODE-IS-DRW-ORPHAN");
    AsmStruct::GetMainStruct()->Clear();
    BuildCar();
    ZynNXDrawingAccess::Register(nullptr);
    // Without registered drawing tools the run aborts instead of skipping the drawings. Aborted
    // hands back the abort text, which is searched here for the telling part.
    EXPECT_NE(Aborted([] { ZynNXDRWTools::AddDrawingsToAsmStruct(AsmStruct::GetMainStruct()); })
                  .find("is not available in this build"),
              std::string::npos);
}

TEST_F(ZynNXDRWToolsTest, ViewStatusAtCheckPoints)
{
    Write("wheel.prt", PartText("part"));
    ZYNNXPart* stale = OpenNew("stale_dwg.prt", "drawing", Sheet({"wheel.prt"}, true));
    ZYNNXPart* fine = OpenNew("fine_dwg.prt", "drawing", Sheet({"wheel.prt"}));
    ZynNXDRWTools::CheckDrwLinkStatus(fine, "After initial file/open");
    EXPECT_FALSE(Logged("At least one view of"));
    ZynNXDRWTools::CheckDrwLinkStatus(stale, "After initial file/open");
    EXPECT_TRUE(Logged("At least one view of >stale_dwg.prt<"));

    // Worse than at the earlier check under the same label.
    stale->TrackValidity("After post-processing", 0);
    ClearLog();
    ZynNXDRWTools::CheckDrwLinkStatus(stale, "After post-processing");
    EXPECT_TRUE(Logged("This is a regression since the last check within this processing"));
    // Better than before.
    fine->TrackValidity("After post-processing", 2);
    ClearLog();
    ZynNXDRWTools::CheckDrwLinkStatus(fine, "After post-processing");
    EXPECT_TRUE(Logged("This is an improvement since the last check"));

    ClearLog();
    // The final assertion covers two silent cases at once: a part that is no drawing, and a stale
    // drawing while the switch is set.
    ZynNXDRWTools::CheckDrwLinkStatus(OpenNew("p.prt", "part"), "label");
    SetTestSwitches("OmitCheckDrwLinkStatus");
    ZynNXDRWTools::CheckDrwLinkStatus(stale, "label");
    EXPECT_FALSE(Logged("checking drawing link status"));
}
