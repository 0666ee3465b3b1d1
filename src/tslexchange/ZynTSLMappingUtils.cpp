/*
 * Reads a mapping configuration file with entries such as "#12=PART_INFO('a',(.X.,$));" and
 * answers lookups into them. ScanMappingFile opens the file, ScanStream joins its lines to
 * entries, ScanEntityLine stores the registered ones under the text between '#' and '=', and
 * ScanItems builds their nested item lists. Lookups walk these lists with position codes such as
 * "2p1p". The state sits in a single instance: the item map, the mapping revision, the cached
 * debug decision and a generation number that rises when the map changes. A scan has to come
 * before the lookups, which otherwise warn and return a placeholder text.
 */
#include "ZynTSLMappingUtils.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLMappingAccess.h"
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace
{
const char* const kOption = "RoxLumenMappingCfg";
const char* const kLengthText = "<returning the length of the list>";

void Warn(const std::string& text, const std::string& detail = "")
{
    gRoxLumen.Message(text, detail, ZynRoxLumen::MSG_WARNING);
}

void Debug(const std::string& operation, const std::string& text)
{
    gRoxLumen.DebugMessage("ZynTSLMappingUtils::" + operation, text);
}

// The leading digits of a text, as a C integer conversion reads them; 0 without any.
int LeadingNumber(const std::string& text)
{
    // A long can be wider than an int, so the value is clamped, not cut: "2" gives 2,
    // "99999999999" gives INT_MAX and "x" gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

std::string NotClosedText(int entryLine, const std::string& end)
{
    return "Mapping configuration entry starting in line " + std::to_string(entryLine) +
           " is not closed by \");\" " + end + ", it is ignored";
}
} // namespace

ZynTSLMappingUtils& ZynTSLMappingUtils::Instance()
{
    static ZynTSLMappingUtils instance;
    return instance;
}

// The test switch is read once and remembered; a later change of it has no effect until
// ResetForTests clears the decision.
bool ZynTSLMappingUtils::IsDebugOn()
{
    ZynTSLMappingUtils& self = Instance();
    if (!self.mDebugDecided)
    {
        self.mDebugDecided = 1;
        self.mDebug = ZynSystemTools::TestSwitchIsSetTo("ZynTSLMappingUtils") != 0;
    }
    return self.mDebug;
}

void ZynTSLMappingUtils::ResetForTests()
{
    Instance().mItemMap.clear();
    Instance().mRevision = -1;
    Instance().mDebugDecided = 0;
    Instance().mDebug = false;
    // Raised, not set back: a caller that kept an earlier number can still tell that the map has
    // changed.
    ++Instance().mGeneration;
}

const ZynTSLMappingUtils::ItemMap& ZynTSLMappingUtils::GetItemMap()
{
    return Instance().mItemMap;
}

unsigned ZynTSLMappingUtils::GetMapGeneration()
{
    return Instance().mGeneration;
}

// The revision is 99 when the file exists and -1 otherwise; the contents of the file play no part
// in it.
void ZynTSLMappingUtils::RetrieveMappingRevision()
{
    if (IsDebugOn())
        Debug("RetrieveMappingRevision", "Entering");
    Instance().mRevision = -1;
    const std::string name = ZynOptionList::Text(kOption);
    if (ZynFileTools::Exists(name))
        Instance().mRevision = 99;
    else
        Warn("Mapping file " + name + " (see option RoxLumenMappingCfg) does not exist");
}

int ZynTSLMappingUtils::GetMappingRevision()
{
    return Instance().mRevision;
}

// A missing option or file only warns and leaves the map as it was, while a file that exists but
// cannot be opened aborts. The map is not cleared first: entries of an earlier scan stay unless
// the new file has an entry with the same hash value.
void ZynTSLMappingUtils::ScanMappingFile()
{
    const bool debug = IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo("ScanMappingFile");
    if (!ZynOptionList::IsSpecified(kOption))
    {
        Warn("Mapping file option -RoxLumenMappingCfg is not specified, do not use a mapping cfg file",
             "In case of tsl patch, type info will be derived from the Itemrevs of the input tsl file");
        return;
    }
    const std::string name = ZynOptionList::Text(kOption);
    if (!ZynFileTools::Exists(name))
    {
        Warn("Mapping file " + name + " (see option RoxLumenMappingCfg) does not exist");
        return;
    }
    RetrieveMappingRevision();
    // On some platforms a stream opens a directory without an error and fails only on reading.
    // Leaving the stream closed sends a directory into the abort below.
    std::ifstream in;
    if (!ZynFileTools::IsDirectory(name))
        in.open(name, std::ios::binary);
    if (!in.is_open())
    {
        gRoxLumen.Abort("Mapping file " + name + " cannot be opened");
        return;
    }
    gRoxLumen.InfoMessage("Start    scanning mapping configuration file " + name, "", ZynRoxLumen::MSG_INFO);
    ScanStream(in);
    // Reaching the end of the file does not set bad(), a read error does. Entries scanned before
    // such an error stay in the map.
    const bool complete = !in.bad();
    if (debug)
    {
        Debug("ScanMappingFile", "dumping the final map :");
        DumpItems();
    }
    if (complete)
        gRoxLumen.InfoMessage("Finished scanning mapping configuration file", "", ZynRoxLumen::MSG_INFO);
    else
        gRoxLumen.SevereWarning("Mapping file " + name + " could not be read to its end");
}

// Lines are joined without a separator: "#5=PART_INFO('a'," followed by "'b');" becomes
// "#5=PART_INFO('a','b');". Lines outside an entry are skipped.
void ZynTSLMappingUtils::ScanStream(std::istream& in)
{
    const bool debug = IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo("ScanMappingFile");
    std::string entry;
    bool inEntry = false;
    int entryLine = 0;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++lineNumber;
        if (debug)
            Debug("ScanMappingFile", "currLine = " + line);
        // The file is opened in binary mode, so lines with Windows endings keep their '\r'. Left
        // in place, it would hide the closing ");" from the test below.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
            if (debug)
                Debug("ScanMappingFile", "currLine ends with ^M");
        }
        if (debug)
        {
            Debug("ScanMappingFile", "currLine = " + line);
            if (line.size() >= 2)
            {
                Debug("ScanMappingFile", "currLine[len-1] = " + line.substr(line.size() - 1));
                Debug("ScanMappingFile", "currLine[len-2] = " + line.substr(line.size() - 2, 1));
            }
        }
        // A '#' in the first column starts a new entry even while another is open, and the open
        // one is dropped with a warning. A continuation line may therefore not begin with '#', not
        // even inside a string.
        if (!line.empty() && line.front() == '#')
        {
            if (inEntry)
                gRoxLumen.SevereWarning(
                    NotClosedText(entryLine, "before line " + std::to_string(lineNumber)));
            entry = line;
            inEntry = true;
            entryLine = lineNumber;
            if (debug)
                Debug("ScanMappingFile", "entityLine 0 (start)  = >" + entry + "<");
        }
        else if (inEntry)
        {
            entry += line;
            if (debug)
                Debug("ScanMappingFile", "entityLine 1 (middle) = >" + entry + "<");
        }
        // Tested apart from the branches above, because an entry on one line starts and ends in
        // the same pass. The two characters must be the last of the line; with a blank or a
        // comment behind them the entry stays open.
        if (inEntry && ZynStringTools::EndsWith(line, ");"))
        {
            if (debug)
                Debug("ScanMappingFile", "entityLine 2 (end)    = >" + entry + "<");
            // Only a malformed item list returns false. Entries that are ignored for other reasons
            // return true, so they do not get this warning.
            if (!ScanEntityLine(entry))
                gRoxLumen.SevereWarning("Mapping configuration entry starting in line " +
                                        std::to_string(entryLine) +
                                        " does not scan as ISO 10303-21 items, it is ignored");
            inEntry = false;
        }
    }
    if (inEntry)
        gRoxLumen.SevereWarning(NotClosedText(entryLine, "before the end of the file"));
}

