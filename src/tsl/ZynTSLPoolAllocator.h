#pragma once
#include "AsmPool.h"
#include <cstddef>

// An allocator of the small arrays a file's entities keep, one or more for every element: their blocks come
// from the pool the nodes use (see AsmPool), without a heap block's header and rounding each. It holds no
// state, so any two of them free each other's blocks.
template <typename T> class ZynTSLPoolAllocator
{
public:
    using value_type = T;

    ZynTSLPoolAllocator() noexcept = default;
    template <typename U> ZynTSLPoolAllocator(const ZynTSLPoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(AsmPool::Allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { AsmPool::Free(block, count * sizeof(T)); }

    template <typename U>
    friend bool operator==(const ZynTSLPoolAllocator&, const ZynTSLPoolAllocator<U>&) noexcept
    {
        return true;
    }
};
