#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class AsmLink;

// A node's father links in order. Nearly every node has one father: that link is kept in place, and only a
// node with more keeps them in a block of its own, so that a structure has no heap block per node for them.
class AsmFatherLinks
{
public:
    using value_type = AsmLink*;
    using const_iterator = AsmLink* const*;
    using iterator = const_iterator;
    using size_type = size_t;

    AsmFatherLinks() = default;
    AsmFatherLinks(const AsmFatherLinks& other);
    AsmFatherLinks& operator=(const AsmFatherLinks& other);
    ~AsmFatherLinks() { Release(); }

    const_iterator begin() const { return Links(); }
    const_iterator end() const { return Links() + mSize; }
    AsmLink* const* data() const { return Links(); }
    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    AsmLink* operator[](size_t index) const { return Links()[index]; }
    AsmLink* front() const { return Links()[0]; }
    AsmLink* back() const { return Links()[mSize - 1]; }
    operator std::vector<AsmLink*>() const { return std::vector<AsmLink*>(begin(), end()); }
    bool operator==(const std::vector<AsmLink*>& other) const;

    // Room for at least this many links without growing.
    void Reserve(size_t count);
    void PushBack(AsmLink* link);
    void Set(size_t index, AsmLink* link) { Links()[index] = link; }
    // Takes out the first entry of the link, if any; whether there was one.
    bool EraseFirst(AsmLink* link);
    void Clear() { mSize = 0; }

private:
    AsmLink** Links() { return mCapacity > 1 ? mMany : &mOne; }
    AsmLink* const* Links() const { return mCapacity > 1 ? mMany : &mOne; }
    void Release();

    // The one link in place while the room is one, else the block of the links.
    union
    {
        AsmLink* mOne = nullptr;
        AsmLink** mMany;
    };
    uint32_t mSize = 0;
    uint32_t mCapacity = 1;
};
