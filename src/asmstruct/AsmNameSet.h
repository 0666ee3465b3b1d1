#pragma once
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

// A set of names that a pass fills and forgets whole. The names are copied side by side into blocks given
// back at once, and found through one flat table of their hashes: a set of a large structure's names would
// otherwise make a block per name and walk all of them again to forget them.
class AsmNameSet
{
public:
    // Adds the name unless it is there already.
    void Insert(std::string_view name);
    bool Contains(std::string_view name) const;
    // Room for that many names in all without regrowing the table.
    void Reserve(size_t names);
    // Forgets every name and gives the memory back.
    void Clear();

private:
    struct Slot
    {
        const char* text = nullptr; // nullptr: the slot is free
        uint32_t hash = 0;          // the low half of the name's hash
        uint32_t size = 0;
    };
    // The slot that holds the name, or the free slot where it belongs.
    size_t Find(std::string_view name, size_t hash) const;
    void Grow();
    void Rehash(size_t slots);
    std::pmr::monotonic_buffer_resource mTexts;
    std::vector<Slot> mSlots;
    size_t mCount = 0;
};
