#include "ZynNXExport.h"
#include "AsmStructPrepAccess.h"
#include "ExportAccessDouble.h"
#include "NXToolsTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXTransform.h"
#include "ZynFileTools.h"
#include "ZynNXExportAccess.h"
#include "ZynNXLinkInstanceNames.h"
#include <algorithm>
#include <functional>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
const char* const kPlacedAt5 =
    "<Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"5 0 0\" scale=\"1\"/>";

ZYNNXTransform Translation(double x)
{
    ZYNNXTransform t;
    const double v[3] = {x, 0, 0};
    t.SetTransform(v);
    return t;
}

// The exporter's calls into later subsystems, recorded.
class RecordingAccess final : public ExportAccessDouble
{
public:
    void StartTask(const std::string& name) override { calls.push_back("start " + name); }
    void FinishTask(const std::string& name, int finalize) override
    {
        calls.push_back("finish " + name + " " + std::to_string(finalize));
    }
    bool CurrentModeRequires(int step) override { return step != skippedStep; }
    void CheckLinkStatus(ZYNNXPart*, const std::string& label) override { calls.push_back("check " + label); }
    void AddPartMetaData(ZYNNXPart* part) override
    {
        calls.push_back("meta " + ZynNXPDMTools::GetFileName(part));
    }
    void SetOrUnsetMasterData(ZYNNXPart* part) override
    {
        calls.push_back("md " + ZynNXPDMTools::GetFileName(part));
    }
    void StripJtBrep(const std::string& path) override
    {
        if (onStrip)
            onStrip(path);
    }

    std::function<void(const std::string&)> onStrip;

    std::vector<std::string> calls;
    int skippedStep = -1;
};

class NXExportTest : public NXToolsTest
{
protected:
    void SetUp() override
    {
        NXToolsTest::SetUp();
        ZynNXExportAccess::Register(&mAccess);
    }
    void TearDown() override
    {
        ZynNXExportAccess::Register(nullptr);
        SetTestSwitches("");
        NXToolsTest::TearDown();
    }

    // The direct child components of a part, by their instance names.
    std::map<std::string, ZYNNXComponent*> Children(ZYNNXPart* part)
    {
        std::map<std::string, ZYNNXComponent*> byName;
        ZYNNXComponentList* list = part->GetRootComponent()->GetDirectChildren();
        for (int i = 0; i < list->count; ++i)
        {
            char name[512] = {};
            list->occurrences[i]->GetInstanceNameC(name);
            byName[name] = list->occurrences[i];
        }
        ZYNNXComponent::TidyChildrenList(list);
        return byName;
    }
    static std::string Named(const std::string& name)
    {
        return "<Attribute name=\"VEK_INSTANCENAME\">" + name + "</Attribute>";
    }

    RecordingAccess mAccess;
    ZynNXExport mExport;
};
} // namespace

