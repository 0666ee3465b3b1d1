/*
 * Tests the manager from reading a TSL file to the text on the assembly nodes. Reading turns
 * feature entities into items and uses the assignment relations to attach them to the nodes of the
 * related part versions. Notes can bring a finished text instead, and the export keeps that text
 * and generates one for the other nodes. Further tests cover look-ups, attaching and detaching,
 * the dump and the settings that survive a Clear. Failures that end the run carry abort code 291.
 */
#include "DsdzManagerFixture.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// Two part versions with nodes, one without; a DS feature assigned to both nodes and a DZ feature assigned to
// the version that has no node.
std::vector<std::string> AssignmentFile()
{
    // Relations ID30 and ID31 both start at feature ID20 and lead to different versions. ID32
    // leads to ID4, for which the tests add no node.
    return {DsdzManagerTest::Version("ID2", "TOP"),
            DsdzManagerTest::Version("ID3", "SUB"),
            DsdzManagerTest::Version("ID4", "LOOSE"),
            DsdzManagerTest::DSFeature("ID20", "11"),
            DsdzManagerTest::DZFeature("ID21", "12"),
            DsdzManagerTest::Assignment("J2dsfprt", "ID30", "ID20", "ID2", "1"),
            DsdzManagerTest::Assignment("J2dsfprt", "ID31", "ID20", "ID3", "2"),
            DsdzManagerTest::Assignment("J2dzfprt", "ID32", "ID21", "ID4", "3")};
}
} // namespace

// The file and the node are prepared while the manager is on, so the silence that follows comes
// from the switch and not from a lack of data.
TEST_F(DsdzManagerTest, SwitchedOffManagerReadsNothingAndSaysNothing)
{
    ZynTSLFile& file = Read(AssignmentFile());
    AsmNode* top = Product("TOP", "ID2");
    // Must come before the calls below. The log is cleared after it, so that earlier lines do not
    // count.
    Hook::SetActive(false);
    ZynDSDZManager& manager = ZynDSDZManager::GetInstance();
    ClearLog();

    manager.ReadDSDZFromTSLFile(file);
    manager.ReadDSDZFromTSLFileNotes(file);
    manager.ProcessTslExport(file);
    manager.ProcessTslWrite(top, "<AssignedFeatures/>");
    EXPECT_EQ(Hook::GetDataByPrefixedTSLId("ID20"), nullptr);
    EXPECT_EQ(Hook::GetNodeByPrefixedTSLId("ID2"), nullptr);
    EXPECT_EQ(Hook::GetAsmNodeXMLVal(top), "");

    EXPECT_EQ(manager.IsActive(), 0);
    EXPECT_EQ(manager.HasDSDZData(), 0);
    EXPECT_TRUE(Attached(top).empty());
    EXPECT_EQ(Attr(top), "");
    // Only the finalisation's start line, which it writes before it tests the switch.
    EXPECT_EQ(LogLines("DSDZ").size(), 0u) << Log();
    // The finalisation writes its start line before it tests the switch.
    Hook::FinalizeAsmAttrs();
    EXPECT_EQ(LogLines("DSDZ").size(), 1u) << Log();
    EXPECT_TRUE(Logged("Start    ZynDSDZManager::FinalizeAsmAttrs"));
}

// The switch value is looked at again with each fetch of the instance, and fetching it repeatedly
// does not turn the manager back on.
TEST_F(DsdzManagerTest, EveryCallOfTheProgramSwitchesTheManagerOffAgain)
{
    // Switched on by the test hook only; the program's own calls all keep it off.
    EXPECT_EQ(ZynDSDZManager::GetInstance().IsActive(), 1);
    Hook::SetActive(false);
    EXPECT_EQ(ZynDSDZManager::GetInstance().IsActive(), 0);
    EXPECT_EQ(ZynDSDZManager::GetInstance().IsActive(), 0);
}

