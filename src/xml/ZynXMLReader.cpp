/*
 * Feeds XML documents to the expat parser and supplies the conversions and the element stack for
 * its handlers. ParseFile and ParseString both go through Parse, which sets up a parser and lets a
 * feed function push the text in pieces. CheckFile uses handlers of its own and looks only at the
 * start of a document. ParseFile and CheckFile run DetectEncoding first, because mEncoding decides
 * whether text is kept as UTF-8 or reduced to ISO 8859-1. The stack reuses its records: mDepth,
 * not the size of mStack, says how many are in use.
 */
#include "ZynXMLReader.h"
#include "ZynFileTools.h"
#include "ZynMessageCatalogue.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <fstream>
#include <vector>

namespace
{
constexpr int MSG_XML_ERROR = 63;

// Frees the parser whatever way the operation ends.
struct ParserHolder
{
    // With this call expat reports a name in a namespace as URI, separator and local name, which
    // LocalNameOf takes apart again.
    ParserHolder() : parser(XML_ParserCreateNS(nullptr, ZynXMLReader::NAMESPACE_SEPARATOR)) {}
    ~ParserHolder() { XML_ParserFree(parser); }
    ParserHolder(const ParserHolder&) = delete;
    ParserHolder& operator=(const ParserHolder&) = delete;
    XML_Parser parser;
};

void ReportXmlError(const std::string& text)
{
    ZynMessageCatalogue::Report(gMessageCatalogue, MSG_XML_ERROR, text.c_str());
}

// A directory opens as a stream on this platform; it is no document either.
bool OpenDocument(const std::string& fileName, std::ifstream& in)
{
    if (ZynFileTools::IsDirectory(fileName))
        return false;
    in.open(fileName, std::ios::binary);
    return in.is_open();
}
} // namespace

void ZynXMLReader::ReportParseError(XML_Parser parser)
{
    ReportXmlError("Failed to process XML document. Error Message from XML parser is: \n" +
                   std::string(XML_ErrorString(XML_GetErrorCode(parser))) +
                   " (Line: " + std::to_string(XML_GetCurrentLineNumber(parser)) +
                   " Column: " + std::to_string(XML_GetCurrentColumnNumber(parser)) + ")");
}

int ZynXMLReader::ParseFile(const std::string& fileName)
{
    mDocument = fileName;
    // Has to precede the parse, since the text conversions read mEncoding.
    DetectEncoding(fileName);
    std::ifstream in;
    if (!OpenDocument(fileName, in))
    {
        ReportXmlError("Failed to open XML document " + fileName);
        return 1;
    }
    return Parse([&](XML_Parser parser) { return ParseBlocks(in, parser); });
}

// Does not look for an encoding: mEncoding keeps the value it had before the call.
int ZynXMLReader::ParseString(std::string_view document)
{
    return Parse([&](XML_Parser parser) { return ParseBuffer(document, parser); });
}

// The feed answers 0 for success, 1 for an error the parser knows about and 2 for one already
// reported. Callers see only 0 or 1.
int ZynXMLReader::Parse(const std::function<int(XML_Parser)>& feed)
{
    ParserHolder holder;
    SetHandlers(holder.parser);
    XML_SetUserData(holder.parser, this);
    const int fed = feed(holder.parser);
    if (fed == 0)
        return 0;
    // A refused value is reported where it was found.
    if (fed == 1)
        ReportParseError(holder.parser);
    return 1;
}

// The answer runs opposite to ParseFile: 1 means the document is of the expected kind, 0 that it
// is not or cannot be opened.
int ZynXMLReader::CheckFile(const std::string& fileName)
{
    mDocument = fileName;
    DetectEncoding(fileName);
    std::ifstream in;
    if (!OpenDocument(fileName, in))
    {
        if (!ZynFileTools::IsDirectory(fileName))
            gRoxLumen.DebugMessage("ZynXMLReader::CheckFile", "Cannot open/read >" + fileName + "<");
        return 0;
    }
    ParserHolder holder;
    SetCheckHandlers(holder.parser);
    CheckContext context{this, holder.parser, false};
    XML_SetUserData(holder.parser, &context);
    // A check handler stops the parser after the first start tag, which the parser reports as an error.
    ParseBlocks(in, holder.parser);
    return context.expected ? 1 : 0;
}

