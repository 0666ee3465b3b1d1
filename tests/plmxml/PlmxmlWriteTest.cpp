/*
 * Tests of the PLMXML export, run from an assembly structure built in memory to the text of the
 * written file. A test adds nodes and links to the global main structure, sets options, then lets
 * the module open its output and destroys it, since the file gets its name at that point. The text
 * is then compared with expected fragments and in many tests parsed by expat. Ids follow the order
 * of creation, nodes first and links after them, so reordering the calls that build a structure
 * changes the expected ids. The id counter, the options and the main structure outlive a module,
 * which is why the fixture sets them up before every test. Some tests skip the file and call the
 * number formatting, naming, encoding or limit checks directly.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "PlmxmlTestSupport.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynMetaAttribute.h"
#include "ZynPLMXMLExport.h"
#include "ZynPLMXMLFile.h"
#include "ZynRoxLumen.h"
#include <charconv>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <gmock/gmock.h>
#include <memory>
#include <random>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// Default rotation of Link, so a test that cares only about structure gets links that do not turn
// their child.
const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// A main structure built in the test, written through the export module into a temporary folder.
class PlmxmlWrite : public LogCaptureTest
{
protected:
    // The main structure and the id counter are global, so what an earlier test left there would
    // shift the ids expected here. OutFile ends in .stp, yet the export writes out.plmxml beside
    // it, because the extension is replaced.
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        AsmStruct::GetMainStruct()->Clear();
        ZynPLMXMLExport::ResetIdCounterForTests();
        SetOption("OutFile", folder.File("out.stp"));
    }
    // The template argument picks the node kind, which decides for instance whether the node
    // counts as an NX drawing. The path lies in the temporary folder but no file is created there.
    // The product identifier comes out as the Part name, and the order of the calls fixes the ids:
    // the first node added becomes id1.
    template <class Kind = AsmNode> AsmNode* Node(const std::string& file, const std::string& productId)
    {
        AsmNode* node = new Kind(folder.File(file));
        node->SetProductIdentifier(productId);
        AsmStruct::GetMainStruct()->AddNode(node);
        return node;
    }
    // Translations are given in millimetres and come out in metres; a null one means no shift.
    // Most callers drop the returned pointer and need it only to set a marker or to format the
    // transform.
    static AsmLink* Link(AsmNode* father, AsmNode* child, const double translation[3] = nullptr,
                         double scale = 1.0, const double (*rotation)[3] = kIdentity)
    {
        const double none[3] = {0, 0, 0};
        return new AsmLink(father, child, rotation, translation ? translation : none, scale, 1);
    }
    // Writes the file and ends the module as the end of the run does; the file's text.
    std::string Export()
    {
        // An empty text from AbortText means that OutOpen ran through. The reset has to come
        // before the read, because until then there is no file under the final name.
        auto module = std::make_unique<ZynPLMXMLExport>();
        EXPECT_EQ(AbortText([&module] { EXPECT_EQ(module->OutOpen(nullptr, ""), 1); }), "");
        module.reset();
        return ReadWholeFile(folder.File("out.plmxml"));
    }
    // The text of the error the export stops with; the module is ended afterwards.
    std::string ExportError()
    {
        // If the export does not stop, the result is empty and the HasSubstr check of the caller
        // fails.
        auto module = std::make_unique<ZynPLMXMLExport>();
        const std::string error = AbortText([&module] { module->OutOpen(nullptr, ""); });
        module.reset();
        return error;
    }
    // The three-node car: a root with two children, the second below the first as well.
    void Car()
    {
        // The links form a chain, car to axle to wheel. Three nodes take the ids 1 to 3, so the
        // link to the axle is id4 and the link to the wheel id5.
        AsmNode* car = Node<AsmNodeNXProd>("car.prt", "CAR");
        AsmNode* axle = Node<AsmNodeNXProd>("axle.prt", "AXLE");
        AsmNode* wheel = Node<AsmLeafNXPart>("wheel.prt", "WHEEL");
        const double up[3] = {100, 0, -50};
        Link(car, axle, up);
        Link(axle, wheel);
    }

    // A new fixture object is made for each test, so each starts with an empty folder. The tests
    // that count directory entries depend on this.
    TempFolder folder{"morlex_plmxml_write_"};
};
} // namespace

TEST_F(PlmxmlWrite, StructureGetsIdsPartsInstancesAndTransformsInMetres)
{
    Car();
    const std::string text = Export();
    EXPECT_EQ(plmxmltest::ParseError(text), "");
    // No link leads to the root, so it gets an instance of its own, with an id from the top of the
    // range and an identity written in plain integers. The part of the car refers to id4, the link
    // below it, not to the axle's part id2.
    EXPECT_THAT(text,
                HasSubstr("<InstanceGraph id=\"ig1\" rootInstanceRef=\"id99999999\">\n"
                          "<Description>Assembly structure</Description>\n\n"
                          "<Instance id=\"id99999999\" partRef=\"id1\">\n<Description>CAR</Description>\n"
                          "<Transform id=\"tr99999999\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Transform>\n"
                          "</Instance>\n\n\n<Part id=\"id1\" name=\"CAR\" type=\"assembly\" "
                          "instanceRefs=\"id4\">\n<UserData id=\"ud1\">\n"));
    // The links continue the node numbering; the leaf has no type and no references.
    EXPECT_THAT(text, HasSubstr("<Instance id=\"id4\" partRef=\"id2\">\n<Description></Description>\n"
                                "<Transform id=\"tr4\">1.0000000000 0.0000000000 0.0000000000 0.0000000000 "
                                "0.0000000000 1.0000000000 0.0000000000 0.0000000000 0.0000000000 "
                                "0.0000000000 1.0000000000 0.0000000000 0.1000000000 0.0000000000 "
                                "-0.0500000000 1.0000000000</Transform>\n</Instance>\n"));
    // The axle lists id5, its link to the wheel. Attributes are compared with their order and
    // spacing, so a change in either breaks the test.
    EXPECT_THAT(text, HasSubstr("<Part id=\"id2\" name=\"AXLE\" type=\"assembly\" instanceRefs=\"id5\">"));
    EXPECT_THAT(text, HasSubstr("<Part id=\"id3\" name=\"WHEEL\">\n<UserData id=\"ud3\">"));
    // The location is the bare file name with .jt added, without the folder the node was created
    // with.
    EXPECT_THAT(text,
                HasSubstr("<Representation id=\"rep3\" format=\"JT\" location=\"wheel.prt.jt\">\n"
                          "</Representation>\n</Part>\n\n</InstanceGraph>\n</ProductDef>\n</PLMXML>\n"));
    EXPECT_EQ(plmxmltest::Lines(text).back(), "</PLMXML>");
    // The main structure keeps its names: the ids live on the copy only.
    EXPECT_EQ(AsmStruct::GetMainStruct()->GetNode(0)->GetExternalNameNew(), "car.prt");
}

// The file appears under its name only when the module is ended; a second opening writes nothing more.
TEST_F(PlmxmlWrite, FileIsCompleteOnlyWhenTheModuleEnds)
{
    Car();
    auto module = std::make_unique<ZynPLMXMLExport>();
    // The name passed here has no effect: the file is still named after the OutFile option. ASSERT
    // ends the test at once, as the checks below mean nothing without an opened module.
    ASSERT_EQ(module->OutOpen(nullptr, "ignored.plmxml"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.plmxml")));
    EXPECT_EQ(module->OutOpen(nullptr, ""), 1);
    module.reset();
    const std::string text = ReadWholeFile(folder.File("out.plmxml"));
    EXPECT_EQ(plmxmltest::ParseError(text), "");
    EXPECT_EQ(std::count(text.begin(), text.end(), '<') - std::count(text.begin(), text.end(), '/') > 0,
              true);
    // The first and the last match coincide only if the start tag is not repeated, so the second
    // opening added no second product section. The closing tag does not match, as it has a slash
    // after the bracket.
    EXPECT_EQ(text.find("<ProductDef"), text.rfind("<ProductDef"));
    // The empty braces stand for the end iterator. One entry means that no intermediate file stays
    // beside the result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// The sixteen numbers are the three rotation rows, each followed by a 0, then the translation
// divided by 1000 and last the inverse of the scale. In the second case 2500 becomes 2.5, scale 2
// becomes 0.5, and 1e-12 vanishes at ten decimals.
TEST_F(PlmxmlWrite, TransformNumbers)
{
    struct Case
    {
        double rotation[3][3];
        double translation[3];
        double scale;
        // True asks for seven decimals, false for ten.
        bool asFloat;
        const char* expected;
    };
    const Case cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {100, 0, -50},
         1,
         true,
         "1.0000000 0.0000000 0.0000000 0.0000000 0.0000000 1.0000000 0.0000000 0.0000000 0.0000000 "
         "0.0000000 "
         "1.0000000 0.0000000 0.1000000 0.0000000 -0.0500000 1.0000000"},
        // Negative zeros lose their sign; the scale is written as its inverse.
        {{{-0.0, -1, 0}, {1, -0.0, 0}, {0, 0, 1}},
         {-0.0, 1e-12, 2500},
         2,
         false,
         "0.0000000000 -1.0000000000 0.0000000000 0.0000000000 1.0000000000 0.0000000000 0.0000000000 "
         "0.0000000000 0.0000000000 0.0000000000 1.0000000000 0.0000000000 0.0000000000 0.0000000000 "
         "2.5000000000 0.5000000000"},
    };
    AsmNode* father = Node("f.prt", "F");
    AsmNode* child = Node("c.prt", "C");
    for (const Case& c : cases)
    {
        // Father and child are shared by the cases. Every round adds one more link between them,
        // which does no harm because FormatTransform is given the link to write.
        AsmLink* link = Link(father, child, c.translation, c.scale, c.rotation);
        EXPECT_EQ(ZynPLMXMLFile::FormatTransform(link, c.asFloat), c.expected);
    }
}

// Rounding at the last decimal (ties to even), tiny and huge numbers, negative numbers that round to zero.
TEST_F(PlmxmlWrite, TransformNumbersAtTheirBoundaries)
{
    struct Case
    {
        // Placed in the first cell of the rotation, so it becomes the first number of the
        // transform and is not scaled.
        double value;
        const char* tenDecimals;
        const char* sevenDecimals;
    };
    // The stored double decides, not its decimal spelling. 0x1p-11 is exactly 0.00048828125, a
    // true tie at ten decimals, and goes to the even digit 2. 0.00000015 is stored slightly below
    // that value, so seven decimals give 1 and not 2. The value is not narrowed to float either:
    // 123.4567890 has more digits than a float can hold.
    const Case cases[] = {
        {0.5, "0.5000000000", "0.5000000"},
        {-2.5, "-2.5000000000", "-2.5000000"},
        {1e-11, "0.0000000000", "0.0000000"},
        {-1e-11, "0.0000000000", "0.0000000"},
        {5e-11, "0.0000000001", "0.0000000"},
        {-0.99999999999, "-1.0000000000", "-1.0000000"},
        {3.0000000000001, "3.0000000000", "3.0000000"},
        {0.00000005, "0.0000000500", "0.0000000"},
        {-0.00000015, "-0.0000001500", "-0.0000001"},
        {0x1p-11, "0.0004882812", "0.0004883"},
        {123.45678901245, "123.4567890125", "123.4567890"},
        {99999999999999.0, "99999999999999.0000000000", "99999999999999.0000000"},
        {-1e16, "-10000000000000000.0000000000", "-10000000000000000.0000000"},
        {4503599627370497.0, "4503599627370497.0000000000", "4503599627370497.0000000"},
        {1e-200, "0.0000000000", "0.0000000"},
    };
    AsmNode* father = Node("f.prt", "F");
    AsmNode* child = Node("c.prt", "C");
    const double translation[3] = {0, 0, 0};
    for (const Case& c : cases)
        for (bool asFloat : {false, true})
        {
            const double rotation[3][3] = {{c.value, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            const std::string text =
                ZynPLMXMLFile::FormatTransform(Link(father, child, translation, 1.0, rotation), asFloat);
            // The text up to the first blank is the number under test; the rest comes from the
            // identity.
            EXPECT_EQ(text.substr(0, text.find(' ')), asFloat ? c.sevenDecimals : c.tenDecimals) << c.value;
        }
    // A huge number is written whole.
    const double huge[3][3] = {{1e300, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::string text =
        ZynPLMXMLFile::FormatTransform(Link(father, child, translation, 1.0, huge), false);
    // 1e300 has 301 digits before the point. The position of the first point equals their count,
    // which shows that neither an exponent nor a cut-off by a fixed buffer occurred.
    EXPECT_EQ(text.substr(0, text.find('.')).size(), 301u);
    EXPECT_EQ(text.substr(0, 5), "10000");
}

// Nodes without a father are roots. Their instance ids count down from 99999999 in node order,
// away from the ids that count up from 1.
TEST_F(PlmxmlWrite, RootsAndTheirMarkers)
{
    Node("a.prt", "A");
    Node("b.prt", "B");
    Node("c.prt", "C");
    EXPECT_THAT(Export(), HasSubstr("rootInstanceRef=\"id99999999 id99999998 id99999997\""));

    struct Case
    {
        // One root is created per entry; an empty entry leaves its root unmarked. The second case
        // thus has a suppressed root and a plain one, which is an error because no root is
        // exclusive.
        std::vector<std::string> markers;
        const char* error;
    };
    const Case cases[] = {
        {{"ASM-NODE-IS-EXCLUSIVE-ROOT", "ASM-NODE-IS-EXCLUSIVE-ROOT"}, "More than one exclusive root node"},
        {{"ASM-NODE-IS-SUPPRESSED-ROOT", ""},
         "NO exclusive root node, but at least 1 suppressed root - this must never happen!"},
    };
    for (const Case& c : cases)
    {
        // Without this the roots of the previous case would stay and change which error comes
        // first.
        AsmStruct::GetMainStruct()->Clear();
        for (const std::string& marker : c.markers)
        {
            AsmNode* root = Node("r.prt", "R");
            if (!marker.empty())
                root->SetMarker(marker, "");
        }
        EXPECT_THAT(ExportError(), HasSubstr(c.error));
    }
    AsmStruct::GetMainStruct()->Clear();
    EXPECT_THAT(ExportError(), HasSubstr("Empty assembly structure"));
}

// Below a suppressed root only what also hangs below the exclusive root is written.
TEST_F(PlmxmlWrite, SuppressedRootsLeaveTheirSubTreesOut)
{
    // The creation order matters for the last partRef check: hidden is the fourth node and would
    // be id4.
    AsmNode* kept = Node("kept.prt", "KEPT");
    AsmNode* gone = Node("gone.prt", "GONE");
    AsmNode* shared = Node("shared.prt", "SHARED");
    AsmNode* hidden = Node("hidden.prt", "HIDDEN");
    kept->SetMarker("ASM-NODE-IS-EXCLUSIVE-ROOT", "");
    gone->SetMarker("ASM-NODE-IS-SUPPRESSED-ROOT", "");
    Link(gone, hidden);
    Link(kept, shared);
    // Shared hangs below both roots. The link from kept is enough to keep it in the file.
    Link(gone, shared);
    const std::string text = Export();
    EXPECT_EQ(plmxmltest::ParseError(text), "");
    EXPECT_THAT(text, HasSubstr("rootInstanceRef=\"id99999999\""));
    EXPECT_THAT(text, HasSubstr("name=\"KEPT\""));
    EXPECT_THAT(text, HasSubstr("name=\"SHARED\""));
    EXPECT_THAT(text, Not(HasSubstr("name=\"GONE\"")));
    EXPECT_THAT(text, Not(HasSubstr("name=\"HIDDEN\"")));
    // Checks that the link to the hidden node is gone as well, so that no instance refers to a
    // part that was not written.
    EXPECT_THAT(text, Not(HasSubstr("partRef=\"id4\"")));
    EXPECT_THAT(Log(), HasSubstr("Skipping node >hidden.prt< in PLMXML output (Node is a child of suppressed "
                                 "root(s) and NOT a child of ASM-NODE-IS-EXCLUSIVE-ROOT)"));
}

// A large structure is written as it stands; with a structure dump in the log it is written from its
// numbered copy. Both give the same file and the same lines about what they leave out: ids, shared
// leaves, a suppressed root and its subtree, drawings left out by option (one also below the suppressed
// root, which is marked twice).
TEST_F(PlmxmlWrite, LargeStructureWrittenInPlaceAsFromItsCopy)
{
    SetOption("RoxLumenPLMXMLSkipDRWs", "Yes");
    AsmNode* kept = Node("kept.prt", "KEPT");
    AsmNode* gone = Node("gone.prt", "GONE");
    kept->SetMarker("ASM-NODE-IS-EXCLUSIVE-ROOT", "");
    gone->SetMarker("ASM-NODE-IS-SUPPRESSED-ROOT", "");
    std::vector<AsmNode*> leaves;
    for (int index = 0; index < 60; ++index)
        leaves.push_back(Node("leaf" + std::to_string(index) + ".prt", "LEAF-" + std::to_string(index)));
    AsmNode* drawing = Node<AsmLeafNXDrw>("drawing.prt", "DRW");
    AsmNode* hiddenDrawing = Node<AsmLeafNXDrw>("hidden-drawing.prt", "HDRW");
    for (int index = 0; index < 600; ++index)
    {
        // Each place is different, so an instance written with the wrong link's transform shows up
        // in the comparison. The 600 links spread over 60 leaves, ten to each.
        const double place[3] = {index * 0.5, -index * 0.25, 1000.0};
        Link(kept, leaves[static_cast<size_t>(index) % leaves.size()], place);
    }
    Link(kept, drawing);
    Link(gone, leaves.front());
    Link(gone, hiddenDrawing);
    Link(gone, Node("hidden.prt", "HIDDEN"));

    // Drops the whole lines that carry the time, the date or the creation comment, as the two
    // exports may run at different moments.
    const auto masked = [](const std::string& text)
    {
        std::string kept;
        for (const std::string& line : plmxmltest::Lines(text))
            if (line.find("time=") == std::string::npos && line.find("date=") == std::string::npos &&
                line.find("<!-- created by") == std::string::npos)
                kept += line + "\n";
        return kept;
    };
    // Collects the messages in log order, cut to start at the first '>', so that whatever precedes
    // the node name does not count. A matching line without that character would make substr
    // throw.
    const auto leftOut = [this]
    {
        std::vector<std::string> lines;
        for (const std::string& line : plmxmltest::Lines(Log()))
            if (line.find("Skipping node") != std::string::npos ||
                line.find("Resetting marker") != std::string::npos)
                lines.push_back(line.substr(line.find('>')));
        return lines;
    };
    const std::string inPlace = masked(Export());
    const std::vector<std::string> inPlaceLines = leftOut();
    // The log is emptied so that the second collection holds the second run alone, and the counter
    // is reset so that both runs hand out the same ids. The options that switch on the dump have
    // to be set before the second export.
    ClearLog();
    ZynPLMXMLExport::ResetIdCounterForTests();
    SetOption("RoxLumenVerbosity", "Trace");
    SetTestSwitches("EnforceDumpAsm");
    const std::string fromCopy = masked(Export());
    EXPECT_EQ(inPlace, fromCopy);
    EXPECT_EQ(inPlaceLines, leftOut());
    // Nodes take the ids first: kept 1, gone 2, the leaves 3 to 62, the two drawings 63 and 64,
    // hidden 65. The first link is therefore id66 and points to the first leaf, id3. Left-out
    // nodes use up numbers too.
    EXPECT_THAT(inPlace, HasSubstr("<Instance id=\"id66\" partRef=\"id3\">"));
    EXPECT_THAT(inPlace, Not(HasSubstr("name=\"HIDDEN\"")));
    EXPECT_THAT(inPlace, Not(HasSubstr("name=\"DRW\"")));
    // Four nodes left out, one of them marked twice (the message on console and file).
    EXPECT_EQ(inPlaceLines.size(), 6u);
}

TEST_F(PlmxmlWrite, DrawingsSkippedByOption)
{
    struct Case
    {
        const char* option;
        bool nxWritten;
        bool catiaWritten;
    };
    // Besides Yes and No the option takes a file extension and leaves out just the drawings of
    // that kind: prt drops the NX drawing, CATDrawing the other one.
    const Case cases[] = {
        {"No", true, true}, {"Yes", false, false}, {"prt", false, true}, {"CATDrawing", true, false}};
    for (const Case& c : cases)
    {
        AsmStruct::GetMainStruct()->Clear();
        SetOption("RoxLumenPLMXMLSkipDRWs", c.option);
        AsmNode* root = Node("root.prt", "ROOT");
        Link(root, Node<AsmLeafNXDrw>("nxdrawing.prt", "NXDRW"));
        Link(root, Node("sheet.CATDrawing", "CATDRW"));
        const std::string text = Export();
        // Names are checked rather than ids, because the id counter runs on from case to case.
        EXPECT_EQ(text.find("name=\"NXDRW\"") != std::string::npos, c.nxWritten) << c.option;
        EXPECT_EQ(text.find("name=\"CATDRW\"") != std::string::npos, c.catiaWritten) << c.option;
        EXPECT_EQ(plmxmltest::ParseError(text), "") << c.option;
    }
}

// A left-out first child leaves no gap in the references; a reversed link is listed by its child.
TEST_F(PlmxmlWrite, InstanceReferencesOfLeftOutAndReversedLinks)
{
    // Nodes take 1 to 4 and links 5 to 7. The root lists id6 alone, since id5 leads to the
    // left-out drawing and the reversed id7 moves to B. B gets no assembly type from it, and
    // instance id7 points back to the root's part.
    SetOption("RoxLumenPLMXMLSkipDRWs", "Yes");
    AsmNode* root = Node("root.prt", "ROOT");
    Link(root, Node<AsmLeafNXDrw>("drawing.prt", "DRW"));
    Link(root, Node("a.prt", "A"));
    AsmNode* b = Node("b.prt", "B");
    Link(root, b)->SetMarker("ASM_LINK_GETS_REVERSED_IN_OUTPUT", "");
    const std::string text = Export();
    EXPECT_THAT(text, HasSubstr("<Part id=\"id1\" name=\"ROOT\" type=\"assembly\" instanceRefs=\"id6\">"));
    EXPECT_THAT(text, HasSubstr("<Part id=\"id4\" name=\"B\" instanceRefs=\"id7\">"));
    EXPECT_THAT(text, HasSubstr("<Instance id=\"id7\" partRef=\"id1\">"));
}

// The tab must become a character reference: an XML parser turns a literal tab in an attribute
// into a blank. The same identifier is checked in the part name, the description and the user
// data.
TEST_F(PlmxmlWrite, TextsAreEscaped)
{
    Node("odd.prt", "A&B <\"x\"> 'y'\tz");
    const std::string text = Export();
    EXPECT_EQ(plmxmltest::ParseError(text), "");
    EXPECT_THAT(text, HasSubstr("name=\"A&amp;B &lt;&quot;x&quot;&gt; &apos;y&apos;&#x9;z\""));
    EXPECT_THAT(text,
                HasSubstr("<Description>A&amp;B &lt;&quot;x&quot;&gt; &apos;y&apos;&#x9;z</Description>"));
    EXPECT_THAT(text, HasSubstr("title=\"Product Identifier::\" value=\"A&amp;B &lt;&quot;x&quot;&gt;"));
}

TEST_F(PlmxmlWrite, OutputFileName)
{
    struct Case
    {
        std::string outFile;
        std::string expected;
    };
    // The extension of OutFile is replaced by .plmxml, and an empty name gives the bare extension.
    // If it ends in a slash or backslash, the path comes from the root's file name instead, folder
    // included, as the third and fourth cases show.
    const Case cases[] = {{"/out/result.xml", "/out/result.plmxml"},
                          {"", ".plmxml"},
                          {"/out/", folder.File("root.plmxml")},
                          {"C:\\out\\", folder.File("root.plmxml")},
                          {"test.stp", "test.plmxml"}};
    Node<AsmNodeNXProd>("root.prt", "ROOT")->SetFilename(folder.File("root.prt"));
    for (const Case& c : cases)
    {
        SetOption("OutFile", c.outFile);
        EXPECT_EQ(ZynPLMXMLExport::GetPLMXMLFileName(), c.expected) << c.outFile;
    }
}

TEST_F(PlmxmlWrite, EncodingByOptionAndTestSwitch)
{
    struct Case
    {
        const char* enableUTF8;
        const char* switches;
        int encoding;
    };
    // The result is 1 unless the option says Yes. The first switch then still forces 1, while the
    // one that differs in its prefix has no effect.
    const Case cases[] = {{"No", "", 1},
                          {"No", "Mantis6506", 1},
                          {"Yes", "", 2},
                          {"Yes", "Mantis6506", 1},
                          {"Yes", "Ticket6506", 2}};
    for (const Case& c : cases)
    {
        SetOption("RoxLumenEnableUTF8", c.enableUTF8);
        SetTestSwitches(c.switches);
        EXPECT_EQ(ZynPLMXMLExport::ChooseEncoding(), c.encoding) << c.enableUTF8 << " " << c.switches;
    }
}

TEST_F(PlmxmlWrite, IdCounterLimitsAndNumbering)
{
    // The argument is the last number taken, so the next id is 999999999, the highest allowed, and
    // the one after it stops the export.
    ZynPLMXMLExport::ResetIdCounterForTests(999999998);
    EXPECT_EQ(ZynPLMXMLExport::NextId(), "id999999999");
    EXPECT_THAT(
        AbortText([] { ZynPLMXMLExport::NextId(); }),
        HasSubstr("PLMXML Export: Number of allowed IDs exceeds maximum allowed number of 999999999"));
    ZynPLMXMLExport::ResetIdCounterForTests();
    // Both calls draw from one counter, so the plain number 1 is followed by id2.
    EXPECT_EQ(ZynPLMXMLExport::NextIdNumber(), 1u);
    EXPECT_EQ(ZynPLMXMLExport::NextId(), "id2");
}

TEST_F(PlmxmlWrite, NodeAndInstanceLimits)
{
    struct Case
    {
        // Counts the big node too, hence the loop that adds the others starts at 1.
        int nodes;
        int children;
        const char* error;
    };
    const Case cases[] = {
        {ZynPLMXMLExport::MAX_NODES, 0, ""},
        {ZynPLMXMLExport::MAX_NODES + 1, 0,
         "PLMXML Export: Number of assembly nodes exceeds maximum allowed number of 99999"},
        {2, ZynPLMXMLExport::MAX_INSTANCES, ""},
        {2, ZynPLMXMLExport::MAX_INSTANCES + 1,
         "PLMXML Export: For node (big.prt), the number of instances exceeds the maximum allowed number of "
         "9999"},
    };
    for (const Case& c : cases)
    {
        AsmStruct::GetMainStruct()->Clear();
        AsmNode* big = Node("big.prt", "BIG");
        for (int index = 1; index < c.nodes; ++index)
            Node("n.prt", "N");
        // The second node; there is one in every case, as none has fewer than two nodes.
        AsmNode* child = AsmStruct::GetMainStruct()->GetNode(1);
        // All links lead to the same child. Each still counts as an instance, so the limit applies
        // to the links of one father and not to distinct children.
        for (int index = 0; index < c.children; ++index)
            Link(big, child);
        ZynPLMXMLExport module;
        std::string error;
        // The limits are checked while the structure is prepared, so no output needs to be opened.
        // The returned structure belongs to the caller and is deleted here.
        error = AbortText([&] { delete module.ModifyAsmStruct(AsmStruct::GetMainStruct()); });
        if (*c.error)
            EXPECT_THAT(error, HasSubstr(c.error));
        else
            EXPECT_EQ(error, "");
    }
}

// A failing export leaves the earlier file as it was and nothing beside it.
TEST_F(PlmxmlWrite, FailedExportKeepsTheEarlierFile)
{
    // Stands for the result of an earlier run under the same name; the failing export must not
    // touch it.
    folder.Write("out.plmxml", "earlier\n");
    Node("a.prt", "A")->SetMarker("ASM-NODE-IS-EXCLUSIVE-ROOT", "");
    Node("b.prt", "B")->SetMarker("ASM-NODE-IS-EXCLUSIVE-ROOT", "");
    EXPECT_THAT(ExportError(), HasSubstr("More than one exclusive root node"));
    EXPECT_EQ(ReadWholeFile(folder.File("out.plmxml")), "earlier\n");
    // The one entry is the earlier file, so no partly written file remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST_F(PlmxmlWrite, UnwritableFolderIsReported)
{
    Car();
    SetOption("OutFile", folder.File("missing/out.stp"));
    // The temporary module is destroyed at the end of this statement, so opening and ending are
    // both done before the log is read. The failure shows in the log, and the missing folder is
    // not created.
    ZynPLMXMLExport().OutOpen(nullptr, "");
    EXPECT_THAT(Log(), HasSubstr("ZynXMLFile: Invalid file handle."));
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

// The export runs with the English locale and gives the caller's locale back.
TEST_F(PlmxmlWrite, LocaleRestoredAfterTheExport)
{
    Car();
    // Given a name, setlocale returns the locale it has just set, or null if that is not
    // installed, and then leaves the current one alone.
    const char* before = std::setlocale(LC_NUMERIC, "C.UTF-8");
    if (!before)
        GTEST_SKIP() << "locale C.UTF-8 not installed";
    Export();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C.UTF-8");
    // The locale belongs to the whole process, so it is put back for later tests. EXPECT above
    // does not end the test, so this line runs even after a mismatch.
    std::setlocale(LC_NUMERIC, "C");
}
