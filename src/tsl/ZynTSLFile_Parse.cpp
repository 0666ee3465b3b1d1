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
// Names of XML attributes: letters, digits, '_', ':', '.', '-' and the bytes of non-ASCII letters.
bool IsAttributeName(const std::string& name)
{
    // Looked up in a table made once; every byte above ASCII is let through, so no locale can differ.
    static const auto allowed = []
    {
        std::array<bool, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                       c == ':' || c == '.' || c == '-' || c >= 0x80;
        return table;
    }();
    for (unsigned char c : name)
        if (!allowed[c])
            return false;
    return true;
}

// The characters that end a name (or the element's type) in an entity line, looked up in one step.
constexpr std::array<bool, 256> kEndsName = []
{
    std::array<bool, 256> table{};
    table['"'] = table['='] = table[' '] = true;
    return table;
}();

// Feature data gets a line feed after every '>', unless one follows already; so a value read, written and
// read again keeps its line feeds.
std::string BreakFeatureData(const std::string& value)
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

bool IsAscii(const std::string& text)
{
    // Eight characters at a time: a value is ASCII when no character has its top bit set.
    constexpr uint64_t kTopBits = 0x8080808080808080ull;
    const char* next = text.data();
    const char* const end = next + text.size();
    for (; end - next >= 8; next += 8)
    {
        uint64_t word = 0;
        std::memcpy(&word, next, 8);
        if (word & kTopBits)
            return false;
    }
    for (; next < end; ++next)
        if (static_cast<unsigned char>(*next) >= 0x80)
            return false;
    return true;
}

// Whether a trace of the conversion from UTF-8 wants to see every value.
bool TracesUTF8Decoding()
{
    static const std::string traceSwitch = "ZynStringTools::ConvertFromUTF8";
    return ZynStringTools::IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo(traceSwitch);
}

// An ASCII value is the same in both encodings: it needs no conversion, unless a trace of the conversion
// wants to see it. The trace is asked once per line (-1 until then).
bool NeedsUTF8Decoding(const std::string& value, int& traced)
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
        return nullptr;
    }
    if (line.size() < 3 || line[0] != '<' || line.compare(line.size() - 2, 2, "/>") != 0)
    {
        gRoxLumen.SevereWarning("Bad input for ScanEntityLine : ", line);
        m_error = 1;
        return nullptr;
    }
    // The texts read into keep their room from one line to the next: a file has a line for every entity.
    thread_local std::string keptName;
    thread_local std::string keptVal;
    // Each use of a thread's own text would ask for its place again: it is asked once.
    std::string& itemName = keptName;
    std::string& itemVal = keptVal;
    itemName.clear();
    itemVal.clear();
    bool withinAttrVal = false;
    std::unique_ptr<ZynTSLEntity> entity;
    int tracedDecoding = -1;
    const std::size_t last = line.size() - 2;
    for (std::size_t ic = 1; ic < last; ++ic)
    {
        const char c = line[ic];
        if (c == '"')
        {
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
            // The text up to the next character that ends it is taken at once, unless every character is
            // traced.
            std::string& item = withinAttrVal ? itemVal : itemName;
            if (detailed)
            {
                item += c;
            }
            else
            {
                std::size_t end = ic;
                if (withinAttrVal)
                    end = std::min(line.find('"', ic), last);
                else
                    while (end < last && !kEndsName[static_cast<unsigned char>(line[end])])
                        ++end;
                item.append(line, ic, end - ic);
                ic = end - 1;
                continue;
            }
        }
        else if (c == ' ' && !itemName.empty())
        {
            if (detailed)
            {
                Trace(module, "final itemName = >" + itemName + "<", 2);
                Trace(module, "final itemVal  = >" + itemVal + "<", 2);
            }
            if (!entity)
            {
                if (!itemVal.empty() || !ZynTSLTypeUtils::IsRegisteredEntityType(itemName))
                {
                    gRoxLumen.SevereWarning("Suspicious tsl entity scan, itemName/itemVal = >" + itemName +
                                                "<|>" + itemVal + "<",
                                            line);
                    m_error = 1;
                }
                Trace(module, "Creating a new ZynTSLEntity", 2);
                // A value per pair of quotes, and the class the entity starts with unless the line sets it;
                // a line of stray quotes gets no more than a large entity would.
                const auto quotes = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
                const std::size_t startClass = line.find(" Class=\"") == std::string::npos ? 1 : 0;
                entity = std::make_unique<ZynTSLEntity>(itemName, TSL_ENTITY_SOURCE_INFILE,
                                                        std::min<std::size_t>(quotes / 2 + startClass, 64));
            }
            else
            {
                if (!IsAttributeName(itemName))
                {
                    gRoxLumen.SevereWarning("Bad attribute name >" + itemName + "< in tsl entity line", line);
                    m_error = 1;
                    return nullptr;
                }
                // Most values are plain text: they are set from the text read, a value with references or
                // one to convert from a copy of their own.
                std::string decoded;
                const std::string* value = &itemVal;
                if (itemVal.find('&') != std::string::npos)
                {
                    decoded = ZynTSLXml::Unescape(itemVal, m_inEncoding == 2);
                    value = &decoded;
                }
                // Attribute names are stored in one spelling; the break must not depend on the file's.
                // A spelling keeps the length of the name; the spelling of the id is asked for, as it warns.
                if ((itemName == "x-id" ? ZynTSLTypeUtils::Tslify(itemName) == "Notedata"
                                        : ZynTSLTypeUtils::HasTslSpelling("Notedata", itemName)) &&
                    entity->GetClass() == "j0Note" &&
                    entity->GetOptAttrVal("Notetitle").compare(0, 17, "FeatureData for [") == 0)
                {
                    decoded = BreakFeatureData(*value);
                    value = &decoded;
                }
                if (m_inEncoding == 2 && NeedsUTF8Decoding(*value, tracedDecoding))
                {
                    std::string converted = ZynStringTools::ConvertFromUTF8(*value);
                    if (detailed && converted != *value)
                        Trace(module,
                              "FromUTF-8 Conversion : Attribute value for >" + itemName + "< changed to >" +
                                  converted + "<",
                              2);
                    decoded = std::move(converted);
                    value = &decoded;
                }
                // A value read from the file is one value, also under a matrix name: it is written back as it
                // came.
                entity->SetReadAttrVal(itemName, *value);
            }
            itemName.clear();
            itemVal.clear();
        }
        if (detailed)
        {
            Trace(module, "ic | >c<      = " + std::to_string(ic) + " | >" + std::string(1, c) + "<", 2);
            Trace(module, "withinAttrVal = " + std::to_string(withinAttrVal ? 1 : 0), 2);
            Trace(module, "itemName      = >" + itemName + "<", 2);
            Trace(module, "itemVal       = >" + itemVal + "<", 2);
        }
    }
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
    if (detailed)
    {
        Trace(module, "Dumping returned ZynTSLEntity  ", 2);
        entity->Dump();
    }
    if (!entity->Validate())
    {
        gRoxLumen.SevereWarning("ScanEntityLine returns a non-valid entity");
        entity->Dump();
        m_error = 1;
        return nullptr;
    }
    if (detailed)
        gRoxLumen.DebugMessage("ZynTSLFile::ScanEntityLine", "Leaving for line", line);
    return entity.release();
}
