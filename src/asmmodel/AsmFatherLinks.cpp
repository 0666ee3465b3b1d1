#include "AsmFatherLinks.h"
#include "AsmPool.h"
#include <algorithm>

namespace
{
// The block of a node with several fathers comes from the pool of the nodes and links, as the child lists do.
AsmLink** NewBlock(size_t capacity)
{
    return static_cast<AsmLink**>(AsmPool::Allocate(capacity * sizeof(AsmLink*)));
}
} // namespace

AsmFatherLinks::AsmFatherLinks(const AsmFatherLinks& other)
{
    *this = other;
}

AsmFatherLinks& AsmFatherLinks::operator=(const AsmFatherLinks& other)
{
    if (this == &other)
        return *this;
    Clear();
    Reserve(other.mSize);
    std::copy(other.begin(), other.end(), Links());
    mSize = other.mSize;
    return *this;
}

void AsmFatherLinks::Release()
{
    if (mCapacity > 1)
        AsmPool::Free(mMany, mCapacity * sizeof(AsmLink*));
    mOne = nullptr;
    mSize = 0;
    mCapacity = 1;
}

bool AsmFatherLinks::operator==(const std::vector<AsmLink*>& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

void AsmFatherLinks::Reserve(size_t count)
{
    if (count <= mCapacity)
        return;
    AsmLink** links = NewBlock(count);
    std::copy(begin(), end(), links);
    const uint32_t size = mSize;
    Release();
    mMany = links;
    mSize = size;
    mCapacity = static_cast<uint32_t>(count);
}

void AsmFatherLinks::PushBack(AsmLink* link)
{
    if (mSize == mCapacity)
        // A second father makes room for four, then twice as many each time.
        Reserve(mCapacity > 1 ? 2 * size_t{mCapacity} : 4);
    Links()[mSize] = link;
    ++mSize;
}

bool AsmFatherLinks::EraseFirst(AsmLink* link)
{
    AsmLink** links = Links();
    AsmLink** at = std::find(links, links + mSize, link);
    if (at == links + mSize)
        return false;
    std::copy(at + 1, links + mSize, at);
    --mSize;
    return true;
}
