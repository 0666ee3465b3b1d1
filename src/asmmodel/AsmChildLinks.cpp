#include "AsmChildLinks.h"
#include "AsmLink.h"
#include "AsmPool.h"
#include <algorithm>

namespace
{
// A block of a capacity: the link pointers, then as many child pointers. The blocks come from the pool of the
// nodes and links: a structure's lists lie beside each other in the order they were made, without a heap
// block per node.
size_t BlockBytes(size_t capacity)
{
    return 2 * capacity * sizeof(void*);
}

void** NewBlock(size_t capacity)
{
    return static_cast<void**>(AsmPool::Allocate(BlockBytes(capacity)));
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
    mSize = other.mSize;
    mStale = other.mStale;
    return *this;
}

void AsmChildLinks::Release()
{
    if (mLinks)
        AsmPool::Free(mLinks, BlockBytes(mCapacity));
    mLinks = nullptr;
    mSize = mCapacity = 0;
}

bool AsmChildLinks::operator==(const std::vector<AsmLink*>& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

void AsmChildLinks::Reserve(size_t count)
{
    if (count <= mCapacity)
        return;
    AsmLink** links = reinterpret_cast<AsmLink**>(NewBlock(count));
    AsmNode** kids = reinterpret_cast<AsmNode**>(links + count);
    std::copy(begin(), end(), links);
    std::copy(Kids(), Kids() + mSize, kids);
    const uint32_t size = mSize;
    Release();
    mLinks = links;
    mSize = size;
    mCapacity = static_cast<uint32_t>(count);
}

void AsmChildLinks::PushBack(AsmLink* link)
{
    if (mSize == mCapacity)
        // Room for three at first, as most products have a few children, then twice as many each time.
        Reserve(mCapacity ? 2 * size_t{mCapacity} : 3);
    mLinks[mSize] = link;
    Kids()[mSize] = link->GetChild();
    ++mSize;
}

bool AsmChildLinks::EraseFirst(AsmLink* link)
{
    AsmLink** at = std::find(mLinks, mLinks + mSize, link);
    if (at == mLinks + mSize)
        return false;
    const size_t index = static_cast<size_t>(at - mLinks);
    std::copy(at + 1, mLinks + mSize, at);
    std::copy(Kids() + index + 1, Kids() + mSize, Kids() + index);
    --mSize;
    return true;
}

void AsmChildLinks::EraseIf(const std::function<bool(AsmLink*)>& taken,
                            const std::function<void(AsmLink*)>& done)
{
    AsmNode** kids = Kids();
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
        ++kept;
    }
    mSize = kept;
}

void AsmChildLinks::TakeChildren() const
{
    AsmNode** kids = Kids();
    for (uint32_t i = 0; i < mSize; ++i)
        kids[i] = mLinks[i]->GetChild();
    mStale = 0;
}
