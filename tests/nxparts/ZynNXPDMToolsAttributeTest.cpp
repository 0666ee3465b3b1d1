/*
 * Checks the attribute readers and setters of ZynNXPDMTools and the decision whether a write to NX
 * is due. SetMetaAttribute compares value, category and lock state with what the part holds and
 * returns how many writes it counted; GetPropertyOptions tells which names want a lock. The tests
 * open small parts through the helper Part, call one of these methods, and then read the attribute
 * back or search the log. Tests that provoke an abort have to reset gRoxLumen before they go on.
 */
#include "AsmNodeKinds.h"
#include "NXPartsTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZYNNXSession.h"
#include "ZynMetaAttribute.h"
#include "ZynNXObjectUtils.h"
#include "ZynStringTools.h"

class ZynNXPDMToolsAttributeTest : public NXPartsTest
{
protected:
    // Opens a new part with the given attributes under a file name not yet used in this test. A
    // failed open is reported here, but null is still returned to the caller.
    ZYNNXPart* Part(const std::string& body)
    {
        ZYNNXPart* part = OpenNew("p" + std::to_string(mCount++) + ".prt", "part", body);
        EXPECT_NE(part, nullptr);
        return part;
    }
    // Googletest creates a new fixture object for each test, so the numbering starts again at
    // p0.prt every time.
    int mCount = 0;
};

TEST_F(ZynNXPDMToolsAttributeTest, ReadersGivePlaceholdersForNullAndEmptyTextForMissingAttributes)
{
    EXPECT_EQ(ZynNXPDMTools::GetPartNumber(nullptr, 1), "<PART NUMBER : NOT_RETRIEVABLE>");
    EXPECT_EQ(ZynNXPDMTools::GetTorque(nullptr), "<TORQUE : NOT_RETRIEVABLE>");
    EXPECT_EQ(ZynNXPDMTools::GetInstanceName(nullptr), "<INSTANCENAME : NOT_RETRIEVABLE>");
    EXPECT_EQ(ZynNXPDMTools::GetCompPartNumber(nullptr, 0), "<COMP PART NUMBER : NOT_RETRIEVABLE>");
    ZYNNXPart* part = Part("");
    EXPECT_EQ(ZynNXPDMTools::GetTorque(part), "");
    EXPECT_EQ(ZynNXPDMTools::GetNomenclatureEn(part), "");
    EXPECT_EQ(ZynNXPDMTools::GetMirrorSource(part), "");
    std::string choice;
    // With 0 no substitute is looked for: the empty text stays, and the choice names the attribute
    // that was asked.
    EXPECT_EQ(ZynNXPDMTools::GetPartNumber(part, 0, choice), "");
    EXPECT_EQ(choice, "Part Property <PARTNUMBER>");
}

TEST_F(ZynNXPDMToolsAttributeTest, BestTypeOfAFileName)
{
    // None of these files is created here, so the name alone has to decide. A name starting with
    // ARR counts as a product in spite of its .prt ending, and the ending is compared with its
    // letter case, so .JT is not recognised.
    EXPECT_EQ(ZynNXPDMTools::GetBestType("/any/where/ARR00000000.prt"), "PRODUCT");
    EXPECT_EQ(ZynNXPDMTools::GetBestType("/any/where/x.jt"), "JT-PRT");
    EXPECT_EQ(ZynNXPDMTools::GetBestType("/any/where/x.JT"), "<PARTTYPE : NOT_RETRIEVABLE>");
}

TEST_F(ZynNXPDMToolsAttributeTest, WriteOptionsFollowTheLockingTextReadOnce)
{
    struct Case
    {
        const char* name;
        int lock;
        int onOccurrence;
    };
    // The two settings do not depend on each other: VEK_INSTANCENAME has both, TORQUE only the
    // lock, EFFECTIVE_PART_NUMBER only the write on the occurrence, and REVISION neither.
    const Case defaults[] = {
        {"TORQUE", 1, 0},     {"VEK_INSTANCENAME", 1, 1}, {"VEK_Catalog_Partnumber", 1, 0},
        {"PARTNUMBER", 0, 0}, {"NOMENCLATURE", 0, 0},     {"EFFECTIVE_PART_NUMBER", 0, 1},
        {"REVISION", 0, 0}};
    for (const Case& c : defaults)
    {
        ZynNXPropertyOptions options;
        ZynNXPDMTools::GetPropertyOptions(options, c.name);
        EXPECT_EQ(options.lock, c.lock) << c.name;
        EXPECT_EQ(options.onOccurrence, c.onOccurrence) << c.name;
    }
    // Comes after the loop on purpose, because the queries there have already caused the locking
    // text to be read.
    SetOption("RoxLumenMetaDataLocking", "All");
    ZynNXPropertyOptions later;
    ZynNXPDMTools::GetPropertyOptions(later, "REVISION");
    EXPECT_EQ(later.lock, 0); // the text of the first call holds for the run
}