namespace
{
// The end of a string that begins at begin: the next apostrophe that is not doubled; npos when the string
// is left open.
size_t StringEnd(const std::string& text, size_t begin)
{
    // In "'it''s'" from position 0, the apostrophes at 3 and 4 count as a doubled one and are
    // skipped, and the result is 6.
    for (size_t i = begin + 1; i < text.size(); ++i)
        if (text[i] == '\'')
        {
            if (i + 1 < text.size() && text[i + 1] == '\'')
                ++i;
            else
                return i;
        }
    return std::string::npos;
}

// The next comma at depth 0 from begin, outside strings, or the end of the text (stop at ',');  with stop
// at ')' the bracket that takes the depth below 0. npos when a string or a bracket is left open.
size_t ScanTo(const std::string& text, size_t begin, char stop)
{
    // For "'a,b',(1,2),c" with stop ',', a scan from 0 returns 5, from 6 returns 11 and from 12
    // returns 13, the size of the text. The commas in the string and in the brackets are passed
    // over.
    int depth = 0;
    for (size_t i = begin; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\'')
        {
            // Moves to the closing apostrophe, so that the loop goes on behind it. The npos test
            // must come first, since the increment would wrap it to 0.
            i = StringEnd(text, i);
            if (i == std::string::npos)
                return i;
        }
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return stop == ')' ? i : std::string::npos;
        else if (c == ',' && depth == 0 && stop == ',')
            return i;
    }
    // Running off the end is a proper end only for a comma scan with all brackets closed. For ')'
    // it means that the closing bracket is missing.
    return depth == 0 && stop == ',' ? text.size() : std::string::npos;
}

