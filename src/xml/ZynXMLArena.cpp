#include "ZynXMLArena.h"
#include <algorithm>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace
{
// A mapping of `bytes` (a multiple of the huge page) that starts on a huge-page boundary, or null.
char* MapAligned(size_t bytes)
{
    const size_t slack = ZynXMLArena::HUGE_PAGE;
    void* raw = mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    char* begin = static_cast<char*>(raw);
    const uintptr_t address = reinterpret_cast<uintptr_t>(begin);
    char* aligned = begin + ((slack - address % slack) % slack);
    if (aligned > begin)
        munmap(begin, static_cast<size_t>(aligned - begin));
    char* tail = aligned + bytes;
    if (begin + bytes + slack > tail)
        munmap(tail, static_cast<size_t>(begin + bytes + slack - tail));
    // Only a hint: without huge pages the block works the same.
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return aligned;
}
} // namespace

void* ZynXMLArena::Allocate(size_t bytes, size_t alignment)
{
    const auto padding = [&]
    { return (alignment - reinterpret_cast<uintptr_t>(mNext) % alignment) % alignment; };
    if (!mNext || static_cast<size_t>(mEnd - mNext) < bytes + padding())
        NewBlock(bytes + alignment);
    char* result = mNext + padding();
    mNext = result + bytes;
    return result;
}

void ZynXMLArena::NewBlock(size_t atLeast)
{
    // Blocks double with the document, so a small one costs little and a large one few blocks.
    size_t size = std::clamp(mReserved, FIRST_BLOCK, LARGEST_BLOCK);
    if (size < atLeast)
        size = atLeast;
    char* block = nullptr;
    if (size >= HUGE_PAGE)
    {
        size = (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        block = MapAligned(size);
    }
    else
        block = static_cast<char*>(::operator new(size));
    if (!block)
        throw std::bad_alloc();
    mBlocks.emplace(block, block + size);
    mReserved += size;
    mNext = block;
    mEnd = block + size;
}

bool ZynXMLArena::Holds(const void* address) const
{
    const char* byte = static_cast<const char*>(address);
    auto after = mBlocks.upper_bound(byte);
    if (after == mBlocks.begin())
        return false;
    --after;
    return byte < after->second;
}

void ZynXMLArena::Release()
{
    for (const auto& [begin, end] : mBlocks)
    {
        const size_t size = static_cast<size_t>(end - begin);
        if (size >= HUGE_PAGE)
            munmap(const_cast<char*>(begin), size);
        else
            ::operator delete(const_cast<char*>(begin));
    }
    mBlocks.clear();
    mNext = nullptr;
    mEnd = nullptr;
    mReserved = 0;
}
