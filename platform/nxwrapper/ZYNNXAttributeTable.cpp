/*
 * Keeps attributes in a vector, in insertion order, and finds them by a linear search for the
 * exact name; Set and Add both search first, so a name occurs once. Find's pointers lead into the
 * vector, so adding, removing or compacting can invalidate them.
 */
#include "ZYNNXAttributeTable.h"
#include <algorithm>
#include <utility>

const ZYNNXAttribute* ZYNNXAttributeTable::Find(std::string_view name) const
{
    auto it =
        std::find_if(mAttributes.begin(), mAttributes.end(), [&](const auto& a) { return a.name == name; });
    return it == mAttributes.end() ? nullptr : &*it;
}

ZYNNXAttribute* ZYNNXAttributeTable::Find(std::string_view name)
{
    // Casting const away is allowed here because this table is itself non-const.
    return const_cast<ZYNNXAttribute*>(std::as_const(*this).Find(name));
}

bool ZYNNXAttributeTable::Set(std::string_view name, std::string_view value, const char* category)
{
    ZYNNXAttribute* attribute = Find(name);
    if (!attribute)
    {
        ZYNNXAttribute added;
        added.name = name;
        added.value = value;
        // A full table of 4 grows to 6, and an empty one to 1.
        added.category = category ? category : "";
        // Tables hold a few attributes each, one per part or component: grown by half, not doubled.
        if (mAttributes.size() == mAttributes.capacity())
            mAttributes.reserve(mAttributes.size() + std::max<size_t>(1, mAttributes.size() / 2));
        mAttributes.push_back(std::move(added));
        return true;
    }
    // Compared before the assignments overwrite the old values. A null category leaves the
    // existing one alone.
    bool changed = attribute->value != value || (category && attribute->category != category);
    attribute->value = value;
    if (category)
        attribute->category = category;
    return changed;
}

bool ZYNNXAttributeTable::Remove(std::string_view name)
{
    auto it =
        std::find_if(mAttributes.begin(), mAttributes.end(), [&](const auto& a) { return a.name == name; });
    if (it == mAttributes.end())
        return false;
    mAttributes.erase(it);
    return true;
}

void ZYNNXAttributeTable::Add(ZYNNXAttribute attribute)
{
    // The whole record is replaced, but keeps its position.
    if (ZYNNXAttribute* existing = Find(attribute.name))
        *existing = std::move(attribute);
    else
        mAttributes.push_back(std::move(attribute));
}
