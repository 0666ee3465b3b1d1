#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"
#include "ZynTSLXml.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace
{
// What a byte of an entity line outside a value is to a name: a part of it that an XML attribute name may
// hold (letters, digits, '_', ':', '.', '-' and the bytes of non-ASCII letters), a part of it that no such
// name holds, or the end of it ('"', '=' and the blank). Every byte above ASCII is let through, so no locale
// can differ.
enum : uint8_t
{
    kXmlNamePart = 0,
    kOtherNamePart = 1,
    kNameEnd = 2
};
// What a byte of a value is to its scan: an ordinary byte, one that makes the value not plain ('&' and the
// bytes above ASCII), one that stops it ('"' and '<'), or the line feed, which stops a scan that asks for it.
enum : uint8_t
{
    kValuePlain = 0,
    kValueUnplain = 1,
    kValueStop = 2,
    kValueFeed = 3
};
// Each byte's kind to a name and to a value, in one table.
struct ByteKinds
{
    uint8_t name = kXmlNamePart;
    uint8_t value = kValuePlain;
};
constexpr std::array<ByteKinds, 256> kByteKinds = []
{
    std::array<ByteKinds, 256> table{};
    for (int c = 0; c < 256; ++c)
    {
        table[c].name = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                c == '_' || c == ':' || c == '.' || c == '-' || c >= 0x80
                            ? kXmlNamePart
                            : kOtherNamePart;
        table[c].value = c >= 0x80 ? kValueUnplain : kValuePlain;
    }
    table['"'].name = table['='].name = table[' '].name = kNameEnd;
    table['&'].value = kValueUnplain;
    table['"'].value = table['<'].value = kValueStop;
    table['\n'].value = kValueFeed;
    return table;
}();

// The end of the name that starts at at: the first byte before end that an XML attribute name does not hold,
// or end.
const char* NameEnd(const char* at, const char* const end)
{
    return std::find_if(
        at, end, [](char c) { return kByteKinds[static_cast<unsigned char>(c)].name != kXmlNamePart; });
}

// The first '"' or '<' from at on (end when there is none), or a line feed when atFeed; plain turns false
// when a byte before it is '&' or above ASCII.
const char* ValueStop(const char* at, const char* const end, bool& plain, bool atFeed = false)
{
    // One walk over the value's bytes answers both: a byte's kind is looked up once.
    bool clean = true;
    for (; at < end; ++at)
    {
        const uint8_t kind = kByteKinds[static_cast<unsigned char>(*at)].value;
        if (kind == kValueStop || (kind == kValueFeed && atFeed))
            break;
        clean = clean && kind != kValueUnplain;
    }
    plain = plain && clean;
    return at;
}

// Names of XML attributes.
bool IsAttributeName(std::string_view name)
{
    for (unsigned char c : name)
        if (kByteKinds[c].name != kXmlNamePart)
            return false;
    return true;
}

// Feature data gets a line feed after every '>', unless one follows already; so a value read, written and
// read again keeps its line feeds.
std::string BreakFeatureData(std::string_view value)
{
    std::string result;
    for (std::size_t pos = 0; pos < value.size(); ++pos)
    {
        result += value[pos];
        if (value[pos] == '>' && (pos + 1 == value.size() || value[pos + 1] != '\n'))
            result += '\n';
    }
    return result;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsAsciiWithoutReference(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '&'; });
}

// Whether a trace of the conversion from UTF-8 wants to see every value.
bool TracesUTF8Decoding()
{
    static const std::string traceSwitch = "ZynStringTools::ConvertFromUTF8";
    return ZynStringTools::IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo(traceSwitch);
}

// An ASCII value is the same in both encodings: it needs no conversion, unless a trace of the conversion
// wants to see it. The trace is asked once per line (-1 until then).
bool NeedsUTF8Decoding(std::string_view value, int& traced)
{
    if (!IsAscii(value))
        return true;
    if (traced < 0)
        traced = TracesUTF8Decoding() ? 1 : 0;
    return traced == 1;
}
} // namespace

