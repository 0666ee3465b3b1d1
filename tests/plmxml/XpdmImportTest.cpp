// The XPDM importer: how it is chosen, its option switch, the product reader and the import's checks.
#include "AsmStructUtils.h"
#include "XpdmImportFixture.h"
#include "ZynAppPlmxmlAccess.h"
#include "ZynImportFactory.h"
#include "ZynOptionList.h"
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
using XpdmImport = XpdmImportFixture;

// Runs the XPDM importer on small documents and checks what it leaves behind. The documents are
// loaded into an importer directly or written to disk for ReadFile. The outcome is then read from
// the nodes of the main structure, from the log and from the text of an abort, which is empty when
// the call returned. The importer keeps part of its state in static members and the main structure
// is shared, so a test that reads several documents in a row has to reset both in between. The
// name test needs no document and also goes through the import factory, which has to be filled
// first.
struct NameCase
{
    const char* name;
    bool xpdm;
};

TEST(XpdmImportName, TheNameEndingDecidesExactCaseWithoutADot)
{
    // The factory is asked for an importer by file name below, so the importers have to be
    // registered before that.
    ZynAppPlmxmlAccess::RegisterAll();
    // The last four characters decide: "carxpdm" passes without a dot, "car.XPDM" fails on its
    // capitals, and "car.xpdm.bak" fails because the letters are not at the end.
    const NameCase cases[] = {{"car.xpdm", true},
                              {"carxpdm", true},
                              {"/data/car.XPDM", false},
                              {"car.xpdm.bak", false},
                              {"car.xml", false}};
    // The static check and the importer object's own check have to agree on a name. The factory is
    // asked just for the matching names, so the type it finds for a name such as car.xml is left
    // open here.
    for (const NameCase& c : cases)
    {
        EXPECT_EQ(ZynXPDMImport::IsXPDMFile(c.name), c.xpdm) << c.name;
        EXPECT_EQ(ZynXPDMImport().IsInputFile(c.name), c.xpdm) << c.name;
        if (c.xpdm)
        {
            EXPECT_EQ(ZynImportFactory::GetInstance().FindImportType(c.name), ZynXPDMImport::TYPE) << c.name;
        }
    }
    // The factory hands out a new object through a base pointer and the caller has to delete it.
    // The cast proves the concrete class; the plain 18 fixes the type number itself, which a
    // comparison with TYPE would not.
    std::unique_ptr<ZynSpecImport> module(ZynImportFactory::GetInstance().CreateImportForFile("car.xpdm"));
    ASSERT_NE(dynamic_cast<ZynXPDMImport*>(module.get()), nullptr);
    EXPECT_EQ(module->GetType(), 18);
}

TEST_F(XpdmImport, InstanceNamesFollowXpdmUnlessTheUserChoseOtherwise)
{
    ZynOption* option = ZynOptionList::Find("RoxLumenAssembleInstanceName");
    ASSERT_NE(option, nullptr);
    // The first half is about an option the user has not set. If it were already specified here,
    // the switch to XPDM below would prove nothing.
    ASSERT_FALSE(option->IsSpecified());
    importer.SwitchOptions();
    EXPECT_EQ(ZynOptionList::Text("RoxLumenAssembleInstanceName"), "XPDM");

    // Setting the option marks it as specified, and from then on SwitchOptions has to leave the
    // value alone.
    SetOption("RoxLumenAssembleInstanceName", "Catia");
    ASSERT_TRUE(option->IsSpecified());
    importer.SwitchOptions();
    EXPECT_EQ(ZynOptionList::Text("RoxLumenAssembleInstanceName"), "Catia");
}

TEST_F(XpdmImport, RootIdsAreSplitAtAnyRunOfBlanksTabsAndLineEnds)
{
    // The reference &#10; reaches the importer as a line feed. Blanks stand at both ends and
    // around the tab, so a split at single characters would yield empty ids and abort on an
    // unknown product.
    Load(Structure(" P1 \t P2&#10;P3 ", Product("P1", "11") + Product("P2", "22") + Product("P3", "33")));
    EXPECT_EQ(AbortText([&] { importer.ReadProductStructure(); }), "");
    ASSERT_EQ(NodeCount(), 3);
    EXPECT_EQ(Node("P1")->GetExternalName(), "11.CATProduct");
    EXPECT_EQ(Node("P2")->GetProductIdentifier(), "22");
    EXPECT_EQ(Node("P3")->GetExternalName(), "33.CATProduct");
    // Three ids and three nodes agree, so the count warning has to stay away.
    EXPECT_FALSE(Logged("XPDM ProductStructure indicates"));
    // The indent belongs to the class, not to one importer. What a product adds while it is read
    // must be taken back, or later log lines would stay shifted.
    EXPECT_EQ(ZynXPDMImport::GetIndent(), 0);
}

