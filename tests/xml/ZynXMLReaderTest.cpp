/*
 * Follows documents from text or file through ZynXMLReaderGeneric into its store, and checks the
 * names, texts, encodings, messages and trace lines that result. ParseString and ParseFile return
 * 0 for success and 1 for failure, with the reason in the log, and GetXMLFile gives access to the
 * entities read so far, even after a failed parse. Entities are stored in the order of their start
 * tags, which the name lists rely on. Most tables make a new reader for each case, so that
 * entities and encoding do not carry over.
 */
#include "XmlTestSupport.h"
#include "ZynXMLFileGeneric.h"
#include <filesystem>

namespace
{
using XmlReader = XmlTest;

// A reader that shows the encoding handling of the base.
class PlainReader : public ZynXMLReaderGeneric
{
};

std::string Fixture(const std::string& name)
{
    return std::string(MORLEX_FIXTURES_DIR) + "/xml/" + name;
}

// Gives the names in store order, so one comparison covers which entities exist and how they are
// ordered.
std::vector<std::string> Names(ZynXMLFileGeneric* store)
{
    std::vector<std::string> names;
    for (const ZynXMLEntity* entity : store->GetAllEntities())
        names.push_back(entity->GetName());
    return names;
}
} // namespace

TEST_F(XmlReader, NamespacedLatin1DocumentIsListedWithMixedEncodings)
{
    ZynXMLReaderGeneric reader;
    ASSERT_EQ(reader.ParseFile(Fixture("namespaced-latin1.xml")), 0);
    EXPECT_EQ(reader.GetEncoding(), 1);
    ZynXMLFileGeneric* store = reader.GetXMLFile();
    ASSERT_EQ(store->GetRoots().size(), 1u);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Parts", "Part", "Note", "b"}));
    // After a complete parse each opened element has been closed again: there is no current entity
    // and no record is left.
    EXPECT_EQ(reader.GetCurrentEntity(), nullptr);
    EXPECT_EQ(reader.RecordCount(), 0u);

    const std::string listing = folder.File("listing.txt");
    // Must come before the line numbers are read below, since writing is what assigns them.
    store->WriteEntities(listing, 0);
    EXPECT_EQ(ReadWholeFile(listing), ReadWholeFile(Fixture("namespaced-latin1.listing")));
    const auto& all = store->GetAllEntities();
    // The numbers are lines of the listing, not of the source document. They grow by more than one
    // where the listing prints further lines between two start tags.
    EXPECT_EQ(all[0]->GetLineNumber() + " " + all[1]->GetLineNumber() + " " + all[2]->GetLineNumber() + " " +
                  all[3]->GetLineNumber(),
              "1 4 8 10");
}

TEST_F(XmlReader, TextWithoutLineFeedsAndBlanksIsKept)
{
    // The results are as if line feeds were removed first and blanks then cut from both ends. " \n
    // x\ny \n " becomes "  xy  " and then "xy", and " x " with " y " around an element gives "x
    // y", keeping both inner blanks. A tab is not a blank and stays. The parser turns \r\n into
    // \n, so such documents behave alike. The last case shows that an attribute named
    // ZynInternalValueCData does not displace the text of the element.
    struct Case
    {
        const char* document;
        // Kept apart from the text, because GetAttrValOrEmpty alone cannot tell a missing text
        // from an empty one. When nothing is left after trimming, the attribute must not exist at
        // all.
        bool hasText;
        std::string text;
    } cases[] = {
        {"<a>\n  <b/>\n</a>", false, ""},    {"<a>\n\n<b/>  </a>", false, ""},
        {"<a>\r\n <b/>\r\n</a>", false, ""}, {"<a>\n .\n</a>", true, "."},
        {"<a> \n x\ny \n </a>", true, "xy"}, {"<a>\n\t<b/>\n</a>", true, "\t"},
        {"<a> x <b/> y </a>", true, "x  y"}, {"<a ZynInternalValueCData=\"v\">w</a>", true, "w"},
    };
    for (const Case& c : cases)
    {
        ZynXMLReaderGeneric reader;
        ASSERT_EQ(reader.ParseString(c.document), 0) << c.document;
        const ZynXMLEntity* root = reader.GetXMLFile()->GetRoots().front();
        EXPECT_EQ(root->HasAttr(ZynXMLEntity::CDATA), c.hasText) << c.document;
        EXPECT_EQ(root->GetAttrValOrEmpty(ZynXMLEntity::CDATA), c.text) << c.document;
    }
}