// The single gate: which writes are due, what they count and what NX holds afterwards.
TEST_F(ZynNXPDMToolsAttributeTest, SetMetaAttributeWritesOnlyWhatIsDue)
{
    // In Latin-1 the umlaut is the single byte 0xFC, in UTF-8 it is the two bytes 0xC3 0xBC.
    // Comparing the bytes without a conversion would therefore report a change where the text is
    // the same.
    const std::string latin1Umlaut = "M\xfc"
                                     "ller";
    const std::string utf8Umlaut = ZynStringTools::ConvertToUTF8(latin1Umlaut);
    // The encoding describes the value passed in: 1 for Latin-1, 2 for UTF-8. With 0 a call passes
    // only as long as no write is due. The last field is the text NX must hold afterwards, whether
    // or not something was written.
    struct Case
    {
        const char* what;
        std::string body;
        const char* name;
        std::string value;
        const char* category;
        int encoding;
        int expected;
        std::string inNX;
    };
    // An equal value is still written when a category is given or when the wanted lock is missing.
    // TORQUE with 5 over an unlocked 5 counts 1, since this name is locked by default, but counts
    // 0 if it is locked already. A difference in letter case is a change as well: BOB over Bob
    // counts 1.
    const Case cases[] = {
        {"omitted name", "", "NX_MaterialMissingAssignments", "x", "", 1, 0, ""},
        {"unchanged", Attribute("DESIGNER", "Bob"), "DESIGNER", "Bob", "", 1, 0, "Bob"},
        {"unchanged, category enforces", Attribute("DESIGNER", "Bob"), "DESIGNER", "Bob", "ORG", 1, 1, "Bob"},
        {"letter case differs", Attribute("DESIGNER", "Bob"), "DESIGNER", "BOB", "", 2, 1, "BOB"},
        {"lock wanted, attribute unlocked", Attribute("TORQUE", "5"), "TORQUE", "5", "", 1, 1, "5"},
        {"locked and wanted locked", Attribute("TORQUE", "5", true), "TORQUE", "5", "", 1, 0, "5"},
        {"Latin-1 equal to NX's UTF-8, table name", Attribute("NOMENCLATURE", utf8Umlaut), "NOMENCLATURE",
         latin1Umlaut, "", 1, 0, utf8Umlaut},
        {"Latin-1 equal to NX's UTF-8, other name", Attribute("DESIGNER", utf8Umlaut), "DESIGNER",
         latin1Umlaut, "", 1, 0, utf8Umlaut},
        {"Latin-1 written as UTF-8", Attribute("DESIGNER", "Bob"), "DESIGNER", latin1Umlaut, "", 1, 1,
         utf8Umlaut},
        {"UTF-8 written unchanged", "", "DESIGNER", utf8Umlaut, "", 2, 1, utf8Umlaut},
        {"encoding 0, nothing due", Attribute("DESIGNER", "Bob"), "DESIGNER", "Bob", "", 0, 0, "Bob"},
    };
    for (const Case& c : cases)
    {
        ZYNNXPart* part = Part(c.body);
        EXPECT_EQ(ZynNXPDMTools::SetMetaAttribute(part, c.name, c.value, c.category, c.encoding), c.expected)
            << c.what;
        EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, c.name), c.inNX) << c.what;
    }
    // Both messages come from single cases of the table, the omitted name and the given category,
    // and are looked up once after the loop.
    EXPECT_TRUE(
        Logged("Omit to set the attribute >NX_MaterialMissingAssignments< (as per option OmitAttrSynch)"));
    EXPECT_TRUE(Logged("Property >DESIGNER< has category >ORG<, enforce the update"));
}

TEST_F(ZynNXPDMToolsAttributeTest, SetMetaAttributeStopsOnNullObjectAndUnknownEncodingAndCountsNoFailedWrite)
{
    ZYNNXPart* part = Part(Attribute("DESIGNER", "Bob"));
    ZYNNXSession::CloseAll();
    // Al differs from Bob, so a write is due, but it fails on the closed part. The result counts
    // successful writes only and stays 0.
    EXPECT_EQ(ZynNXPDMTools::SetMetaAttribute(part, "DESIGNER", "Al", "", 2), 0);
    // A closed part has no name any more; its tag still tells which one it was.
    EXPECT_TRUE(Logged("Something went wrong writing the attribute DESIGNER for >|" +
                       std::to_string(part->GetTag()) + "<"));

    // An omitted name is sorted out before the object is looked at, so null gives 0 here, while
    // any name that is not omitted aborts in the next call.
    EXPECT_EQ(ZynNXPDMTools::SetMetaAttribute(nullptr, "NX_MaterialMultipleAssigned", "x", "", 1), 0);
    EXPECT_EQ(Aborted([] { ZynNXPDMTools::SetMetaAttribute(nullptr, "TORQUE", "x", "", 1); }),
              "Internal error (II) in ZynNXPDMTools::SetMetaAttribute");
    gRoxLumen.ResetForTests();
    // A fresh part is needed because the first one was closed above. Its value differs from the
    // new one, so the write is due and the encoding 0 can no longer be passed over.
    ZYNNXPart* open = Part(Attribute("DESIGNER", "Bob"));
    EXPECT_EQ(Aborted([&] { ZynNXPDMTools::SetMetaAttribute(open, "DESIGNER", "Al", "", 0); }),
              "Internal error in ZynNXPDMTools::SetMetaAttribute");
}

