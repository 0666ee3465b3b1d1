// Product types, <File> elements and dummy part nodes of the XPDM importer.
#include "XpdmTypesReaderTest.h"
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
class XpdmTypes : public XpdmReaderTest
{
};

// F1 and F2 differ in extension, F3 has no name, and F4 carries a usable name but sits on another
// element kind, so a lookup that went by id alone would wrongly accept it.
const char* const kFiles = "<File id=\"F1\"><Name>wheel.CATPart</Name></File>\n"
                           "<File id=\"F2\"><Name>axle.prt</Name></File>\n"
                           "<File id=\"F3\"/>\n"
                           "<Other id=\"F4\"><Name>other.prt</Name></Other>";
} // namespace

TEST_F(XpdmTypes, ProductTypeComesFromTheExactAttributeValue)
{
    // The value is compared exactly, with case and blanks counting: "3DPart" gives 1, while
    // "3dpart" and " 3DPart" give 0 with a warning. A missing or empty attribute also gives 0, but
    // silently. The last row has no id, so its expected text begins only after the place where the
    // id would stand.
    const struct
    {
        const char* attributes;
        int type;
        const char* warning; // "" for none
    } cases[] = {
        {"id=\"P1\"", 0, ""},
        {"id=\"P1\" productType=\"\"", 0, ""},
        {"id=\"P1\" productType=\"3DPart\"", 1, ""},
        {"id=\"P1\" productType=\"3dpart\"", 0,
         "Entity >P1< has an unsupported attribute productType = >3dpart<. Assume a 'standard product'"},
        {"id=\"P1\" productType=\"Assembly\"", 0,
         "Entity >P1< has an unsupported attribute productType = >Assembly<. Assume a 'standard product'"},
        {"productType=\" 3DPart\"", 0, "< has an unsupported attribute productType = > 3DPart<."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Model and log are emptied for each row, so that Element() finds this row's product and a
        // warning from an earlier row cannot satisfy or spoil the checks.
        ResetModel();
        ClearLog();
        ZynXPDMImport& reader =
            Load(Document("", "<Product " + std::string(c.attributes) + "><ID>A</ID></Product>"));
        ZynXMLEntity* product = Element("Product");
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(reader.ReadProductType(product), c.type);
        if (*c.warning)
            EXPECT_THAT(file.str(), HasSubstr(c.warning));
        else
            EXPECT_THAT(Log(), ::testing::Not(HasSubstr("unsupported attribute")));
    }
    EXPECT_TRUE(IsInternalError(AbortText([this] { importer->ReadProductType(nullptr); }),
                                "ZynXPDMImport::ReadProductType", "NULL input"));
}

// A standard product's CATPart gets a geometry node of its own; any other file is the product's node.
TEST_F(XpdmTypes, FileEntitiesBecomeNodesUnderTheOwningProduct)
{
    ZynXPDMImport& reader = Load(Document(kFiles, ""));
    // No product type has been set yet, so the product counts as standard. The CATPart then gets
    // the id product + "___" + file name, here "P7" and "wheel.CATPart", and the marker for a
    // separate geometry node.
    AsmNode* geometry = reader.ReadFileEntity("F1", "P7", "4711");
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry, Node("P7___wheel.CATPart"));
    EXPECT_EQ(geometry->GetExternalName(), "wheel.CATPart");
    EXPECT_EQ(geometry->GetProductIdentifier(), "4711");
    EXPECT_EQ(Marker(geometry, "ASM_NODE_XPDM_GEO_NODE_FOR_NON_3DPART"), "6219.2");
    EXPECT_EQ(Marker(geometry, "XPDM productType (#6909)"), "<standard>");
    EXPECT_THAT(file.str(), HasSubstr("Processing <File> >F1<"));

    // The type is state of the reader and applies to the reads that follow. With it set, the
    // file's node takes the bare product id "P8" and carries no geometry marker.
    reader.SetProductType(ZynXPDMImport::PRODUCT_3DPART);
    AsmNode* part = reader.ReadFileEntity("F2", "P8", "0815");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part, Node("P8"));
    EXPECT_EQ(part->GetExternalName(), "axle.prt");
    EXPECT_EQ(Marker(part, "ASM_NODE_XPDM_GEO_NODE_FOR_NON_3DPART"), "<none>");
    EXPECT_EQ(Marker(part, "XPDM productType (#6909)"), "<3DPart>");

    // The same file under the same product is the same node.
    EXPECT_EQ(reader.ReadFileEntity("F2", "P8", "0815"), part);
    EXPECT_EQ(NodeCount(), 2);
}

