// The TSL importer's preparation of the main structure (without the expansion of external STEP assemblies),
// then the removal of the artificial root, on the mixed generated structure at 1k, 10k and 100k nodes. The
// anchor in the same run is the model's build and walk of the same structure; beside it, the two kinds of
// walk the chain's passes are made of, each alone on the freshly built structure. A last benchmark reports
// the peak heap of the chain against the heap of the built structure.
#include "PreparationChainBench.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <map>
#include <string>
#include <time.h>
#include <utility>

namespace
{
using prepbench::Fresh;
using prepbench::Quiet;

// The build and walk are timed; the removal of the previous run's structure is not.
void BM_Anchor_ModelBuildAndWalk(benchmark::State& state)
{
    for (auto _ : state)
    {
        Quiet();
        AsmStruct& structure = *AsmStruct::GetMainStruct();
        structure.Clear();
        AsmStruct::SetArtificialRoot(nullptr);
        const auto start = std::chrono::steady_clock::now();
        prepchain::GenerateMixed(structure, static_cast<int>(state.range(0)));
        const int64_t visits = asmgen::WalkFromRoots(structure);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(visits);
    }
}

// One walk of the kinds every pass of the chain makes, alone: down from the roots, or along the node list
// reading each node's id and child count. Timed on the structure just built, as the chain is; the build is
// not timed. A walk takes microseconds at 1k: the smaller sizes run more iterations.
template <bool FromRoots> void BM_Anchor_ModelWalk(benchmark::State& state)
{
    double seconds = 0;
    int64_t seen = 0;
    for (auto _ : state)
    {
        const AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        const auto start = std::chrono::steady_clock::now();
        seen = 0;
        if constexpr (FromRoots)
            seen = asmgen::WalkFromRoots(structure);
        else
            for (const AsmNode* node : structure.GetNodes())
                seen += static_cast<int64_t>(node->GetId().size() + node->ChildLinks().size());
        const double walk = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(walk);
        seconds += walk;
        benchmark::DoNotOptimize(seen);
    }
    state.counters["ns_per_node"] =
        seconds * 1e9 / (static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)));
    // A node below several fathers is met once per path to it.
    if constexpr (FromRoots)
        state.counters["visits_per_node"] = static_cast<double>(seen) / static_cast<double>(state.range(0));
}

// Processor time of this process in milliseconds: under a loaded machine it swings less than wall time.
double CpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Only the chain is timed; the structure it works on is built afresh before each run. Each pass's share
// is reported as a counter in milliseconds per run, so the one that grows too fast shows; cpu_ms is the
// chain's processor time per run.
void BM_PreparationChain(benchmark::State& state)
{
    std::map<std::string, double> passMs;
    double cpuMs = 0;
    for (auto _ : state)
    {
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        const double cpuStart = CpuMs();
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        prepchain::RunTslPreparation(structure,
                                     [&](const std::string& pass)
                                     {
                                         const auto now = std::chrono::steady_clock::now();
                                         passMs[pass] +=
                                             std::chrono::duration<double, std::milli>(now - last).count();
                                         last = now;
                                     });
        structure.DeleteArtificialRoot();
        const auto end = std::chrono::steady_clock::now();
        cpuMs += CpuMs() - cpuStart;
        passMs["DeleteArtificialRoot"] += std::chrono::duration<double, std::milli>(end - last).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(structure.GetNumNodes());
    }
    for (const auto& [pass, ms] : passMs)
        state.counters["ms_" + pass] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

using prepbench::HeapInUse;

// Peak heap in use during the chain (sampled after each pass) above the heap before the build, against the
// heap the built structure takes.
void BM_PeakMemoryOfChainOverBuiltStructure(benchmark::State& state)
{
    double ratio = 0;
    for (auto _ : state)
    {
        Quiet();
        AsmStruct::GetMainStruct()->Clear();
        AsmStructUtils::ClearSendtoMappings();
        const size_t before = HeapInUse();
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        const size_t built = HeapInUse();
        size_t peak = built;
        prepchain::RunTslPreparation(structure,
                                     [&](const std::string&) { peak = std::max(peak, HeapInUse()); });
        structure.DeleteArtificialRoot();
        peak = std::max(peak, HeapInUse());
        ratio = static_cast<double>(peak - before) / static_cast<double>(built - before);
        state.counters["structure_MB"] = static_cast<double>(built - before) / 1e6;
        state.counters["chain_peak_MB"] = static_cast<double>(peak - before) / 1e6;
    }
    state.counters["peak_ratio"] = ratio;
}
} // namespace

// Three repetitions of each size: the 100k runs take one iteration each, and their median is what counts.
BENCHMARK(BM_Anchor_ModelBuildAndWalk)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
const bool kModelWalksRegistered = []
{
    const std::pair<const char*, void (*)(benchmark::State&)> walks[] = {
        {"BM_Anchor_ModelWalkFromRoots", BM_Anchor_ModelWalk<true>},
        {"BM_Anchor_ModelListPass", BM_Anchor_ModelWalk<false>}};
    const std::pair<int, int> runs[] = {{1000, 50}, {10000, 10}, {100000, 3}};
    for (const auto& [name, walk] : walks)
        for (const auto& [nodes, iterations] : runs)
            benchmark::RegisterBenchmark(name, walk)
                ->Arg(nodes)
                ->Iterations(iterations)
                ->UseManualTime()
                ->Repetitions(3)
                ->Unit(benchmark::kMicrosecond);
    return true;
}();
BENCHMARK(BM_PreparationChain)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfChainOverBuiltStructure)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
