/*
 * Turns expat's start, text and end events into a tree of ZynXMLEntity objects. A start event
 * pushes a text record on the base class's stack and makes a new entity current, and the two must
 * stay in step. Character data gathers in the top record; the end event trims it, hands it to the
 * current entity and then pops both. In check mode no entity is built: the start handler records
 * the element's name and stops the parser.
 */
#include "ZynXMLReaderGeneric.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynXMLEntity.h"
#include <algorithm>

namespace
{
// Shared by every generic reader of the process.
bool gTrace = false;
int gTraceDepth = 0;

void Trace(const std::string& text)
{
    gRoxLumen.ForcedInfo(ZynStringTools::FillUp("", gTraceDepth) + text);
}

void Deeper()
{
    gTraceDepth += 2;
}

void Shallower()
{
    // Depth moves in steps of 2, so this test keeps a surplus call from taking it below 0.
    if (gTraceDepth > 1)
        gTraceDepth -= 2;
}

// Line feeds removed, then blanks (not tabs) at both ends. Most texts hold no line feed and are cut once.
std::string WithoutLineFeedsAndOuterBlanks(const std::string& text)
{
    // Between elements the text is mostly line feeds and indentation, of which nothing is left.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }))
        return "";
    if (text.find('\n') != std::string::npos)
    {
        std::string joined = text;
        std::erase(joined, '\n');
        // The second pass finds no line feed, so the recursion ends there: " a\nb " becomes " ab
        // ", then "ab".
        return WithoutLineFeedsAndOuterBlanks(joined);
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void PXG_TraceAttrs(const char** attributes)
{
    for (int i = 0; attributes && attributes[i]; ++i)
        Trace("Attr[" + std::to_string(i) + "] = >" + attributes[i] + "<");
}

// Leaves the depth one step deeper for the end handler to undo: from 0 the name is logged at 2,
// the attributes at 4, and the element's content starts from 2.
void TraceStart(const std::string& prefix, const std::string& name, const char** attributes)
{
    Deeper();
    Trace(prefix + name + "]");
    Deeper();
    PXG_TraceAttrs(attributes);
    Shallower();
}

// Attribute names and values stay as the parser delivers them (UTF-8, namespace URI + ">" + local name).
void PXG_AddAttrs(ZynXMLEntity* entity, const char** attributes)
{
    int i = 0;
    while (attributes && attributes[i])
        ++i;
    // Names and values alternate in the array, so 4 strings make 2 attributes.
    entity->ReserveAttrs(static_cast<size_t>(i / 2));
    i = 0;
    for (; attributes && attributes[i] && attributes[i + 1]; i += 2)
        entity->SetParsedAttr(attributes[i], attributes[i + 1]);
    if (attributes && attributes[i])
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText("PXG_AddAttrs", __LINE__, __FILE__,
                                                               "Expected an array size of 2*x"));
}

void XMLCALL PXG_StartElementHandler(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* reader = static_cast<ZynXMLReaderGeneric*>(userData);
    if (gTrace)
        TraceStart("PXG_StartElementHandler      [", ZynXMLReader::StripNamespace(name), attributes);
    // Only the character data is kept on the stack; the name goes to the entity.
    reader->PushTextRecord();
    // The view from EntityName may point into the reader's buffer, so it is used up before the
    // next name is converted.
    ZynXMLEntity* entity = reader->CreateEntity(reader->EntityName(name));
    PXG_AddAttrs(entity, attributes);
    reader->PushEntity(entity);
}

void XMLCALL PXG_CharacterDataHandler(void* userData, const XML_Char* text, int length)
{
    auto* reader = static_cast<ZynXMLReaderGeneric*>(userData);
    // Expat may split one text over several calls, hence the append. After a child closes, its
    // father's record is on top again, so text on both sides of the child is joined.
    if (ZynXMLElementRecord* top = reader->TopRecord())
        reader->AppendISO8859(top->characterData, std::string_view(text, static_cast<size_t>(length)));
}

void XMLCALL PXG_EndElementHandler(void* userData, const XML_Char* name)
{
    auto* reader = static_cast<ZynXMLReaderGeneric*>(userData);
    std::string text;
    if (ZynXMLElementRecord* top = reader->TopRecord())
        text = WithoutLineFeedsAndOuterBlanks(top->characterData);
    ZynXMLEntity* current = reader->GetCurrentEntity();
    if (current && !text.empty())
    {
        // The text is still needed for the trace.
        current->SetCharacterData(gTrace ? text : std::move(text));
        if (gTrace)
        {
            Deeper();
            Trace("PXG_EndElementHandler        [" + text + "]");
            Shallower();
        }
    }
    // Popping comes after the text is handed over, as it changes both the current entity and the
    // top record.
    reader->PopEntity();
    reader->PopRecord();
    if (gTrace)
    {
        Trace("PXG_EndElementHandler        [" + ZynXMLReader::StripNamespace(name) + "]");
        Shallower();
    }
}

void XMLCALL PXG_StartElementHandlerCheck(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    // Here the user data is a CheckContext, not the reader as in a full parse, because stopping
    // needs the parser as well.
    auto* context = static_cast<ZynXMLReader::CheckContext*>(userData);
    if (gTrace)
        TraceStart("PXG_StartElementHandlerCheck [", name, attributes);
    context->reader->PushRecord(context->reader->convertToISO8859(name));
    // XML_FALSE makes the stop final, not a pause. Expat may still call the end handler if this
    // element is an empty-element tag.
    XML_StopParser(context->parser, XML_FALSE);
}

void XMLCALL PXG_EndElementHandlerCheck(void* userData, const XML_Char* name)
{
    auto* context = static_cast<ZynXMLReader::CheckContext*>(userData);
    if (gTrace)
    {
        Trace("PXG_EndElementHandlerCheck   [" + std::string(name) + "]");
        Shallower();
    }
    context->reader->PopRecord();
}

// Declines every encoding the parser does not know by itself.
int XMLCALL PXG_UnknownEncodingHandler(void*, const XML_Char*, XML_Encoding*)
{
    // Expat then ends the parse with an unknown encoding error.
    return XML_STATUS_ERROR;
}
} // namespace

ZynXMLReaderGeneric::~ZynXMLReaderGeneric()
{
    Clear();
}

// Gives a view into the parser's own name when nothing changes, else into mConvertedName, so the
// usual ASCII name costs no copy. "urn:x>Part" gives "Part".
std::string_view ZynXMLReaderGeneric::EntityName(const char* name)
{
    const std::string_view raw(name);
    if (ConvertsUnchanged(raw))
        return LocalNameOf(raw);
    mConvertedName.clear();
    AppendISO8859(mConvertedName, raw);
    return LocalNameOf(mConvertedName);
}

ZynXMLEntity* ZynXMLReaderGeneric::CreateEntity(std::string_view name)
{
    return mStore.NewEntity(name);
}

void ZynXMLReaderGeneric::PushEntity(ZynXMLEntity* entity)
{
    if (mCurrent)
    {
        mStore.AddEntity(entity, 0);
        mCurrent->AddChild(entity);
        // PopEntity climbs back through this link.
        entity->SetFather(mCurrent);
    }
    else
        mStore.AddEntity(entity, 1);
    mCurrent = entity;
}

ZynXMLEntity* ZynXMLReaderGeneric::PopEntity()
{
    if (mCurrent)
        mCurrent = mCurrent->GetFather();
    return mCurrent;
}

void ZynXMLReaderGeneric::ResetTraceForTests()
{
    gTrace = false;
    gTraceDepth = 0;
}

void ZynXMLReaderGeneric::SetHandlers(XML_Parser parser)
{
    XML_SetUnknownEncodingHandler(parser, PXG_UnknownEncodingHandler, nullptr);
    XML_SetElementHandler(parser, PXG_StartElementHandler, PXG_EndElementHandler);
    XML_SetCharacterDataHandler(parser, PXG_CharacterDataHandler);
    gTrace = ZynSystemTools::TestSwitchIsSetTo("ZynXMLReaderGeneric") != 0;
}

void ZynXMLReaderGeneric::SetCheckHandlers(XML_Parser parser)
{
    XML_SetElementHandler(parser, PXG_StartElementHandlerCheck, PXG_EndElementHandlerCheck);
}
