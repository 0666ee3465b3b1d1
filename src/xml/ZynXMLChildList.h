#pragma once
#include <cstddef>
#include <iterator>
#include <memory_resource>
#include <string>
#include <vector>

class ZynXMLEntity;

// The children of an entity with each child's name beside it: a look-up by name reads this one array and
// touches only the children that match. Walking the list gives the children themselves, in document order.
// Entity names never change, so the names kept here stay the children's own.
class ZynXMLChildList
{
public:
    struct Entry
    {
        ZynXMLEntity* child;
        const std::string* name;
    };

    // Walks the entries and gives their children.
    class const_iterator
    {
    public:
        // So that the standard algorithms walk it as they walked the plain list of children.
        using iterator_category = std::forward_iterator_tag;
        using value_type = ZynXMLEntity*;
        using difference_type = std::ptrdiff_t;
        using pointer = ZynXMLEntity* const*;
        using reference = ZynXMLEntity*;

        const_iterator() = default;
        explicit const_iterator(const Entry* at) : mAt(at) {}
        ZynXMLEntity* operator*() const { return mAt->child; }
        const_iterator& operator++()
        {
            ++mAt;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++mAt;
            return before;
        }
        bool operator==(const const_iterator& other) const { return mAt == other.mAt; }
        bool operator!=(const const_iterator& other) const { return mAt != other.mAt; }

    private:
        const Entry* mAt = nullptr;
    };

    ZynXMLChildList() = default;
    explicit ZynXMLChildList(std::pmr::memory_resource* memory) : mEntries(memory) {}

    const_iterator begin() const { return const_iterator(EntriesBegin()); }
    const_iterator end() const { return const_iterator(EntriesEnd()); }
    size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    ZynXMLEntity* operator[](size_t index) const { return mEntries[index].child; }
    ZynXMLEntity* front() const { return mEntries.front().child; }
    ZynXMLEntity* back() const { return mEntries.back().child; }
    // The children with their names, for walks that pick children by name.
    const Entry* EntriesBegin() const { return mEntries.data(); }
    const Entry* EntriesEnd() const { return mEntries.data() + mEntries.size(); }

    // `name` is the child's shared name.
    void push_back(ZynXMLEntity* child, const std::string* name) { mEntries.push_back(Entry{child, name}); }
    void clear() { mEntries.clear(); }

private:
    std::pmr::vector<Entry> mEntries;
};
