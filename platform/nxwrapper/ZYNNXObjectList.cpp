/*
 * Serves a sequence of object pointers by position, in sorted order, joined with another list or
 * as dump text. Null entries and duplicates are allowed and keep their places until a sort moves
 * them.
 */
#include "ZYNNXObjectList.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObject.h"
#include <algorithm>

ZYNNXObject* ZYNNXObjectList::Get(int i) const
{
    // An index out of range gives null, the same answer as a null entry, so callers must use Size
    // to tell them apart.
    return i >= 0 && i < Size() ? mObjects[static_cast<size_t>(i)] : nullptr;
}

void ZYNNXObjectList::Sort()
{
    // Each name is read once, not at every comparison.
    std::vector<std::pair<std::string, ZYNNXObject*>> keyed;
    keyed.reserve(mObjects.size());
    for (ZYNNXObject* object : mObjects)
        keyed.emplace_back(object ? object->GetObjectName() : std::string(), object);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b)
                     {
                         // A real entry goes before a null one and two nulls count as equal, which
                         // gives stable_sort the strict order it needs. Equal names fall back to
                         // the tag: B/103, A/105, A/102 become A/102, A/105, B/103.
                         if (!a.second || !b.second)
                             return a.second && !b.second;
                         return a.first != b.first ? a.first < b.first
                                                   : a.second->GetTag() < b.second->GetTag();
                     });
    for (size_t i = 0; i < keyed.size(); ++i)
        mObjects[i] = keyed[i].second;
}

void ZYNNXObjectList::Merge(ZYNNXObjectList* other)
{
    // Merging a list into itself does nothing, because a vector must not be given its own range to
    // insert.
    if (other && other != this)
        mObjects.insert(mObjects.end(), other->mObjects.begin(), other->mObjects.end());
}

void ZYNNXObjectList::Dump(int a, int /*b*/) const
{
    ZYNNXLibLog::Dump(a, "Object list of " + std::to_string(mObjects.size()) + " entries");
    // A removed object is shown by tag and class only; its name is not asked for.
    for (const ZYNNXObject* o : mObjects)
        ZYNNXLibLog::Dump(a + 2, o ? std::to_string(o->GetTag()) + " " +
                                         ZYNNXObject::ClassIdText(o->GetClassId()) + " >" +
                                         (o->WasRemoved() ? "<removed>" : o->GetObjectName()) + "<"
                                   : "<null>");
}

void ZYNNXObjectList::Tidy()
{
    mObjects.clear();
}