TEST_F(DsdzManagerTest, EachAssignmentRelationGetsItsOwnItemOnItsOwnNode)
{
    ZynTSLFile& file = Read(AssignmentFile());
    AsmNode* top = Product("TOP", "ID2");
    AsmNode* sub = Product("SUB", "ID3");

    // The nodes must exist by now, since reading looks for the node that is tied to the version on
    // the relation's right side.
    ZynDSDZManager::GetInstance().ReadDSDZFromTSLFile(file);

    // Two items for the DS feature (one per relation) and the unattached DZ item.
    EXPECT_EQ(ZynDSDZManager::GetInstance().NumDSDZData(), 3);
    ASSERT_EQ(Attached(top).size(), 1u);
    ASSERT_EQ(Attached(sub).size(), 1u);
    ZynDSDZData* onTop = Attached(top).begin()->first;
    ZynDSDZData* onSub = Attached(sub).begin()->first;
    EXPECT_NE(onTop, onSub);
    EXPECT_EQ(onTop->GetTSLRelEntity()->GetPrefixedId(), "ID30");
    EXPECT_EQ(onTop->GetOwningPartNumber(), "TOP");
    EXPECT_EQ(onSub->GetTSLRelEntity()->GetPrefixedId(), "ID31");
    EXPECT_EQ(onSub->GetOwningPartNumber(), "SUB");
    // The two items share the feature's entity and differ in their relation entity. A change to
    // the feature entity through one item is therefore seen through the other.
    EXPECT_EQ(onTop->GetTSLNodeEntity(), onSub->GetTSLNodeEntity());

    // The version without node: a warning, and the item stays unattached without relation.
    EXPECT_TRUE(Logged("Cannot find assembly node for assignment of DSDZ >12 - Light< (relation ID21)"));
    EXPECT_TRUE(Logged("This is legal for part versions, where no assembly NX product is present"));
    // A look-up of ID20 with both items in place would log this line, so reading must not do one
    // once the second item exists.
    EXPECT_FALSE(Logged("Found two DSDZ data entities"));
    ZynDSDZData* dz = Hook::GetDataByPrefixedTSLId("ID21");
    ASSERT_NE(dz, nullptr);
    EXPECT_EQ(dz->GetTSLRelEntity(), nullptr);
    EXPECT_EQ(ZynDSDZManager::GetInstance().HasDSDZData(), 1);
}

// The first case has a relation whose feature ID20 is not in the file, the second a file object
// that was never scanned. Both are errors of the input order or content that reading does not try
// to repair.
TEST_F(DsdzManagerTest, ReadingFailuresEndTheRunWithTheDsdzCode)
{
    const struct
    {
        std::vector<std::string> body;
        bool scanned;
        std::string text;
    } cases[] = {
        {{Version("ID2", "TOP"), Assignment("J2dsfprt", "ID30", "ID20", "ID2", "1")},
         true,
         "Found NO DSDZ data entity with tsl ID >ID20<"},
        {{Version("ID2", "TOP")}, false, "tsl file has not been read"},
    };
    for (const auto& c : cases)
    {
        ResetModel();
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        // Without the scan the object is passed on as the reset left it, and the product gets no
        // version ID because there is no entity to find.
        if (c.scanned)
            file = &Read(c.body);
        Product("TOP", c.scanned ? "ID2" : "");
        const std::string text = AbortText([&] { ZynDSDZManager::GetInstance().ReadDSDZFromTSLFile(*file); });
        EXPECT_THAT(text, HasSubstr(c.text));
        EXPECT_THAT(text, HasSubstr("Internal error in ZynDSDZManager::"));
        EXPECT_THAT(text, HasSubstr(" of file >ZynDSDZManager< --- "));
        EXPECT_EQ(gRoxLumen.GetAbortCode(), 291) << c.text;
    }
}

// The title must start with "FeatureData for [", letter case included: "Featuredata for [TOP]" is
// ignored without a message. The part number is taken from the brackets and must belong to a node.
// An unknown number or missing data is logged as severe, leaves the attribute empty and does not
// end the run.
TEST_F(DsdzManagerTest, NotesPutTheirTextOnTheProductOfTheirPartNumber)
{
    const struct
    {
        std::string title;
        std::string data;
        std::string severe; // "" when none
        std::string attribute;
    } cases[] = {
        // The TSL reader breaks a feature-data note's text after each tag.
        {"FeatureData for [TOP]", "&lt;AssignedFeatures/&gt;", "", "<AssignedFeatures/>\n"},
        {"FeatureData for [NONE]", "x",
         "looks like being a DSDZ for partnumber >NONE<, but this partnumber is "
         "not present in the structure",
         ""},
        {"FeatureData for [TOP]", "",
         "looks like being a DSDZ for partnumber >TOP<, but the attribute Notedata is "
         "empty or not set",
         ""},
        {"Featuredata for [TOP]", "x", "", ""},
        {"Import note", "CAD parser:NX", "", ""},
    };
    for (const auto& c : cases)
    {
        // The shared file and structure are emptied for each row, so that neither the note nor the
        // attribute of the row before it remains.
        ResetModel();
        ClearLog();
        ZynTSLFile& file = Read({Note("ID9", c.title, c.data)});
        AsmNode* top = Product("TOP");
        ZynDSDZManager::GetInstance().ReadDSDZFromTSLFileNotes(file);
        EXPECT_EQ(Attr(top), c.attribute) << c.title;
        if (!c.severe.empty())
        {
            EXPECT_TRUE(Logged("j0Note >ID9< " + c.severe)) << Log();
        }
        // The message is expected for exactly those titles that have the prefix. The two other
        // notes must pass unnoticed.
        EXPECT_EQ(Logged("looks like being a DSDZ"), c.title.rfind("FeatureData for [", 0) == 0) << c.title;
    }
}

