/*
 * Checks how ZynNXMDMgr writes, compares and removes master data on products and piece parts. The
 * manager asks a registered access object what the structure knows about a part, and
 * StructureAnswers replies from maps that each test fills by file name. A test picks a mode with
 * InitMode, sets the export option, opens parts and calls Run, then reads the attributes and the
 * log. The access object must be registered before a run that needs answers, and the fixture takes
 * it away again before it is destroyed.
 */
#include "ZynNXMDMgr.h"
#include "NXAttributeSupport.h"
#include "NXPartsTestSupport.h"
#include "ZynMDManager.h"
#include "ZynMDManagerNXAccess.h"
#include "ZynMDUtils.h"
#include "ZynNXMDMgrAccess.h"
#include "ZynNXObjectUtils.h"
#include "ZynTSLTypeUtils.h"

namespace
{
// The master-data manager's writers with the structure's answers given by the test.
class StructureAnswers final : public ZynMDManagerNXAccess
{
public:
    // An unlisted part gets an empty map, since operator[] adds one. Unlike the two text answers,
    // this one cannot tell an unknown part from a part without data.
    AttrMap GetMDAttrsFromAsm(const std::string& path) override { return masterData[Name(path)]; }
    std::optional<std::string> GetDrwAttrFromAsm(const std::string& path) override
    {
        return Find(tbsv, Name(path));
    }
    std::optional<std::string> GetDSDZAttrFromAsm(const std::string& path) override
    {
        return Find(dsdz, Name(path));
    }

    std::map<std::string, AttrMap> masterData;
    std::map<std::string, std::string> tbsv;
    std::map<std::string, std::string> dsdz;

private:
    static std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    // Having no entry and having an empty text are different answers: the first is nullopt, the
    // second an empty string. The test on clearing product texts depends on this difference.
    static std::optional<std::string> Find(const std::map<std::string, std::string>& texts,
                                           const std::string& name)
    {
        const auto it = texts.find(name);
        return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

class NXMDMgrTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        ZynMDManager::ResetForTests();
        ZynMDUtils::ResetForTests();
        ZynNXMDMgr::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
        SetOption("RoxLumenMDProcessing", "All");
        ZynNXMDMgrAccess::Register(&mAnswers);
    }
    void TearDown() override
    {
        // mAnswers is a member of the fixture, so its pointer must not stay registered after the
        // test.
        ZynNXMDMgrAccess::Register(nullptr);
        ZynMDManager::ResetForTests();
        ZynMDUtils::ResetForTests();
        NXPartsTest::TearDown();
    }
    // Called by each test and not by SetUp, because the mode differs between tests and is set
    // before Initialize runs.
    static void InitMode(int mode)
    {
        ZynMDManager::SetTslMode(mode);
        ZynMDManager::Initialize();
    }
    static std::map<std::string, std::string> Attrs(ZYNNXPart* part) { return AttributesOf(part); }
    static int Run(ZYNNXPart* part) { return ZynNXMDMgr(part).SetOrUnsetMasterData(); }

    // A product carrying all three feature-extension texts.
    static std::string AllTexts()
    {
        // The feature text is escaped because it stands inside XML; read back from the part it is
        // "<old/>".
        return Attribute("VOZ_MasterData", "Partnumber:OLD") + Attribute("VOZ_TableData", "old tbsv") +
               Attribute("VOZ_FeatureData", "&lt;old/&gt;");
    }

