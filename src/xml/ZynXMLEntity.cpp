/*
 * Holds the element tree of an XML document and lets it be searched, changed, logged and written
 * out. Names are interned in one process-wide table, so entities and attributes carry pointers to
 * shared strings. Attributes lie in a vector sorted by name: Find searches it by halves, and the
 * setters insert at the matching place to keep that order. A map form of the attributes is built
 * on request in a global table guarded by a mutex, and a setter or the destructor discards it.
 * Writing advances one static line counter, from which entities take their line numbers.
 */
#include "ZynXMLEntity.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynXMLNXObjectAccess.h"
#include <algorithm>
#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>

int ZynXMLEntity::smLineCounter = 0;

namespace
{
std::string AttrLine(const std::string& name, const std::string& value)
{
    return "  " + name + "=\"" + value + "\"";
}

std::string Escaped(const std::string& text)
{
    return ZynStringTools::ReplaceSpecialXMLChars(text, 1, 1);
}

// The one shared copy of a name, found by its text without making a string of it first; names live as long
// as the process at fixed addresses.
const std::string* Shared(std::string_view name)
{
    // A deque does not move its elements when it grows at the end, so the handed-out pointers and
    // the views used as keys in byText stay valid.
    static std::deque<std::string> names;
    static std::unordered_map<std::string_view, const std::string*> byText;
    if (const auto found = byText.find(name); found != byText.end())
        return found->second;
    const std::string& stored = names.emplace_back(name);
    // The key has to view the stored string, not the argument, whose characters may be gone after
    // the call.
    byText.emplace(stored, &stored);
    return &stored;
}

// The attribute maps entities were asked for, each kept until its entity changes or ends. Made once and
// never destroyed, so that an entity that ends at process exit still finds it.
struct AttributeMaps
{
    std::mutex mutex;
    std::unordered_map<const ZynXMLEntity*, std::map<std::string, std::string>> byEntity;
};

AttributeMaps& Maps()
{
    static auto* maps = new AttributeMaps();
    return *maps;
}

// The order of the attribute list. Searching and inserting both rely on it, so a different
// comparison in one of them would make look-ups miss attributes.
bool NameBefore(const ZynXMLEntity::Attr& attribute, const std::string& name)
{
    return *attribute.name < name;
}
} // namespace

ZynXMLEntity::ZynXMLEntity(const std::string& name) : mName(Shared(name)) {}

const std::string& ZynXMLEntity::CDataName()
{
    static const std::string name(CDATA);
    return name;
}

// The resource has to outlive the entity, because both lists return their memory to it. Attribute
// values are plain std::string and allocate outside it.
ZynXMLEntity::ZynXMLEntity(std::string_view name, std::pmr::memory_resource* memory)
    : mName(Shared(name)), mAttributes(memory), mChildren(memory)
{
}

ZynXMLEntity::ZynXMLEntity(ZYNNXObject* object)
{
    ZynXMLNXObjectAccess& access = ZynXMLNXObjectAccess::Get();
    // The name has to be set before the loop, because SetAttr dereferences mName in its warning
    // about a repeated attribute.
    mName = Shared(access.GetShortObjectName(object));
    for (const auto& [name, value] : access.GetProperties(object))
        SetAttr(name, value);
}

ZynXMLEntity::ZynXMLEntity(ZynTSLEntity* entity) : mName(Shared(entity->GetPrefixedId()))
{
    for (const auto& [name, value] : entity->GetAttributes())
        SetAttr(name, value);
}

// Children are not deleted here; DeleteChildren does that. The map is keyed by this object's
// address, so its entry would otherwise stay in the global table.
ZynXMLEntity::~ZynXMLEntity()
{
    DropAttributeMap();
}

void ZynXMLEntity::DropAttributeMap()
{
    // Spares entities that were not asked for a map the lock and the look-up; this runs for every
    // attribute set and every entity destroyed.
    if (!mHasAttributeMap)
        return;
    AttributeMaps& maps = Maps();
    const std::lock_guard<std::mutex> lock(maps.mutex);
    maps.byEntity.erase(this);
    mHasAttributeMap = false;
}

const ZynXMLEntity::Attr* ZynXMLEntity::Find(const std::string& name) const
{
    auto it = std::lower_bound(mAttributes.begin(), mAttributes.end(), name, NameBefore);
    // lower_bound gives the first name not less than the one sought, which may be a different one:
    // seeking "B" among "A" and "C" stops at "C".
    return it != mAttributes.end() && *it->name == name ? &*it : nullptr;
}