// The text without its comments ("/* ... */" outside strings), as ISO 10303-21 reads it; empty when a
// comment is left open.
std::string WithoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\'')
        {
            // Strings are copied whole, so a comment mark inside one stays data. A string left
            // open is copied up to the end of the text and makes the item scan fail later.
            const size_t end = StringEnd(text, i);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            out.append(text, i, stop - i);
            i = stop - 1;
        }
        else if (text.compare(i, 2, "/*") == 0)
        {
            // A comment left open leaves the entry without its end: it does not scan.
            const size_t end = text.find("*/", i + 2);
            if (end == std::string::npos)
                return {};
            // This is the last character of the comment; the loop's increment steps past it.
            i = end + 1;
        }
        else
            out += text[i];
    }
    return out;
}

// Needs a letter first, then letters, digits or underscores: ".T." and ".A_1." pass, ".1A." and
// ".." do not. The casts are needed because the character tests are undefined for negative values.
bool IsEnumeration(const std::string& item)
{
    if (item.size() < 3 || item.front() != '.' || item.back() != '.')
        return false;
    for (size_t i = 1; i + 1 < item.size(); ++i)
        if (!(std::isalnum(static_cast<unsigned char>(item[i])) || item[i] == '_'))
            return false;
    return std::isalpha(static_cast<unsigned char>(item[1])) != 0;
}
} // namespace

// Returns false only for an entry of a registered type whose items do not scan; the caller then
// reports the line where it started.
bool ZynTSLMappingUtils::ScanEntityLine(const std::string& entry)
{
    const bool debug = IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo("ScanEntityLine");
    if (entry.empty())
        return true;
    if (entry.front() != '#')
    {
        gRoxLumen.Abort("Called ScanEntity with wrong input >" + entry + "<");
        return true;
    }
    // Cuts off the last character, which is the ';' for entries that come from ScanStream.
    const std::string text = entry.substr(0, entry.size() - 1);
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
    {
        Warn("Line " + text + " does not contain a '=' ");
        return true;
    }
    // "#12=PART_INFO('a')" gives the hash value "12", the type name "PART_INFO" and the items
    // "('a')". Nothing is trimmed, so a blank beside the '=' becomes part of the key or the type
    // name.
    const std::string hashval = text.substr(1, equals - 1);
    const std::string rest = text.substr(equals + 1);
    if (debug)
        Debug("ScanEntityLine", "locLine = " + rest);
    const size_t paren = rest.find('(');
    if (paren == std::string::npos)
    {
        Warn("Line " + rest + " does not contain a '(' ");
        return true;
    }
    const std::string typeName = rest.substr(0, paren);
    const std::string items = WithoutComments(rest.substr(paren));
    if (debug)
        Debug("ScanEntityLine", "locLine      = " + items);
    if (debug)
        Debug("ScanEntityLine", "hashval      = " + hashval);
    // Decided before the items are checked, so an entry of another type is passed over whatever
    // its items look like.
    if (!IsRegisteredEntityType(typeName))
    {
        if (debug)
            Debug("ScanEntityLine", "entityType   = " + typeName + " is not registered, ignore");
        return true;
    }
    if (debug)
        Debug("ScanEntityLine", "entityType   = " + typeName);
    // Also catches a comment left open, for which WithoutComments returns an empty text, and keeps
    // such input away from the abort in ScanItems.
    if (items.size() < 2 || items.front() != '(' || items.back() != ')')
        return false;
    if (debug)
        Debug("ScanEntityLine", "adding a new tsl map entity");
    // A hash value that occurs twice keeps the later entry: the assignment below replaces the type
    // and the items of the earlier one.
    ZynTSLMapEntity& entity = Instance().mItemMap[hashval];
    entity = ZynTSLMapEntity{GetEntityType(typeName), {}};
    // Raised before the items are scanned, so the new number covers both outcomes, the stored
    // entry and the erased one.
    ++Instance().mGeneration;
    if (!ScanItems(entity.items, items, 1))
    {
        // ScanItems fills the list as it goes, so a failure can leave part of the items behind.
        // The whole entry is removed, and an earlier one with the same hash value is gone too.
        Instance().mItemMap.erase(hashval);
        return false;
    }
    return true;
}