TEST_F(ZynNXPDMToolsAttributeTest, SettersHonourTheirOmitSwitchesAsSubstrings)
{
    ZYNNXPart* part = Part("");
    // The switch for SetNomenclatureEn contains the one for SetNomenclature as its beginning. As
    // switches are searched as substrings, this one text turns off both setters.
    SetTestSwitches("OmitZynNXPDMTools::SetNomenclatureEn");
    EXPECT_EQ(ZynNXPDMTools::SetNomenclature(part, "Bolt", 1), 0);
    EXPECT_EQ(ZynNXPDMTools::SetNomenclatureEn(part, "Bolt", 1), 0);
    EXPECT_TRUE(Logged("Omitting ZynNXPDMTools::SetNomenclature"));
    // Setters not named in the switch keep writing, and each counts its write as 1.
    EXPECT_EQ(ZynNXPDMTools::SetPartNumber(part, "4711", 1), 1);
    EXPECT_EQ(ZynNXPDMTools::GetPartNumber(part, 0), "4711");
    EXPECT_EQ(ZynNXPDMTools::SetMirrorSource(part, "src.prt", 0), 1);
    EXPECT_EQ(ZynNXPDMTools::GetMirrorSource(part), "src.prt");
}

TEST_F(ZynNXPDMToolsAttributeTest, CatalogAttributesOnlyForTheDefaultCustomerOrItsSwitch)
{
    AsmLeafNXPart node("/w/p.prt");
    ZYNNXPart* part = Part(Attribute("VEK_Catalog_Document", "Catalog"));
    // Without the switch nothing is touched: the result is 0 and the existing attribute stays.
    EXPECT_EQ(ZynNXPDMTools::SetCatalogAttributes(part, &node), 0);
    EXPECT_EQ(part->HasAttribute("VEK_Catalog_Document"), 1);
    SetTestSwitches("ZynNXPDMTools::SetCatalogAttributes");
    EXPECT_EQ(ZynNXPDMTools::SetCatalogAttributes(part, &node), 1); // option off: deleted
    EXPECT_EQ(part->HasAttribute("VEK_Catalog_Document"), 0);
    SetOption("RoxLumenTslExport", "Yes");
    EXPECT_EQ(ZynNXPDMTools::SetCatalogAttributes(part, &node), 0); // no object handle
}

TEST_F(ZynNXPDMToolsAttributeTest, MetaAttributesOfANodeAreWrittenExceptTheTeamcenterUid)
{
    AsmLeafNXPart node("/w/p.prt");
    ZynMetaAttribute designer("DESIGNER", "Bob", 1, ZYN_VALUE_TYPE_STRING, 0);
    ZynMetaAttribute uid("USERPROP::ZYN_TC_UID", "uid", 1, ZYN_VALUE_TYPE_STRING, 0);
    ZynMetaAttribute old("USERPROP_DELETE::OLD", "x", 1, ZYN_VALUE_TYPE_STRING, 0);
    // The node is handed pointers to local objects, which exist until the end of the test and so
    // through both calls below.
    node.AddMetaAttribute(&designer);
    node.AddMetaAttribute(&uid);
    node.AddMetaAttribute(&old);
    ZYNNXPart* part = Part(Attribute("DESIGNER", "Bob") + Attribute("OLD", "1"));
    // Customer mode 1: a delete prefix is no delete request, the attribute is written under its full name.
    EXPECT_EQ(ZynNXPDMTools::SetMetaAttributes(part, &node), 1);
    EXPECT_EQ(part->HasAttribute("USERPROP::ZYN_TC_UID"), 0);
    EXPECT_EQ(part->HasAttribute("ZYN_TC_UID"), 0);
    EXPECT_EQ(part->HasAttribute("USERPROP_DELETE::OLD"), 1);
    EXPECT_TRUE(Logged("Start    setting parameters on >p.prt<"));
    EXPECT_TRUE(Logged("Finished setting parameters on >p.prt<"));

    AsmLeafNXPart bare("/w/q.prt");
    // The start and finish lines of the first node would otherwise still be found. A node without
    // attributes must not write them at all.
    ClearLog();
    EXPECT_EQ(ZynNXPDMTools::SetMetaAttributes(part, &bare), 0);
    EXPECT_FALSE(Logged("setting parameters"));
}
