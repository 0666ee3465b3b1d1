#include "AsmPool.h"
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

// Never destroyed: the main structure is a static whose nodes may outlive every other object.
std::pmr::unsynchronized_pool_resource& Chunks()
{
    static auto* chunks = new std::pmr::unsynchronized_pool_resource(std::pmr::pool_options{0, kLargestPooled});
    return *chunks;
}
} // namespace

void* AsmPool::Allocate(size_t size)
{
    if (!kPooled)
        return ::operator new(size);
    return Chunks().allocate(size, alignof(std::max_align_t));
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
    Chunks().deallocate(block, size, alignof(std::max_align_t));
}
