#pragma once
#include <vector>

class ZYNNXObject;

// A caller-owned list of library objects; it never owns the objects in it.
class ZYNNXObjectList
{
public:
    ZYNNXObjectList() = default;
    explicit ZYNNXObjectList(std::vector<ZYNNXObject*> objects) : mObjects(std::move(objects)) {}
    virtual ~ZYNNXObjectList() = default;

    int Size() const { return static_cast<int>(mObjects.size()); }
    ZYNNXObject* Get(int i) const;
    // By object name, then tag; null entries last.
    void Sort();
    // Appends the other list's entries; the caller keeps owning the other list.
    void Merge(ZYNNXObjectList* other);
    void Dump(int a, int b) const;
    void Tidy();

    void Add(ZYNNXObject* object) { mObjects.push_back(object); }

private:
    std::vector<ZYNNXObject*> mObjects;
};
