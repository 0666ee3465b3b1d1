/*
 * Hands out memory by moving a pointer through the current block and takes a new block when the
 * rest is too small. Single pieces are not given back; Release frees all blocks together.
 */
#include "ZynXMLArena.h"
#include <algorithm>
#include <cstdint>
#include <new>

void* ZynXMLArena::Allocate(size_t bytes, size_t alignment)
{
    const auto padding = [&]
    { return (alignment - reinterpret_cast<uintptr_t>(mNext) % alignment) % alignment; };
    // A block at address 13 with alignment 8 needs 3 bytes of padding. Asking for bytes plus
    // alignment leaves room for it in the new block.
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
    auto* block = static_cast<char*>(::operator new(size));
    mBlocks.emplace(block, block + size);
    mReserved += size;
    mNext = block;
    mEnd = block + size;
}

bool ZynXMLArena::Holds(const void* address) const
{
    const char* byte = static_cast<const char*>(address);
    // This is the first block starting behind the address, so only the one before it can hold the
    // address.
    auto after = mBlocks.upper_bound(byte);
    if (after == mBlocks.begin())
        return false;
    --after;
    return byte < after->second;
}

void ZynXMLArena::Release()
{
    for (const auto& [begin, end] : mBlocks)
        ::operator delete(const_cast<char*>(begin));
    mBlocks.clear();
    mNext = nullptr;
    mEnd = nullptr;
    mReserved = 0;
}