// The cascade goes from the old instance name over the new one and the placement to the file name alone, and
// never takes a component that a link of this run already uses.
TEST_F(NXExportTest, BestMatchCascadeTakesTheStrictestMatchFirst)
{
    Write("wheel.prt", PartText("part"));
    ZYNNXPart* car =
        OpenNew("car.prt", "product",
                Component(1, "wheel.prt", "a", "", Named("FRONT")) +
                    Component(2, "wheel.prt", "b", "", Named("REAR")) +
                    Component(3, "wheel.prt", "c", "", std::string(kPlacedAt5) + Named("SPARE")));
    ASSERT_NE(car, nullptr);
    std::map<std::string, ZYNNXComponent*> byName = Children(car);
    ASSERT_EQ(byName.size(), 3u);
    struct Case
    {
        std::string oldName, newName;
        double x;
        const char* switches;
        const char* expected; // "" for none
        int newMatched;
    };
    const Case cases[] = {
        {"REAR", "FRONT", 5, "", "REAR", 0},
        {"NONE", "FRONT", 5, "", "FRONT", 1},
        {"NONE", "NONE", 5, "", "SPARE", 0},
        {"NONE", "NONE", 7, "", "FRONT", 0},
        {"REAR", "FRONT", 5, "OmitComparator0", "FRONT", 1},
        {"REAR", "FRONT", 5, "OmitComparator0OmitComparator1", "SPARE", 0},
        {"REAR", "FRONT", 5, "OmitComparator0OmitComparator1OmitComparator2OmitComparator3", "", 0},
    };
    const std::string wheel = Path("wheel.prt");
    for (const Case& c : cases)
    {
        SetTestSwitches(c.switches);
        int newMatched = 0;
        ZYNNXComponent* found = ZynNXExport::GetBestMatch(car->GetComponentAssembly(), c.oldName, c.newName,
                                                          wheel, 0, Translation(c.x), newMatched);
        EXPECT_EQ(found, *c.expected ? byName[c.expected] : nullptr) << c.oldName << "/" << c.switches;
        EXPECT_EQ(newMatched, c.newMatched) << c.oldName << "/" << c.switches;
    }
    SetTestSwitches("");
    // A component a link already took (marker 40) is left to the next one.
    byName["REAR"]->SetMarker(40);
    int newMatched = 0;
    EXPECT_EQ(ZynNXExport::GetBestMatch(car->GetComponentAssembly(), "REAR", "NONE", wheel, 0, Translation(7),
                                        newMatched),
              byName["FRONT"]);
    // A child without a file matches only broken components.
    EXPECT_EQ(ZynNXExport::GetBestMatch(car->GetComponentAssembly(), "FRONT", "NONE", Path("gone.prt"), 0,
                                        Translation(0), newMatched),
              nullptr);
}

// The caller adds an unmatched child by what the match found on disk: the answer must be the disk's, and
// none when a transient child was never looked for.
TEST_F(NXExportTest, BestMatchTellsWhetherItFoundTheChildsFile)
{
    Write("wheel.prt", PartText("part"));
    ZYNNXPart* car = OpenNew("car.prt", "product", Component(1, "wheel.prt", "a", "", Named("FRONT")));
    ASSERT_NE(car, nullptr);
    struct Case
    {
        const char* file;
        int transient;
        int onDisk; // -1: left as it was
    };
    for (const Case& c :
         {Case{"wheel.prt", 0, 1}, Case{"gone.prt", 0, 0}, Case{"gone.prt", 1, -1}, Case{"wheel.prt", 1, -1}})
    {
        int newMatched = 0;
        int onDisk = -1;
        ZynNXExport::GetBestMatch(car->GetComponentAssembly(), "NONE", "NONE", Path(c.file), c.transient,
                                  Translation(0), newMatched, &onDisk);
        EXPECT_EQ(onDisk, c.onDisk) << c.file << " " << c.transient;
    }
}

TEST_F(NXExportTest, BestMatchTraceNamesEveryStep)
{
    Write("wheel.prt", PartText("part"));
    ZYNNXPart* car = OpenNew("car.prt", "product", Component(1, "wheel.prt", "a"));
    SetTestSwitches("ZynNXExport::GetBestMatch");
    int newMatched = 0;
    ASSERT_NE(ZynNXExport::GetBestMatch(car->GetComponentAssembly(), "X", "Y", Path("wheel.prt"), 0,
                                        Translation(1), newMatched),
              nullptr);
    EXPECT_THAT(
        LogLines("ZynNXExport::GetBestMatch"),
        ElementsAre(HasSubstr("oldinstname+filename matching, instName = >X<                 , fileName = "
                              ">wheel.prt<         , NO trafo match"),
                    HasSubstr("newinstname+filename matching, instName = >Y<"),
                    HasSubstr("filename matching, fileName = >wheel.prt<         , DO trafo match"),
                    HasSubstr("filename matching, fileName = >wheel.prt<         , NO trafo match"),
                    HasSubstr("Match of Comparator3 !")));
}