// Elements that follow each other at one depth each start with their own name and no text, also when the
// earlier one had a longer name, text or a namespace.
TEST_F(XmlReader, ElementsAtOneDepthDoNotShareNameOrText)
{
    ZynXMLReaderGeneric reader;
    // A long name with namespace and text comes right before the empty b, so anything left over
    // would show up there. The text of c is split by d and must be joined to "xy" without taking
    // in "inner".
    ASSERT_EQ(reader.ParseString("<r xmlns:n=\"urn:n\"><n:longer>first text</n:longer><b/>"
                                 "<c>x<d>inner</d>y</c><e/></r>"),
              0);
    ZynXMLFileGeneric* store = reader.GetXMLFile();
    EXPECT_EQ(Names(store), (std::vector<std::string>{"r", "longer", "b", "c", "d", "e"}));
    std::vector<std::string> texts;
    // A dash stands for an entity without a text attribute, which an empty string would hide.
    for (const ZynXMLEntity* entity : store->GetAllEntities())
        texts.push_back(entity->HasAttr(ZynXMLEntity::CDATA) ? entity->GetAttrValOrEmpty(ZynXMLEntity::CDATA)
                                                             : "-");
    EXPECT_EQ(texts, (std::vector<std::string>{"-", "first text", "-", "xy", "inner", "-"}));
    EXPECT_EQ(reader.RecordCount(), 0u);
}

TEST_F(XmlReader, BrokenDocumentsGiveMessage63AndOne)
{
    // Elements that started before the error stay in the store, so <a><b></a> leaves a and b.
    // Expat counts columns from 0: there the name in the wrong end tag begins at column 8, after
    // the eight characters <a><b></. An unknown encoding or an empty file fails before any element
    // starts and leaves nothing.
    struct Case
    {
        const char* content;
        const char* reported;
        std::vector<std::string> entities;
    } cases[] = {
        {"<a><b></a>", "mismatched tag (Line: 1 Column: 8)", {"a", "b"}},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a/>", "unknown encoding", {}},
        {"<a><b></b><c>text", "no element found", {"a", "b", "c"}},
        {"", "no element found", {}},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        const std::string path = folder.Write("broken.xml", c.content);
        ZynXMLReaderGeneric reader;
        EXPECT_EQ(reader.ParseFile(path), 1) << c.content;
        EXPECT_TRUE(
            Logged("PLMXML error: Failed to process XML document. Error Message from XML parser is: "))
            << c.content;
        EXPECT_TRUE(Logged(c.reported)) << Log();
        EXPECT_EQ(Names(reader.GetXMLFile()), c.entities) << c.content;
    }
    ClearLog();
    ZynXMLReaderGeneric reader;
    EXPECT_EQ(reader.ParseFile(folder.File("missing.xml")), 1);
    EXPECT_TRUE(Logged("PLMXML error: Failed to open XML document " + folder.File("missing.xml")));
    // A directory in place of a file gives 1, as a missing file does.
    EXPECT_EQ(reader.ParseFile(folder.Path()), 1);
    EXPECT_TRUE(Logged("PLMXML error: Failed to open XML document " + folder.Path()));
}

TEST_F(XmlReader, BlockBoundariesDoNotMatter)
{
    // One byte below 1024, exactly 1024, twice that, and a size that is no multiple of it.
    for (size_t size : {1023u, 1024u, 2048u, 3000u})
    {
        std::string document = "<a>";
        // The tags and the final line feed take 8 bytes, 3 before the text and 5 after it, so a
        // file of 1024 bytes holds 1016 x. The same 8 is taken off in the check of the text
        // length.
        document += std::string(size - 8, 'x');
        document += "</a>\n";
        ASSERT_EQ(document.size(), size);
        const std::string path = folder.Write("block.xml", document);
        ZynXMLReaderGeneric reader;
        ASSERT_EQ(reader.ParseFile(path), 0) << size;
        EXPECT_EQ(reader.GetXMLFile()->GetRoots().front()->GetAttrValOrEmpty(ZynXMLEntity::CDATA).size(),
                  size - 8);
    }
}