ZynTSLEntity* ZynTSLFile::ScanEntityLine(const std::string& line)
{
    const std::string module = "ScanEntityLine";
    const bool detailed = m_debug >= 2;
    if (detailed)
        gRoxLumen.DebugMessage("ZynTSLFile::ScanEntityLine", "Entering with line", line);
    if (line.compare(0, 4, "<osb") == 0)
    {
        Trace(module, "line starts with a non-scannable osb item, returning NULL", 2);
        KeepContainerLine(line);
        return nullptr;
    }
    if (line.size() < 3 || line[0] != '<' || line.compare(line.size() - 2, 2, "/>") != 0)
    {
        gRoxLumen.SevereWarning("Bad input for ScanEntityLine : ", line);
        m_error = 1;
        return nullptr;
    }
    std::unique_ptr<ZynTSLEntity> entity(detailed ? ScanTracedEntityLine(line) : ScanPlainEntityLine(line));
    if (!entity)
        return nullptr;
    if (detailed)
    {
        Trace(module, "Dumping returned ZynTSLEntity  ", 2);
        entity->Dump();
    }
    if (!ValidScannedEntity(*entity))
        return nullptr;
    if (detailed)
        gRoxLumen.DebugMessage("ZynTSLFile::ScanEntityLine", "Leaving for line", line);
    return entity.release();
}

void ZynTSLFile::KeepContainerLine(const std::string& line)
{
    static constexpr std::string_view idStart = " x-id=\"";
    const std::size_t start = line.find(idStart);
    const std::size_t end = start == std::string::npos ? start : line.find('"', start + idStart.size());
    if (end != std::string::npos)
        m_containerLines[line.substr(start + idStart.size(), end - start - idStart.size())] = line;
}

const std::string* ZynTSLFile::GetContainerLine(const std::string& prefixedId) const
{
    const auto found = m_containerLines.find(prefixedId);
    return found == m_containerLines.end() ? nullptr : &found->second;
}

bool ZynTSLFile::ValidScannedEntity(const ZynTSLEntity& entity)
{
    if (entity.Validate())
        return true;
    gRoxLumen.SevereWarning("ScanEntityLine returns a non-valid entity");
    entity.Dump();
    m_error = 1;
    return false;
}

bool ZynTSLFile::ScanPlainElement(std::string_view firstLine, bool registered, std::size_t& lastIndex,
                                  ZynTSLEntity*& scanned)
{
    // The type runs to the first blank; an element of the osb schema is never scanned.
    const std::string_view rest = firstLine.substr(1);
    const std::string_view type = rest.substr(0, rest.find(' '));
    std::vector<PlainPair>& pairs = m_plainPairs;
    pairs.clear();
    bool plainValues = true;
    if (type.empty() || !IsAttributeName(type) || type.starts_with("osb"))
        return false;
    // The lines up to the one that closes the element hold nothing but pairs. Unchanged lines are scanned in
    // one walk over the text read.
    std::size_t index = lastIndex;
    if (!(m_changedLines.empty() ? TakePlainElementPairs(rest.data() + type.size(), index, pairs, plainValues)
                                 : TakePlainLinePairs(rest.substr(type.size()), index, pairs, plainValues)))
        return false;
    thread_local std::string name;
    name.assign(type);
    if (!registered && !ZynTSLTypeUtils::IsRegisteredEntityType(name))
        return false;
    // The joined line would hold " Class=\"" where a pair sets the class or a value ends with " Class=".
    bool setsClass = false;
    // The entity starts with the id its first id pair sets.
    const PlainPair* firstId = nullptr;
    for (const PlainPair& pair : pairs)
    {
        setsClass = setsClass || pair.name == "Class" || pair.value.ends_with(" Class=");
        if (!firstId && pair.name == "x-id")
            firstId = &pair;
    }
    const std::string_view readId = firstId ? firstId->value : std::string_view();
    std::unique_ptr<ZynTSLEntity> entity = MakeScannedEntity(name, pairs.size(), setsClass, readId);
    if (TakesPairsAsRead(pairs, plainValues))
        entity->SetReadAttrVals(pairs);
    else
    {
        // Only a line's first name and a bad name show the line, and neither comes here.
        static const std::string noLine;
        int tracedDecoding = -1;
        for (const PlainPair& pair : pairs)
        {
            name.assign(pair.name);
            TakeScannedItem(noLine, name, pair.value, true, entity, tracedDecoding);
        }
    }
    lastIndex = index;
    scanned = ValidScannedEntity(*entity) ? entity.release() : nullptr;
    return true;
}

