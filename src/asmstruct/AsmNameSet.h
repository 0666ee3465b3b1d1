#pragma once
#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <unordered_set>

// A set of names that a pass fills and forgets whole. The names and the set's entries lie side by side in
// blocks given back at once.
class AsmNameSet
{
public:
    // Adds the name unless it is there already.
    void Insert(std::string_view name);
    bool Contains(std::string_view name) const { return mNames.count(name) != 0; }
    // Room for that many names in all without regrowing the table.
    void Reserve(size_t names) { mNames.reserve(names); }
    // Forgets every name and gives the memory back.
    void Clear();

private:
    std::pmr::monotonic_buffer_resource mTexts;
    std::pmr::unordered_set<std::string_view> mNames{&mTexts};
};
