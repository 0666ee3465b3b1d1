/*
 * Checks the bytes that ZynXMLFile writes, the moment collected lines reach the disk, the report
 * for an unusable handle, and how ZynXMLFileGeneric keeps and writes trees of entities. Most tests
 * write inside an inner scope, so that the destructor finishes the file before it is read back and
 * compared whole. The log serves as a second output: messages are counted or compared along with
 * the bytes.
 */
#include "ZynXMLFile.h"
#include "XmlTestSupport.h"
#include "ZynXMLFileGeneric.h"
#include <filesystem>

namespace
{
using XmlFile = XmlTest;
using Pair = ZynXMLFile::AttrPair;
} // namespace

TEST_F(XmlFile, WritesLinesAsTheOperationsSay)
{
    // These values need escaping on purpose. Attributes given as pairs are escaped by the writer,
    // so a&b becomes a&amp;b, and a blank follows the last pair. Attributes given as one string go
    // out as they are, so the caller must have escaped them.
    const Pair pairs[] = {{"id", "a&b"}, {"n", "<1>"}};
    // Content is escaped even when it looks escaped already: &amp; becomes &amp;amp;. A last
    // argument of 1 puts it on a line of its own. Empty content gives a start and an end tag from
    // WriteElement, but a self-closing tag from WriteElementWithAttrs with a pair. A tab in the
    // content becomes &#x9;, while WriteLine passes everything through unchanged.
    struct Case
    {
        std::function<void(ZynXMLFile&)> write;
        std::string bytes;
    } cases[] = {
        {[](ZynXMLFile& f) { f.WriteElement("Name", "", "a<b & c", 0); }, "<Name>a&lt;b &amp; c</Name>\n"},
        {[](ZynXMLFile& f) { f.WriteElement("Name", "", "", 0); }, "<Name></Name>\n"},
        {[](ZynXMLFile& f) { f.WriteElement("Text", "", "x<y", 1); }, "<Text>\nx&lt;y\n</Text>\n"},
        {[](ZynXMLFile& f) { f.WriteStartTag("Part", "id=\"1\" n=\"2\""); }, "<Part id=\"1\" n=\"2\">\n"},
        {[](ZynXMLFile& f) { f.WriteStartTag("Part", ""); }, "<Part>\n"},
        {[](ZynXMLFile& f) { f.WriteEndTag("Part"); }, "</Part>\n"},
        {[](ZynXMLFile& f) { f.WriteElement("V", "k=\"1\"", "&amp;", 0); }, "<V k=\"1\">&amp;amp;</V>\n"},
        {[&](ZynXMLFile& f) { f.WriteStartTagWithAttrs("P", pairs, 2); },
         "<P id=\"a&amp;b\" n=\"&lt;1&gt;\" >\n"},
        {[&](ZynXMLFile& f) { f.WriteStartTagWithAttrs("P", pairs, 0); }, "<P>\n"},
        {[&](ZynXMLFile& f) { f.WriteElementWithAttrs("P", pairs, 1, ""); }, "<P id=\"a&amp;b\" />\n"},
        {[&](ZynXMLFile& f) { f.WriteElementWithAttrs("P", pairs, 1, "v"); }, "<P id=\"a&amp;b\" >v</P>\n"},
        {[&](ZynXMLFile& f) { f.WriteElementWithAttrs("P", nullptr, 0, "a\tb"); }, "<P>a&#x9;b</P>\n"},
        {[](ZynXMLFile& f) { f.WriteLine("  as is <&>"); }, "  as is <&>\n"},
        {[](ZynXMLFile& f) { f.WriteEmptyLine(); }, "\n"},
    };
    for (const Case& c : cases)
    {
        // Each case uses the same path, so an exact match also needs the constructor to drop what
        // the case before it wrote.
        const std::string path = folder.File("out.xml");
        {
            ZynXMLFile xml(path);
            ASSERT_TRUE(xml.IsOpen());
            c.write(xml);
        }
        EXPECT_EQ(ReadWholeFile(path), c.bytes);
    }
    EXPECT_FALSE(Logged("Invalid file handle"));
}

