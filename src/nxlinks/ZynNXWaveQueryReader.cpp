/*
 * Turns Expat's stream of events into the records of a ZynNXWaveQuery, keeping no more than a
 * stack of the elements now open. Start pushes an entry, derives its place from the father's place
 * and its own name, and Read appends a record when that place is one to be read. Below an element
 * of place OTHER everything is OTHER, so whole subtrees pass without a name comparison. Text and
 * End maintain the stack's top entry and serve the warning about an attribute that is already
 * taken. The callbacks cast their user data to the reader, so the parser must carry exactly that
 * pointer.
 */
#include "ZynNXWaveQueryReader.h"
#include "ZynRoxLumen.h"
#include "ZynXMLEntity.h"
#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
// Declines every encoding the parser does not know by itself, as the generic reader does.
int XMLCALL DeclineUnknownEncoding(void*, const XML_Char*, XML_Encoding*)
{
    // Expat ends the parse with an error on this answer.
    return XML_STATUS_ERROR;
}

template <size_t N>
void Take(ZynNXWaveQuery& query, ZynNXWaveQuery::Element<N>& element, const char* const (&names)[N],
          const XML_Char** attributes)
{
    // Expat passes names and values alternately, closed by a null. Names are compared exactly
    // here, unlike element names. An attribute that is absent leaves its slot's present bit at 0,
    // which keeps it apart from one with an empty value.
    for (size_t i = 0; attributes[i] && attributes[i + 1]; i += 2)
        for (size_t slot = 0; slot < N; ++slot)
            if (std::strcmp(attributes[i], names[slot]) == 0)
            {
                query.Set(element, slot, attributes[i + 1]);
                break;
            }
}

// The value of the attribute, when the element has it.
const XML_Char* Attribute(const XML_Char** attributes, const char* name)
{
    for (size_t i = 0; attributes[i] && attributes[i + 1]; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

bool HoldsCDataAttribute(const XML_Char** attributes)
{
    // Steps over the values, so a value that happens to equal the name does not count.
    for (size_t i = 0; attributes[i]; i += 2)
        if (std::strcmp(attributes[i], ZynXMLEntity::CDATA) == 0)
            return true;
    return false;
}
} // namespace

bool ZynNXWaveQueryReader::SameName(std::string_view name, std::string_view wanted)
{
    // The size test comes first because std::equal takes its length from name alone and would
    // otherwise read past a shorter wanted. The casts are needed since toupper is undefined for
    // negative char values.
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(),
                      [](char a, char b)
                      {
                          return a == b || std::toupper(static_cast<unsigned char>(a)) ==
                                               std::toupper(static_cast<unsigned char>(b));
                      });
}

void ZynNXWaveQueryReader::SetHandlers(XML_Parser parser)
{
    // Entries left by a parse that broke off would make the next document's root look like a
    // child.
    mOpen.clear();
    XML_SetUnknownEncodingHandler(parser, DeclineUnknownEncoding, nullptr);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Text);
}

// Installs nothing, so a parser set up by this call alone appends no records.
void ZynNXWaveQueryReader::SetCheckHandlers(XML_Parser) {}

ZynNXWaveQueryReader::Place ZynNXWaveQueryReader::PlaceOf(Place father) const
{
    struct Step
    {
        Place father;
        const char* name;
        Place place;
    };
    // OTHER as father stands for "no father", since Start asks for a place below OTHER only for
    // the root. BrowserModel, DisplayedNodeCollection, Parts, ObjectId thus leads through ROOT,
    // DISPLAYED_NODES and PARTS to PART. A child of ObjectId matches no row and becomes OTHER.
    static constexpr Step steps[] = {{OTHER, "BrowserModel", ROOT},
                                     {ROOT, "DisplayedNodeCollection", DISPLAYED_NODES},
                                     {ROOT, "TerminusCollection", TERMINI},
                                     {ROOT, "RelationsCollection", RELATIONS},
                                     {DISPLAYED_NODES, "Parts", PARTS},
                                     {PARTS, "ObjectId", PART},
                                     {TERMINI, "GeometryLinks", GEOMETRY_LINK},
                                     {TERMINI, "BrokenLinks", BROKEN_LINK},
                                     {RELATIONS, "ObjectObjectRelations", RELATION}};
    for (const Step& step : steps)
        if (step.father == father && SameName(mName, step.name))
            return step.place;
    return OTHER;
}

