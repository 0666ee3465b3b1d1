#pragma once
#include <cstddef>

// Keeps the program's heap on huge pages. On the virtual machines this program runs on, the first touch of a
// small page costs more than most of the work done in it; a structure of 100,000 nodes touches tens of
// thousands of them.
class ZynHugePageHeap
{
public:
    // Address room taken at the heap's top for `bytes` (rounded to whole huge pages) and advised for huge
    // pages; blocks up to the heap's limit stay on the heap and freed memory is kept for reuse, so later
    // blocks land in the advised room. Only address room: no memory is used until it is touched. Returns the
    // bytes advised; 0 when nothing was done (a sanitizer owns the heap, or the system gave no room).
    static size_t Reserve(size_t bytes);

    // The heap's growth from here on stays on small pages: the room above the huge page its free top begins
    // in is no longer advised. Once the heap is near its largest, a huge page there would hold much that is
    // never touched; a small page only what is. Returns the bytes no longer advised; 0 when nothing was done.
    static size_t KeepLaterGrowthOnSmallPages();

    // The room the program takes at start: a quarter of the physical memory, at most what one heap step
    // can take.
    static size_t DefaultReserve();

    static constexpr size_t HUGE_PAGE = size_t{2} << 20;
    // The heap's small pages below its first huge page: the same for every run, wherever the heap starts.
    static constexpr size_t SMALL_PAGE_STRETCH = size_t{512} << 10;
};