// Values many blocks long (a text, an attribute) read whole; a tag above the limit is refused, naming the
// file, and the parse stops.
TEST_F(XmlReader, LongValuesReadWholeUpToTheLimit)
{
    // Five full blocks and 17 bytes more: each value spans several blocks, and its length is no
    // multiple of the block size.
    const std::size_t longSize = 5 * ZynXMLReader::BLOCK_SIZE + 17;
    const std::string path = folder.Write("long.xml", "<a name=\"" + std::string(longSize, 'n') + "\"><b>" +
                                                          std::string(longSize, 't') + "</b></a>\n");
    ZynXMLReaderGeneric reader;
    ASSERT_EQ(reader.ParseFile(path), 0);
    const ZynXMLEntity* root = reader.GetXMLFile()->GetRoots().front();
    // The lengths show that no part was lost or doubled where a block ended, for an attribute as
    // well as for a text.
    EXPECT_EQ(root->GetAttrValOrEmpty("name").size(), longSize);
    EXPECT_EQ(root->GetChildren().front()->GetAttrValOrEmpty(ZynXMLEntity::CDATA).size(), longSize);

    ClearLog();
    // The value alone is one byte longer than MAX_VALUE_SIZE, so the tag that holds it is above
    // the limit as well.
    const std::string huge = folder.Write(
        "huge.xml", "<a><b c=\"" + std::string(ZynXMLReader::MAX_VALUE_SIZE + 1, 'v') + "\"/></a>\n");
    ZynXMLReaderGeneric refusing;
    EXPECT_EQ(refusing.ParseFile(huge), 1);
    EXPECT_TRUE(Logged("PLMXML error: The XML document " + huge + " holds a value longer than " +
                       std::to_string(ZynXMLReader::MAX_VALUE_SIZE) + " bytes"))
        << Log();
}

TEST_F(XmlReader, EncodingIsTakenFromTheFirstLineOfXmlFiles)
{
    // `expected` is what DetectEncoding returns, `field` what the reader holds afterwards. They
    // differ for data.txt: its extension is not one that is examined, so the call answers 1 but
    // leaves the reader at 0 and does not warn. Upper case in the extension does not matter. In
    // both.xml the 8859 in the comment wins over utf-8, as the whole first line is searched. If
    // neither is found, as in plain.xml, the result is 1 with a warning.
    struct Case
    {
        const char* name;
        const char* firstLine;
        int expected;
        int field;
        bool warned;
    } cases[] = {
        {"parts.XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 2, 2, false},
        {"data.xpdm", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 1, 1, false},
        {"both.xml", "<?xml encoding=\"utf-8\"?><!-- 8859 -->", 1, 1, false},
        {"plain.xml", "<a>", 1, 1, true},
        {"data.txt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 1, 0, false},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        PlainReader reader;
        EXPECT_EQ(reader.DetectEncoding(folder.Write(c.name, std::string(c.firstLine) + "\n<a/>\n")),
                  c.expected)
            << c.name;
        EXPECT_EQ(reader.GetEncoding(), c.field) << c.name;
        EXPECT_EQ(Logged("Input XML file appears not to be ISO8859 / UTF-8 encoded, default to ISO8859"),
                  c.warned)
            << c.name;
    }
}

TEST_F(XmlReader, Utf8DocumentKeepsUtf8Text)
{
    // No SetEncoding here: ParseFile takes the encoding from the first line. The character
    // reference 8364 is the euro sign, which has no place in ISO-8859-1 but is kept as three bytes
    // in UTF-8.
    const std::string path = folder.Write("utf.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                     "<Ma\xc3\x9f>Ma\xc3\x9f &#8364;</Ma\xc3\x9f>\n");
    ZynXMLReaderGeneric reader;
    ASSERT_EQ(reader.ParseFile(path), 0);
    const ZynXMLEntity* root = reader.GetXMLFile()->GetRoots().front();
    EXPECT_EQ(root->GetName(), "Ma\xc3\x9f");
    EXPECT_EQ(root->GetAttrValOrEmpty(ZynXMLEntity::CDATA), "Ma\xc3\x9f \xe2\x82\xac");
}

// An entity is named by the local name of its element, converted as the reader's encoding says, also when
// the namespace before it holds characters the conversion changes.
TEST_F(XmlReader, EntitiesTakeTheConvertedLocalNameOfTheirElement)
{
    // Conversion shortens this namespace: the two bytes of the first special character become one,
    // the three of the euro sign a single question mark. A position of the local name found before
    // the conversion would therefore be wrong after it. The last element has no namespace and
    // covers the other branch.
    const std::string document =
        "<p:Ma\xc3\x9f xmlns:p=\"urn:\xc3\xa4\xe2\x82\xac\"><p:Part/><\xc3\xa4rm/></p:Ma\xc3\x9f>";
    const struct
    {
        int encoding;
        std::vector<std::string> names;
    } cases[] = {{1, {"Ma\xdf", "Part", "\xe4rm"}}, {2, {"Ma\xc3\x9f", "Part", "\xc3\xa4rm"}}};
    for (const auto& c : cases)
    {
        PlainReader reader;
        reader.SetEncoding(c.encoding);
        ASSERT_EQ(reader.ParseString(document), 0);
        EXPECT_EQ(Names(reader.GetXMLFile()), c.names) << "encoding " << c.encoding;
    }
}

TEST_F(XmlReader, ConversionToLatin1)
{
    PlainReader reader;
    reader.SetEncoding(1);
    // The two UTF-8 bytes c3 9f become the single byte df.
    EXPECT_EQ(reader.convertToISO8859("Ma\xc3\x9f"), "Ma\xdf");
    // Each character beyond ISO-8859-1 becomes one question mark, whatever its length: three, four
    // and two bytes here. The last is U+0100, the first code point that no longer fits.
    EXPECT_EQ(reader.convertToISO8859("\xe2\x82\xac|\xf0\x9f\x98\x80|\xc4\x80"), "?|?|?");
    // A sequence cut off by the end of the text also gives one question mark, and the conversion
    // must not read past the end.
    EXPECT_EQ(reader.convertToISO8859("cut \xe2\x82"), "cut ?");
    reader.SetEncoding(2);
    // With encoding 2 the same function hands the text back unchanged, despite its name.
    EXPECT_EQ(reader.convertToISO8859("Ma\xc3\x9f"), "Ma\xc3\x9f");

    // The separator is the > between namespace and local name. Without one the name stays as it
    // is, and a > in first place is not treated as a separator.
    EXPECT_EQ(ZynXMLReader::StripNamespace("urn:x>Part"), "Part");
    EXPECT_EQ(ZynXMLReader::StripNamespace("Part"), "Part");
    EXPECT_EQ(ZynXMLReader::StripNamespace(">Part"), ">Part");

    // Names and values alternate and a null ends the list, the form in which expat passes
    // attributes. The name "a" occurs twice and the later value wins.
    const char* attributes[] = {"a", "#idPart1", "b", "#Part1", "c", "x#id", "a", "again", nullptr};
    std::map<std::string, std::string> map;
    EXPECT_EQ(reader.ConvertAttributes(attributes, map), 0);
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"a", "again"}, {"b", "#Part1"}, {"c", "x#id"}}));
    map.clear();
    // The leading # is dropped when "id" follows directly, so #idPart1 becomes idPart1. Above,
    // #Part1 and x#id stayed unchanged. This needs a call of its own, because there the second "a"
    // had replaced the value.
    const char* idOnly[] = {"a", "#idPart1", nullptr};
    reader.ConvertAttributes(idOnly, map);
    EXPECT_EQ(map["a"], "idPart1");
}

