#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class AsmLink;
class AsmNode;

// A node's child links in order, read as an array of link pointers, and beside them each link's child and
// whether that child is a leaf: a walk down a structure steps from a node to its children without loading a
// link, and past its leaves without loading them. One block holds the parts: the leaf marks' age, the
// children, the leaf marks and the links, so that a walk reads the first three side by side. A link whose
// child changes marks the list of its father stale; the next walk takes the children anew from the links. A
// list that gains its first child or loses its last one makes every leaf mark old; the next walk that asks
// takes its list's marks anew from the children.
class AsmChildLinks
{
public:
    using value_type = AsmLink*;
    using const_iterator = AsmLink* const*;
    using iterator = const_iterator;
    using size_type = size_t;

    AsmChildLinks() = default;
    AsmChildLinks(const AsmChildLinks& other);
    AsmChildLinks& operator=(const AsmChildLinks& other);
    ~AsmChildLinks() { Release(); }

    const_iterator begin() const { return mLinks; }
    const_iterator end() const { return mLinks + mSize; }
    AsmLink* const* data() const { return mLinks; }
    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    AsmLink* operator[](size_t index) const { return mLinks[index]; }
    AsmLink* front() const { return mLinks[0]; }
    AsmLink* back() const { return mLinks[mSize - 1]; }
    operator std::vector<AsmLink*>() const { return std::vector<AsmLink*>(begin(), end()); }
    bool operator==(const std::vector<AsmLink*>& other) const;

    // The children of the links, in the links' order.
    std::span<AsmNode* const> Children() const
    {
        if (mStale)
            TakeChildren();
        return {Kids(), mSize};
    }
    // Whether each child of Children() has no child links, in the same order.
    std::span<const uint8_t> ChildIsLeaf() const
    {
        if (mSize == 0)
            return {};
        if (mStale)
            TakeChildren();
        if (LeafAge() != smLeafAge)
            TakeLeaves();
        return {Leaves(), mSize};
    }

    // Room for at least this many links without growing.
    void Reserve(size_t count);
    void PushBack(AsmLink* link);
    // Takes out the first entry of the link, if any; whether there was one.
    bool EraseFirst(AsmLink* link);
    // Takes out, in one pass in order, every link the test takes, and hands each one taken to done.
    void EraseIf(const std::function<bool(AsmLink*)>& taken, const std::function<void(AsmLink*)>& done);
    void Clear() { Resize(0); }
    void MarkStale() { mStale = true; }
    // The lists of the process that hold a link now: a walk that entered this many lists with links has
    // entered every one.
    static uint64_t CountListsWithLinks() { return smListsWithLinks; }

private:
    // The words the leaf marks of a capacity take.
    static size_t LeafWords(size_t capacity) { return (capacity + 7) / 8; }
    static AsmNode** KidsOf(AsmLink** links, size_t capacity)
    {
        return reinterpret_cast<AsmNode**>(links) - LeafWords(capacity) - capacity;
    }
    AsmNode** Kids() const { return KidsOf(mLinks, mCapacity); }
    uint8_t* Leaves() const { return reinterpret_cast<uint8_t*>(Kids() + mCapacity); }
    // The leaf marks' age opens the block; a list without a block has no marks to age.
    uint64_t& LeafAge() const { return reinterpret_cast<uint64_t*>(Kids())[-1]; }
    void TakeChildren() const;
    void TakeLeaves() const;
    // Sets the size; a list that turns empty or stops being empty makes every leaf mark old and is counted.
    void Resize(uint32_t size);
    void Release();

    // The age of the current leaf marks; a list's marks are current while they carry it.
    static inline uint64_t smLeafAge = 1;
    static inline uint64_t smListsWithLinks = 0;

    AsmLink** mLinks = nullptr;
    uint32_t mSize = 0;
    // The stale mark shares the word of the room: the list takes two words of its node.
    uint32_t mCapacity : 31 = 0;
    mutable uint32_t mStale : 1 = 0;
};
