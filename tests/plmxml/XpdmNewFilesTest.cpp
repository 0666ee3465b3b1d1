// Names of new XPDM products and the info file of newly created product files.
#include "XpdmImportFixture.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace
{
// Checks how a name for a new product file is built from a pattern and which products reach the
// info file. NameFor runs a pattern against a one-product document, while AddNode puts bare nodes
// into the main structure, so the info file can be tested without reading a document. The last
// test joins both sides: products are read, the missing file is created and the report is written.
class XpdmNewFiles : public XpdmImportFixture
{
protected:
    std::string NameFor(const std::string& pattern, const std::string& more, const std::string& ID = "4711")
    {
        SetOption("NewFileNameConfig", pattern);
        Load(Structure("P1", Product("P1", ID, more)));
        // A fresh importer: the product index of the one before points into the document it read.
        ZynXPDMImport fresh;
        fresh.SetDocument(reader->GetXMLFile(), 1);
        // The identifier passed in is fixed at 4711 and does not follow the ID argument, so a test
        // can empty the ID element and see the fallback.
        return fresh.GetNewProductFileName("4711", fresh.GetProductEntity("P1"));
    }
    void AddNode(const std::string& file, const std::string& id)
    {
        auto* node = new AsmNode(file);
        node->SetId(id);
        AsmStruct::GetMainStruct()->AddNode(node);
    }
};

struct PatternCase
{
    const char* pattern;
    const char* children;
    const char* name;
};

TEST_F(XpdmNewFiles, ThePatternTakesItsKeysFromTheProductsChildElements)
{
    // The odd patterns show how keys are cut out. A second ">" ends the same key again, so
    // "<Name>>" gives Bracket twice. A ">" without a key and a key that is not closed add nothing.
    // A new "<" starts the key afresh and drops "Na". A key without a matching child leaves just
    // the fixed text.
    const PatternCase cases[] = {
        {"<ID>", "<Name>Bracket</Name>", "4711.CATProduct"},
        {"_v<Name>", "<Name>Bracket</Name>", "_vBracket.CATProduct"},
        {"_v<Name>", "", "_v.CATProduct"},
        {"<ID>-<Name>", "<Name>Bracket</Name>", "4711-Bracket.CATProduct"},
        {"<Name>>", "<Name>Bracket</Name>", "BracketBracket.CATProduct"},
        {">x<Name", "<Name>Bracket</Name>", "x.CATProduct"},
        {"<Na<Name>", "<Name>Bracket</Name>", "Bracket.CATProduct"},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(NameFor(c.pattern, c.children), c.name) << c.pattern;
    EXPECT_TRUE(Logged(
        "Using the configured file name >_vBracket.CATProduct< (new CATProduct for <product> >4711< )"));
    EXPECT_TRUE(Logged("as per option -NewFileNameConfig=_v<Name>"));
}

TEST_F(XpdmNewFiles, TheIDKeyFallsBackToTheProductIdentifierAndExistingFilesKeepTheirName)
{
    EXPECT_EQ(NameFor("x<ID>", "", ""), "x4711.CATProduct");
    // Once 4711.CATProduct is on disk, the pattern is not applied and the product keeps that name.
    folder.Write("4711.CATProduct", "product");
    EXPECT_EQ(NameFor("_v<Name>", "<Name>Bracket</Name>"), "4711.CATProduct");
}

TEST_F(XpdmNewFiles, WithoutTheOptionNoInfoFileIsWritten)
{
    AddNode("4711.CATProduct", "P1");
    importer.WriteNewFileInfo({"4711.CATProduct"});
    EXPECT_FALSE(Logged("writing the info file for newly created files"));
}

TEST_F(XpdmNewFiles, TheInfoFileHoldsOneLinePerNewProduct)
{
    // An info file from an earlier run has to be replaced, not extended.
    const std::string info = folder.Write("new.txt", "old content\r\n");
    SetOption("RoxLumenNewFiles", info);
    AddNode("4711.CATProduct", "P1");
    AddNode("ARR00000000.prt", "root");
    AddNode("4712.CATProduct", "P2");
    // ARR00000000.prt has a node but gets no line, and lost.CATProduct has no node, which is
    // reported while the rest is still written.
    importer.WriteNewFileInfo({"4711.CATProduct", "ARR00000000.prt", "lost.CATProduct", "4712.CATProduct"});
    EXPECT_EQ(ReadWholeFile(info), "P1|4711.CATProduct\nP2|4712.CATProduct\n");
    EXPECT_THAT(LogLines("@@ WARNING : "), Contains(">" + info + "< exists, deleting"));
    EXPECT_TRUE(
        Logged(">lost.CATProduct< pretends to be a new file, but it is not part of the master struct"));
    EXPECT_TRUE(Logged("[NEW PRODUCTS]"));
    EXPECT_TRUE(Logged("Start    writing the info file for newly created files"));
    EXPECT_TRUE(Logged("Finished writing the info file for newly created files"));
}

TEST_F(XpdmNewFiles, NothingToReportGivesAnEmptyFile)
{
    const std::string info = folder.File("new.txt");
    SetOption("RoxLumenNewFiles", info);
    importer.WriteNewFileInfo({});
    // An empty list still has to create the file, so a reader can tell "nothing new" from "not
    // run".
    EXPECT_TRUE(std::filesystem::exists(info));
    EXPECT_EQ(ReadWholeFile(info), "");
}

TEST_F(XpdmNewFiles, TheReportNamesCreatedAndExistingProductFiles)
{
    const std::string info = folder.File("new.txt");
    SetOption("RoxLumenNewFiles", info);
    SetOption("RoxLumenCPTemplate", folder.Write("empty.prt", "product template"));
    // P1 has its product file and P2 does not, so one report covers an existing and a created
    // file.
    folder.Write("4711.CATProduct", "product");
    Load(Structure("P1", Product("P1", "4711") + Product("P2", "4712")) + Structure("P2", ""));
    importer.ReadProduct("P1");
    importer.ReadProduct("P2");
    // The missing product file is made where the node's path points: the working folder.
    Node("P1")->SetExternalPath(folder.Path(), 0);
    Node("P2")->SetExternalPath(folder.Path(), 0);
    importer.ReportNewFiles();
    // P1 was read first, yet the created file of P2 leads and the existing one follows.
    EXPECT_EQ(ReadWholeFile(info), "P2|4712.CATProduct\nP1|4711.CATProduct\n");
    EXPECT_TRUE(std::filesystem::exists(folder.File("4712.CATProduct")));
}
} // namespace