TEST_F(XmlReader, CheckFileOfTheGenericReaderIsAlwaysZero)
{
    ZynXMLReaderGeneric reader;
    EXPECT_EQ(reader.CheckFile(Fixture("namespaced-latin1.xml")), 0);
    EXPECT_EQ(reader.CheckFile(folder.Write("empty.xml", "<a/>")), 0);
    // Two files have been checked with this reader, yet the count is 1 and not 2, so records do
    // not pile up from one check to the next.
    EXPECT_EQ(reader.RecordCount(), 1u); // the stopped parse leaves the first record
    ClearLog();
    // A directory gives 0 without any message, while the missing file below gives 0 and a message.
    // The return value therefore cannot tell a caller whether the file could be read.
    EXPECT_EQ(reader.CheckFile(folder.Path()), 0);
    EXPECT_TRUE(file.str().empty());
    EXPECT_EQ(reader.CheckFile(folder.File("missing.xml")), 0);
    EXPECT_TRUE(Logged("Cannot open/read >" + folder.File("missing.xml") + "<"));
}

TEST_F(XmlReader, TraceSwitchWritesIndentedTraceLines)
{
    // Set before the reader is made, so the trace covers its whole life.
    SetTestSwitches("ZynXMLReaderGeneric");
    ZynXMLReaderGeneric reader;
    ASSERT_EQ(reader.ParseString("<a k=\"v\"><b>t</b></a>"), 0);
    // Each level of depth adds two blanks, and attributes are listed as the parser passes them,
    // with names and values under running numbers. The text t gets a line of its own with the
    // label of the end handler, one level deeper than the line for b that follows it.
    EXPECT_EQ(LogLines("@@ INFO    : "),
              (std::vector<std::string>{
                  "  PXG_StartElementHandler      [a]", "    Attr[0] = >k<", "    Attr[1] = >v<",
                  "    PXG_StartElementHandler      [b]", "      PXG_EndElementHandler        [t]",
                  "    PXG_EndElementHandler        [b]", "  PXG_EndElementHandler        [a]"}));
}
