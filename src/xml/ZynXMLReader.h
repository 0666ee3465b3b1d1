#pragma once
#include <expat.h>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One open element of a parse: its name as the parser reports it (namespace URI + ">" + local name) and the
// character data read so far, both converted by ZynXMLReader::convertToISO8859.
struct ZynXMLElementRecord
{
    std::string name;
    std::string characterData;
};

// Base of the event-driven XML readers on expat: encoding detection, parser set-up with namespace
// processing, feeding the file in blocks, error reports, and the stack of open elements.
class ZynXMLReader
{
public:
    enum
    {
        ENCODING_UNDEFINED = 0,
        ENCODING_ISO8859 = 1,
        ENCODING_UTF8 = 2
    };
    static constexpr char NAMESPACE_SEPARATOR = '>';
    // A file goes to the parser in blocks of at least this size.
    static constexpr size_t BLOCK_SIZE = 64 * 1024;
    // A longer tag (with its attribute values) is refused: no PDM exchange file holds one, and the parser
    // keeps it whole in memory. Texts reach the handlers in parts and have no such limit.
    static constexpr size_t MAX_VALUE_SIZE = 64 * 1024 * 1024;
    // Text in memory goes to the parser in pieces of this size, which keeps the parser's own copy small.
    static constexpr size_t PIECE_SIZE = 64 * 1024;

    // User data of the parser in check mode.
    struct CheckContext
    {
        ZynXMLReader* reader = nullptr;
        XML_Parser parser = nullptr;
        bool expected = false;
    };

    ZynXMLReader() = default;
    virtual ~ZynXMLReader() = default;
    ZynXMLReader(const ZynXMLReader&) = delete;
    ZynXMLReader& operator=(const ZynXMLReader&) = delete;

    // 0 parsed; 1 the file cannot be opened or the parser failed (reported as catalogue message 63).
    int ParseFile(const std::string& fileName);
    // The whole text as one document, with the encoding field as it stands. The text is read where it lies.
    int ParseString(std::string_view document);
    // 1 when the check handlers recognised the document, else 0.
    int CheckFile(const std::string& fileName);

    // From the first line of an .xml or .xpdm file: 1 ISO 8859-1, 2 UTF-8; other files answer 1.
    int DetectEncoding(const std::string& fileName);
    void SetEncoding(int encoding) { mEncoding = encoding; }
    int GetEncoding() const { return mEncoding; }

    // The parser's UTF-8 as ISO 8859-1 (other characters become "?"), unchanged for encoding 2.
    std::string convertToISO8859(std::string_view text) const;
    // The same conversion appended to target, for text that comes in pieces.
    void AppendISO8859(std::string& target, std::string_view text) const;
    // True when the conversion leaves the text as it is: UTF-8 is kept, and plain ASCII reads the same in
    // both encodings.
    bool ConvertsUnchanged(std::string_view text) const;
    // Fills the map from the parser's name/value array; "#id..." values lose their "#". Always 0.
    int ConvertAttributes(const char** attributes, std::map<std::string, std::string>& map) const;
    // The part after the last ">", unless that ">" is the first character.
    static std::string StripNamespace(const std::string& name);
    static std::string_view LocalNameOf(std::string_view name);

    // 0 when the parser accepted every block including the final one, 1 when it failed; 2 when a tag above
    // MAX_VALUE_SIZE stopped the parse, which is reported here.
    int ParseBlocks(std::istream& in, XML_Parser parser);
    // The same for text in memory, fed in pieces of PIECE_SIZE: results, errors and their lines and columns
    // are those of one call with the whole text, as the parser carries a token cut at a piece's end over.
    int ParseBuffer(std::string_view text, XML_Parser parser);

    // The stack of open elements, held by value; a record pointer is valid until the next push or pop.
    ZynXMLElementRecord& PushRecord(std::string name);
    // Pushes the parser's name converted by convertToISO8859.
    ZynXMLElementRecord& PushConvertedRecord(std::string_view name);
    // Pushes a record for the element's character data alone; its name stays empty.
    ZynXMLElementRecord& PushTextRecord();
    ZynXMLElementRecord* TopRecord() { return mDepth == 0 ? nullptr : &mStack[mDepth - 1]; }
    void PopRecord();
    size_t RecordCount() const { return mDepth; }

protected:
    virtual void SetHandlers(XML_Parser parser) = 0;
    virtual void SetCheckHandlers(XML_Parser parser) = 0;

private:
    // A full parse: parser set-up, the feed, and the report of a parser error.
    int Parse(const std::function<int(XML_Parser)>& feed);
    static void ReportParseError(XML_Parser parser);

    // Records above the depth are kept for their buffers: the next element of that depth reuses them.
    std::vector<ZynXMLElementRecord> mStack;
    size_t mDepth = 0;
    int mEncoding = ENCODING_UNDEFINED;
    std::string mDocument; // the file being parsed, for the messages
};
