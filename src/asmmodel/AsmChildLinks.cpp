#include "AsmChildLinks.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmPool.h"
#include <algorithm>

namespace
{
// A block of a capacity: the leaf marks' age, the child pointers, as many leaf marks, as many link pointers.
// The blocks come from the pool of the nodes and links: a structure's lists lie beside each other in the
// order they were made, without a heap block per node.
size_t Words(size_t capacity)
{
    return 1 + 2 * capacity + (capacity + 7) / 8;
}

// The links' place in a new block, whose marks are old.
AsmLink** NewBlock(size_t capacity)
{
    auto* block = static_cast<uint64_t*>(AsmPool::Allocate(Words(capacity) * sizeof(uint64_t)));
    *block = 0;
    return reinterpret_cast<AsmLink**>(block + Words(capacity) - capacity);
}

void FreeBlock(AsmLink** links, size_t capacity)
{
    AsmPool::Free(reinterpret_cast<uint64_t*>(links + capacity) - Words(capacity),
                  Words(capacity) * sizeof(uint64_t));
}
} // namespace

AsmChildLinks::AsmChildLinks(const AsmChildLinks& other)
{
    *this = other;
}

AsmChildLinks& AsmChildLinks::operator=(const AsmChildLinks& other)
{
    if (this == &other)
        return *this;
    Clear();
    Reserve(other.mSize);
    std::copy(other.begin(), other.end(), mLinks);
    std::copy(other.Kids(), other.Kids() + other.mSize, Kids());
    Resize(other.mSize);
    if (mLinks)
        LeafAge() = 0;
    mStale = other.mStale;
    return *this;
}

void AsmChildLinks::Release()
{
    Resize(0);
    if (mLinks)
        FreeBlock(mLinks, mCapacity);
    mLinks = nullptr;
    mCapacity = 0;
}

void AsmChildLinks::Resize(uint32_t size)
{
    if ((mSize == 0) != (size == 0))
    {
        ++smLeafAge;
        if (size == 0)
            --smListsWithLinks;
        else
            ++smListsWithLinks;
    }
    mSize = size;
}

bool AsmChildLinks::operator==(const std::vector<AsmLink*>& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

void AsmChildLinks::Reserve(size_t count)
{
    if (count <= mCapacity)
        return;
    AsmLink** links = NewBlock(count);
    AsmNode** kids = KidsOf(links, count);
    std::copy(begin(), end(), links);
    std::copy(Kids(), Kids() + mSize, kids);
    // The size stays: the list neither turns empty nor stops being so.
    if (mLinks)
        FreeBlock(mLinks, mCapacity);
    mLinks = links;
    mCapacity = static_cast<uint32_t>(count);
}

void AsmChildLinks::PushBack(AsmLink* link)
{
    if (mSize == mCapacity)
        // Room for three at first, as most products have a few children, then twice as many each time.
        Reserve(mCapacity ? 2 * size_t{mCapacity} : 3);
    mLinks[mSize] = link;
    Kids()[mSize] = link->GetChild();
    // The new child's mark is taken with the others'.
    LeafAge() = 0;
    Resize(mSize + 1);
}

bool AsmChildLinks::EraseFirst(AsmLink* link)
{
    AsmLink** at = std::find(mLinks, mLinks + mSize, link);
    if (at == mLinks + mSize)
        return false;
    const size_t index = static_cast<size_t>(at - mLinks);
    std::copy(at + 1, mLinks + mSize, at);
    std::copy(Kids() + index + 1, Kids() + mSize, Kids() + index);
    std::copy(Leaves() + index + 1, Leaves() + mSize, Leaves() + index);
    Resize(mSize - 1);
    return true;
}

void AsmChildLinks::EraseIf(const std::function<bool(AsmLink*)>& taken,
                            const std::function<void(AsmLink*)>& done)
{
    AsmNode** kids = Kids();
    uint8_t* leaves = Leaves();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < mSize; ++i)
    {
        AsmLink* link = mLinks[i];
        if (taken(link))
        {
            done(link);
            continue;
        }
        mLinks[kept] = link;
        kids[kept] = kids[i];
        leaves[kept] = leaves[i];
        ++kept;
    }
    Resize(kept);
}

void AsmChildLinks::TakeChildren() const
{
    AsmNode** kids = Kids();
    for (uint32_t i = 0; i < mSize; ++i)
        kids[i] = mLinks[i]->GetChild();
    mStale = 0;
    if (mLinks)
        LeafAge() = 0;
}

void AsmChildLinks::TakeLeaves() const
{
    AsmNode* const* kids = Kids();
    uint8_t* leaves = Leaves();
    for (uint32_t i = 0; i < mSize; ++i)
        leaves[i] = kids[i] && kids[i]->ChildLinks().empty() ? 1 : 0;
    LeafAge() = smLeafAge;
}