TEST_F(NXExportTest, TransformComponentChangesRefusesOrLeavesThePlacement)
{
    Write("wheel.prt", PartText("part"));
    ZYNNXPart* car = OpenNew("car.prt", "product",
                             Component(1, "wheel.prt", "free", "", Named("FREE")) +
                                 Component(2, "wheel.prt", "held", "", Named("HELD")) +
                                 "<Constraint name=\"TOUCH(1)\"><Refers path=\"2\"/></Constraint>\n");
    // The constraint tools find the father parts through the structure.
    Node("car.prt");
    std::map<std::string, ZYNNXComponent*> byName = Children(car);
    const std::string carPath = ZynNXPDMTools::GetFullPath(car);

    EXPECT_EQ(
        ZynNXExport::TransformComponent(car, byName["FREE"], Translation(3), ">FREE< within >car.prt<", 1),
        1);
    EXPECT_EQ(mStats.Count(carPath, 40), 1);
    EXPECT_THAT(Log(), HasSubstr("Successfully changed child trafo on >FREE< within >car.prt<"));
    // The same placement again: nothing to do, nothing counted.
    EXPECT_EQ(ZynNXExport::TransformComponent(car, byName["FREE"], Translation(3), ">FREE<", 1), 0);
    EXPECT_EQ(mStats.Count(carPath, 40), 1);

    SetTestSwitches("OmitSetTrafo");
    EXPECT_EQ(ZynNXExport::TransformComponent(car, byName["FREE"], Translation(9), ">FREE<", 1), 0);
    SetTestSwitches("");
    SetOption("RoxLumenStructureProcessing", "OnlyReplaceComponent");
    EXPECT_EQ(ZynNXExport::TransformComponent(car, byName["FREE"], Translation(9), ">FREE<", 1), 0);
    SetOption("RoxLumenStructureProcessing", "All");
    EXPECT_EQ(byName["FREE"]->GetTransform().IsMirror(), 0);

    // A constraint on the component refuses the placement: it is suppressed and the placement set on retry.
    ClearLog();
    EXPECT_EQ(ZynNXExport::TransformComponent(car, byName["HELD"], Translation(4), ">HELD<", 1), 1);
    const std::string log = Log();
    size_t at = 0;
    for (const char* line :
         {"Cannot change child trafo on >HELD<",
          "Detected >1< assembly constraint(s) referencing >HELD< (including all father parts)",
          "After suppression of 1 constraint(s), retry to change child trafo on >HELD<",
          "Successfully changed child trafo on >HELD<"})
    {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_THAT(log, Not(HasSubstr("Completely failed")));
    // The retry and the first call both count the change.
    EXPECT_EQ(mStats.Count(carPath, 40), 3);
}

TEST_F(NXExportTest, InitialChildMarkersFollowTheComponentStates)
{
    Write("wheel.prt", PartText("part"));
    ZYNNXPart* car = OpenNew("car.prt", "product",
                             Component(1, "wheel.prt", "plain", "", Named("PLAIN")) +
                                 Component(2, "wheel.prt", "off", " suppressed=\"1\"", Named("OFF")) +
                                 Component(3, "gone.prt", "gone", "", Named("GONE")));
    mExport.SetInitialChildMarkers(car);
    mExport.SetInitialChildMarkers(nullptr);
    std::map<std::string, ZYNNXComponent*> byName = Children(car);
    EXPECT_TRUE(car->GetRootComponent()->HasMarker(3, 1));
    for (const auto& [name, component] : byName)
    {
        EXPECT_TRUE(component->HasMarker(3, 1)) << name;
        EXPECT_EQ(component->HasMarker(47, 1) != 0, name == "OFF") << name;
        EXPECT_EQ(component->HasMarker(41, 1) != 0, name == "GONE") << name;
        EXPECT_FALSE(component->HasMarker(42, 1)) << name;
    }
}

TEST_F(NXExportTest, PreProcessOpenWorksOncePerPart)
{
    ZYNNXPart* car = OpenNew("car.prt", "product");
    AsmNode* node = Node("car.prt");
    mExport.PreProcessOpen(car, node);
    mExport.PreProcessOpen(car, node);
    EXPECT_TRUE(mExport.WasPreProcessed(car));
    EXPECT_THAT(mAccess.calls,
                ElementsAre("start ZynNXExport::PreProcessOpen", "check After initial file/open",
                            "finish ZynNXExport::PreProcessOpen 0"));
}

// Parts are told apart one by one: working on one part leaves the other to be worked on.
TEST_F(NXExportTest, PreProcessOpenTellsPartsApart)
{
    ZYNNXPart* car = OpenNew("car.prt", "product");
    ZYNNXPart* wheel = OpenNew("wheel.prt", "part");
    mExport.PreProcessOpen(wheel, Node("wheel.prt"));
    EXPECT_TRUE(mExport.WasPreProcessed(wheel));
    EXPECT_FALSE(mExport.WasPreProcessed(car));
    mExport.PreProcessOpen(car, Node("car.prt"));
    EXPECT_TRUE(mExport.WasPreProcessed(car));
    EXPECT_EQ(std::count(mAccess.calls.begin(), mAccess.calls.end(), "start ZynNXExport::PreProcessOpen"), 2);
}

// A new component is named by the link's name after the original part number; a name of that kind the link
// already holds is the one given.
TEST_F(NXExportTest, AddedComponentTakesTheLinksOriginalNumberName)
{
    for (const bool heldBefore : {false, true})
    {
        SCOPED_TRACE(heldBefore ? "held before" : "assembled on adding");
        const std::string suffix = heldBefore ? "1" : "2";
        OpenNew("car" + suffix + ".prt", "product");
        Write("wheel" + suffix + ".prt", PartText("part"));
        AsmNode* car = Node("car" + suffix + ".prt");
        AsmNode* wheel = Node<AsmLeafNXPart>("wheel" + suffix + ".prt");
        wheel->SetOriginalSNR("W-" + suffix);
        auto* link = new AsmLink(car, wheel, 1);
        link->SetRelCount(3);
        std::string expected;
        if (heldBefore)
        {
            expected = link->GetAssembledInstanceName(0, 2);
            link->SetRelCount(4);
        }
        mExport.OutAddRefBegin(link);
        if (!heldBefore)
            expected = link->GetAssembledInstanceName(0, 2);
        ASSERT_NE(car->GetNXPart(), nullptr);
        ZYNNXComponentList* children = car->GetNXPart()->GetRootComponent()->GetDirectChildren();
        ASSERT_EQ(children->count, 1);
        EXPECT_EQ(children->occurrences[0]->Name(), expected);
        ZYNNXComponent::TidyChildrenList(children);
    }
}

// The meta-data step reads the new-style name the walk assembled, as the walk saw the link, also when the
// link changed since.
TEST_F(NXExportTest, MetaDataStepReadsTheWalksNewStyleName)
{
    OpenNew("car.prt", "product");
    Write("wheel.prt", PartText("part"));
    AsmNode* car = Node("car.prt");
    AsmNode* wheel = Node<AsmLeafNXPart>("wheel.prt");
    wheel->SetProductIdentifier("W-7");
    auto* link = new AsmLink(car, wheel, 1);
    link->SetRelCount(3);
    const std::string walked = ZynNXLinkInstanceNames::Assemble(link, 0);
    mExport.OutAddRefBegin(link);
    link->SetRelCount(4);
    EXPECT_NE(ZynNXLinkInstanceNames::Assemble(link, 0), walked);
    EXPECT_EQ(ZynNXLinkInstanceNames::NewStyle(link), walked);
    // A link the walk did not see keeps what the meta-data step assembles for it.
    auto* unwalked = new AsmLink(car, Node<AsmLeafNXPart>("rim.prt", PartText("part")), 1);
    const std::string first = ZynNXLinkInstanceNames::NewStyle(unwalked);
    unwalked->SetRelCount(9);
    EXPECT_EQ(ZynNXLinkInstanceNames::NewStyle(unwalked), first);
}

// Once the meta-data step is done, the walk's names are given back: a link the walk saw is then named as
// it stands, the same text the walk would give it now.
TEST_F(NXExportTest, MetaDataStepGivesTheWalksNamesBack)
{
    OpenNew("car.prt", "product");
    Write("wheel.prt", PartText("part"));
    AsmNode* car = Node("car.prt");
    AsmNode* wheel = Node<AsmLeafNXPart>("wheel.prt");
    auto* link = new AsmLink(car, wheel, 1);
    link->SetRelCount(3);
    const std::string walked = ZynNXLinkInstanceNames::Assemble(link, 0);
    mExport.OutAddRefBegin(link);
    link->SetRelCount(4);
    const std::string now = ZynNXLinkInstanceNames::Assemble(link, 0);
    ASSERT_NE(now, walked);
    ZynNXExport::AddMetaDatas();
    EXPECT_EQ(ZynNXLinkInstanceNames::NewStyle(link), now);

    // Without the meta-data step the walk's name stays.
    auto* other = new AsmLink(car, Node<AsmLeafNXPart>("rim.prt", PartText("part")), 1);
    other->SetRelCount(3);
    const std::string otherWalked = ZynNXLinkInstanceNames::Assemble(other, 0);
    mExport.OutAddRefBegin(other);
    other->SetRelCount(4);
    SetOption("RoxLumenMetaDataProcessing", "None");
    ZynNXExport::AddMetaDatas();
    EXPECT_EQ(ZynNXLinkInstanceNames::NewStyle(other), otherWalked);
}

// The closed pre-processing takes the answer of the question asked for a node right before it, and only
// there: a file removed after a question is seen as gone when a later step handles its node.
TEST_F(NXExportTest, ClosedPreProcessingSeesFilesAsTheyAreWhenItsNodeIsHandled)
{
    ZynNXExport::RegisterStructureAccess();
    const auto closedSteps = [&]
    { return std::count(mAccess.calls.begin(), mAccess.calls.end(), "start ZynNXExport::PreProcessClosed"); };
    AsmNode* root = Node("car.prt", PartText("product"));
    AsmNode* wheel = Node<AsmLeafNXPart>("wheel.prt", PartText("part"));
    AsmNode* gone = Node<AsmLeafNXPart>("gone.prt");
    Link(root, wheel);
    Link(root, gone);
    ASSERT_EQ(mExport.OutOpen(root, ""), 1) << Log();
    EXPECT_EQ(closedSteps(), 2) << "the car and its wheel, not the missing file";

    mAccess.calls.clear();
    const std::string wheelPath = wheel->GetExternalFullPath();
    ASSERT_TRUE(AsmStructPrep::CanBeOpened(wheelPath, 1));
    ZynFileTools::RemoveFile(wheelPath);
    AsmStructPrep::PreProcessClosed(wheel);
    EXPECT_EQ(closedSteps(), 0) << "the removed wheel file is looked for again";

    ASSERT_TRUE(AsmStructPrep::CanBeOpened(root->GetExternalFullPath(), 1));
    AsmStructPrep::PreProcessClosed(gone);
    EXPECT_EQ(closedSteps(), 0) << "the answer for the car does not stand for another node";
    AsmStructNXExportAccess::Register(nullptr);
}

// Opening the structure asks for a node's file first in the closed pre-processing and again when loading it;
// the second question keeps the first answer only while the step has changed nothing on disk.
TEST_F(NXExportTest, OpeningLooksAtTheDiskAgainAfterItChangedAFile)
{
    ZynNXExport::RegisterStructureAccess();
    SetTestSwitches("dontLoadSubTreeWithJTs");
    AsmNode* root = Node("car.prt", PartText("product"));
    AsmNode* wheel = Node<AsmLeafNXPart>("wheel.prt", PartText("part"));
    AsmNode* spare = Node<AsmLeafNXPart>("spare.prt", PartText("part"));
    AsmNode* brep = Node<AsmLeafNXPart>("brep.jt", "jt");
    Link(root, wheel);
    Link(root, brep);
    Link(root, spare);
    const std::string wheelPath = wheel->GetExternalFullPath();
    const std::string sparePath = spare->GetExternalFullPath();
    // Stripping the JT file, handled after the wheel and before the spare, takes the wheel's file away.
    mAccess.onStrip = [&](const std::string&) { ZynFileTools::RemoveFile(wheelPath); };
    ASSERT_EQ(mExport.OutOpen(root, ""), 1) << Log();
    EXPECT_EQ(mStats.Count(wheelPath, 0), 0)
        << "the wheel's file was found before the strip, not when loading";
    EXPECT_EQ(mStats.Count(sparePath, 0), 1);
    EXPECT_NE(spare->GetNXPart(), nullptr);
    EXPECT_EQ(wheel->GetNXPart(), nullptr);

    // A later step asks the disk itself.
    ZynFileTools::RemoveFile(sparePath);
    EXPECT_FALSE(AsmStructPrep::CanBeOpened(sparePath, 1));
    mAccess.onStrip = nullptr;
    AsmStructNXExportAccess::Register(nullptr);
}

TEST_F(NXExportTest, RootPartGetsItsMarkersAndTheArtificialTopOneMore)
{
    for (const std::string name : {"car.prt", "ARR00000000.prt"})
    {
        AsmNode* root = Node(name, PartText("product"));
        ZynNXExport exporter;
        ASSERT_EQ(exporter.OutOpen(root, "ignored"), 1) << Log();
        ZYNNXPart* part = root->GetNXPart();
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->HasMarker(10, 1));
        EXPECT_EQ(part->HasMarker(11, 1) != 0, name == "ARR00000000.prt");
        EXPECT_EQ(gRoxLumen.GetRootPart(), part);
        EXPECT_TRUE(exporter.WasPreProcessed(part));
    }
}

