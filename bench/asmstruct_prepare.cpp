// The TSL importer's preparation of the main structure (without the expansion of external STEP assemblies),
// then the removal of the artificial root, on the mixed generated structure at 1k, 10k and 100k nodes. The
// anchor in the same run is the model's build and walk of the same structure. A last benchmark reports the
// peak heap of the chain against the heap of the built structure.
#include "../tests/asmstruct/TslPreparationChain.h"
#include "BenchSupport.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <string>

namespace
{
void Quiet()
{
    static const bool ready = []
    {
        QuietEngine();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        gRoxLumen.SetCustMode(1);
        return true;
    }();
    (void)ready;
}

AsmStruct& Fresh(int nodes)
{
    Quiet();
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    structure.Clear();
    AsmStruct::SetArtificialRoot(nullptr);
    AsmStructUtils::ClearNodeSizes();
    prepchain::GenerateMixed(structure, nodes);
    return structure;
}

int64_t Walk(const AsmNode* node)
{
    int64_t visits = 1;
    for (const AsmLink* link : node->ChildLinks())
        visits += Walk(link->GetChild());
    return visits;
}

void BM_Anchor_ModelBuildAndWalk(benchmark::State& state)
{
    for (auto _ : state)
    {
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        int64_t visits = 0;
        for (AsmNode* root : structure.GetRootNodes())
            visits += Walk(root);
        benchmark::DoNotOptimize(visits);
    }
}

void RunChain(AsmStruct& structure)
{
    prepchain::RunTslPreparation(structure, nullptr);
    structure.DeleteArtificialRoot();
}

// Only the chain is timed; the structure it works on is built afresh before each run.
void BM_PreparationChain(benchmark::State& state)
{
    for (auto _ : state)
    {
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        const auto start = std::chrono::steady_clock::now();
        RunChain(structure);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(structure.GetNumNodes());
    }
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// Peak heap in use during the chain (sampled after each pass) above the heap before the build, against the
// heap the built structure takes.
void BM_PeakMemoryOfChainOverBuiltStructure(benchmark::State& state)
{
    double ratio = 0;
    for (auto _ : state)
    {
        Quiet();
        AsmStruct::GetMainStruct()->Clear();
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

BENCHMARK(BM_Anchor_ModelBuildAndWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparationChain)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryOfChainOverBuiltStructure)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
