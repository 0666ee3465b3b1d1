#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class Obj;

// The wrapper cache of a model by instance number; a value may be the no-object marker. A read makes its
// wrappers mostly in model order, so most entries are appended to sorted arrays (12 bytes an entry); the
// few made out of order go to a tree beside them.
class ZynObjCache
{
public:
    // The value set for the instance number; null for a number never set.
    Obj* Find(std::uint32_t instance) const;
    void Set(std::uint32_t instance, Obj* object);
    void Clear();
    // Every entry, in instance number order.
    std::vector<std::pair<std::uint32_t, Obj*>> Entries() const;

private:
    // The position of the instance number in the sorted arrays, or their size when it is not there.
    std::size_t SortedPosition(std::uint32_t instance) const;

    std::vector<std::uint32_t> mKeys; // ascending
    std::vector<Obj*> mObjects;       // beside mKeys
    std::map<std::uint32_t, Obj*> mOthers;
};
