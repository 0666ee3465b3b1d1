#pragma once
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <unordered_map>

// Links each item of a list to the previous item of the same key. The keys are viewed, not copied: they must
// stay unchanged while the chains are built. The chains of one list are made and dropped whole, so their
// entries come from one buffer.
class AsmKeyChains
{
public:
    static constexpr size_t kNone = SIZE_MAX;

    // Room for that many items.
    explicit AsmKeyChains(size_t items) { mLast.reserve(items); }
    // Adds the next item with its key; gives the number of the previous item of that key, or kNone. Items are
    // numbered from 0 in the order they are added.
    size_t Add(std::string_view key);
    // The number of the last item added with the key, or kNone.
    size_t Last(std::string_view key) const;

private:
    std::pmr::monotonic_buffer_resource mEntries;
    std::pmr::unordered_map<std::string_view, size_t> mLast{&mEntries};
    size_t mItems = 0;
};
