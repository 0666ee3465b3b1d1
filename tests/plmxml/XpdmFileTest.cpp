// The XPDM file object: parsing, the encoding, refused documents and the dump of the parsed document.
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynXMLEntity.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXPDMFile.h"
#include "ZynXPDMImport.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
class XpdmFile : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynXPDMImport::ResetForTests();
    }
    // Returns the shared instance, so a further call overwrites what the earlier one read. The
    // second path given to Open is where the dump goes: car.xpdm leads to car.xpdm.modified.xml.
    ZynXPDMFile* Parse(const std::string& name, const std::string& text)
    {
        const std::string input = folder.Write(name, text);
        ZynXPDMFile* file = ZynXPDMFile::GetInstance();
        file->Open(input, input + ".modified.xml");
        file->Parse();
        return file;
    }
    static size_t EntityCount(const ZynXPDMFile* file)
    {
        return file->GetEntityList()->GetAllEntities().size();
    }

    TempFolder folder{"morlex_xpdmfile_"};
};

// Holds four elements, XPDMXML, ProductStructure, Product and ID, under one root. It has no XML
// declaration, so that a test can put its own in front.
const char* const kDocument =
    "<XPDMXML>\n  <ProductStructure rootRefs=\"P1\">\n"
    "    <Product id=\"P1\"><ID>4711</ID></Product>\n  </ProductStructure>\n</XPDMXML>\n";

TEST_F(XpdmFile, TheDocumentIsParsedWithTheEncodingOfItsFirstLine)
{
    const struct
    {
        const char* declaration;
        int encoding;
    } cases[] = {{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 2},
                 {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", 1},
                 {"", 1}};
    // The passes go through the same file object, so a count of 4 instead of 8 or 12 also shows
    // that the entities of the pass before are gone.
    for (const auto& c : cases)
    {
        ZynXPDMFile* file = Parse("car.xpdm", std::string(c.declaration) + kDocument);
        EXPECT_EQ(file->GetEncoding(), c.encoding) << c.declaration;
        ASSERT_EQ(file->GetEntityList()->GetRoots().size(), 1u);
        EXPECT_EQ(EntityCount(file), 4u);
    }
    EXPECT_EQ(ZynXPDMFile::GetInstance(), ZynXPDMFile::GetInstance());
}

TEST_F(XpdmFile, AMissingInputEndsTheRun)
{
    const std::string input = folder.File("absent.xpdm");
    // Open itself ends the run, before Parse is reached.
    EXPECT_THAT(AbortText([&] { ZynXPDMFile::GetInstance()->Open(input, ""); }),
                HasSubstr("ZynXPDMFile (ctor): File " + input + " does not exist"));
}

TEST_F(XpdmFile, ABrokenOrRefusedDocumentLeavesNothingRead)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"malformed", "<XPDMXML><ProductStructure rootRefs=\"P1\"><Product id=\"P1\"></XPDMXML>",
         "Failed to process XML document. Error Message from XML parser is: "},
        {"doctype", "<!DOCTYPE XPDMXML [ <!ENTITY id \"4711\"> ]>\n<XPDMXML><ID>&id;</ID></XPDMXML>",
         "refused: it holds a document type declaration"},
        {"external", "<!DOCTYPE XPDMXML SYSTEM \"/etc/passwd\">\n<XPDMXML/>",
         "refused: it holds a document type declaration"},
    };
    for (const auto& c : cases)
    {
        ZynXPDMFile* file = Parse(std::string(c.name) + ".xpdm", c.text);
        // This holds for the malformed text too, although its first elements are read before the
        // wrong closing tag turns up: nothing of a partial parse is kept.
        EXPECT_EQ(EntityCount(file), 0u) << c.name;
        EXPECT_TRUE(Logged(c.message)) << c.name;
    }
}

TEST_F(XpdmFile, TheTestSwitchDumpsTheParsedDocument)
{
    ZynXPDMFile* file = Parse("car.xpdm", kDocument);
    EXPECT_EQ(file->GetDumpFlag(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("car.xpdm.modified.xml")));

    SetTestSwitches("ZynXPDMFile");
    // The switch takes effect with the next Open and Parse, even though the instance already
    // exists.
    file = Parse("car.xpdm", kDocument);
    EXPECT_EQ(file->GetDumpFlag(), 1);
    const std::string dump = ReadWholeFile(folder.File("car.xpdm.modified.xml"));
    // In the input this element reads <Product id="P1">, so the tag without attributes can only
    // come from writing out the parsed entities, not from copying the text.
    EXPECT_THAT(dump, HasSubstr("<Product>"));
    EXPECT_THAT(dump, HasSubstr("4711"));
}
} // namespace