int ZynXMLReader::ParseBlocks(std::istream& in, XML_Parser parser)
{
    // The parser scans a token that a block cuts again with the next block, so a long value fed in small
    // blocks costs time by the square of its length: a block grows while a token stays open across it.
    // A feed never takes a token past the limit unseen: a token still open there is refused.
    size_t block = BLOCK_SIZE;
    std::vector<char> buffer;
    XML_Size fed = 0;
    size_t open = 0;
    for (;;)
    {
        buffer.resize(block);
        in.read(buffer.data(), static_cast<std::streamsize>(block));
        const auto count = static_cast<size_t>(in.gcount());
        // A short read marks the end of the file. If the length is an exact multiple of the block,
        // one more read returns 0 bytes and becomes the final block.
        const bool final = count < block;
        // The second condition lets an empty final block through once, because the parser must
        // still be told that the document has ended.
        for (size_t done = 0; done < count || (final && done == count);)
        {
            // Lets an open token grow to one byte past the limit at most, just enough to notice
            // it. With a limit of 100 and 30 bytes open, the chunk is at most 71 bytes. It is
            // never 0 while input remains, so the loop moves on.
            const size_t chunk = std::min(count - done, MAX_VALUE_SIZE + 1 - std::min(open, MAX_VALUE_SIZE));
            const bool last = final && done + chunk == count;
            if (XML_Parse(parser, buffer.data() + done, static_cast<int>(chunk), last) == XML_STATUS_ERROR)
                return 1;
            if (last)
                return 0;
            done += chunk;
            fed += chunk;
            // The index is where the parser's current event begins, so the distance to the bytes
            // fed is the part still open: 5,000 fed and an index of 4,200 leave 800. A negative
            // index means there is no such position and counts as nothing open.
            const XML_Index at = XML_GetCurrentByteIndex(parser);
            open = at < 0 ? 0 : static_cast<size_t>(fed - static_cast<XML_Size>(at));
            if (open > MAX_VALUE_SIZE)
            {
                ReportXmlError("The XML document " + mDocument + " holds a value longer than " +
                               std::to_string(MAX_VALUE_SIZE) + " bytes (line " +
                               std::to_string(XML_GetCurrentLineNumber(parser)) + "), which is not read");
                // Tells Parse that the message is already out; the parser itself has no error to
                // describe here.
                return 2;
            }
        }
        // With a block of 64 bytes and 40 open, the next read takes 128; with 32 open the size
        // stays. The block never shrinks again within a document.
        if (open > block / 2)
            block *= 2;
    }
}

int ZynXMLReader::ParseBuffer(std::string_view text, XML_Parser parser)
{
    // One call with a large text would make the parser copy all of it into a buffer of its own first.
    for (;;)
    {
        // substr stops at the end of the text, so two and a half pieces take three calls and only
        // the last is final. An empty text still makes one final call, in which the parser finds
        // the missing root element.
        const std::string_view piece = text.substr(0, PIECE_SIZE);
        text.remove_prefix(piece.size());
        const bool final = text.empty();
        const XML_Status status =
            XML_Parse(parser, piece.data(), static_cast<int>(piece.size()), final ? 1 : 0);
        if (status == XML_STATUS_ERROR)
            return 1;
        // A suspended parser ends the feed as it ended the one call.
        if (final || status == XML_STATUS_SUSPENDED)
            return 0;
    }
}

int ZynXMLReader::DetectEncoding(const std::string& fileName)
{
    if (!ZynStringTools::EndsWith(fileName, "xml", false) &&
        !ZynStringTools::EndsWith(fileName, "xpdm", false))
        return ENCODING_ISO8859;
    // Only the first line counts, so only the first line is read.
    std::ifstream in;
    std::string first;
    if (!OpenDocument(fileName, in) || !std::getline(in, first))
    {
        mEncoding = ENCODING_ISO8859;
        return mEncoding;
    }
    // The stream is binary, so a line ending of CR LF leaves the CR in place.
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    // Tested before "utf", so a first line that holds both counts as ISO8859. The digits may stand
    // anywhere in that line.
    if (ZynStringTools::Contains(first, "8859"))
    {
        mEncoding = ENCODING_ISO8859;
        gRoxLumen.DebugMessage("", "Input XML file appears to be ISO8859 encoded");
    }
    else if (ZynStringTools::Matches(first, "utf", PARTIAL_MATCH_NON_CASE_SENSITIVE))
    {
        mEncoding = ENCODING_UTF8;
        gRoxLumen.DebugMessage("", "Input XML file appears to be UTF-8 encoded");
    }
    else
    {
        mEncoding = ENCODING_ISO8859;
        gRoxLumen.Message("Input XML file appears not to be ISO8859 / UTF-8 encoded, default to ISO8859", "",
                          ZynRoxLumen::MSG_WARNING);
    }
    return mEncoding;
}

