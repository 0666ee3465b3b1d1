#include "ZynHugePageHeap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZYN_HEAP_OWNED_BY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define ZYN_HEAP_OWNED_BY_SANITIZER 1
#endif
#endif

#ifndef ZYN_HEAP_OWNED_BY_SANITIZER
namespace
{
// The largest block the heap serves itself; larger ones are mapped on their own.
constexpr int kLargestHeapBlock = 32 << 20;
// The padding the heap takes per step once the room is made.
constexpr int kUsualTopPad = 128 << 10;

uintptr_t RoundUp(uintptr_t value, uintptr_t step)
{
    return (value + step - 1) / step * step;
}
} // namespace
#endif

size_t ZynHugePageHeap::DefaultReserve()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const size_t quarter = static_cast<size_t>(pages) / 4 * static_cast<size_t>(pageSize);
    const size_t oneStep = static_cast<size_t>(INT_MAX) - 2 * HUGE_PAGE;
    return std::min(quarter, oneStep) / HUGE_PAGE * HUGE_PAGE;
}

size_t ZynHugePageHeap::Reserve(size_t bytes)
{
#ifdef ZYN_HEAP_OWNED_BY_SANITIZER
    (void)bytes;
    return 0;
#else
    if (bytes < 2 * HUGE_PAGE || bytes > static_cast<size_t>(INT_MAX) - 2 * HUGE_PAGE)
        return 0;
    // Freed memory stays with the heap (a trim would give the advised room back), and blocks up to the
    // heap's limit are served from it instead of fresh small-page mappings.
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    // The next heap step takes the whole room at once; a block just too large for the free top of the heap
    // forces that step. The pointer is volatile so that the compiler keeps the pair.
    const size_t probeSize = mallinfo2().keepcost + HUGE_PAGE;
    if (probeSize >= static_cast<size_t>(kLargestHeapBlock))
        return 0;
    mallopt(M_TOP_PAD, static_cast<int>(bytes + HUGE_PAGE));
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* volatile probe = malloc(probeSize);
    free(probe);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    mallopt(M_TOP_PAD, kUsualTopPad);
    const uintptr_t first = RoundUp(before, HUGE_PAGE);
    const uintptr_t last = after / HUGE_PAGE * HUGE_PAGE;
    if (after == static_cast<uintptr_t>(-1) || last <= first)
        return 0;
    // Advice only: where the system has no huge pages the heap keeps small ones.
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0)
        return 0;
    return last - first;
#endif
}
