#pragma once
#include <string>
#include <string_view>
#include <vector>

// One attribute of a part or a component. Type texts: "string", "int", "bool", "double", "time".
struct ZYNNXAttribute
{
    std::string name;
    std::string type = "string";
    std::string category;
    bool locked = false;
    std::string value;

    bool operator==(const ZYNNXAttribute&) const = default;
};

// The attributes of one object in the order they were first set. Names are case-sensitive.
class ZYNNXAttributeTable
{
public:
    const ZYNNXAttribute* Find(std::string_view name) const;
    ZYNNXAttribute* Find(std::string_view name);
    // Sets the value (and the category when given); a new attribute is of type "string".
    // True when anything changed.
    bool Set(std::string_view name, std::string_view value, const char* category);
    bool Remove(std::string_view name);
    void Add(ZYNNXAttribute attribute); // as read from a file; replaces one of the same name
    // Gives back the room kept for further attributes: a table read from a file stays as read for long.
    void Compact() { mAttributes.shrink_to_fit(); }
    const std::vector<ZYNNXAttribute>& All() const { return mAttributes; }
    size_t Size() const { return mAttributes.size(); }
    bool operator==(const ZYNNXAttributeTable&) const = default;

private:
    std::vector<ZYNNXAttribute> mAttributes;
};
