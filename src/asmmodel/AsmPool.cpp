#include "AsmPool.h"
#include <algorithm>
#include <memory_resource>
#include <new>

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

constexpr size_t kLine = 64;
// Block sizes step by this much: a node, a link and a label record each fill their block up to a few bytes.
constexpr size_t kSizeStep = 16;
// A size's first chunk holds this many blocks, each further chunk twice as many as the one before, up to
// the largest chunk. The last chunk of each size is partly unused, and several sizes reach the largest chunk
// in a large structure: a quarter of a MiB keeps that idle room small and is still long enough to read ahead.
constexpr size_t kFirstChunkBlocks = 16;
constexpr size_t kLargestChunk = size_t{1} << 18;

// The blocks of one size, carved from its chunks front to back. A freed block goes on a list of its own,
// linked through the block's first word, and the next block asked for takes the last one freed: a free takes
// constant time, with no search for the block's chunk. When every block of the size is free again (a
// structure cleared), the list is dropped and carving starts over at the first chunk, so that the next
// structure again lies in memory in the order it is built.
class SizeClass
{
public:
    void* Allocate(size_t blockSize)
    {
        ++mLive;
        if (mFree)
        {
            FreeBlock* block = mFree;
            mFree = block->next;
            return block;
        }
        if (mNext == mEnd)
            NextChunk(blockSize);
        void* block = mNext;
        mNext += blockSize;
        return block;
    }
    void Free(void* block) noexcept
    {
        mFree = new (block) FreeBlock{mFree};
        if (--mLive == 0)
            StartOver();
    }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    // Each chunk starts with this header, a line long so that the blocks after it start at a line.
    struct alignas(kLine) Chunk
    {
        Chunk* next;
        size_t blocks;
    };

    void Carve(Chunk* chunk, size_t blockSize)
    {
        mChunk = chunk;
        mNext = reinterpret_cast<char*>(chunk + 1);
        mEnd = mNext + chunk->blocks * blockSize;
    }
    void NextChunk(size_t blockSize)
    {
        Chunk* next = mChunk ? mChunk->next : mFirst;
        if (!next)
        {
            const size_t most = (kLargestChunk - sizeof(Chunk)) / blockSize;
            const size_t blocks = mChunk ? std::min(2 * mChunk->blocks, most) : kFirstChunkBlocks;
            next = new (Heap().allocate(sizeof(Chunk) + blocks * blockSize, kLine)) Chunk{nullptr, blocks};
            (mChunk ? mChunk->next : mFirst) = next;
        }
        Carve(next, blockSize);
    }
    void StartOver() noexcept
    {
        mFree = nullptr;
        mChunk = nullptr;
        mNext = mEnd = nullptr;
    }

    FreeBlock* mFree = nullptr;
    Chunk* mFirst = nullptr;
    Chunk* mChunk = nullptr;
    char* mNext = nullptr;
    char* mEnd = nullptr;
    size_t mLive = 0;
};

size_t BlockSize(size_t size)
{
    return (std::max(size, size_t{1}) + kSizeStep - 1) / kSizeStep * kSizeStep;
}

// Never destroyed: the main structure is a static whose nodes may outlive every other object.
SizeClass& Blocks(size_t blockSize)
{
    static auto* classes = new SizeClass[kLargestPooled / kSizeStep];
    return classes[blockSize / kSizeStep - 1];
}
} // namespace

void* AsmPool::Allocate(size_t size)
{
    if (!kPooled)
        return ::operator new(size);
    const size_t blockSize = BlockSize(size);
    void* block = size > kLargestPooled ? Heap().allocate(size, alignof(std::max_align_t))
                                        : Blocks(blockSize).Allocate(blockSize);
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
        Blocks(BlockSize(size)).Free(block);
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