// Calls itself for each bracketed item, one level deeper. "('a',,(.X.,$))" gives three items at
// level 1: the string, an empty item and an aggregate, whose own list holds .X. and $ at level 2.
// On false the list may be partly filled.
bool ZynTSLMappingUtils::ScanItems(std::list<ZynTSLMapItem>& items, const std::string& text, int level)
{
    const bool debug = IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo("ScanItems");
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
    {
        gRoxLumen.Abort("Called ScanItems with wrong input >" + text + "<");
        return false;
    }
    if (debug)
        Debug("ScanItems", "parenLevel = " + std::to_string(level) + " , itemLine = " + text);
    const std::string inner = text.substr(1, text.size() - 2);
    int counter = 0;
    auto append = [&](const std::string& kind, const std::string& itemText,
                      std::shared_ptr<std::list<ZynTSLMapItem>> subList = nullptr) -> ZynTSLMapItem&
    {
        // Positions start at 1 in each list. The reference returned stays valid while the list
        // grows, which the aggregate branch relies on when it fills the sublist after appending.
        items.push_back(ZynTSLMapItem{++counter, level, itemText, std::move(subList)});
        if (debug)
            Debug("ScanItems",
                  "found " + kind + " item at level = " + std::to_string(level) +
                      " , position = " + std::to_string(counter) +
                      (kind == "a (lost)" ? " , item = >" + itemText + "<" : " , item = " + itemText));
        return items.back();
    };
    // Items split as ISO 10303-21 defines them: at commas outside strings and brackets. An item left out
    // between two commas keeps its position, as an empty one.
    if (ZynStringTools::Strip(inner, " ").empty())
        return true;
    // Running up to and including the size gives a text that ends in a comma its last, empty item:
    // "'a'," has two items. A list of blanks only has returned above, so "()" has none.
    for (size_t begin = 0; begin <= inner.size();)
    {
        const size_t end = ScanTo(inner, begin, ',');
        if (end == std::string::npos)
            return false;
        const std::string item = ZynStringTools::Strip(inner.substr(begin, end - begin), " ");
        begin = end + 1;
        if (item.empty())
            append("a (lost)", item);
        else if (item.front() == '(' && ScanTo(item, 1, ')') == item.size() - 1)
        {
            // Reached only if the first bracket is closed by the last character. "(.A.)(.B.)"
            // fails this, as its first bracket closes at 4 and not at 9, and is stored as a lost
            // item.
            ZynTSLMapItem& aggregate = append("an aggregated", "<aggregated item : " + item + ">",
                                              std::make_shared<std::list<ZynTSLMapItem>>());
            if (!ScanItems(*aggregate.subList, item, level + 1))
                return false;
        }
        else if (item.front() == '\'' && StringEnd(item, 0) == item.size() - 1)
            append("a '", item);
        else if (IsEnumeration(item))
            append("a .", item);
        else if (item == "$")
            append("a $", "$");
        else
        {
            if (debug)
                Debug("ScanItems", "(lost) item after trimming = >" + item + "<");
            // Anything else, such as a number, is kept with its text, so that the items behind it
            // do not shift their positions.
            append("a (lost)", item);
        }
    }
    return true;
}