std::map<std::string, std::string> ZynXMLEntity::GetAttributes() const
{
    return Attributes();
}

const std::map<std::string, std::string>& ZynXMLEntity::Attributes() const
{
    AttributeMaps& maps = Maps();
    const std::lock_guard<std::mutex> lock(maps.mutex);
    // References into an unordered_map survive its growth, so the returned map stays valid while
    // other entities add theirs. It ends with the next change to this entity or with the entity
    // itself.
    std::map<std::string, std::string>& map = maps.byEntity[this];
    if (!mHasAttributeMap)
    {
        mHasAttributeMap = true;
        map.clear();
        // The list is already sorted, so each pair belongs at the end and the hint saves a search.
        for (const Attr& attribute : mAttributes)
            map.emplace_hint(map.end(), *attribute.name, attribute.value);
    }
    return map;
}

std::string ZynXMLEntity::GetAttrVal(const std::string& name, int quiet) const
{
    if (const Attr* attribute = Find(name))
        return attribute->value;
    if (quiet)
        return "";
    gRoxLumen.LazyDebugMessage("ZynXMLEntity::GetAttrVal",
                               [&]
                               {
                                   return "[DBGWARNING] Try to access non-existing attribute >" + name +
                                          "< within xml entity " + GetPrefixedId();
                               });
    // The result is not empty, so a caller that is not quiet cannot detect a missing attribute by
    // testing for ""; HasAttr or FindAttrVal tells the two apart.
    return std::string("<").append(ZynProcessorInfo::GetInstance().GetProgramName()) + ": unknown attrval" +
           " for attr [" + name + "] within xml entity " + GetPrefixedId() + ">";
}

std::string ZynXMLEntity::GetAttrValOrEmpty(const std::string& name) const
{
    const Attr* attribute = Find(name);
    return attribute ? attribute->value : std::string();
}

void ZynXMLEntity::SetAttr(const std::string& name, const std::string& value)
{
    DropAttributeMap();
    // The position found serves for replacing and for inserting: adding "B" to "A" and "C" yields
    // the place of "C", and inserting before it keeps the order.
    auto it = std::lower_bound(mAttributes.begin(), mAttributes.end(), name, NameBefore);
    if (it == mAttributes.end() || *it->name != name)
    {
        // Inserting shifts or reallocates the list, so pointers obtained earlier from FindAttrVal
        // must not be used afterwards.
        mAttributes.insert(it, Attr{Shared(name), value});
        return;
    }
    gRoxLumen.Message("Resetting attribute >" + name + "< on xml entity >" + *mName + "<", "",
                      ZynRoxLumen::MSG_WARNING);
    it->value = value;
}

void ZynXMLEntity::SetCharacterData(std::string text)
{
    // The shared name is looked up once, not for every element.
    static const std::string* const name = Shared(CDATA);
    SetSharedAttr(name, std::move(text));
}

void ZynXMLEntity::SetParsedAttr(std::string_view name, std::string value)
{
    SetSharedAttr(Shared(name), std::move(value));
}

// The pointer is stored as given, so it has to come from Shared; a pointer to a caller's own
// string would dangle once that string ends.
void ZynXMLEntity::SetSharedAttr(const std::string* name, std::string&& value)
{
    DropAttributeMap();
    auto it = std::lower_bound(mAttributes.begin(), mAttributes.end(), *name, NameBefore);
    if (it == mAttributes.end() || *it->name != *name)
    {
        mAttributes.insert(it, Attr{name, std::move(value)});
        return;
    }
    gRoxLumen.Message("Resetting attribute >" + *name + "< on xml entity >" + *mName + "<", "",
                      ZynRoxLumen::MSG_WARNING);
    it->value = std::move(value);
}

void ZynXMLEntity::SetAttr(const std::string& name, int value)
{
    SetAttr(name, std::string(ZynSystemTools::Itoa(value)));
}

void ZynXMLEntity::SetAttr(const std::string& name, double value)
{
    SetAttr(name, std::string(ZynSystemTools::Ftoa(value)));
}

void ZynXMLEntity::SetFather(ZynXMLEntity* father)
{
    if (mFather)
        gRoxLumen.SevereWarning("Resetting direct father of xml entity >" + *mName + "< to >" +
                                (father ? father->GetName() : std::string()) + "<");
    // The father is replaced even after the warning, and null clears it. The children list of
    // either father is not touched.
    mFather = father;
}