std::string ZynXMLReader::convertToISO8859(std::string_view text) const
{
    std::string result;
    AppendISO8859(result, text);
    return result;
}

// Below 0x80 a character has the same single byte in UTF-8 and ISO 8859-1, so plain ASCII needs no
// conversion whatever the target.
bool ZynXMLReader::ConvertsUnchanged(std::string_view text) const
{
    return mEncoding == ENCODING_UTF8 ||
           std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Appends to result without clearing it. The input is UTF-8, as expat delivers it, and each
// character ends up as one byte, with "?" for those that ISO 8859-1 lacks.
void ZynXMLReader::AppendISO8859(std::string& result, std::string_view text) const
{
    if (ConvertsUnchanged(text))
    {
        result.append(text);
        return;
    }
    if (result.empty())
        result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
        {
            result += static_cast<char>(lead);
            continue;
        }
        size_t continuation = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            if (i + 1 < text.size())
            {
                // The bytes C3 A9 give 3 * 64 + 41 = 233, which fits into one byte. C4 80 gives
                // 256, just too large, and becomes "?".
                const unsigned code =
                    ((lead & 0x1Fu) << 6) + (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
                result += code <= 0xFF ? static_cast<char>(code) : '?';
            }
            else
                result += '?';
            continuation = 1;
        }
        else
        {
            // One "?" replaces the whole character: for E2 82 AC the two bytes after the lead are
            // skipped. A stray byte such as 80 skips nothing further.
            result += '?';
            if ((lead & 0xF0) == 0xE0)
                continuation = 2;
            else if ((lead & 0xF8) == 0xF0)
                continuation = 3;
        }
        // Capped so that a character cut off at the end of the text does not move i past the last
        // byte; the loop's own step passes the lead byte.
        i += std::min(continuation, text.size() - 1 - i);
    }
}

int ZynXMLReader::ConvertAttributes(const char** attributes, std::map<std::string, std::string>& map) const
{
    // Expat passes names and values in turn, closed by a null pointer, hence the step of two. A
    // null array adds nothing.
    for (size_t i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2)
    {
        std::string value = convertToISO8859(attributes[i + 1]);
        // Only the "#" goes: "#id5" becomes "id5", the form without the reference mark.
        if (ZynStringTools::StartsWith(value, "#id"))
            value.erase(0, 1);
        // Keys keep their namespace part. Entries already in the map stay unless the same key
        // comes again, when the later value wins.
        map[convertToISO8859(attributes[i])] = value;
    }
    return 0;
}

std::string ZynXMLReader::StripNamespace(const std::string& name)
{
    return std::string(LocalNameOf(name));
}

// Cuts after the last separator. A name without one, or with its only one at the very start, comes
// back whole. The result is a view into the caller's text and must not outlive it.
std::string_view ZynXMLReader::LocalNameOf(std::string_view name)
{
    const size_t pos = name.rfind(NAMESPACE_SEPARATOR);
    if (pos == std::string_view::npos || pos == 0)
        return name;
    return name.substr(pos + 1);
}

ZynXMLElementRecord& ZynXMLReader::PushRecord(std::string name)
{
    // Grows only when the nesting gets deeper than before; otherwise a record left by an earlier
    // element is reused, so its old contents must be reset.
    if (mDepth == mStack.size())
        mStack.emplace_back();
    ZynXMLElementRecord& record = mStack[mDepth++];
    record.name = std::move(name);
    record.characterData.clear();
    return record;
}

ZynXMLElementRecord& ZynXMLReader::PushConvertedRecord(std::string_view name)
{
    if (mDepth == mStack.size())
        mStack.emplace_back();
    ZynXMLElementRecord& record = mStack[mDepth++];
    record.name.clear();
    // Converts straight into the record's own string, which avoids a temporary one for each
    // element.
    AppendISO8859(record.name, name);
    record.characterData.clear();
    return record;
}

// The empty name is set explicitly, because a reused record still carries that of its last
// element.
ZynXMLElementRecord& ZynXMLReader::PushTextRecord()
{
    if (mDepth == mStack.size())
        mStack.emplace_back();
    ZynXMLElementRecord& record = mStack[mDepth++];
    record.name.clear();
    record.characterData.clear();
    return record;
}

// Leaves the record and its text in mStack for the next push. A pop at depth 0 is ignored, as
// mDepth must not wrap below zero.
void ZynXMLReader::PopRecord()
{
    if (mDepth > 0)
        --mDepth;
}
