#pragma once
#include "ZynComparable.h"
#include "ZynPath.h"
#include "ZynXMLChildList.h"
#include <map>
#include <memory_resource>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class ZYNNXObject;
class ZynTSLEntity;

// One element of an XML document: name, attributes (sorted by name; the character data is the attribute
// "ZynInternalValueCData"), father and children. An entity owns its name and attributes only.
class ZynXMLEntity : public ZynComparable
{
public:
    static constexpr const char* CDATA = "ZynInternalValueCData";
    // CDATA as a string made once, for look-ups that run per element.
    static const std::string& CDataName();

    explicit ZynXMLEntity(const std::string& name);
    // An entity whose attribute and children lists take their memory from the resource (a store's own
    // entities).
    ZynXMLEntity(std::string_view name, std::pmr::memory_resource* memory);
    // A mirror of an NX object: its short name and its properties as attributes.
    explicit ZynXMLEntity(ZYNNXObject* object);
    // A mirror of a TSL entity, so that a comparator can test it: named by its prefixed id, holding a
    // copy of its attribute values (no children).
    explicit ZynXMLEntity(ZynTSLEntity* entity);
    ~ZynXMLEntity() override;
    ZynXMLEntity(const ZynXMLEntity&) = delete;
    ZynXMLEntity& operator=(const ZynXMLEntity&) = delete;

    void Anchor() override {}

    std::string GetName() const { return *mName; }
    // The shared name itself, for look-ups that run over every entity.
    const std::string& GetNameRef() const { return *mName; }
    std::string GetId() const { return "-1"; }
    std::string GetPrefixedId() const { return "ID-1"; }

    // One attribute: its shared name and its value. The list is sorted by name.
    struct Attr
    {
        const std::string* name;
        std::string value;
    };
    using AttrVector = std::pmr::vector<Attr>;
    using ChildVector = ZynXMLChildList;

    std::map<std::string, std::string> GetAttributes() const;
    // The attributes as a map, made on first use and kept until the next change.
    const std::map<std::string, std::string>& Attributes() const;
    // Read access without a copy, for the comparators.
    const AttrVector& AttrList() const { return mAttributes; }
    int GetAttrCount() const { return static_cast<int>(mAttributes.size()); }
    bool HasAttr(const std::string& name) const { return Find(name) != nullptr; }
    // A missing attribute: "" when quiet, else a DEBUG line and a placeholder text.
    std::string GetAttrVal(const std::string& name, int quiet) const;
    std::string GetAttrValOrEmpty(const std::string& name) const;
    // The value itself, null when the attribute is missing (nothing is reported).
    const std::string* FindAttrVal(const std::string& name) const
    {
        const Attr* attribute = Find(name);
        return attribute ? &attribute->value : nullptr;
    }
    void ReserveAttrs(size_t count) { mAttributes.reserve(count); }
    // Replacing an existing attribute warns.
    void SetAttr(const std::string& name, const std::string& value);
    void SetAttr(const std::string& name, int value);
    void SetAttr(const std::string& name, double value);
    // An attribute as a reader hands it over: set as SetAttr sets it, the value taken over without a copy.
    void SetParsedAttr(std::string_view name, std::string value);
    // The character data (attribute CDATA), set as SetAttr sets it; the readers hand over every element's.
    void SetCharacterData(std::string text);

    // Appends the child; its father is not set.
    void AddChild(ZynXMLEntity* child) { mChildren.push_back(child, child->mName); }
    // Replacing a father is a severe warning.
    void SetFather(ZynXMLEntity* father);
    ZynXMLEntity* GetFather() const { return mFather; }
    const ChildVector& GetChildren() const { return mChildren; }
    // The last child of that name; a second match warns and dumps this entity.
    ZynXMLEntity* GetChild(const std::string& name) const;
    std::string GetChildValue(const std::string& name, int quiet) const;

    std::string GetPathText() const;
    ZynPath GetPath() const { return ZynPath(GetPathText()); }

    // INFO lines of the entity (and, recursive, its subtree).
    void Dump(int indent, int recursive) const;
    // Writes (stream may be null) and numbers the entity and its subtree; the one-line layout is XML.
    void WriteToStream(std::ostream* stream, int indent, int oneLine);
    static void WriteLine(std::ostream* stream, const std::string& text);
    static void ResetLineCounter() { smLineCounter = 0; }
    std::string GetLineNumber() const { return std::to_string(mLineNumber); }

    // Where the entity's lists take their memory from.
    std::pmr::memory_resource* Memory() const { return mAttributes.get_allocator().resource(); }

    // Deletes the subtree below this entity and empties the children list; not for entities a store owns.
    void DeleteChildren();

private:
    const Attr* Find(const std::string& name) const;
    // Sets the attribute of that shared name, as SetAttr does.
    void SetSharedAttr(const std::string* name, std::string&& value);
    // Forgets the map of Attributes, after a change or at the end.
    void DropAttributeMap();

    // Documents repeat a few names many times, so every entity shares one copy of each name.
    const std::string* mName = nullptr;
    AttrVector mAttributes;
    ChildVector mChildren;
    ZynXMLEntity* mFather = nullptr;
    int mLineNumber = 0;
    // The map of Attributes is kept beside the entity, not in it: few entities are ever asked for one.
    mutable bool mHasAttributeMap = false;

    static int smLineCounter;
};