bool ZynTSLFile::TakesPairsAsRead(const std::vector<PlainPair>& pairs, bool plainValues)
{
    // As TakeScannedItem takes each pair: a value with a reference is unescaped, one to convert from UTF-8
    // converted (every value while the conversion is traced), and note data may be broken.
    int tracedDecoding = -1;
    for (const PlainPair& pair : pairs)
    {
        if (!plainValues && !IsAsciiWithoutReference(pair.value))
        {
            if (m_inEncoding == 2 || pair.value.find('&') != std::string_view::npos)
                return false;
        }
        else if (m_inEncoding == 2)
        {
            if (tracedDecoding < 0)
                tracedDecoding = TracesUTF8Decoding() ? 1 : 0;
            if (tracedDecoding == 1)
                return false;
        }
        // Only a name of its length is asked for.
        if (pair.name.size() == 8 && ZynTSLTypeUtils::HasTslSpelling("Notedata", pair.name))
            return false;
    }
    return true;
}

bool ZynTSLFile::TakePlainLinePairs(std::string_view firstLineRest, std::size_t& index,
                                    std::vector<PlainPair>& pairs, bool& plainValues)
{
    if (!TakePlainPairs(firstLineRest, pairs, plainValues))
        return false;
    for (++index;; ++index)
    {
        if (index >= NumInLines())
            return false;
        const std::string_view line = TrimmedInLine(index);
        if (line == "/>")
            return true;
        if (line.empty() || !TakePlainPairs(line, pairs, plainValues))
            return false;
    }
}

bool ZynTSLFile::TakePlainElementPairs(const char* at, std::size_t& index, std::vector<PlainPair>& pairs,
                                       bool& plainValues)
{
    // Every line of the text ends with a line feed, so a line's bytes are read up to it without a bound. A
    // line ends at its line feed or at a carriage return right before it: the blanks and that carriage
    // return are what trimming takes off a line.
    const char* const begin = m_inText.data();
    const char* const end = begin + m_inText.size();
    const auto skipBlanks = [](const char* from)
    {
        while (*from == ' ')
            ++from;
        return from;
    };
    const auto endsLine = [](const char* from)
    { return *from == '\n' || (from[0] == '\r' && from[1] == '\n'); };
    for (bool firstLine = true;; firstLine = false)
    {
        at = skipBlanks(at);
        if (!firstLine)
        {
            if (at[0] == '/' && at[1] == '>')
                return endsLine(skipBlanks(at + 2));
            // A line of blanks only is not one of pairs.
            if (endsLine(at))
                return false;
        }
        while (!endsLine(at))
        {
            const char* const nameEnd = NameEnd(at, end);
            if (nameEnd == at || nameEnd[0] != '=' || nameEnd[1] != '"')
                return false;
            const char* const open = nameEnd + 2;
            const char* const close = ValueStop(open, end, plainValues, true);
            // A value with '<' might close the element and one that runs on past its line is joined: the
            // joined line decides.
            if (close == end || *close != '"' || (close[1] != ' ' && !endsLine(close + 1)))
                return false;
            pairs.push_back({std::string_view(at, static_cast<std::size_t>(nameEnd - at)),
                             std::string_view(open, static_cast<std::size_t>(close - open))});
            at = skipBlanks(close + 1);
        }
        at += *at == '\r' ? 2 : 1;
        if (++index >= NumInLines())
            return false;
    }
}