ZynXMLEntity* ZynXMLEntity::GetChild(const std::string& name) const
{
    ZynXMLEntity* found = nullptr;
    for (const ZynXMLChildList::Entry* entry = mChildren.EntriesBegin(); entry != mChildren.EntriesEnd();
         ++entry)
    {
        // Comparing addresses first settles the match without reading the text when the caller
        // passes a shared name, for instance from GetNameRef. Other strings are compared by their
        // text.
        if (entry->name != &name && *entry->name != name)
            continue;
        if (found)
        {
            gRoxLumen.Message("Found two child entities with name >" + name + "<", "",
                              ZynRoxLumen::MSG_WARNING);
            Dump(0, 1);
        }
        // The walk goes on after a match in order to notice duplicates; three children of the same
        // name cause two warnings.
        found = entry->child;
    }
    return found;
}

std::string ZynXMLEntity::GetChildValue(const std::string& name, int quiet) const
{
    // A child that exists but has no character data gives "" without a message; only a missing
    // child is reported.
    if (const ZynXMLEntity* child = GetChild(name))
        return child->GetAttrValOrEmpty(CDataName());
    const auto text = [&] { return "<" + *mName + "> has no <" + name + "> child"; };
    if (quiet)
        gRoxLumen.LazyDebugMessage("", text);
    else
    {
        Dump(0, 1);
        gRoxLumen.SevereWarning(text());
    }
    return "";
}

std::string ZynXMLEntity::GetPathText() const
{
    // Climbs to the root first, so the path reads from the top: c within b within a gives
    // "/a/b/c".
    return (mFather ? mFather->GetPathText() : std::string()) + "/" + *mName;
}

void ZynXMLEntity::Dump(int indent, int recursive) const
{
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    gRoxLumen.InfoMessage(pad + "<" + *mName + ">", "", ZynRoxLumen::MSG_INFO);
    for (const Attr& attribute : mAttributes)
        gRoxLumen.InfoMessage(pad + AttrLine(*attribute.name, attribute.value), "", ZynRoxLumen::MSG_INFO);
    if (recursive)
        for (const ZynXMLEntity* child : mChildren)
            child->Dump(indent + 4, recursive);
    gRoxLumen.InfoMessage(pad + "</" + *mName + ">", "", ZynRoxLumen::MSG_INFO);
}

void ZynXMLEntity::WriteToStream(std::ostream* stream, int indent, int oneLine)
{
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    if (oneLine)
    {
        // The one-line layout is XML, so names and values are escaped.
        mLineNumber = smLineCounter;
        std::string line = pad + "<" + Escaped(*mName);
        for (const Attr& attribute : mAttributes)
            line += AttrLine(Escaped(*attribute.name), Escaped(attribute.value));
        WriteLine(stream, line + ">");
    }
    else
    {
        WriteLine(stream, pad + "<" + *mName + ">");
        // Read after the tag line is written, so that line is counted: with the counter at 10 the
        // entity gets 11. The one-line layout reads it before writing and gives 10.
        mLineNumber = smLineCounter;
        for (const Attr& attribute : mAttributes)
            WriteLine(stream, pad + AttrLine(*attribute.name, attribute.value));
    }
    for (ZynXMLEntity* child : mChildren)
        child->WriteToStream(stream, indent + 4, oneLine);
    // An entity with three attributes and no children takes two lines in the one-line layout and
    // five in the other.
    WriteLine(stream, pad + "</" + (oneLine ? Escaped(*mName) : *mName) + ">");
}

void ZynXMLEntity::WriteLine(std::ostream* stream, const std::string& text)
{
    if (stream)
        *stream << text << '\n' << std::flush;
    // Counts even when the stream is null, so a tree can be numbered without being written. The
    // count rises by one per call, whatever line breaks the text holds.
    ++smLineCounter;
}

void ZynXMLEntity::DeleteChildren()
{
    for (ZynXMLEntity* child : mChildren)
    {
        // The destructor leaves children alone, so the levels below have to be deleted before the
        // child, whose list is the way to reach them.
        child->DeleteChildren();
        delete child;
    }
    // Removes the pointers to the deleted children; this entity itself stays usable.
    mChildren.clear();
}