TEST_F(NXExportTest, RootThatCannotBeOpenedEndsTheRunWithCode220)
{
    AsmNode* root = Node("car.prt", PartText("product", "<Fixture openFailure=\"locked\"/>\n"));
    EXPECT_EQ(Aborted([&] { mExport.OutOpen(root, ""); }),
              "Failed to open >" + ZynSystemTools::GetUniquePath(Path("car.prt")) + "<");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 220);
}

TEST_F(NXExportTest, FormatNamesAndLegalNames)
{
    EXPECT_TRUE(ZynNXExport::AcceptsFormat("NX"));
    EXPECT_TRUE(ZynNXExport::AcceptsFormat("nx"));
    EXPECT_FALSE(ZynNXExport::AcceptsFormat("NXX"));
    EXPECT_FALSE(ZynNXExport::AcceptsFormat("TSL"));
    EXPECT_EQ(mExport.GetType(), 26);
    EXPECT_EQ(mExport.MakeLegalName("a b,c;d"), "a b,c;d");
}

// Every product gets its meta data before any other part, whatever the order of loading.
TEST_F(NXExportTest, MetaDataGoesToProductsFirstAndMasterDataToEveryPart)
{
    OpenNew("rim.prt", "part");
    OpenNew("car.prt", "product");
    OpenNew("car_dwg.prt", "drawing");
    ZynNXExport::AddMetaDatas();
    ZynNXExport::AddMDs();
    EXPECT_THAT(mAccess.calls, ElementsAre("start ZynNXExport::AddMetaDatas", "meta car.prt", "meta rim.prt",
                                           "meta car_dwg.prt", "finish ZynNXExport::AddMetaDatas 1",
                                           "start ZynNXExport::AddMDs", "md rim.prt", "md car.prt",
                                           "md car_dwg.prt", "finish ZynNXExport::AddMDs 1"));
    mAccess.calls.clear();
    ClearLog();
    SetOption("RoxLumenMetaDataProcessing", "None");
    SetOption("RoxLumenMDProcessing", "None");
    ZynNXExport::AddMetaDatas();
    ZynNXExport::AddMDs();
    EXPECT_TRUE(mAccess.calls.empty());
    EXPECT_THAT(Log(), Not(HasSubstr("meta data on all prts")));
}

