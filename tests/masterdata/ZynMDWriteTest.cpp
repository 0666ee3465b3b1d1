/*
 * Writes master data to NX parts through ZynMDManager, reads it back and erases it, for piece
 * parts attribute by attribute and for products as whole texts. Each test fixes the mode first,
 * opens a part, calls the manager and then compares three traces: the attributes left on the part,
 * the log lines and the records that the registered statistics object collected. The manager, the
 * utilities and the option are shared by the process, so the fixture resets the first two around
 * each test and sets the option anew. Return codes alone do not tell whether something was
 * written, which is why the attributes are looked at as well.
 */
#include "NXAttributeSupport.h"
#include "NXPartsTestSupport.h"
#include "ZynEngineServices.h"
#include "ZynMDManager.h"
#include "ZynMDUtils.h"
#include "ZynNXObjectUtils.h"
#include "ZynStringTools.h"
#include "ZynTSLTypeUtils.h"

#include <vector>

namespace
{
// Master data written to and erased from stand-in NX parts.
class MDWriteTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        ZynMDManager::ResetForTests();
        ZynMDUtils::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
        SetOption("RoxLumenMDProcessing", "All");
        // The services are handed the address of a fixture member, so TearDown has to register
        // null before the fixture is destroyed; the cast there selects the overload for RunStats.
        ZynEngineServices::Register(&mStats);
    }
    void TearDown() override
    {
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(nullptr));
        ZynMDManager::ResetForTests();
        ZynMDUtils::ResetForTests();
        NXPartsTest::TearDown();
    }
    static void InitMode(int mode)
    {
        ZynMDManager::SetTslMode(mode);
        ZynMDManager::Initialize();
    }
    static std::map<std::string, std::string> Attrs(ZYNNXPart* part) { return AttributesOf(part); }
    static std::string Category(ZYNNXPart* part, const std::string& name)
    {
        std::map<std::string, std::string> categories;
        AttributesOf(part, &categories);
        // The lookup by operator[] gives an empty string for an unknown name too, so an empty
        // category does not prove that the attribute exists.
        return categories[name];
    }
    RecordedStats mStats;
};

TEST_F(MDWriteTest, PiecePartWritesCategoryAndTimeStampLastOnlyOnChange)
{
    InitMode(2);
    ZYNNXPart* part = OpenNew("p.prt", "part");
    ASSERT_NE(part, nullptr);
    // The keys are TSL names; the manager maps them to the names on the part, for example
    // Partnumber to PartNumber and Nta::edcode to EDCode.
    ZynMDManager::AttrMap attrs{{"Partnumber", "A1"}, {"Nomenclature", "Bolt"}, {"Nta::edcode", "T1"}};
    EXPECT_EQ(ZynMDManager::XetPRTPartMDAttrs(part, 1, attrs, 1), 0);
    auto written = Attrs(part);
    EXPECT_EQ(written["PartNumber"], "A1");
    EXPECT_EQ(written["Nomenclature"], "Bolt");
    EXPECT_EQ(written["EDCode"], "T1");
    EXPECT_EQ(Category(part, "PartNumber"), "VLM_MasterData");
    EXPECT_EQ(Category(part, "EDCode"), "VLM_MasterData");
    // The time stamp comes after every other write.
    const auto starts = LogLines("Start    writing");
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NE(starts.back().find("the time-stamp master data attribute >EDCode< := >T1<"), std::string::npos);
    // One record per attribute written, the time stamp included.
    EXPECT_EQ(mStats.records, (std::vector<std::string>{"12 p.prt", "12 p.prt", "12 p.prt"}));

    // An identical pass, and one where only the time stamp moved, write nothing at all.
    for (const char* stampValue : {"T1", "T2"})
    {
        // Records and log are emptied in each round, so the checks below see this pass alone and
        // not the three writes before it.
        mStats.records.clear();
        ClearLog();
        ZynMDManager::AttrMap again{
            {"Partnumber", "A1"}, {"Nomenclature", "Bolt"}, {"Nta::edcode", stampValue}};
        ZynMDManager::XetPRTPartMDAttrs(part, 1, again, 1);
        EXPECT_TRUE(mStats.records.empty()) << stampValue;
        EXPECT_FALSE(Logged("time-stamp")) << stampValue;
        // The two are PartNumber and Nomenclature; a time stamp that differs does not count as a
        // change, so with T2 the part still keeps T1.
        EXPECT_EQ(CountInFile("is up-to-date"), 2) << stampValue;
        EXPECT_EQ(Attrs(part)["EDCode"], "T1");
    }

    // One real change brings the new time stamp with it.
    ZynMDManager::AttrMap changed{{"Partnumber", "A2"}, {"Nomenclature", "Bolt"}, {"Nta::edcode", "T3"}};
    // Only the part number differs from the stored values, and that is enough for T3 to replace
    // T1.
    ZynMDManager::XetPRTPartMDAttrs(part, 1, changed, 1);
    EXPECT_EQ(Attrs(part)["PartNumber"], "A2");
    EXPECT_EQ(Attrs(part)["EDCode"], "T3");
}