namespace
{
struct TypeName
{
    int type;
    const char* name;
    bool kept;
};

// Entity types by number; only the kept ones are stored in the item map.
constexpr TypeName kTypeNames[] = {{ZynTSLMappingUtils::PART_INFO, "PART_INFO", true},
                                   {ZynTSLMappingUtils::FILE_INFO, "FILE_INFO", true},
                                   {ZynTSLMappingUtils::FOLDER_INFO, "FOLDER_INFO", true},
                                   {ZynTSLMappingUtils::ASSMSTRC_INFO, "ASSMSTRC_INFO", true},
                                   {ZynTSLMappingUtils::LIFECYCLE_INFO, "LIFECYCLE_INFO", false}};

// LIFECYCLE_INFO has a number but is not kept, so looking it up here gives null and ScanEntityLine
// passes over its entries.
const TypeName* KeptType(const std::string& name)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.kept && name == entry.name)
            return &entry;
    return nullptr;
}
} // namespace

bool ZynTSLMappingUtils::IsRegisteredEntityType(const std::string& name)
{
    return KeptType(name) != nullptr;
}

int ZynTSLMappingUtils::GetEntityType(const std::string& name)
{
    if (const TypeName* entry = KeptType(name))
        return entry->type;
    Warn("Unknown cfg map type " + name + " in ZynTSLMappingUtils::GetEntityType");
    return 0;
}

// Searches the types that are not kept as well, unlike the lookup by name, which returns 0 for
// them.
std::string ZynTSLMappingUtils::GetEntityType(int type)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.type == type)
            return entry.name;
    gRoxLumen.DebugMessage("", "[DBGWARNING] Unknown cfg map type in ZynTSLMappingUtils::GetEntityType");
    return "<unknown entity type>";
}

std::string ZynTSLMappingUtils::GetTslMapItem(const std::string& hashval, const std::string& accessCode)
{
    int isAggregate = -1;
    return GetTslMapItem(hashval, accessCode, isAggregate);
}

std::string ZynTSLMappingUtils::GetTslMapItem(const std::string& hashval, const std::string& accessCode,
                                              int& isAggregate)
{
    const ItemMap& map = Instance().mItemMap;
    auto it = map.find(hashval);
    if (it == map.end())
    {
        Warn("HashVal " + hashval + " not found in internal cfg map");
        // For an unknown hash value isAggregate keeps what the caller put in, so callers should
        // start it at -1, as the two in this class do.
        return "<unknown value>";
    }
    isAggregate = -1;
    return GetTslMapItem(it->second.items, accessCode, isAggregate);
}

// Each position in the code ends in 'p'. On "('a',(.X.,$))" the code "2p1p" takes item 2, goes on
// in its sublist with "1p" and returns ".X.". The code "2p" enters the sublist with nothing left,
// sets isAggregate to 2 and returns the length text. For "1p" the string comes back with its
// apostrophes, and isAggregate stays -1.
std::string ZynTSLMappingUtils::GetTslMapItem(const std::list<ZynTSLMapItem>& items,
                                              const std::string& accessCode, int& isAggregate)
{
    const bool debug = ZynSystemTools::TestSwitchIsSetTo("GetTslMapItem") != 0;
    if (debug)
        Debug("GetTslMapItem", "locCode 1 = " + accessCode);
    if (accessCode.empty())
    {
        isAggregate = static_cast<int>(items.size());
        if (debug)
            Debug("GetTslMapItem", "locCode is empty returning " + std::to_string(isAggregate));
        return kLengthText;
    }
    const size_t p = accessCode.find('p');
    const std::string positionText = p == std::string::npos ? accessCode : accessCode.substr(0, p);
    const std::string remaining = p == std::string::npos ? accessCode : accessCode.substr(p + 1);
    const int position = LeadingNumber(positionText);
    if (debug)
        Debug("GetTslMapItem", "locCode 2 = " + remaining);
    if (debug)
        Debug("GetTslMapItem", "pos       = " + std::to_string(position));
    int count = 0;
    for (const ZynTSLMapItem& item : items)
    {
        // Counting starts at 1, so a position without leading digits, read as 0, matches no item
        // and ends in the warning below.
        if (++count != position)
            continue;
        if (item.IsAggregate())
        {
            if (debug)
                Debug("GetTslMapItem", "an aggregate : " + item.text);
            return GetTslMapItem(*item.subList, remaining, isAggregate);
        }
        if (debug)
            Debug("GetTslMapItem", "no aggregate : " + item.text);
        if (debug)
            Debug("GetTslMapItem", "ret       = " + item.text);
        return item.text;
    }
    Warn("Position " + positionText + " not present in item list");
    return "<position not present>";
}

