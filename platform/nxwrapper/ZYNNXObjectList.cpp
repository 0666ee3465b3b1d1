#include "ZYNNXObjectList.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObject.h"
#include <algorithm>

ZYNNXObject* ZYNNXObjectList::Get(int i) const
{
    return i >= 0 && i < Size() ? mObjects[static_cast<size_t>(i)] : nullptr;
}

void ZYNNXObjectList::Sort()
{
    std::stable_sort(mObjects.begin(), mObjects.end(),
                     [](const ZYNNXObject* a, const ZYNNXObject* b)
                     {
                         if (!a || !b)
                             return a && !b;
                         std::string na = a->GetObjectName(), nb = b->GetObjectName();
                         return na != nb ? na < nb : a->GetTag() < b->GetTag();
                     });
}

void ZYNNXObjectList::Merge(ZYNNXObjectList* other)
{
    if (other && other != this)
        mObjects.insert(mObjects.end(), other->mObjects.begin(), other->mObjects.end());
}

void ZYNNXObjectList::Dump(int a, int /*b*/) const
{
    ZYNNXLibLog::Dump(a, "Object list of " + std::to_string(mObjects.size()) + " entries");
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
