#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class AsmLink;
class AsmNode;

// A node's child links in order, read as an array of link pointers, and beside them each link's child: a
// walk down a structure steps from a node to its children without loading a link. One block holds both
// halves, the links first and the children after them. A link whose child changes marks the list of its
// father stale; the next walk takes the children anew from the links.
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

    // Room for at least this many links without growing.
    void Reserve(size_t count);
    void PushBack(AsmLink* link);
    // Takes out the first entry of the link, if any; whether there was one.
    bool EraseFirst(AsmLink* link);
    // Takes out, in one pass in order, every link the test takes, and hands each one taken to done.
    void EraseIf(const std::function<bool(AsmLink*)>& taken, const std::function<void(AsmLink*)>& done);
    void Clear() { mSize = 0; }
    void MarkStale() { mStale = true; }

private:
    AsmNode** Kids() const { return reinterpret_cast<AsmNode**>(mLinks + mCapacity); }
    void TakeChildren() const;
    void Release();

    AsmLink** mLinks = nullptr;
    uint32_t mSize = 0;
    // The stale mark shares the word of the room: the list takes two words of its node.
    uint32_t mCapacity : 31 = 0;
    mutable uint32_t mStale : 1 = 0;
};