bool ZynTSLFile::TakePlainPairs(std::string_view text, std::vector<PlainPair>& pairs, bool& plainValues)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end)
    {
        if (*at == ' ')
        {
            ++at;
            continue;
        }
        const char* const nameEnd = NameEnd(at, end);
        if (nameEnd == at || end - nameEnd < 2 || nameEnd[0] != '=' || nameEnd[1] != '"')
            return false;
        const char* const open = nameEnd + 2;
        const char* const close = ValueStop(open, end, plainValues);
        // A value with '<' might close the element: the joined line decides.
        if (close == end || *close != '"' || (close + 1 < end && close[1] != ' '))
            return false;
        pairs.push_back({std::string_view(at, static_cast<std::size_t>(nameEnd - at)),
                         std::string_view(open, static_cast<std::size_t>(close - open))});
        at = close + 1;
    }
    return true;
}

ZynTSLEntity* ZynTSLFile::ScanTracedEntityLine(const std::string& line)
{
    const std::string module = "ScanEntityLine";
    std::string itemName;
    std::string itemVal;
    bool withinAttrVal = false;
    std::unique_ptr<ZynTSLEntity> entity;
    int tracedDecoding = -1;
    const std::size_t last = line.size() - 2;
    for (std::size_t ic = 1; ic < last; ++ic)
    {
        const char c = line[ic];
        if (c == '"')
        {
            Trace(module, withinAttrVal ? "case 1a - finish an itemVal" : "case 1b - start an itemVal", 2);
            if (withinAttrVal)
                withinAttrVal = false;
            else
            {
                withinAttrVal = true;
                itemVal.clear();
            }
        }
        else if (withinAttrVal || (c != '=' && c != ' '))
        {
            Trace(module, withinAttrVal ? "case 2 - within an itemVal" : "case 3 - within an itemName", 2);
            (withinAttrVal ? itemVal : itemName) += c;
        }
        else if (c == '=')
            Trace(module, "case 5", 2);
        else if (Trace(module, "case 4 - finish an item", 2); !itemName.empty())
        {
            Trace(module, "final itemName = >" + itemName + "<", 2);
            Trace(module, "final itemVal  = >" + itemVal + "<", 2);
            if (!TakeScannedItem(line, itemName, itemVal, entity && IsAttributeName(itemName), entity,
                                 tracedDecoding))
                return nullptr;
            itemName.clear();
            itemVal.clear();
        }
        Trace(module, "ic | >c<      = " + std::to_string(ic) + " | >" + std::string(1, c) + "<", 2);
        Trace(module, "withinAttrVal = " + std::to_string(withinAttrVal ? 1 : 0), 2);
        Trace(module, "itemName      = >" + itemName + "<", 2);
        Trace(module, "itemVal       = >" + itemVal + "<", 2);
    }
    return FinishScannedLine(line, withinAttrVal, entity);
}

ZynTSLEntity* ZynTSLFile::ScanPlainEntityLine(const std::string& line)
{
    // A name is taken as a view of the line; one that comes in pieces (around a value or a '=') is joined in
    // a text that keeps its room from one line to the next. The name is handed on in that text as well.
    thread_local std::string keptName;
    std::string& joined = keptName;
    const std::string_view text(line);
    std::string_view name;
    bool inPieces = false;
    uint8_t nameBytes = kXmlNamePart;
    // An empty value is an empty view of the line, never one of no text at all.
    const std::string_view noValue = text.substr(0, 0);
    std::string_view value = noValue;
    bool unpaired = false;
    std::unique_ptr<ZynTSLEntity> entity;
    int tracedDecoding = -1;
    const std::size_t last = line.size() - 2;
    for (std::size_t ic = 1; ic < last;)
    {
        const char c = line[ic];
        if (c == '"')
        {
            // A value runs to the next quote; a later value before the blank takes its place.
            const std::size_t close = std::min(text.find('"', ic + 1), last);
            value = text.substr(ic + 1, close - ic - 1);
            unpaired = close == last;
            ic = close + 1;
        }
        else if (c == '=')
            ++ic;
        else if (c == ' ')
        {
            if (!name.empty())
            {
                if (!inPieces)
                    joined.assign(name);
                if (!TakeScannedItem(line, joined, value, nameBytes == kXmlNamePart, entity, tracedDecoding))
                    return nullptr;
                name = std::string_view();
                inPieces = false;
                nameBytes = kXmlNamePart;
                value = noValue;
            }
            ++ic;
        }
        else
        {
            std::size_t end = ic;
            uint8_t bytes = kXmlNamePart;
            for (uint8_t kind;
                 end < last && (kind = kByteKinds[static_cast<unsigned char>(line[end])].name) != kNameEnd;
                 ++end)
                bytes |= kind;
            nameBytes |= bytes;
            const std::string_view piece = text.substr(ic, end - ic);
            if (name.empty())
                name = piece;
            else
            {
                if (!inPieces)
                    joined.assign(name);
                inPieces = true;
                joined.append(piece);
                name = joined;
            }
            ic = end;
        }
    }
    return FinishScannedLine(line, unpaired, entity);
}