// TOP has both a note and an assignment, and the note's text wins. SUB has only an assignment, so
// its text is generated from the attached item, with its part number and feature ID 12 in it.
TEST_F(DsdzManagerTest, ExportReadingKeepsANoteAndWritesTheTextOfTheOtherNodes)
{
    ZynTSLFile& file = Read({Version("ID2", "TOP"), Version("ID3", "SUB"), DSFeature("ID20", "11"),
                             DSFeature("ID21", "12"), Assignment("J2dsfprt", "ID30", "ID20", "ID2", "1"),
                             Assignment("J2dsfprt", "ID31", "ID21", "ID3", "2"),
                             Note("ID9", "FeatureData for [TOP]", "from the note")});
    AsmNode* top = Product("TOP", "ID2");
    AsmNode* sub = Product("SUB", "ID3");

    ZynDSDZManager::GetInstance().ProcessTslExport(file);

    EXPECT_EQ(Attr(top), "from the note");
    const std::string written = Attr(sub);
    EXPECT_THAT(written, HasSubstr("<AssignedFeatures "));
    EXPECT_THAT(written, HasSubstr("partnumber=\"SUB\""));
    EXPECT_THAT(written, HasSubstr("<Attribute name=\"j0FeatureId\" value=\"12\"/>"));
    // The log shows just the first 20 characters of a generated text, so the expected line is cut
    // from the text itself.
    EXPECT_TRUE(Logged("shortened ret[SUB.prt] = >" + written.substr(0, 20) + "< ..."));
}

// Duplicates are treated differently. Two items with one feature ID are legal, as reading makes
// them itself, so the look-up logs the fact and returns the one added later. Two nodes with one
// version would leave the target open, so that ends the run, while an unknown version is only
// logged and gives null.
TEST_F(DsdzManagerTest, LookUpsByPrefixedId)
{
    Read({Version("ID2", "TOP"), DSFeature("ID20", "11")});
    Product("TOP", "ID2");
    Product("TWIN", "ID2");
    // A node without a version entity, which the look-up has to pass over.
    Product("OTHER");
    auto* first = new ZynDSDZData(EntityById("ID20"), nullptr);
    auto* second = new ZynDSDZData(EntityById("ID20"), nullptr);
    Hook::AddData(first);
    Hook::AddData(second);

    EXPECT_EQ(Hook::GetDataByPrefixedTSLId("ID20"), second);
    EXPECT_TRUE(Logged("Found two DSDZ data entities with tsl ID >ID20<"));

    EXPECT_EQ(Hook::GetNodeByPrefixedTSLId("ID7"), nullptr);
    EXPECT_TRUE(Logged("Found NO AsmNode with prtver-tslID >ID7<"));
    EXPECT_THAT(AbortText([] { Hook::GetNodeByPrefixedTSLId("ID2"); }),
                HasSubstr("Found multiple AsmNodes with prtver-tslID >ID2<"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 291);
}

// Follows items of two sources on one node through attaching, suppressing and detaching.
TEST_F(DsdzManagerTest, AttachmentsFromTwoSourcesAreNamedAndStillAnswer)
{
    Read({DSFeature("ID20", "11"), DSFeature("ID21", "12")});
    AsmNode* top = Product("TOP");
    // A text in the attribute is no attachment: the question below still gets 0 and logs nothing.
    top->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, "text");
    EXPECT_EQ(Hook::HasAttachedData(top, TSL_ENTITY_SOURCE_INFILE), 0);
    EXPECT_FALSE(Logged("different sources"));

    auto* fromFile = new ZynDSDZData(EntityById("ID20"), nullptr);
    auto* internalEntity = new ZynTSLEntity(ZynTSLTypeUtils::Tslify("j0DSFetr"), TSL_ENTITY_SOURCE_INTERNAL);
    internalEntity->SetAttrVal("Class", "j0DSFetr");
    auto* fromCad = new ZynDSDZData(internalEntity, nullptr);
    // The second AddAttachedData for the same item changes nothing, so two attachments are
    // expected and not four.
    for (ZynDSDZData* data : {fromFile, fromCad})
    {
        Hook::AddData(data);
        Hook::AddAttachedData(top, data);
        Hook::AddAttachedData(top, data);
    }
    EXPECT_EQ(Attached(top).size(), 2u);
    EXPECT_EQ(Hook::HasAttachedData(top, TSL_ENTITY_SOURCE_INFILE), 1);
    EXPECT_EQ(Hook::HasAttachedData(top, TSL_ENTITY_SOURCE_SPECIAL), 0);
    // Each of the two questions logs the mixture once, even the one whose answer is 0.
    EXPECT_EQ(CountInFile("AsmNode >TOP.prt< has DSDZ attachments from different sources"), 2);

    // Suppressing switches off the output of the file's entity but leaves the item attached.
    Hook::SuppressAttachedData(top);
    EXPECT_EQ(EntityById("ID20")->GetOutputActivation(), 0);
    EXPECT_EQ(Hook::HasAttachedData(top, TSL_ENTITY_SOURCE_INFILE), 1);

    // With 0 the text stays and so do both items in the data set, which is why fromFile can be
    // attached again below. With 1 the text goes too.
    Hook::ResetAttachedData(top, 0);
    EXPECT_TRUE(Attached(top).empty());
    EXPECT_EQ(Attr(top), "text");
    EXPECT_EQ(ZynDSDZManager::GetInstance().NumDSDZData(), 2);
    Hook::AddAttachedData(top, fromFile);
    Hook::ResetAttachedData(top, 1);
    EXPECT_EQ(Attr(top), "");
    delete internalEntity; // the manager deletes the items, never their entities
}

