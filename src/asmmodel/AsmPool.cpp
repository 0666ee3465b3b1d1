#include "AsmPool.h"
#include <algorithm>
#include <memory_resource>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer watches each block on its own only when it comes from the global heap.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Blocks up to this size come from the chunks: a node is about half of it.
constexpr size_t kLargestPooled = 1024;

void* AllocateAligned(size_t bytes, size_t alignment)
{
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void FreeAligned(void* block, size_t bytes, size_t alignment)
{
    std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
}

// Plain counters, so that a count of the heap may read them while the pool is being set up.
size_t gBytesHandedOut = 0;
size_t gBytesInChunks = 0;

// The heap behind the pool, counting what the pool holds of it.
class CountedHeap : public std::pmr::memory_resource
{
    void* do_allocate(size_t bytes, size_t alignment) override
    {
        // Counted first, so that a count of the heap taken during the allocation never shows it twice.
        gBytesInChunks += bytes;
        try
        {
            return AllocateAligned(bytes, alignment);
        }
        catch (...)
        {
            gBytesInChunks -= bytes;
            throw;
        }
    }
    void do_deallocate(void* chunk, size_t bytes, size_t alignment) override
    {
        gBytesInChunks -= bytes;
        FreeAligned(chunk, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

CountedHeap& Heap()
{
    static auto* heap = new CountedHeap;
    return *heap;
}

// Blocks of a size come from chunks of at most this many: a quarter of a MiB for a node, long enough to
// keep a structure built in one go together in memory, short enough to keep the idle room of the last
// chunk small.
constexpr size_t kMostBlocksPerChunk = 1024;

// Never destroyed: the main structure is a static whose nodes may outlive every other object.
std::pmr::unsynchronized_pool_resource& Pool()
{
    static auto* pool = new std::pmr::unsynchronized_pool_resource(
        std::pmr::pool_options{kMostBlocksPerChunk, kLargestPooled}, &Heap());
    return *pool;
}

// A pool hands out blocks of its own sizes, some of which are not a multiple of the alignment asked for:
// every size asked of it is one, so that each block is aligned for any object.
size_t PooledSize(size_t size)
{
    constexpr size_t kAlignment = alignof(std::max_align_t);
    return (std::max<size_t>(size, 1) + kAlignment - 1) / kAlignment * kAlignment;
}
} // namespace

void* AsmPool::Allocate(size_t size)
{
    if (!kPooled)
        return ::operator new(size);
    void* block = size > kLargestPooled ? Heap().allocate(size, alignof(std::max_align_t))
                                        : Pool().allocate(PooledSize(size), alignof(std::max_align_t));
    gBytesHandedOut += size;
    return block;
}

void AsmPool::Free(void* block, size_t size) noexcept
{
    if (!block)
        return;
    if (!kPooled)
    {
        ::operator delete(block);
        return;
    }
    if (size > kLargestPooled)
        Heap().deallocate(block, size, alignof(std::max_align_t));
    else
        Pool().deallocate(block, PooledSize(size), alignof(std::max_align_t));
    gBytesHandedOut -= size;
}

void* AsmPool::AllocateArray(size_t bytes)
{
    return AllocateAligned(bytes, alignof(std::max_align_t));
}

void AsmPool::FreeArray(void* array, size_t bytes) noexcept
{
    if (array)
        FreeAligned(array, bytes, alignof(std::max_align_t));
}

size_t AsmPool::BytesInChunks()
{
    return gBytesInChunks;
}

size_t AsmPool::BytesHandedOut()
{
    return gBytesHandedOut;
}