void ZynNXWaveQueryReader::Read(Place place, const XML_Char** attributes)
{
    switch (place)
    {
    case PARTS:
    {
        const XML_Char* id = Attribute(attributes, "id");
        // Both fields are overwritten at every PARTS element, and a PART occurs only directly
        // below one, so they need no reset when it closes. The id is copied because Expat's
        // attribute strings last only for the callback.
        mHasPartsId = id != nullptr;
        mPartsId = id ? id : "";
        break;
    }
    case PART:
    {
        ZynNXWaveQuery::Part& part = mQuery.parts.emplace_back();
        if (const XML_Char* tag = Attribute(attributes, "tag"))
            mQuery.Set(part, ZynNXWaveQuery::PART_TAG, tag);
        if (mHasPartsId)
            mQuery.Set(part, ZynNXWaveQuery::PART_ID, mPartsId);
        break;
    }
    case GEOMETRY_LINK:
        // The reference from emplace_back holds during Take, which adds to the query's text and
        // not to this vector.
        Take(mQuery, mQuery.geometryLinks.emplace_back(), ZynNXWaveQuery::kLinkAttributes, attributes);
        break;
    case BROKEN_LINK:
        Take(mQuery, mQuery.brokenLinks.emplace_back(), ZynNXWaveQuery::kLinkAttributes, attributes);
        break;
    case RELATION:
        Take(mQuery, mQuery.relations.emplace_back(), ZynNXWaveQuery::kRelationAttributes, attributes);
        break;
    default:
        break;
    }
}

void XMLCALL ZynNXWaveQueryReader::Start(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* reader = static_cast<ZynNXWaveQueryReader*>(userData);
    const bool root = reader->mOpen.empty();
    // Copied by value before the push below, which may move the stack's entries.
    const Place father = root ? OTHER : reader->mOpen.back().place;
    OpenElement& element = reader->mOpen.emplace_back();
    element.holdsCDataAttribute = HoldsCDataAttribute(attributes);
    // Names as the generic reader makes them: converted, without their namespace.
    if (root || father != OTHER || element.holdsCDataAttribute)
    {
        // A name is converted only where PlaceOf or the warning in End needs it; the buffer is
        // shared by all elements.
        std::string& converted = reader->mName;
        converted.clear();
        reader->AppendISO8859(converted, name);
        converted = LocalNameOf(converted);
        if (root || father != OTHER)
            element.place = reader->PlaceOf(father);
        // The entry needs its own copy, as child elements overwrite mName before End reads the
        // name.
        if (element.holdsCDataAttribute)
            element.name = converted;
    }
    reader->Read(element.place, attributes);
}

void XMLCALL ZynNXWaveQueryReader::Text(void* userData, const XML_Char* text, int length)
{
    auto* reader = static_cast<ZynNXWaveQueryReader*>(userData);
    if (reader->mOpen.empty() || !reader->mOpen.back().holdsCDataAttribute)
        return;
    const std::string_view piece(text, static_cast<size_t>(length));
    // Expat may deliver one text in several pieces, so the flag is only ever switched on. A piece
    // of line feeds and blanks leaves it as it is, while a tab already counts as text.
    if (piece.find_first_not_of("\n ") != std::string_view::npos)
        reader->mOpen.back().hasText = true;
}

void XMLCALL ZynNXWaveQueryReader::End(void* userData, const XML_Char*)
{
    auto* reader = static_cast<ZynNXWaveQueryReader*>(userData);
    if (reader->mOpen.empty())
        return;
    const OpenElement& element = reader->mOpen.back();
    if (element.holdsCDataAttribute && element.hasText)
        gRoxLumen.Message("Resetting attribute >" + std::string(ZynXMLEntity::CDATA) + "< on xml entity >" +
                              element.name + "<",
                          "", ZynRoxLumen::MSG_WARNING);
    // Popped last, because element refers into the stack.
    reader->mOpen.pop_back();
}