    StructureAnswers mAnswers;
};

TEST_F(NXMDMgrTest, UnsetRemovesProductTextsAndEmptiesPiecePartAttributes)
{
    // Mode 4 with the export off makes both runs unset data, as the log lines at the end confirm.
    InitMode(4);
    SetOption("RoxLumenTslExport", "No");
    ZYNNXPart* product = OpenNew("a.prt", "product", AllTexts() + Attribute("Other", "kept"));
    ZYNNXPart* part = OpenNew("p.prt", "part", Attribute("j0CPColor", "red"));
    ASSERT_TRUE(product && part);
    Run(product);
    Run(part);
    EXPECT_EQ(Attrs(product), (std::map<std::string, std::string>{{"Other", "kept"}}));
    // at() would throw if the attribute were gone, so this proves that it stays on the piece part
    // with an empty value. On the product the three texts disappear and only Other remains.
    EXPECT_EQ(Attrs(part).at("j0CPColor"), "");
    EXPECT_TRUE(Logged("Start    to unset master data for : a.prt"));
    EXPECT_TRUE(Logged("Finished to unset master data for : p.prt"));
}

TEST_F(NXMDMgrTest, ProductTextsAreComparedBeforeTheyAreWritten)
{
    InitMode(2);
    SetOption("RoxLumenTslExport", "Yes");
    ZYNNXPart* product = OpenNew("a.prt", "product", AllTexts());
    ASSERT_NE(product, nullptr);
    // Equals the text already on the part once its escapes are resolved, so this one is reported
    // as up to date while the other two are overwritten.
    mAnswers.dsdz["a.prt"] = "<old/>";
    mAnswers.tbsv["a.prt"] = "new tbsv";
    mAnswers.masterData["a.prt"] = {{"Partnumber", "A1"}, {"Nomenclature", "Top"}};
    Run(product);
    auto attrs = Attrs(product);
    EXPECT_EQ(attrs["VOZ_FeatureData"], "<old/>");
    EXPECT_EQ(attrs["VOZ_TableData"], "new tbsv");
    // The expected block comes from the same assembling function, so the test does not fix its
    // layout.
    EXPECT_EQ(attrs["VOZ_MasterData"], ZynMDUtils::AssembleMDString(mAnswers.masterData["a.prt"]));
    EXPECT_TRUE(Logged(">a.prt< has an up-to-date DSDZ attribute (VOZ_FeatureData), nothing to write"));
    EXPECT_TRUE(Logged(">a.prt< has a non-empty TBSV attribute (VOZ_TableData), this will be overwritten"));
    EXPECT_TRUE(Logged(">a.prt< has a non-empty Master Data block, this will be overwritten"));

    // A second pass finds everything up to date.
    ClearLog();
    // The answers are unchanged and the part now holds them, so the pass must compare equal on
    // every text and write nothing.
    Run(product);
    EXPECT_TRUE(Logged(">a.prt< has an up-to-date TBSV attribute (VOZ_TableData), nothing to write"));
    EXPECT_TRUE(Logged(">a.prt< has an up-to-date Master Data block, nothing to write"));
    EXPECT_FALSE(Logged("Successfully   wrote"));
}

TEST_F(NXMDMgrTest, OnlyANodeOfTheStructureClearsProductTexts)
{
    InitMode(2);
    SetOption("RoxLumenTslExport", "Yes");
    // b.prt has no node; c.prt has one whose texts are empty.
    ZYNNXPart* orphan = OpenNew("b.prt", "product", AllTexts());
    ZYNNXPart* known = OpenNew("c.prt", "product", AllTexts());
    ASSERT_TRUE(orphan && known);
    mAnswers.tbsv["c.prt"] = "";
    mAnswers.dsdz["c.prt"] = "";
    Run(orphan);
    Run(known);
    // A freshly opened part with the same texts serves as reference: with nullopt for both texts
    // and no master data, all three stay as they were.
    EXPECT_EQ(Attrs(orphan), Attrs(OpenNew("ref.prt", "product", AllTexts())));
    // operator[] gives an empty string for a missing attribute too, so these checks accept both a
    // removed and an emptied one.
    EXPECT_EQ(Attrs(known)["VOZ_TableData"], "");
    EXPECT_EQ(Attrs(known)["VOZ_FeatureData"], "");
    // Without master data the block is left alone.
    EXPECT_EQ(Attrs(known)["VOZ_MasterData"], "Partnumber:OLD");
    EXPECT_TRUE(Logged("List size of master data attributes to write to NX is zero for : c.prt"));
}

TEST_F(NXMDMgrTest, PiecePartGetsMappedAttributes)
{
    InitMode(2);
    SetOption("RoxLumenTslExport", "Yes");
    ZYNNXPart* part = OpenNew("p.prt", "part");
    ASSERT_NE(part, nullptr);
    mAnswers.masterData["p.prt"] = {{"Partnumber", "P1"}, {"Nta::edcode", "T1"}};
    Run(part);
    // The names are mapped on the way: Nta::edcode becomes EDCode and Partnumber becomes
    // PartNumber. Comparing the whole map also shows that nothing else was added.
    EXPECT_EQ(Attrs(part), (std::map<std::string, std::string>{{"EDCode", "T1"}, {"PartNumber", "P1"}}));
}

TEST_F(NXMDMgrTest, PartsThatAreNotProcessed)
{
    InitMode(2);
    SetOption("RoxLumenTslExport", "No");
    ZYNNXPart* top = OpenNew("ARR00000000.prt", "product", AllTexts());
    // Its name merely ends like that of the artificial top node. It must be processed normally, so
    // it loses its texts while the top node keeps all three.
    ZYNNXPart* longer = OpenNew("XARR00000000.prt", "product", AllTexts());
    ZYNNXPart* product = OpenNew("a.prt", "product", AllTexts());
    ASSERT_TRUE(top && longer && product);
    Run(top);
    Run(longer);
    EXPECT_TRUE(Logged("Do not process master data for artificial top node ARR00000000.prt"));
    EXPECT_EQ(Attrs(top).size(), 3u);
    EXPECT_TRUE(Attrs(longer).empty());

    // The part is a product, so this setting leaves it out and its three texts survive.
    SetOption("RoxLumenMDProcessing", "OnlyPart");
    Run(product);
    EXPECT_TRUE(Logged("No MDProcessing (per option) for a.prt"));
    EXPECT_EQ(Attrs(product).size(), 3u);

    // The option goes back to All so that the run gets past the option check and reaches the
    // missing access object.
    ZynNXMDMgrAccess::Register(nullptr);
    SetOption("RoxLumenMDProcessing", "All");
    EXPECT_NE(Aborted([&] { Run(product); }).find("The master-data manager is not available"),
              std::string::npos);
    EXPECT_NE(Aborted([] { ZynNXMDMgr(nullptr); }).find("Internal error in ZynNXMDMgr::ZynNXMDMgr()"),
              std::string::npos);
}

TEST_F(NXMDMgrTest, EveryTwentyFifthPartIsCounted)
{
    InitMode(2);
    SetOption("RoxLumenTslExport", "No");
    // Each Run builds a new ZynNXMDMgr, so the count has to live outside the object. Fifty parts
    // give a message at 25 and another at 50; SetUp resets the manager, so parts of earlier tests
    // do not shift these numbers.
    for (int i = 0; i < 50; ++i)
        Run(OpenNew("p" + std::to_string(i) + ".prt", "part"));
    EXPECT_EQ(LogLines("Finished processing the master data for the first "),
              (std::vector<std::string>{"  25 files", "  50 files"}));
}
} // namespace