TEST_F(XpdmImport, TheRootCountOfTheLastProductStructureIsComparedWithTheRootNodes)
{
    // The first structure brings two roots and the second three. The nodes add up to 5 while the
    // count kept for the comparison is the last one, 3, so the warning appears although every id
    // was resolved.
    Load(Structure("P1 P2", Product("P1", "11") + Product("P2", "22")) +
         Structure("P3 P4 P5", Product("P3", "33") + Product("P4", "44") + Product("P5", "55")));
    EXPECT_EQ(AbortText([&] { importer.ReadProductStructure(); }), "");
    EXPECT_EQ(NodeCount(), 5);
    EXPECT_THAT(
        LogLines("@@ WARNING : "),
        Contains("XPDM ProductStructure indicates >3< root nodes (rootRefs), but the internally built "
                 "structure has >5< nodes"));
}

TEST_F(XpdmImport, AProductNamedTwiceIsReadOnce)
{
    // The second P1 is met as already processed and adds no node. The root count still takes both
    // mentions, which gives the warning with 2 against 1.
    Load(Structure("P1 P1", Product("P1", "11")));
    EXPECT_EQ(AbortText([&] { importer.ReadProductStructure(); }), "");
    EXPECT_EQ(NodeCount(), 1);
    EXPECT_TRUE(Logged("Already processed <Product> >P1< >11<"));
    EXPECT_TRUE(Logged("XPDM ProductStructure indicates >2< root nodes (rootRefs), but the internally built "
                       "structure has >1< nodes"));
}

TEST_F(XpdmImport, TheProgressLineGoesToTheConsoleOnlyWithTheIdPaddedToTenCharacters)
{
    // One id is shorter than the column and one, with 13 characters, is longer. The short one is
    // filled up with blanks; the long one is not cut and still keeps one blank before the next
    // column.
    Load(Structure("P1 LONGPRODUCTID", Product("P1", "11") + Product("LONGPRODUCTID", "22")));
    importer.ReadProductStructure();
    EXPECT_THAT(console.str(), HasSubstr("XPDM-processing <Product> >P1<       >11<"));
    EXPECT_THAT(console.str(), HasSubstr("XPDM-processing <Product> >LONGPRODUCTID< >22<"));
    EXPECT_THAT(file.str(), Not(HasSubstr("XPDM-processing")));
}

TEST_F(XpdmImport, OfTwoProductsWithOneIdTheLaterIsFound)
{
    // Both elements carry the id P1 and differ in their ID text, so that text tells which one the
    // lookup returned.
    Load(Structure("P1", Product("P1", "early") + Product("P1", "late")));
    ZynXMLEntity* product = importer.GetProductEntity("P1");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(ZynXPDMImport::GetIDChild(product), "late");
    EXPECT_EQ(importer.GetProductEntity("P2"), nullptr);
    // Products and files are looked up separately: P1 is a known product id and still gives no
    // file.
    EXPECT_EQ(importer.GetFileEntity("P1"), nullptr);
}

// One broken document with the part of the abort text that follows the line number.
struct ProductError
{
    const char* name;
    std::string document;
    std::string text;
};

TEST_F(XpdmImport, BrokenProductsEndTheRunWithTheirTexts)
{
    // The abort text holds a source line number right after this prefix. Checking the parts before
    // and after it separately keeps the test valid when the importer's lines move.
    const std::string prefix = "Internal error in ZynXPDMImport::ReadProduct, line ";
    const ProductError cases[] = {
        {"unknown root", Structure("P1 PX", Product("P1", "11")),
         " of file >ZynXPDMImport< --- Did not find <Product> entity with ID >PX<"},
        {"empty ID", Structure("P1", Product("P1", "")), " --- Found a product entity with empty 'ID'"},
        {"blank ID", Structure("P1", Product("P1", " ")), " --- Found a product entity with empty 'ID'"},
    };
    for (const ProductError& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An abort leaves the static state and the main structure half way through a product, so
        // both are cleared before the next document.
        ZynXPDMImport::ResetForTests();
        AsmStruct::GetMainStruct()->Clear();
        // Declared inside the loop so that it is gone before the next round replaces the reader,
        // whose document it points into.
        ZynXPDMImport fresh;
        reader = std::make_unique<ZynXMLReaderGeneric>();
        ASSERT_EQ(reader->ParseString("<XPDMXML>" + c.document + "</XPDMXML>"), 0);
        fresh.SetDocument(reader->GetXMLFile(), 1);
        const std::string text = AbortText([&] { fresh.ReadProductStructure(); });
        EXPECT_THAT(text, HasSubstr(prefix));
        EXPECT_THAT(text, HasSubstr(c.text));
    }
}

TEST_F(XpdmImport, AProductWithAnEmptyIdEndsTheRun)
{
    // The lower-case id is the attribute that references use, the upper-case ID a child element
    // with the part number. Here the attribute is empty and ID is filled, the reverse of the cases
    // above. No root reference can name an empty id, so the element is looked up and passed on
    // directly.
    Load(Structure("P1", Product("P1", "11")) + Structure("", Product("", "12")));
    ZynXMLEntity* product = importer.GetProductEntity("");
    ASSERT_NE(product, nullptr);
    EXPECT_THAT(AbortText([&] { importer.ReadProduct(product); }),
                HasSubstr("of file >ZynXPDMImport< --- Found a product entity with empty 'id'"));
}