TEST_F(XpdmTypes, AMissingFileEndsTheRunUnlessTolerated)
{
    ZynXPDMImport& reader = Load(Document(kFiles, ""));
    // An element of another kind with the id is no <File>.
    for (const char* id : {"F9", "F4", ""})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(IsInternalError(AbortText([&] { reader.ReadFileEntity(id, "P1", "A"); }),
                                    "ZynXPDMImport::ReadFileEntity",
                                    std::string("Did not find <File> entity with ID >") + id + "<"));
    }
    // With the option on, the same miss returns null and leaves an INFO line instead of ending the
    // run. The log is cleared first because the aborted reads above concern the same id.
    SetOption("RoxLumenIgnoreMissingRep3DFile", "Yes");
    ClearLog();
    EXPECT_EQ(reader.ReadFileEntity("F9", "P1", "A"), nullptr);
    EXPECT_THAT(LogLines("@@ INFO    : "), ::testing::Contains("Did not find <File> entity with ID >F9<"));
    EXPECT_EQ(NodeCount(), 0);
}

TEST_F(XpdmTypes, OnlyAFileElementIsReadAsAFile)
{
    ZynXPDMImport& reader = Load(Document(kFiles, ""));
    ZynXMLEntity* other = Element("Other");
    ASSERT_NE(other, nullptr);
    // The cast gives both list members one type; with a bare nullptr the type of the braced list
    // could not be deduced.
    for (ZynXMLEntity* entity : {other, static_cast<ZynXMLEntity*>(nullptr)})
        EXPECT_TRUE(IsInternalError(AbortText([&] { reader.ReadFileEntity(entity, "P1", "A"); }),
                                    "ZynXPDMImport::ReadFileEntity", "No <File> entity"));
    EXPECT_EQ(NodeCount(), 0);
}

// A <File> without <Name> is shown and warned about; a node without a file name is an input error.
TEST_F(XpdmTypes, AFileWithoutNameIsAnInputError)
{
    // F3 is found by its id, so the lookup succeeds and the run ends only later, when the empty
    // name is turned down. The warning about the missing child has been written by then.
    ZynXPDMImport& reader = Load(Document(kFiles, ""));
    EXPECT_THAT(AbortText([&] { reader.ReadFileEntity("F3", "P1", "A"); }),
                HasSubstr("is not a plain file name"));
    EXPECT_THAT(file.str(), HasSubstr("WARNING!: <File> has no <Name> child"));
    EXPECT_EQ(NodeCount(), 0);
}

// File names from the document are plain names in the working directory: anything that would place a
// product file elsewhere ends the run before a node exists.
TEST_F(XpdmTypes, FileNamesThatLeaveTheWorkingDirectoryAreInputErrors)
{
    // The names cover a climb at the start, an absolute path, a climb hidden behind a folder, and
    // backslashes. "sub/x.prt" climbs nowhere, yet a folder part alone is enough for refusal.
    for (const char* name :
         {"../up.CATPart", "/abs/x.prt", "sub/../../x.prt", "a\\..\\..\\x.prt", "sub/x.prt"})
    {
        SCOPED_TRACE(name);
        ResetModel();
        ZynXPDMImport& reader =
            Load(Document("<File id=\"F1\"><Name>" + std::string(name) + "</Name></File>", ""));
        EXPECT_NE(AbortText([&] { reader.ReadFileEntity("F1", "P1", "A"); }), "");
        EXPECT_EQ(NodeCount(), 0);
    }
}

TEST_F(XpdmTypes, DummyPartNodesAreNumberedAcrossTheRun)
{
    ZynXPDMImport& reader = Load(Document("", ""));
    AsmNode* first = reader.CreateDummyNode("P1", "A");
    // Switching the type between the two calls changes the form of the id, from
    // "P1___DUMMY1.CATPart" to plain "P2", but not the numbering, which goes on to DUMMY2.
    reader.SetProductType(ZynXPDMImport::PRODUCT_3DPART);
    AsmNode* second = reader.CreateDummyNode("P2", "B");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetExternalName(), "DUMMY1.CATPart");
    EXPECT_EQ(first->GetId(), "P1___DUMMY1.CATPart");
    EXPECT_EQ(second->GetExternalName(), "DUMMY2.CATPart");
    EXPECT_EQ(second->GetId(), "P2");
    for (AsmNode* node : {first, second})
        EXPECT_EQ(Marker(node, "ASM_NODE_DUMMY_XPDM_PARTNODE"), "Created in ZynXPDMImport::CreateDummyNode");
    // The indentation is back where it started.
    EXPECT_EQ(ZynXPDMImport::GetIndent(), 0);

    // The test reset starts the counter again.
    ResetModel();
    ZynXPDMImport& again = Load(Document("", ""));
    EXPECT_EQ(again.CreateDummyNode("P1", "A")->GetExternalName(), "DUMMY1.CATPart");
}
