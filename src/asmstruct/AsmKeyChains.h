#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Links each item of a list to the previous item of the same key. The last item of each key sits in one flat
// table of key hashes, twice as large as the list: a look-up table of a large structure's names would
// otherwise make an allocation per item and scatter them over the heap. The keys are viewed, not copied: they
// must stay unchanged while the chains are built. A list holds fewer than 2^32 - 1 items.
class AsmKeyChains
{
public:
    static constexpr size_t kNone = SIZE_MAX;

    // Room for that many items.
    explicit AsmKeyChains(size_t items);
    // Adds the next item with its key; gives the number of the previous item of that key, or kNone. Items are
    // numbered from 0 in the order they are added.
    size_t Add(std::string_view key) { return Add(key, Hash(key)); }
    // The same with the key's hash as Hash gives it, where the caller has it already.
    size_t Add(std::string_view key, uint32_t hash);
    static uint32_t Hash(std::string_view key);
    // The number of the last item added with the key (hash as Hash gives it), or kNone.
    size_t Last(std::string_view key, uint32_t hash) const;

private:
    // Eight bytes a slot, so that a large list's table takes half the memory it would with full-width
    // fields: the hash is kept in part (it only spares key comparisons), an item number in 32 bits.
    static constexpr uint32_t kFree = UINT32_MAX;
    struct Slot
    {
        uint32_t hash = 0;
        uint32_t last = kFree;
    };
    std::vector<Slot> mSlots;
    std::vector<std::string_view> mKeys;
    size_t mMask = 0;
};