TEST_F(XpdmImport, AnElementOtherThanAProductIsRefused)
{
    // The element comes from the file lookup and is handed to the product reader, which has to
    // check the element's kind itself before using it.
    Load(Structure("P1", Product("P1", "11")) + "<File id=\"F1\"><Name>a.CATPart</Name></File>");
    ZynXMLEntity* file = importer.GetFileEntity("F1");
    ASSERT_NE(file, nullptr);
    EXPECT_THAT(AbortText([&] { importer.ReadProduct(file); }), HasSubstr("--- No <Product> entity"));
}

TEST_F(XpdmImport, ProductsWithoutIDGetNumberedDummyPartNumbersUnderTheOption)
{
    // The same empty ID ends the run without this option. With it, the products get a running
    // number in reading order, 1 for P1 and 2 for P2, and the file name is built from that dummy
    // number.
    SetOption("RoxLumenIgnoreFilteredXPDMObjects", "Yes");
    Load(Structure("P1 P2", Product("P1", "") + Product("P2", "")));
    EXPECT_EQ(AbortText([&] { importer.ReadProductStructure(); }), "");
    ASSERT_NE(Node("P1"), nullptr);
    ASSERT_NE(Node("P2"), nullptr);
    EXPECT_EQ(Node("P1")->GetProductIdentifier(), "DUMMY-PARTNUMBER-1");
    EXPECT_EQ(Node("P2")->GetExternalName(), "DUMMY-PARTNUMBER-2.CATProduct");
    EXPECT_TRUE(Node("P1")->HasMarker("ASM_NODE_DUMMY_XPDM_PRODUCTNODE"));
    EXPECT_TRUE(
        Logged("Found a product entity with empty 'ID'. This product will be ignored in the structure"));
}

TEST_F(XpdmImport, AnExistingProductFileWithoutFileEntityIsMarked)
{
    // Just 4711 has a file on disk. P2 with 4712 is the counter-check: no file, so no marker.
    folder.Write("4711.CATProduct", "product");
    Load(Structure("P1 P2", Product("P1", "4711") + Product("P2", "4712")));
    EXPECT_EQ(AbortText([&] { importer.ReadProductStructure(); }), "");
    EXPECT_TRUE(Node("P1")->HasMarker("ZYN_XPDM_EXISTING_PRODUCT_WITHOUT_FILE"));
    EXPECT_FALSE(Node("P2")->HasMarker("ZYN_XPDM_EXISTING_PRODUCT_WITHOUT_FILE"));
    EXPECT_THAT(LogLines("@@ WARNING : "),
                Contains("4711.CATProduct exists, even though a respective <File> entity does NOT exist"));
}

TEST_F(XpdmImport, WithoutProductStructureThereIsNoRootProduct)
{
    const std::string input =
        folder.Write("noroot.xpdm", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XPDMXML>\n"
                                    "<File id=\"F1\"><Name>a.CATPart</Name></File>\n</XPDMXML>\n");
    // The scan of the file runs to its end; the missing product structure is noticed while the
    // master structure is set up, as the log lines below show.
    EXPECT_THAT(AbortText([&] { importer.ReadFile(input); }), HasSubstr("No root product"));
    EXPECT_TRUE(Logged("Start    scanning  the master structure (XPDM input file)"));
    EXPECT_TRUE(Logged("Finished scanning  the master structure (XPDM input file)"));
    EXPECT_TRUE(Logged("Start    to set up the master structure"));
}

TEST_F(XpdmImport, ASecondReadIntoABuiltStructureDoesNothing)
{
    // One node is enough for the structure to count as built.
    AsmStruct::GetMainStruct()->AddNode(new AsmNode("existing.CATProduct"));
    // Emptied so that the check for an empty log below speaks for ReadFile alone.
    ClearLog();
    // The file does not exist, yet nothing is reported: ReadFile returns before it touches the
    // path.
    EXPECT_EQ(AbortText([&] { importer.ReadFile(folder.File("absent.xpdm")); }), "");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(NodeCount(), 1);
    // Called directly in the same state, CreateAsmStruct aborts, so ReadFile's early return is
    // what spares a second read from this error.
    EXPECT_THAT(AbortText([&] { importer.CreateAsmStruct(); }),
                HasSubstr("ZynXPDMImport::CreateAsmStruct, line "));
}

TEST_F(XpdmImport, AFileIsReadIntoAPreparedStructure)
{
    const std::string input = folder.Write(
        "car.xpdm", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XPDMXML>\n" +
                        Structure("P1", Product("P1", "4711", "<Name>Bracket</Name>")) + "\n</XPDMXML>\n");
    SetOption("RoxLumenCPTemplate", folder.Write("empty.prt", "product template"));
    EXPECT_EQ(AbortText([&] { importer.ReadFile(input); }), "");
    AsmNode* node = Node("P1");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetExternalName(), "4711.CATProduct");
    // These two lines come from the last stage of the import, so they show that the run went past
    // reading the products.
    EXPECT_TRUE(Logged("Finished post-processing the master structure"));
    EXPECT_TRUE(Logged("AsmStruct after all PostProcessing"));
}
} // namespace