ZynTSLEntity* ZynTSLFile::FinishScannedLine(const std::string& line, bool withinAttrVal,
                                            std::unique_ptr<ZynTSLEntity>& entity)
{
    if (withinAttrVal)
    {
        // A value whose quotes do not pair would swallow the rest of the element.
        gRoxLumen.SevereWarning("Unpaired quotes in tsl entity line", line);
        m_error = 1;
        return nullptr;
    }
    if (!entity)
    {
        gRoxLumen.SevereWarning("ScanEntityLine does not return a valid entity");
        m_error = 1;
        return nullptr;
    }
    return entity.release();
}

std::unique_ptr<ZynTSLEntity> ZynTSLFile::MakeScannedEntity(const std::string& type, std::size_t values,
                                                            bool setsClass, std::string_view readId)
{
    // A value per pair of quotes, and the class the entity starts with unless the line sets it; a line of
    // stray quotes gets no more than a large entity would.
    return std::make_unique<ZynTSLEntity>(type, TSL_ENTITY_SOURCE_INFILE,
                                          std::min<std::size_t>(values + (setsClass ? 0 : 1), 64), readId);
}

bool ZynTSLFile::TakeScannedItem(const std::string& line, const std::string& name, std::string_view value,
                                 bool xmlName, std::unique_ptr<ZynTSLEntity>& entity, int& tracedDecoding)
{
    static const std::string module = "ScanEntityLine";
    const bool detailed = m_debug >= 2;
    if (!entity)
    {
        if (!value.empty() || !ZynTSLTypeUtils::IsRegisteredEntityType(name))
        {
            gRoxLumen.SevereWarning("Suspicious tsl entity scan, itemName/itemVal = >" + name + "<|>" +
                                        std::string(value) + "<",
                                    line);
            m_error = 1;
        }
        if (detailed)
            Trace(module, "Creating a new ZynTSLEntity", 2);
        entity = MakeScannedEntity(name, CountOf(line, '"') / 2, line.find(" Class=\"") != std::string::npos);
        return true;
    }
    if (!xmlName)
    {
        gRoxLumen.SevereWarning("Bad attribute name >" + name + "< in tsl entity line", line);
        m_error = 1;
        return false;
    }
    // Most values are plain text: they are set from the text read, a value with references or one to convert
    // from a copy of their own.
    std::string decoded;
    if (value.find('&') != std::string_view::npos)
    {
        decoded = ZynTSLXml::Unescape(std::string(value), m_inEncoding == 2);
        value = decoded;
    }
    // Attribute names are stored in one spelling; the break must not depend on the file's.
    if (ZynTSLTypeUtils::HasTslSpelling("Notedata", name) && entity->GetClass() == "j0Note" &&
        entity->GetOptAttrVal("Notetitle").compare(0, 17, "FeatureData for [") == 0)
    {
        decoded = BreakFeatureData(value);
        value = decoded;
    }
    if (m_inEncoding == 2 && NeedsUTF8Decoding(value, tracedDecoding))
    {
        std::string converted = ZynStringTools::ConvertFromUTF8(std::string(value));
        if (detailed && converted != value)
            Trace(module,
                  "FromUTF-8 Conversion : Attribute value for >" + name + "< changed to >" + converted + "<",
                  2);
        decoded = std::move(converted);
        value = decoded;
    }
    // A value read from the file is one value, also under a matrix name: it is written back as it came.
    entity->SetReadAttrVal(name, value);
    return true;
}