// The first lookup only fetches the length, then each element is looked up by its own code: "2p"
// with length 2 leads to "2p1p" and "2p2p". The code must be empty or end in 'p'; an empty one
// lists the items of the entry itself. An element that is an aggregate again appears as the length
// text.
std::list<std::string> ZynTSLMappingUtils::GetTslMapAggrItem(const std::string& hashval,
                                                             const std::string& accessCode)
{
    const bool debug = ZynSystemTools::TestSwitchIsSetTo("GetTslMapAggrItem") != 0;
    if (debug)
        Debug("GetTslMapAggrItem", "hashval     = " + hashval);
    if (debug)
        Debug("GetTslMapAggrItem", "accessCode  = " + accessCode);
    int isAggregate = -1;
    const std::string single = GetTslMapItem(hashval, accessCode, isAggregate);
    if (debug)
        Debug("GetTslMapAggrItem", "isAggregate = " + std::to_string(isAggregate));
    if (debug)
        Debug("GetTslMapAggrItem", "retSingle   = " + single);
    std::list<std::string> result;
    // Negative for a plain item, a missing position and an unknown hash value alike. An empty
    // aggregate has length 0 and gives an empty list without a warning.
    if (isAggregate < 0)
    {
        Warn("Called GetTslMapAggrItem for a non-aggregate, hashval = " + hashval +
             " ,accessCode = " + accessCode);
        return result;
    }
    for (int i = 1; i <= isAggregate; ++i)
    {
        const std::string code = accessCode + std::to_string(i) + "p";
        if (debug)
            Debug("GetTslMapAggrItem", "locCode     = " + code);
        result.push_back(GetTslMapItem(hashval, code));
        if (debug)
            Debug("GetTslMapAggrItem", "ret[" + std::to_string(i) + "] = " + result.back());
    }
    return result;
}

std::string ZynTSLMappingUtils::RemoveQuotes(const std::string& text)
{
    return ZynTSLMappingAccess::RemoveQuotes(text);
}

namespace
{
// Hands the item map to the TSL type registry, which sits below the mapping configuration.
class MappingAccess : public ZynTSLMappingAccess
{
public:
    // Gives out a reference to the live map, so a later scan shows through it without registering
    // again.
    const ZynTSLItemMap& GetItemMap() override { return ZynTSLMappingUtils::GetItemMap(); }
};
} // namespace

void ZynTSLMappingUtils::RegisterWithEntities()
{
    // Static, so that the registered address stays valid after this method returns.
    static MappingAccess access;
    ZynTSLMappingAccess::Register(&access);
}

void ZynTSLMappingUtils::DumpItems()
{
    for (const auto& [hashval, entity] : Instance().mItemMap)
    {
        gRoxLumen.DebugMessage("ZynTSLMappingUtils::DumpItems", "hash  = " + hashval);
        gRoxLumen.DebugMessage("ZynTSLMappingUtils::DumpItems", "type  = " + GetEntityType(entity.type));
        for (const ZynTSLMapItem& item : entity.items)
            DumpItem(item);
    }
}

// Prints nothing, so a dump shows only the hash value and the type of each entry.
void ZynTSLMappingUtils::DumpItem(const ZynTSLMapItem&) {}