// Saving writes changed parts only; the product passes can be switched off, but the last pass of every type
// still reaches the products.
TEST_F(NXExportTest, SavingWritesChangedPartsAndHonoursTheOmitSwitches)
{
    ZYNNXPart* car = OpenNew("car.prt", "product");
    ZYNNXPart* rim = OpenNew("rim.prt", "part");
    const std::string rimBefore = ReadWholeFile(Path("rim.prt"));
    car->MarkModified();
    SetTestSwitches("OmitSaveOfProducts");
    mExport.WriteAllFiles();
    EXPECT_EQ(CountInFile("Do not save products!"), 3);
    EXPECT_THAT(ReadWholeFile(Path("car.prt")), HasSubstr("<Arrangements/>"));
    EXPECT_EQ(ReadWholeFile(Path("rim.prt")), rimBefore);
    EXPECT_THAT(Log(), Not(HasSubstr("did not change after Save()")));
    EXPECT_TRUE(rim->HasMarker(14, 1));

    SetTestSwitches("OmitWriteAllFiles");
    mAccess.calls.clear();
    mExport.WriteAllFiles();
    EXPECT_THAT(Log(), HasSubstr("Do NOT save all files as per test switch"));
    EXPECT_TRUE(mAccess.calls.empty());
}

// A part written earlier in the run and not changed since keeps its file's time: the check after saving
// names it with that time, to the nanosecond; a part the saving rewrote is not named.
TEST_F(NXExportTest, TheTimeStampCheckNamesAWrittenPartThatTheSavingLeftAlone)
{
    ZYNNXPart* car = OpenNew("car.prt", "product");
    ZYNNXPart* rim = OpenNew("rim.prt", "part");
    car->MarkModified();
    rim->MarkModified();
    mExport.WriteAllFiles();
    EXPECT_THAT(Log(), Not(HasSubstr("did not change after Save()")));

    ClearLog();
    car->MarkModified();
    mExport.WriteAllFiles();
    const std::string stamp = ZynFileTools::GetModificationTime(Path("rim.prt"));
    ASSERT_FALSE(stamp.empty());
    EXPECT_THAT(Log(), HasSubstr("Time stamp >" + stamp + "< of >rim.prt< did not change after Save() !"));
    EXPECT_THAT(Log(), Not(HasSubstr("of >car.prt< did not change")));
}