// Lines are handed to the file in large pieces: all of them, in order, by a flush, a close or the end.
TEST_F(XmlFile, CollectedLinesReachTheFileInOrderAtFlushCloseAndEnd)
{
    std::string expected;
    // Writes the lines from `from` up to but not including `to`, and adds the same bytes to
    // `expected`, which grows over several calls.
    const auto write = [&](ZynXMLFile& xml, int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            const std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 50), 'x');
            xml.WriteLine(line);
            expected += line + "\n";
            if (i % 7 == 0)
            {
                xml.WriteEmptyLine();
                expected += "\n";
            }
        }
    };
    const std::string path = folder.File("many.xml");
    {
        ZynXMLFile xml(path);
        write(xml, 0, 3);
        xml.Flush();
        // Read while the writer is still open: three short lines must be on disk because of Flush,
        // without a Close.
        EXPECT_EQ(ReadWholeFile(path), expected);
        // Well beyond one piece.
        write(xml, 3, 6000);
        xml.Flush();
        EXPECT_EQ(ReadWholeFile(path), expected);
        write(xml, 6000, 6100);
        xml.Close();
        // Still inside the scope, so it is Close that must have delivered the last hundred lines.
        // The destructor then meets a file that is already closed.
        EXPECT_EQ(ReadWholeFile(path), expected);
    }
    const std::string ended = folder.File("ended.xml");
    // The lambda holds `expected` by reference, so it must be emptied before it can describe the
    // second file.
    expected.clear();
    {
        ZynXMLFile xml(ended);
        // Neither Flush nor Close is called here; the rest of the lines must be written by the
        // destructor.
        write(xml, 0, 5000);
    }
    EXPECT_EQ(ReadWholeFile(ended), expected);
}

TEST_F(XmlFile, InvalidHandleIsReportedOncePerClose)
{
    // The directory does not exist, so opening fails. The object can still be used: its writes are
    // dropped.
    ZynXMLFile missing(folder.File("no/such/dir/out.xml"));
    EXPECT_FALSE(missing.IsOpen());
    missing.WriteLine("a");
    missing.WriteEndTag("b");
    missing.Close();
    missing.WriteLine("c");
    // Three writes with a Close among them give one message in all, so Close on a file that never
    // opened does not renew the report.
    EXPECT_EQ(CountInFile("ZynXMLFile: Invalid file handle."), 1);

    ZynXMLFile closed(folder.File("closed.xml"));
    closed.WriteLine("kept");
    closed.Close();
    closed.WriteLine("lost");
    closed.WriteLine("lost");
    // CountInFile looks at the whole log, so 2 is the one message from `missing` plus one for both
    // lost lines here.
    EXPECT_EQ(CountInFile("ZynXMLFile: Invalid file handle."), 2);
    EXPECT_EQ(ReadWholeFile(folder.File("closed.xml")), "kept\n");
}

TEST_F(XmlFile, EncodingNames)
{
    EXPECT_EQ(ZynXMLFile::EncodingName(0), "[UNDEF]");
    EXPECT_EQ(ZynXMLFile::EncodingName(1), "[ISO-8859-1]");
    EXPECT_EQ(ZynXMLFile::EncodingName(2), "[UTF-8]");
    // A number outside the known ones gives a fallback text without brackets instead of failing.
    EXPECT_EQ(ZynXMLFile::EncodingName(5), "undef encoding");
    ZynXMLFile xml(folder.File("enc.xml"));
    xml.SetEncoding(2);
    EXPECT_EQ(xml.GetEncodingName(), "[UTF-8]");
    EXPECT_TRUE(Logged("Set encoding for XML file to >[UTF-8]<"));
}

