#pragma once
#include <cstddef>

// The memory of nodes, links and their small records: one standard pool of blocks by size, so that a node
// costs no heap header and rounding of its own and a structure built in one go lies together in memory.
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