TEST_F(MDWriteTest, PiecePartModesAndRefusals)
{
    InitMode(2);
    ZYNNXPart* part = OpenNew("p.prt", "part", Attribute("Title", "old"));
    ASSERT_NE(part, nullptr);

    // Overwriting leaves absent attributes absent.
    std::string value = "X";
    // The second argument selects the operation: 0 reads, 1 writes and 2 overwrites only what is
    // present. Finding nothing to overwrite is no error, hence the 0.
    EXPECT_EQ(ZynMDManager::XetPRTPartMDAttr(part, 2, "Color", value), 0);
    EXPECT_EQ(Attrs(part).count("Color"), 0u);

    // Reading mode fills the map; an absent attribute reads as empty.
    ZynMDManager::AttrMap read{{"Partnumber", "stale"}};
    // The map is input and output at once: its keys say what to read and its values are replaced,
    // so "stale" must be gone afterwards.
    EXPECT_EQ(ZynMDManager::XetPRTPartMDAttrs(part, 0, read, 1), 0);
    EXPECT_EQ(read["Partnumber"], "");
    EXPECT_TRUE(Logged("Start    reading MD attr >PartNumber<"));

    // An unmapped name is refused, the rest is still written.
    ZynMDManager::AttrMap mixed{{"Unknownattr", "u"}, {"Partnumber", "P9"}};
    // The 1 reports the refused name; it does not mean that the pass was stopped or undone.
    EXPECT_EQ(ZynMDManager::XetPRTPartMDAttrs(part, 1, mixed, 1), 1);
    EXPECT_TRUE(Logged(
        "XetPRTPartMDAttrs - tsl attribute >Unknownattr< cannot be mapped to a ftrext attribute name"));
    EXPECT_EQ(Attrs(part)["PartNumber"], "P9");

    // Meta data attributes are never master data.
    value = "x";
    EXPECT_EQ(ZynMDManager::XetPRTPartMDAttr(part, 1, "NOMENCLATURE", value), 0);
    EXPECT_TRUE(Logged("is a meta data attribute, do not set as master data"));
    EXPECT_EQ(Attrs(part).count("NOMENCLATURE"), 0u);

    // Piece-part operations refuse an NX product and product writers refuse a piece part.
    ZYNNXPart* product = OpenNew("a.prt", "product");
    EXPECT_EQ(ZynMDManager::XetPRTPartMDAttr(product, 1, "Color", value), 1);
    EXPECT_TRUE(Logged("Called ZynMDManager::XetPRTPartMDAttr for a non-part prt: "));
    EXPECT_EQ(ZynMDManager::SetPRTProductDrwString(part, "t"), 1);
    EXPECT_TRUE(Logged("Called ZynMDManager::SetPRTProductDrwString for a non-ASM prt : "));
    EXPECT_EQ(ZynMDManager::SetPRTProductMDString(part, "t"), 1);
    // Both counts are added, so a sum of 0 proves that neither text reached the piece part.
    EXPECT_EQ(Attrs(part).count("VOZ_TableData") + Attrs(part).count("VOZ_MasterData"), 0u);

    // Not allowed by the option: nothing changes.
    SetOption("RoxLumenMDProcessing", "OnlyProduct");
    value = "Z";
    // A write that the option forbids returns 0 like a successful one, so the caller cannot tell
    // them apart by the code.
    EXPECT_EQ(ZynMDManager::XetPRTPartMDAttr(part, 1, "Color", value), 0);
    EXPECT_EQ(Attrs(part).count("Color"), 0u);
}

