#pragma once
#include <cstddef>

// The memory of nodes and links: blocks of a few sizes carved from large chunks. A structure built in one go
// lies in memory in the order it was built, so a walk over it reads ahead. Freeing a block takes constant time
// and writes only its first word; a freed block is taken again first by the next node or link of its size, and
// once every block of a size is free the next ones are carved from the front again. The TSL entities and their
// attribute arrays take their blocks here too (ZynTSLPoolAllocator): one per element of a file, so a heap
// block's header and rounding each would cost as much as a node's.
class AsmPool
{
public:
    static void* Allocate(size_t size);
    static void Free(void* block, size_t size) noexcept;
    // Memory for a structure's large arrays (its index tables), from the heap: the one place where the memory
    // of those tables is chosen.
    static void* AllocateArray(size_t bytes);
    static void FreeArray(void* array, size_t bytes) noexcept;
    // What the pool holds from the heap, and what of it nodes and links take now: a measure of the memory in
    // use counts the latter in place of the former.
    static size_t BytesInChunks();
    static size_t BytesHandedOut();
};
