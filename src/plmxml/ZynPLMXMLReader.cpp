/*
 * Collects the parts, instances, product revisions and root ids of a PLMXML document through expat
 * callbacks. A start tag is first searched for author marks, then gets a record on the element
 * stack, and is then dispatched by its local name; Transform and Description wait for their end
 * tag, when their text is complete. The mpCur pointers name the records whose elements are open,
 * and nested elements write into them until CloseElement clears them. The author found so far
 * decides which element names count and how some are read, so the order of the document matters.
 * The check pass uses handlers of its own and stops at the first start tag.
 */
#include "ZynPLMXMLReader.h"
#include "ZynMessageCatalogue.h"
#include "ZynMetaAttribute.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynXMLSlotPool.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace
{
constexpr int MSG_PLMXML_ERROR = 63;

// Shared by every PLMXML reader of the process; the main pass reads the switch.
bool gTrace = false;
// Indentation of the trace in blanks; a start tag adds two and its end tag takes them back.
int gTraceDepth = 0;

void Trace(const std::string& text)
{
    gRoxLumen.ForcedInfo(ZynStringTools::FillUp("", gTraceDepth) + text);
}

void Shallower()
{
    // The test keeps the depth from going below zero when more levels are closed than were opened.
    if (gTraceDepth > 1)
        gTraceDepth -= 2;
}

void TraceStart(const std::string& line, const char** attributes)
{
    // From depth 0 the element is traced at 2 and its attributes at 4; the depth then stays at 2
    // for the content and the end tag.
    gTraceDepth += 2;
    Trace(line);
    gTraceDepth += 2;
    // The parser's array alternates names and values up to a null, so even indices show names and
    // odd ones values.
    for (int i = 0; attributes && attributes[i]; ++i)
        Trace("Attr[" + std::to_string(i) + "] = >" + attributes[i] + "<");
    Shallower();
}

// Line feeds, then blanks, removed at both ends.
std::string Trimmed(const std::string& text)
{
    return ZynStringTools::Strip(ZynStringTools::Strip(text, "\n", 0), " ", 0);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Hands each item between runs of white space to take; no empty item.
template <class Take> void ForEachItem(std::string_view text, Take take)
{
    size_t at = 0;
    while (true)
    {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        // Tested after the blanks are skipped, so white space at the end of the text yields no
        // empty item.
        if (at == text.size())
            return;
        const size_t start = at;
        while (at < text.size() && !IsBlank(text[at]))
            ++at;
        take(text.substr(start, at - start));
    }
}

std::vector<std::string> SplitAtBlanks(std::string_view text)
{
    std::vector<std::string> items;
    // Each item is copied, because the views point into the caller's text, which may be a
    // temporary.
    ForEachItem(text, [&items](std::string_view item) { items.emplace_back(item); });
    return items;
}

std::string Value(const ZynPLMXMLReader::Attributes& attributes, const char* name)
{
    return attributes.Value(name);
}

std::string Reference(const ZynPLMXMLReader::Attributes& attributes, const char* name)
{
    return attributes.Reference(name);
}

// A list of ids, each of which may be written as a reference.
std::vector<std::string> References(const ZynPLMXMLReader::Attributes& attributes, const char* name)
{
    // Every item is treated by itself: "#id7 id8" gives "id7" and "id8", while an item such as
    // "#x" keeps its "#".
    std::vector<std::string> items = SplitAtBlanks(attributes.Value(name));
    for (std::string& item : items)
        if (item.starts_with("#id"))
            item.erase(0, 1);
    return items;
}

// The leading decimal number of the item at `first`, 0 for none; false for a value that is not finite. The
// item runs to the next white space at the latest, which no number holds, so the text after it may follow.
// Answers where the number ends (the item's start when there is none).
const char* ReadNumber(const char* first, const char* last, double& value, bool& finite)
{
    // std::from_chars accepts no leading plus sign, so it is stepped over here. The start is kept
    // because an item without a number must be answered with its own beginning, not with the place
    // after the sign.
    const char* start = first;
    if (first != last && *first == '+')
        ++first;
    // std::from_chars leaves the value untouched when it fails, so this zero is what an item
    // without a number yields.
    value = 0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    // Both tests are needed: a number out of range leaves the finite 0 in place and shows only in
    // the error code, whereas "inf" and "nan" are read without an error.
    finite = read.ec != std::errc::result_out_of_range && std::isfinite(value);
    return read.ec == std::errc::invalid_argument ? start : read.ptr;
}

// The place in the placement of a Transform's item, -1 for the fourth column of a row and items after 16:
// the rotation rows skip their fourth column, then the translation row follows.
int PlacementIndex(size_t item)
{
    // Item 4 opens the second row and goes to 4 / 4 * 3 + 0 = 3; item 14, the last of the
    // translation, goes to 14 / 4 * 3 + 2 = 11. Items 3, 7, 11 and 15 give -1.
    return item % 4 == 3 || item >= 16 ? -1 : static_cast<int>(item / 4 * 3 + item % 4);
}

// Never destroyed: a record may outlive every other object of the program.
ZynXMLSlotPool& PartPool()
{
    static auto* pool = new ZynXMLSlotPool(sizeof(ZYN_PLMXML_PART));
    return *pool;
}

ZynXMLSlotPool& InstancePool()
{
    static auto* pool = new ZynXMLSlotPool(sizeof(ZYN_PLMXML_INSTANCE));
    return *pool;
}

ZynPLMXMLReader* ReaderOf(void* userData)
{
    // Holds for the main pass only, where the user data is the reader; the check handlers receive
    // a CheckContext instead.
    return static_cast<ZynPLMXMLReader*>(userData);
}

void XMLCALL PX_StartElementHandler(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    ReaderOf(userData)->StartElement(name, attributes);
}

void XMLCALL PX_EndElementHandler(void* userData, const XML_Char*)
{
    ReaderOf(userData)->EndElement();
}

void XMLCALL PX_CharacterDataHandler(void* userData, const XML_Char* text, int length)
{
    ZynPLMXMLReader* reader = ReaderOf(userData);
    // The parser may deliver one text in several pieces, so each piece is appended to the
    // innermost open element. Text that arrives with no open record is dropped.
    if (ZynXMLElementRecord* top = reader->TopRecord())
        reader->AppendISO8859(top->characterData, std::string_view(text, static_cast<size_t>(length)));
}

// Declines every encoding the parser does not know by itself.
int XMLCALL PX_UnknownEncodingHandler(void*, const XML_Char*, XML_Encoding*)
{
    return XML_STATUS_ERROR;
}

void XMLCALL PX_StartElementHandlerCheck(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* context = static_cast<ZynXMLReader::CheckContext*>(userData);
    if (gTrace)
        TraceStart(std::string("PX_StartElementHandlerCheck [") + name + "]", attributes);
    const std::string local = ZynXMLReader::StripNamespace(
        context->reader->PushRecord(context->reader->convertToISO8859(name)).name);
    // The record was pushed just before, so a count of 1 means that this is the document element.
    context->expected = ZynStringTools::Contains(local, "PLMXML") && context->reader->RecordCount() == 1;
    if (gTrace)
    {
        gTraceDepth += 2;
        Trace("elemName = [" + local + "] mIsExpectedFileType = " + (context->expected ? "1" : "0"));
        Shallower();
    }
    // The first start tag settles the question, so the rest of the document is not parsed;
    // XML_FALSE makes the stop final.
    XML_StopParser(context->parser, XML_FALSE);
}

// Can still be called after the stop: expat delivers the end of an empty element such as <a/> even
// when its start handler stopped the parser. The record pushed there is then popped here.
void XMLCALL PX_EndElementHandlerCheck(void* userData, const XML_Char* name)
{
    auto* context = static_cast<ZynXMLReader::CheckContext*>(userData);
    if (gTrace)
    {
        Trace(std::string("PX_EndElementHandlerCheck   [") + name + "]");
        Shallower();
    }
    context->reader->PopRecord();
}
} // namespace

namespace
{
// A document type declaration could pull in entities; PLMXML documents need none.
void XMLCALL PX_DoctypeHandler(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    ZynPLMXMLReader* reader = ReaderOf(userData);
    ZynMessageCatalogue::Report(gMessageCatalogue, MSG_PLMXML_ERROR,
                                "A DOCTYPE declaration is not accepted in a PLMXML document");
    // The stop makes the parse fail, so a document with such a declaration does not reach the
    // builder.
    reader->StopParse();
}
} // namespace

void* ZYN_PLMXML_PART::operator new(size_t size)
{
    // Only requests of exactly the record's size fit the pool's slots; a larger derived type would
    // come from the global heap. The delete operator makes the same size test, so memory goes back
    // to where it came from. Both tests must change together.
    return size == sizeof(ZYN_PLMXML_PART) ? PartPool().Allocate() : ::operator new(size);
}

void ZYN_PLMXML_PART::operator delete(void* record, size_t size)
{
    if (size == sizeof(ZYN_PLMXML_PART))
        PartPool().Free(record);
    else
        ::operator delete(record);
}

void* ZYN_PLMXML_INSTANCE::operator new(size_t size)
{
    // The same pairing by size as for the part records, with a pool of its own.
    return size == sizeof(ZYN_PLMXML_INSTANCE) ? InstancePool().Allocate() : ::operator new(size);
}

void ZYN_PLMXML_INSTANCE::operator delete(void* record, size_t size)
{
    if (size == sizeof(ZYN_PLMXML_INSTANCE))
        InstancePool().Free(record);
    else
        ::operator delete(record);
}

// Steps over the array in pairs and compares names only, so a value equal to the name is not
// mistaken for it. The first match counts; a null array gives null.
const char* ZynPLMXMLReader::Attributes::Find(const char* name) const
{
    // Converted names compare as the parser's do: the names looked for are plain ASCII.
    for (size_t i = 0; mRaw && mRaw[i] && mRaw[i + 1]; i += 2)
        if (std::strcmp(mRaw[i], name) == 0)
            return mRaw[i + 1];
    return nullptr;
}

std::string ZynPLMXMLReader::Attributes::Value(const char* name) const
{
    const char* raw = Find(name);
    // A missing attribute and an empty one both give ""; Has tells them apart.
    return raw ? mReader.convertToISO8859(raw) : std::string();
}

std::string ZynPLMXMLReader::Attributes::Reference(const char* name) const
{
    std::string value = Value(name);
    if (value.starts_with("#id"))
        value.erase(0, 1);
    return value;
}

void ZynPLMXMLReader::StopParse()
{
    // The parser is known only once SetHandlers has run; before that the call does nothing.
    if (mParser)
        XML_StopParser(mParser, XML_FALSE);
}

void ZynPLMXMLReader::ResetTraceForTests()
{
    gTrace = false;
    gTraceDepth = 0;
}

void ZynPLMXMLReader::SetHandlers(XML_Parser parser)
{
    mParser = parser;
    XML_SetUnknownEncodingHandler(parser, PX_UnknownEncodingHandler, nullptr);
    XML_SetStartDoctypeDeclHandler(parser, PX_DoctypeHandler);
    XML_SetElementHandler(parser, PX_StartElementHandler, PX_EndElementHandler);
    XML_SetCharacterDataHandler(parser, PX_CharacterDataHandler);
    // Read at each start of a main pass. The check handlers use the value the last main pass left,
    // since SetCheckHandlers does not read the switch.
    gTrace = ZynSystemTools::TestSwitchIsSetTo("ZynPLMXMLScanner") != 0;
}

void ZynPLMXMLReader::SetCheckHandlers(XML_Parser parser)
{
    // No character data handler is needed, as the check pass stops at the first start tag.
    XML_SetElementHandler(parser, PX_StartElementHandlerCheck, PX_EndElementHandlerCheck);
}

std::string ZynPLMXMLReader::GetAuthorName(int kind)
{
    switch (kind)
    {
    case PLMXML_AUTHOR_UNDEFINED:
        return "<undefined>";
    case PLMXML_AUTHOR_TSL2PLMXML:
        return "tsl2plmxml";
    case PLMXML_AUTHOR_MORLEX:
        return ZynProcessorInfo::GetInstance().GetProgramName();
    case PLMXML_AUTHOR_KORVAL:
        return "KOR/VAL";
    case PLMXML_AUTHOR_TEAMCENTER:
        return "TEAMCENTER";
    default:
        return "<unknown>";
    }
}

void ZynPLMXMLReader::SetAuthor(int kind)
{
    // The first author found stays for the life of the reader. Finding the same one again is
    // silent; a different one leaves mAuthor alone and yields a warning.
    if (mAuthor == PLMXML_AUTHOR_UNDEFINED)
    {
        gRoxLumen.InfoMessage("Setting PLMXML author to >" + GetAuthorName(kind) + "<", "");
        mAuthor = kind;
    }
    else if (mAuthor != kind)
        gRoxLumen.SevereWarning("Resetting PLMXML author from >" + GetAuthorName(mAuthor) + "< to >" +
                                GetAuthorName(kind) + "<");
}

void ZynPLMXMLReader::DetectAuthor(const char** attributes)
{
    // The writer signs with the program name of its customer mode, so both names mark this program's files.
    static const std::pair<std::string, int> marks[] = {
        {"File created by tsl2plmxml", PLMXML_AUTHOR_TSL2PLMXML},
        {ZynProcessorInfo::GetProgramNameOf(1) + " Conversion to PLMXML", PLMXML_AUTHOR_MORLEX},
        {ZynProcessorInfo::GetProgramNameOf(0) + " Conversion to PLMXML", PLMXML_AUTHOR_MORLEX},
        {"KOR/VAL Conversion to PLMXML", PLMXML_AUTHOR_KORVAL},
        {"Teamcenter", PLMXML_AUTHOR_TEAMCENTER}};
    // Most names and values begin with a character no mark begins with: those are passed over at once.
    static const std::array<bool, 256> firstCharacters = []
    {
        std::array<bool, 256> firsts{};
        for (const auto& mark : marks)
            firsts[static_cast<unsigned char>(mark.first[0])] = true;
        return firsts;
    }();
    // The index moves by one, not by pairs, so names and values are both tested.
    for (int i = 0; attributes && attributes[i]; ++i)
    {
        // The cast matters: a byte above 127 could be negative as a plain char and would index
        // before the array. An empty text has the character 0 here and is passed over.
        if (!firstCharacters[static_cast<unsigned char>(attributes[i][0])])
            continue;
        // A mark has to match only the beginning of the text, so whatever follows it, such as a
        // version, does not matter.
        for (const auto& [mark, kind] : marks)
            if (std::strncmp(attributes[i], mark.c_str(), mark.size()) == 0)
                SetAuthor(kind);
    }
}

void ZynPLMXMLReader::StartElement(const char* name, const char** attributes)
{
    std::string local;
    if (gTrace)
        local = StripNamespace(name);
    if (gTrace)
        TraceStart("PX_StartElementHandler      [" + local + "]", attributes);
    // Runs before the dispatch, so a mark among an element's own attributes already governs how
    // that element is read. Elements read earlier are not revisited.
    DetectAuthor(attributes);
    // Only local names are looked at, so the record keeps the local name alone. The handlers push no
    // record, so the name stays where it is until the element is dispatched.
    const std::string& localName = PushConvertedRecord(LocalNameOf(name)).name;
    // Elements that are not dispatched have their record by now as well, which collects their text
    // and keeps the stack in step with the end tags.
    if (!IsDispatched(localName))
        return;
    // A handler that answers 1 causes only a debug message; the parse goes on with the next
    // element.
    if (Dispatch(localName, Attributes(*this, attributes)) != 0)
        gRoxLumen.DebugMessage("PX_StartElementHandler",
                               "[DEBUGWARNING] Failed to process " + localName + " element");
}

bool ZynPLMXMLReader::IsDispatched(std::string_view localName)
{
    // Names of another length are passed over by their length alone.
    static constexpr std::string_view dispatched[] = {
        "Part",      "ProductRevisionView", "Instance",    "ProductInstance", "ProductRevision",
        "UserValue", "Representation",      "CompoundRep", "InstanceGraph"};
    // The list must name every element Dispatch handles: a name added only there would never reach
    // it. Transform and Description are missing because EndElement deals with them.
    return std::find(std::begin(dispatched), std::end(dispatched), localName) != std::end(dispatched);
}

int ZynPLMXMLReader::Dispatch(std::string_view localName, const Attributes& attributes)
{
    // The Teamcenter names count only once that author is known. Under another author they fall
    // through to the final 0, which is no failure.
    const bool teamcenter = mAuthor == PLMXML_AUTHOR_TEAMCENTER;
    if (localName == "Part" || (teamcenter && localName == "ProductRevisionView"))
        return AddPart(attributes);
    if (localName == "Instance" || (teamcenter && localName == "ProductInstance"))
        return AddInstance(attributes);
    if (teamcenter && localName == "ProductRevision")
        return AddProductRevision(attributes);
    if (localName == "UserValue")
        return AddUserValue(attributes);
    if (localName == "Representation")
        return AddRepresentation(attributes);
    if (localName == "CompoundRep")
        return AddRepAsLeafPart(attributes);
    if (localName == "InstanceGraph")
        return AddRootRefs(attributes);
    return 0;
}

void ZynPLMXMLReader::EndElement()
{
    ZynXMLElementRecord* top = TopRecord();
    if (!top)
        return;
    const std::string_view local = LocalNameOf(top->name);
    if (gTrace)
    {
        Trace("PX_EndElementHandler        [" + std::string(local) + "]");
        Shallower();
    }
    // The text is complete only at the end tag. This has to come before CloseElement, because both
    // handlers write into the record that is still open.
    if (local == "Transform")
        AddTransform(top->characterData);
    else if (local == "Description")
        AddDescription(top->characterData);
    CloseElement(local);
    // Popped last, since the local name is a view into this record's name and CloseElement still
    // reads it.
    PopRecord();
}

// Clears the current record without asking for the author: where the start tag was not dispatched,
// the pointer is normally null already. ProductRevisionView shares mpCurPart with Part, and
// ProductInstance shares mpCurInstance with Instance.
void ZynPLMXMLReader::CloseElement(std::string_view localName)
{
    if (localName == "Part" || localName == "ProductRevisionView")
        mpCurPart = nullptr;
    else if (localName == "Instance" || localName == "ProductInstance")
        mpCurInstance = nullptr;
    else if (localName == "CompoundRep")
        mpCurLeafPart = nullptr;
    else if (localName == "ProductRevision")
        mpCurProductRevision = nullptr;
}

ZYN_PLMXML_PART* ZynPLMXMLReader::NewPart(PartList& list)
{
    // Each record has its own allocation, so the mpCur pointers stay valid when the list grows and
    // moves its entries.
    list.push_back(std::make_unique<ZYN_PLMXML_PART>());
    return list.back().get();
}

int ZynPLMXMLReader::AddPart(const Attributes& attributes)
{
    ZYN_PLMXML_PART* part = NewPart(mParts);
    part->id = Reference(attributes, "id");
    part->type = Value(attributes, "type");
    // A type given in the document wins here. Without one, a part by MORLEX or KORVAL becomes
    // "part" and one by any other author, or by none found yet, "assembly".
    if (part->type.empty() && mAuthor != PLMXML_AUTHOR_TEAMCENTER)
        part->type =
            (mAuthor == PLMXML_AUTHOR_MORLEX || mAuthor == PLMXML_AUTHOR_KORVAL) ? "part" : "assembly";
    part->name = Value(attributes, "name");
    part->instanceRefs = References(attributes, "instanceRefs");
    if (mAuthor == PLMXML_AUTHOR_TEAMCENTER)
    {
        // For Teamcenter the type follows from the references, whatever the attribute says: no
        // instanceRefs makes a "part". The id is added to the name, so "Bolt" with the id "id5"
        // becomes "Bolt_id5".
        part->type = part->instanceRefs.empty() ? "part" : "assembly";
        part->name += "_" + part->id;
        part->revisionRef = Reference(attributes, "revisionRef");
    }
    mpCurPart = part;
    return 0;
}

int ZynPLMXMLReader::AddInstance(const Attributes& attributes)
{
    mInstances.push_back(std::make_unique<ZYN_PLMXML_INSTANCE>());
    ZYN_PLMXML_INSTANCE* instance = mInstances.back().get();
    instance->id = Reference(attributes, "id");
    instance->partRef = Reference(attributes, "partRef");
    // Only root ids collected so far count, so the start tag of the InstanceGraph must come before
    // its instances. An id added later does not set the flag on an instance already read.
    instance->rootFlag = mRootRefs.count(instance->id) ? 1 : 0;
    mpCurInstance = instance;
    return 0;
}

int ZynPLMXMLReader::AddProductRevision(const Attributes& attributes)
{
    // Revisions go into a list of their own, so a walk over GetParts does not meet them; a
    // Teamcenter part carries the id it refers to in revisionRef.
    ZYN_PLMXML_PART* revision = NewPart(mProductRevisions);
    revision->id = Reference(attributes, "id");
    revision->type = "<ProductRevision>";
    revision->name = Value(attributes, "name");
    mpCurProductRevision = revision;
    return 0;
}

int ZynPLMXMLReader::AddUserValue(const Attributes& attributes)
{
    // Only these two authors get the warning. For others, a value outside any part, instance or
    // revision is stored nowhere and still counts as done.
    if (!mpCurPart && !mpCurInstance && (mAuthor == PLMXML_AUTHOR_MORLEX || mAuthor == PLMXML_AUTHOR_KORVAL))
    {
        gRoxLumen.Message("Current Part/Instance element for UserData not present!", "",
                          ZynRoxLumen::MSG_WARNING);
        return 1;
    }
    // With all three open the value is refused; with two open it is written to both.
    if (mpCurPart && mpCurInstance && mpCurProductRevision)
    {
        gRoxLumen.Message("ZynPLMXMLReader::AddUserValue - mpCurPart != NULL && mpCurInstance != NULL && "
                          "mpCurProductRevision != NULL",
                          "", ZynRoxLumen::MSG_WARNING);
        return 1;
    }
    // The writer closes every title with "::"; one such pair is no part of the name or category.
    std::string title = Value(attributes, "title");
    // Only the last pair goes: "Mass::" becomes "Mass", and a "::" further inside stays for the
    // two title functions to read.
    if (title.ends_with("::"))
        title.resize(title.size() - 2);
    const std::string name = ZynMetaAttribute::GetNameFromPLMXMLTitle(title);
    const std::string category = ZynMetaAttribute::GetCategoryFromPLMXMLTitle(title);
    const std::string value = Value(attributes, "value");
    // Has is asked first because an attribute without a type means a string, while an empty type
    // attribute is still handed to the type function.
    const int type = attributes.Has("type")
                         ? ZynMetaAttribute::TypeFromPLMXMLSchemaType(Value(attributes, "type"))
                         : ZYN_VALUE_TYPE_STRING;
    // This program writes a Part's node type before its meta attributes: a meta attribute of that name,
    // written after it, is the user's and leaves the node type alone.
    if (mpCurPart && !mpCurPart->hasNodeType && mAuthor == PLMXML_AUTHOR_MORLEX && name == "ZYN_NODETYPE" &&
        category.empty())
    {
        // The flag, not the text, marks the node type as set, so an empty first value also keeps
        // later ones out. The value goes into the user values below as well.
        mpCurPart->nodeType = value;
        mpCurPart->hasNodeType = true;
    }
    for (ZYN_PLMXML_PART* part : {mpCurPart, mpCurProductRevision})
        if (part)
        {
            // A repeated name overwrites value, type and category together, so the three maps keep
            // the same keys.
            part->userValues[name] = value;
            part->userValueTypes[name] = type;
            part->userValueCategories[name] = category;
        }
    if (mpCurInstance)
    {
        // Instances keep value and type only; the category is dropped for them.
        mpCurInstance->userValues[name] = value;
        mpCurInstance->userValueTypes[name] = type;
    }
    return 0;
}

int ZynPLMXMLReader::AddRepresentation(const Attributes& attributes)
{
    if (!mpCurPart)
    {
        gRoxLumen.Message("Current Part element for Representation not present!", "",
                          ZynRoxLumen::MSG_WARNING);
        return 1;
    }
    // A second Representation in the same part overwrites all three fields, with "" where an
    // attribute is missing.
    mpCurPart->format = Value(attributes, "format");
    mpCurPart->location = Value(attributes, "location");
    mpCurPart->representationId = Reference(attributes, "id");
    return 0;
}

int ZynPLMXMLReader::AddRepAsLeafPart(const Attributes& attributes)
{
    if (!mpCurPart)
    {
        gRoxLumen.Message("Current Part element for AddRepAsLeafPart not present!", "",
                          ZynRoxLumen::MSG_WARNING);
        return 1;
    }
    // mpCurPart stays on the owner, so user values and representations inside the CompoundRep
    // still go to the owner and not to the leaf.
    ZYN_PLMXML_PART* owner = mpCurPart;
    ZYN_PLMXML_PART* leaf = NewPart(mParts);
    leaf->id = Reference(attributes, "id");
    leaf->name = Value(attributes, "name");
    leaf->format = Value(attributes, "format");
    leaf->location = Value(attributes, "location");
    leaf->type = "part";
    // The leaf's id is entered as an instance reference. AddTransform later creates the matching
    // pseudo-instance with this same id, and that instance refers to the leaf part by it too.
    owner->instanceRefs.push_back(leaf->id);
    mpCurLeafPart = leaf;
    return 0;
}

int ZynPLMXMLReader::AddRootRefs(const Attributes& attributes)
{
    // rootInstanceRef has precedence; rootRefs is read only when the former is missing or empty.
    const char* name = attributes.Value("rootInstanceRef").empty() ? "rootRefs" : "rootInstanceRef";
    for (std::string& id : References(attributes, name))
        mRootRefs.insert(std::move(id));
    // The set gathers the ids of all graphs read so far, so a later graph without root ids causes
    // no warning once an earlier one had some.
    if (mRootRefs.empty())
        gRoxLumen.SevereWarning("No rootInstanceRef / rootRefs present in PLMXML InstanceGraph");
    return 0;
}

int ZynPLMXMLReader::AddTransform(const std::string& text)
{
    // Line feeds and blanks at the ends are white space to the split as well. Only a count of 16 is read;
    // the items are read as they are split, up to the first that is not finite.
    constexpr size_t kItems = 16;
    // Left without initial values: they are copied only after exactly 16 items with all numbers
    // finite, and by then each of the 12 places has been written.
    double values[12];
    size_t count = 0;
    bool finite = true;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (true)
    {
        while (at != end && IsBlank(*at))
            ++at;
        if (at == end)
            break;
        // After the first number that is not finite nothing more is read, but the counting goes
        // on, so the message below can tell a wrong count from a bad number.
        if (const int k = PlacementIndex(count); k >= 0 && finite)
        {
            // The translation row is in metres.
            at = ReadNumber(at, end, values[k], finite);
            // Places 9 to 11 are the translation, which the record keeps in millimetres: 0.025
            // becomes 25.
            if (k >= 9)
                values[k] *= 1000.0;
        }
        // Steps over what is left of the item: all of a fourth-column item, text behind a number,
        // or an item without a number, where ReadNumber did not advance. Without this the rest
        // would count as another item.
        while (at != end && !IsBlank(*at))
            ++at;
        ++count;
    }
    // Inside a CompoundRep the Transform stands for an instance the document does not write. It is
    // created before the numbers are judged, so a bad Transform still leaves an instance, with the
    // identity placement.
    if (mpCurLeafPart)
    {
        if (mpCurInstance)
            gRoxLumen.SevereWarning("Unexpected flow in ZynPLMXMLReader::AddTransform");
        mInstances.push_back(std::make_unique<ZYN_PLMXML_INSTANCE>());
        mpCurInstance = mInstances.back().get();
        mpCurInstance->id = mpCurLeafPart->id;
        mpCurInstance->partRef = mpCurLeafPart->id;
    }
    if (!mpCurInstance)
    {
        gRoxLumen.DebugMessage("ZynPLMXMLReader::AddTransform",
                               "[DBGWARNING] Current (Pseudo-)Instance element for Transform not present!",
                               text);
        return 1;
    }
    int result = 0;
    const bool complete = count == kItems;
    // The placement is written as a whole or not at all; hasPlacement tells a Transform that was
    // read from the default identity.
    if (complete && finite)
    {
        std::copy(values, values + 12, mpCurInstance->placement);
        mpCurInstance->hasPlacement = true;
    }
    else
    {
        gRoxLumen.Message(complete ? "Transform holds a value that is not finite!"
                                   : "Transform has more or less than 16 elements!",
                          "", ZynRoxLumen::MSG_WARNING);
        result = 1;
    }
    // No Instance end tag will close the pseudo-instance, so it is released here; otherwise later
    // descriptions and user values would land in it.
    if (mpCurLeafPart)
        mpCurInstance = nullptr;
    return result;
}

int ZynPLMXMLReader::AddDescription(const std::string& text)
{
    // A Description outside any open instance is ignored, and a second one in the same instance
    // replaces the first.
    if (mpCurInstance)
        mpCurInstance->description = Trimmed(text);
    return 0;
}
