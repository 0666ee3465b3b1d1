// Peak memory of the TSL importer's preparation of the main structure (as timed in asmstruct_prepare.cpp)
// against the memory of the built structure, on the mixed generated structure at 100k nodes. Every block of
// operator new is counted while it lives, so a peak inside a pass shows too, not only what is left after it;
// the timing program keeps its allocator untouched.
#include "PreparationChainBench.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

namespace
{
std::atomic<int64_t> gLiveBytes{0};
std::atomic<int64_t> gPeakBytes{0};

void* Allocate(std::size_t size, std::size_t alignment = 0)
{
    void* block = alignment ? std::aligned_alloc(alignment, (std::max<std::size_t>(size, 1) + alignment - 1) /
                                                                alignment * alignment)
                            : std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    const auto bytes = static_cast<int64_t>(malloc_usable_size(block));
    // The pool's hand-outs show at the next block of the heap, which every new node's texts take.
    const int64_t live =
        prepbench::PooledAsHandedOut(gLiveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes);
    int64_t peak = gPeakBytes.load(std::memory_order_relaxed);
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed))
    {
    }
    return block;
}

void Release(void* block)
{
    if (!block)
        return;
    gLiveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
// The node and link pool takes its chunks with an alignment.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

namespace
{
using prepbench::Fresh;
using prepbench::Quiet;

using prepbench::HeapInUse;

// Peak of the bytes live during the chain above those live before the build, against the bytes the built
// structure takes. The heap in use after each pass is sampled beside it, as a cross-check that counts the
// allocations outside operator new too.
void BM_PeakMemoryOfChainOverBuiltStructure(benchmark::State& state)
{
    double ratio = 0;
    double sampledRatio = 0;
    for (auto _ : state)
    {
        Quiet();
        AsmStruct::GetMainStruct()->Clear();
        AsmStructUtils::ClearSendtoMappings();
        const int64_t before = prepbench::PooledAsHandedOut(gLiveBytes.load());
        const size_t heapBefore = HeapInUse();
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        const int64_t built = prepbench::PooledAsHandedOut(gLiveBytes.load());
        const size_t heapBuilt = HeapInUse();
        size_t heapPeak = heapBuilt;
        gPeakBytes.store(built);
        prepchain::RunTslPreparation(structure,
                                     [&](const std::string&) { heapPeak = std::max(heapPeak, HeapInUse()); });
        structure.DeleteArtificialRoot();
        heapPeak = std::max(heapPeak, HeapInUse());
        const int64_t peak = gPeakBytes.load();
        ratio = static_cast<double>(peak - before) / static_cast<double>(built - before);
        sampledRatio =
            static_cast<double>(heapPeak - heapBefore) / static_cast<double>(heapBuilt - heapBefore);
        state.counters["structure_MB"] = static_cast<double>(built - before) / 1e6;
        state.counters["chain_peak_MB"] = static_cast<double>(peak - before) / 1e6;
    }
    state.counters["peak_ratio"] = ratio;
    state.counters["peak_ratio_sampled"] = sampledRatio;
}
} // namespace

BENCHMARK(BM_PeakMemoryOfChainOverBuiltStructure)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
