#include "XmlTestSupport.h"
#include "ZynXMLFileGeneric.h"
#include <algorithm>
#include <cstring>
#include <expat.h>

// Text in memory reaches the parser in pieces; what the reader gives must not depend on where they are cut.
namespace
{
using XmlReaderPieces = XmlTest;

constexpr size_t kPiece = ZynXMLReader::PIECE_SIZE;

// The parser's error for the whole text in one call, as the reader words it; "" when there is none.
std::string OneCallError(const std::string& document)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, ZynXMLReader::NAMESPACE_SEPARATOR);
    std::string error;
    if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_ERROR)
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) +
                " (Line: " + std::to_string(XML_GetCurrentLineNumber(parser)) +
                " Column: " + std::to_string(XML_GetCurrentColumnNumber(parser)) + ")";
    XML_ParserFree(parser);
    return error;
}

// "<r>", empty elements on lines of their own, then `fill` up to the offset, where `tail` begins.
std::string Document(size_t offset, const std::string& fill, const std::string& tail)
{
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n";
    while (document.size() + 6 < offset - 200)
        document += "<e/>\n";
    while (document.size() + fill.size() <= offset)
        document += fill;
    document.append(offset - document.size(), 'x');
    return document + tail;
}
} // namespace

TEST_F(XmlReaderPieces, ErrorsBeyondTheFirstPieceKeepTheirLineAndColumn)
{
    struct Case
    {
        std::string fill;
        std::string tail;
    } cases[] = {
        {"x", "<b></c></r>"},               // mismatched tag
        {"x", "<b>< /b></r>"},              // a token broken by a blank
        {"\xC3\xA9", "<b></c></r>"},        // two-byte characters before the error on its line
        {"\xE2\x82\xAC", "&unknown;</r>"}, // three-byte characters, an undefined entity
        {"x", "<b>"},                       // no end
    };
    for (const Case& c : cases)
        for (size_t offset = kPiece - 9; offset <= kPiece + 2; ++offset)
        {
            const std::string document = Document(offset, c.fill, c.tail);
            const std::string error = OneCallError(document);
            ASSERT_NE(error, "") << c.tail;
            ClearLog();
            ZynXMLReaderGeneric reader;
            EXPECT_EQ(reader.ParseString(document), 1) << c.tail << " at " << offset;
            EXPECT_TRUE(Logged("Error Message from XML parser is: \n" + error)) << offset << Log();
        }
    // Far beyond the first piece, on a later line.
    const std::string document = Document(3 * kPiece + 17, "x", "\n<b></c></r>");
    ZynXMLReaderGeneric reader;
    EXPECT_EQ(reader.ParseString(document), 1);
    EXPECT_TRUE(Logged("mismatched tag (Line: " +
                       std::to_string(std::count(document.begin(), document.end(), '\n') + 1) +
                       " Column: 5)"))
        << Log();
}

TEST_F(XmlReaderPieces, CharactersCutByAPieceBoundaryArriveWhole)
{
    struct Case
    {
        const char* character;
        int encoding;
        std::string read;
    } cases[] = {
        {"\xC3\xA9", ZynXMLReader::ENCODING_UNDEFINED, "\xE9"},
        {"\xC3\xA9", ZynXMLReader::ENCODING_UTF8, "\xC3\xA9"},
        {"\xE2\x82\xAC", ZynXMLReader::ENCODING_UNDEFINED, "?"},
        {"\xF0\x9F\x94\xA7", ZynXMLReader::ENCODING_UTF8, "\xF0\x9F\x94\xA7"},
    };
    for (const Case& c : cases)
        for (size_t cut = 1; cut < std::strlen(c.character); ++cut)
            for (bool inAttribute : {false, true})
            {
                // This reader converts the text of elements only; a value shows the character as it came.
                if (inAttribute && c.encoding != ZynXMLReader::ENCODING_UTF8)
                    continue;
                const std::string value = "a" + std::string(c.character) + "b";
                const std::string tail =
                    inAttribute ? "<v k=\"" + value + "\"/></r>" : "<v>" + value + "</v></r>";
                const size_t start = inAttribute ? 6 : 3;
                const std::string document = Document(kPiece - cut - 1 - start, "x", tail);
                ASSERT_EQ(document.substr(kPiece - cut, std::strlen(c.character)), c.character);
                ZynXMLReaderGeneric reader;
                reader.SetEncoding(c.encoding);
                ASSERT_EQ(reader.ParseString(document), 0) << Log();
                const ZynXMLEntity* v = reader.GetXMLFile()->GetAllEntities().back();
                EXPECT_EQ(v->GetAttrValOrEmpty(inAttribute ? "k" : ZynXMLEntity::CDATA), "a" + c.read + "b")
                    << cut << " " << inAttribute;
            }
}

TEST_F(XmlReaderPieces, DocumentsOfAboutOnePieceAreReadWhole)
{
    for (size_t size : {kPiece - 1, kPiece, kPiece + 1, 2 * kPiece})
    {
        const std::string document = Document(size - 9, "x", "<v/>\n</r>");
        ASSERT_EQ(document.size(), size);
        ZynXMLReaderGeneric reader;
        ASSERT_EQ(reader.ParseString(document), 0) << size;
        const auto& all = reader.GetXMLFile()->GetAllEntities();
        EXPECT_EQ(all.back()->GetName(), "v") << size;
        // Each element has one "/": the empty ones in their tag, the root in its end tag.
        EXPECT_EQ(all.size(), static_cast<size_t>(std::count(document.begin(), document.end(), '/'))) << size;
    }
}