TEST_F(NXExportTest, SavingIsLeftToAnotherModeWhenThisOneDoesNotSave)
{
    ZYNNXPart* car = OpenNew("car.prt", "product");
    car->MarkModified();
    mAccess.skippedStep = 3;
    mExport.WriteAllFiles();
    EXPECT_TRUE(mAccess.calls.empty());
    EXPECT_THAT(ReadWholeFile(Path("car.prt")), Not(HasSubstr("<Arrangements/>")));
}

// The verification level decides how a root part's checker findings are reported; "Strict" stops the run.
TEST_F(NXExportTest, VerificationLevelDecidesHowFindingsAreReported)
{
    struct Case
    {
        const char* level;
        const char* tslExport;
        const char* reported; // the line's lead, or "" when the run stops
    };
    const Case cases[] = {
        {"Informational", "No", "@@ INFO    : >car.prt< (or a child of it) does not pass all"},
        {"Smart", "Yes", "@@ WARNING : >car.prt< (or a child of it) does not pass all"},
        {"Smart", "No", ""},
        {"Strict", "Yes", ""},
    };
    ZynNXSingleton::GetInstance().SetClassificationAndValidation(ZYN_CLASSIFY_VALIDATE_MODE_ALWAYS);
    Node("car.prt",
         PartText("product", "<Invalidation cause=\"Bad sketch\" component=\"0\" classId=\"2\"/>\n"));
    for (const Case& c : cases)
    {
        SetOption("RoxLumenVEKVerificationLevel", c.level);
        SetOption("RoxLumenTslExport", c.tslExport);
        ClearLog();
        const std::string aborted = Aborted([this] { mExport.ClassifyAndValidateAll(); });
        if (*c.reported)
        {
            EXPECT_EQ(aborted, "") << c.level;
            EXPECT_THAT(Log(), HasSubstr(c.reported)) << c.level;
            EXPECT_THAT(Log(), HasSubstr("Finished classification/validation of all prts")) << c.level;
        }
        else
        {
            EXPECT_THAT(aborted, HasSubstr(">car.prt< (or a child of it) does not pass all")) << c.level;
            EXPECT_EQ(gRoxLumen.GetAbortCode(), 229) << c.level;
        }
    }
    // Without a classifying mode nothing is looked at.
    ZynNXSingleton::GetInstance().SetClassificationAndValidation(ZYN_CLASSIFY_VALIDATE_MODE_SMART_REPAIR);
    ClearLog();
    mExport.ClassifyAndValidateAll();
    EXPECT_THAT(Log(), Not(HasSubstr("classification/validation of all prts")));
}
