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

// A stretch shorter than this is left to the heap as it is.
constexpr uintptr_t kLeastSkip = 64 << 10;

uintptr_t RoundUp(uintptr_t value, uintptr_t step)
{
    return (value + step - 1) / step * step;
}

// Takes `bytes` off the start of the heap's free top, which begins at `topFrom`, in a block that is never
// written and never freed: its pages stay untouched. Kept reachable for leak checkers.
void* gSkipped = nullptr;

void SkipHeapStretch(uintptr_t topFrom, uintptr_t bytes)
{
    if (bytes < kLeastSkip)
        return;
    // A block takes its size and a size field, in steps of 16 bytes; `bytes` is such a step.
    void* skipped = malloc(bytes - sizeof(size_t));
    if (reinterpret_cast<uintptr_t>(skipped) == topFrom + 2 * sizeof(size_t))
        gSkipped = skipped;
    else
        free(skipped);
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
    if (before == static_cast<uintptr_t>(-1) || after == static_cast<uintptr_t>(-1))
        return 0;
    // Where the system starts the heap decides how much of its free top lies below the first huge page:
    // anything up to a whole huge page, used on small pages. The huge pages begin a fixed stretch above the
    // free top instead, and the part of the top below that stretch is skipped, so that a run's memory no
    // longer depends on where its heap starts.
    const uintptr_t topFrom = after - mallinfo2().keepcost;
    const uintptr_t first = RoundUp(std::max(before, topFrom + SMALL_PAGE_STRETCH), HUGE_PAGE);
    const uintptr_t last = after / HUGE_PAGE * HUGE_PAGE;
    if (last <= first)
        return 0;
    if (topFrom < before)
        SkipHeapStretch(topFrom, first - SMALL_PAGE_STRETCH - topFrom);
    // Advice only: where the system has no huge pages the heap keeps small ones.
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0)
        return 0;
    return last - first;
#endif
}

size_t ZynHugePageHeap::KeepLaterGrowthOnSmallPages()
{
#ifdef ZYN_HEAP_OWNED_BY_SANITIZER
    return 0;
#else
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (end == static_cast<uintptr_t>(-1))
        return 0;
    const uintptr_t from = RoundUp(end - mallinfo2().keepcost, HUGE_PAGE);
    if (from >= end || madvise(reinterpret_cast<void*>(from), end - from, MADV_NOHUGEPAGE) != 0)
        return 0;
    return end - from;
#endif
}
