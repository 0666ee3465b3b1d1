#include "StepPages.h"

#include <cstdint>
#include <sys/mman.h>

namespace
{
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kPage = 4096;
} // namespace

void StepPages::AdviseHuge(const void* data, std::size_t bytes)
{
    // Only whole huge pages inside the block are advised; below a few of them it is not worth a call.
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (data == nullptr || last <= first || last - first < 2 * kHugePage)
        return;
    // Advice only: where the system offers no huge pages the pool simply keeps small ones.
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void StepPages::ReleaseSpare(const void* data, std::size_t used, std::size_t capacity)
{
    // The room beyond the members holds no data. Small pools too: the heap itself sits on huge pages, so a
    // pool's untouched tail may be resident all the same.
    if (data == nullptr)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + used + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (start + capacity) & ~(kPage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