TEST_F(MDWriteTest, ProductTextsAreWrittenOnceAndErasedByStyle)
{
    InitMode(2);
    ZYNNXPart* product = OpenNew("a.prt", "product");
    ASSERT_NE(product, nullptr);
    const std::string md = ZynMDUtils::AssembleMDString({{"Partnumber", "A1"}, {"Remark", "line1\nline2"}});
    EXPECT_EQ(ZynMDManager::SetPRTProductMDString(product, md), 0);
    // Assembling, storing and reading back must give the same map, even for a value that holds a
    // line break.
    EXPECT_EQ(ZynMDManager::GetPRTMDData(product, 1),
              (ZynMDManager::AttrMap{{"Partnumber", "A1"}, {"Remark", "line1\nline2"}}));
    EXPECT_TRUE(Logged("Successfully   wrote master data attribute >VOZ_MasterData<     = >"));
    EXPECT_EQ(Category(product, "VOZ_MasterData"), "");

    const std::string longText(400, 'x');
    // Here -1 stands for a text that was written and 0 for one that was already there; the master
    // data text above returns 0 although it was written.
    EXPECT_EQ(ZynMDManager::SetPRTProductDrwString(product, longText), -1);
    EXPECT_EQ(ZynMDManager::SetPRTProductDrwString(product, longText), 0);
    // The INFO line shows a long text shortened in its middle.
    EXPECT_TRUE(Logged(">" + ZynStringTools::ShortenInMiddle(longText, 300, 140) + "<"));
    EXPECT_EQ(ZynMDManager::SetPRTProductDSDZString(product, "<dsdz/>"), -1);
    EXPECT_TRUE(Logged(
        "Start    writing following DSDZ data string to >a.prt< (it may be shortened in this dump): "));
    // Three records for four calls: the repeated drawing text left none.
    EXPECT_EQ(mStats.records, (std::vector<std::string>{"12 a.prt", "13 a.prt", "17 a.prt"}));

    mStats.records.clear();
    // The style picks the one text to erase; the erasing is recorded with the same number, 17, as
    // the writing of that text.
    EXPECT_EQ(ZynMDManager::ErasePRTProductFtrExtData(product, "NXFTREXT_STYLE_DSDZDATA"), 0);
    EXPECT_EQ(mStats.records, (std::vector<std::string>{"17 a.prt"}));
    const auto left = Attrs(product);
    EXPECT_EQ(left.count("VOZ_FeatureData"), 0u);
    EXPECT_EQ(left.count("VOZ_TableData"), 1u);
    EXPECT_EQ(left.count("VOZ_MasterData"), 1u);
}

TEST_F(MDWriteTest, UnsetPassWritesSpecialValuesAndEmptiesTheRest)
{
    InitMode(4);
    ZYNNXPart* part = OpenNew("p.prt", "part",
                              Attribute("j0CPColor", "red") + Attribute("NTA::OldVersion", "v1") +
                                  Attribute("EDCode", "2026-01-02 03:04:05"));
    ASSERT_NE(part, nullptr);
    // No map is passed in: the manager goes through its own names, so the outcome depends on the
    // mode and on what the part carries.
    ZynMDManager::ErasePRTPartMDAttrs(part);
    const auto attrs = Attrs(part);
    // The time stamp is emptied under the name it was written with.
    EXPECT_EQ(attrs.at("EDCode"), "");
    EXPECT_EQ(attrs.count("NTA::EDCode"), 0u);
    // Carried attributes are emptied, not deleted; absent ones stay absent.
    EXPECT_EQ(attrs.at("j0CPColor"), "");
    EXPECT_EQ(attrs.at("NTA::OldVersion"), "");
    EXPECT_EQ(attrs.count("j0CPDecor"), 0u);
    // Special values are written under the master-data tool name.
    for (const auto& [tslName, code] : ZynMDManager::GetPartSynchCodeMap())
    {
        std::string special, outName;
        // A result of 0 means that the name has no special value in mode 4, the mode set above;
        // such names are skipped.
        if (ZynMDUtils::GetSpecialValue(tslName, 4, nullptr, 1, special, outName) == 0)
            continue;
        const std::string tool = ZynMDManager::GetPartNameMap().at(tslName);
        EXPECT_EQ(attrs.count(tool), 1u) << tslName;
        EXPECT_TRUE(
            Logged("If present, now writing special value for master data attribute " + tslName + "/" + tool))
            << tslName;
    }
    EXPECT_TRUE(Logged("If present, erase the master data attribute j0CPColor"));
}
} // namespace