// A structure without node texts gives no output at all. Otherwise the header is underlined to its
// own length, and the text follows unindented, so that its line breaks stay as stored.
TEST_F(DsdzManagerTest, DumpFramesItsLinesButNotTheNodeText)
{
    AsmNode* top = Product("TOP");
    ClearLog();
    Hook::Dump(4);
    EXPECT_EQ(Log(), "");

    top->SetGeneralAttribute(ZynDSDZXMLUtils::PROD_DSDZ_ATTR, "line one\nline two");
    ClearLog();
    Hook::Dump(4);
    const std::string header = "AsmNode >TOP.prt< has attached j0note DSDZ data:";
    EXPECT_TRUE(Logged("    " + header));
    EXPECT_TRUE(Logged("    " + std::string(header.size(), '-')));
    EXPECT_TRUE(Logged("    >"));
    EXPECT_TRUE(Logged("line one\nline two"));
    EXPECT_FALSE(Logged("    line one"));
}

// The message comes with every call that turns CAD reading off, even if the mode is already set,
// and never when FROM_CAD is chosen here.
TEST_F(DsdzManagerTest, PropagationModeAndJniPointer)
{
    ZynDSDZManager& manager = ZynDSDZManager::GetInstance();
    manager.SetPropagationMode(ZYN_DSDZ_PROPAGATION_FROM_CAD);
    EXPECT_FALSE(Logged("Do not read any DSDZ from CAD"));
    manager.SetPropagationMode(ZYN_DSDZ_PROPAGATION_NOT_FROM_CAD);
    manager.SetPropagationMode(ZYN_DSDZ_PROPAGATION_NOT_FROM_CAD);
    EXPECT_EQ(CountInFile("ZynDSDZManager::SetPropagationMode - Do not read any DSDZ from CAD"), 2);
    EXPECT_EQ(manager.GetPropagationMode(), ZYN_DSDZ_PROPAGATION_NOT_FROM_CAD);

    EXPECT_EQ(manager.GetJNIEnv(), nullptr);
    // Serves only as an address to compare with; nothing reads through it.
    int host = 0;
    Hook::SetJNIEnv(&host);
    manager.Clear();
    EXPECT_EQ(manager.GetJNIEnv(), &host);
    // Clear keeps the pointer, and the manager outlives this test, so the address of the local
    // variable has to be taken out by hand.
    Hook::SetJNIEnv(nullptr);
    EXPECT_TRUE(Logged("Setting JNI environment to NULL"));
}

// AddData accepts an item whose relation is null. The gap shows up when Validate goes through the
// data set, and the message names the feature entity, since there is no relation to name.
TEST_F(DsdzManagerTest, ValidateEndsTheRunForAnItemWithoutRelation)
{
    Read({DSFeature("ID20", "11")});
    Hook::AddData(new ZynDSDZData(EntityById("ID20"), nullptr));
    EXPECT_THAT(AbortText([] { Hook::Validate(); }), HasSubstr("NULL rel entity, node entity = >ID20<"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 291);
}
