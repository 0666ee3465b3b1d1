#pragma once
#include "AsmPool.h"
#include <cstddef>

// A base of the small records that nodes and links keep beside them: the record takes a block of the pool
// (see AsmPool), beside the nodes and without a heap header, rather than a block of the heap.
struct AsmPooled
{
    static void* operator new(size_t size) { return AsmPool::Allocate(size); }
    static void operator delete(void* record, size_t size) noexcept { AsmPool::Free(record, size); }
};