TEST_F(XmlFile, StoreWritesRootTreesAndOwnsTheEntities)
{
    ZynXMLFileGeneric store;
    const std::string empty = folder.File("empty.txt");
    // A store without entities still creates the file, with no bytes in it.
    store.WriteEntities(empty, 0);
    EXPECT_TRUE(std::filesystem::exists(empty));
    EXPECT_EQ(ReadWholeFile(empty), "");

    // Made with new and never deleted here, because the store takes them over with AddEntity.
    auto* r = new ZynXMLEntity("r");
    auto* c = new ZynXMLEntity("c");
    r->SetAttr("x", 1);
    // The second argument marks a root. Only r is one: c is written through its parent r, and
    // marking it too would start a second tree.
    store.AddEntity(r, 1);
    store.AddEntity(c, 0);
    r->AddChild(c);
    c->SetFather(r);
    store.WriteEntities(folder.File("listing.txt"), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("listing.txt")), "<r>\n  x=\"1\"\n    <c>\n    </c>\n</r>\n");
    store.WriteEntities(folder.File("one-line.xml"), 1);
    // The flag picks the layout: 0 gives each attribute a line of its own, 1 keeps the attributes
    // in the start tag.
    EXPECT_EQ(ReadWholeFile(folder.File("one-line.xml")), "<r  x=\"1\">\n    <c>\n    </c>\n</r>\n");
    store.DumpEntities();
    EXPECT_EQ(c->GetLineNumber(), "3");

    // A path that cannot be opened leads to a warning and a normal return, not to an abort.
    store.WriteEntities(folder.File("no/dir/listing.txt"), 0);
    EXPECT_EQ(LogLines("@@ WARNING!: "), std::vector<std::string>{"Cannot initialize outstream to >" +
                                                               folder.File("no/dir/listing.txt") + "<"});
    // By now c has r as its father, and an entity with a father must not be added as a root.
    EXPECT_NE(AbortText([&] { store.AddEntity(c, 1); }).find("--- Adding a 'root' entity with father"),
              std::string::npos);
}

namespace
{
// The writer's plain-value element, open to the test.
class PlainElementFile : public ZynXMLFile
{
public:
    using ZynXMLFile::WritePlainElement;
    using ZynXMLFile::ZynXMLFile;
};
} // namespace

// A value known to need no escape is written as WriteElement writes it; under the escape trace it is
// traced as any other value.
TEST_F(XmlFile, PlainElementsWriteAndTraceAsOtherElements)
{
    // Holds nothing that needs an escape, which is what the plain way of writing relies on.
    const std::string value = "0.5000000000 -1 0";
    for (const char* switches : {"", "ReplaceSpecialXMLChars"})
    {
        SetTestSwitches(switches);
        std::string written[2];
        std::string logged[2];
        // Round 0 writes with WriteElement and gives the reference, round 1 takes the plain way.
        // The log is cleared in each round so that the two logs can be compared whole.
        for (int plain = 0; plain < 2; ++plain)
        {
            ClearLog();
            const std::string path = folder.File("out.xml");
            {
                PlainElementFile xml(path);
                if (plain)
                    xml.WritePlainElement("Transform", "id=\"tr1\"", value);
                else
                    xml.WriteElement("Transform", "id=\"tr1\"", value, 0);
            }
            written[plain] = ReadWholeFile(path);
            logged[plain] = Log();
        }
        EXPECT_EQ(written[1], "<Transform id=\"tr1\">" + value + "</Transform>\n");
        EXPECT_EQ(written[1], written[0]);
        EXPECT_EQ(logged[1], logged[0]) << switches;
        // The value must be in the log exactly when the trace switch is set. Without this check
        // two empty logs would pass as equal under the switch.
        EXPECT_EQ(logged[1].find(value) != std::string::npos, *switches != '\0') << switches;
    }
    // The last round leaves the trace switched on, so it is cleared here.
    SetTestSwitches("");
}
