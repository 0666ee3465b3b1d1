// The first preparation passes after an import on the generated structure at 1k, 10k and 100k nodes:
// original roots, artificial root above the product root and the drawings, standalone nodes, geometry
// split, node scan, drawing pass, the root pass again, dummy-TBSV clean-up, catalogs and V4 drawings, and
// the removal of the artificial root. Anchor in the same run: the generator's build and walk of the same
// structure; the passes are measured with that build included, so the ratio to the anchor is what they add.
#include "../tests/asmstruct/AsmStructGenerator.h"
#include "AsmStructUtils.h"
#include "BenchSupport.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <benchmark/benchmark.h>

namespace
{
void Quiet()
{
    static const bool once = []
    {
        QuietEngine();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        gRoxLumen.ResetForTests();
        ZynOptionList::Get()->GetOption("InFile")->SetValue("/data/assy/in.tsl");
        return gRoxLumen.IsActive();
    }();
    (void)once;
}

AsmStruct& Fresh(int nodes)
{
    Quiet();
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    structure.Clear();
    structure.SetNXDrawingNodesStatus(-1);
    AsmStruct::SetArtificialRoot(nullptr);
    asmgen::Generate(structure, nodes);
    return structure;
}

void BM_Anchor_BuildAndWalk(benchmark::State& state)
{
    for (auto _ : state)
    {
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        // The model's own walk over every occurrence.
        benchmark::DoNotOptimize(AsmStructUtils::GetLinkCount(&structure));
    }
}

void FirstPreparation(AsmStruct& structure)
{
    structure.MarkOrigRoots();
    structure.CreateArtificialRoot();
    structure.HandleStandaloneNodes();
    structure.SplitGeometryFromRoot();
    structure.ExpandExternalStepAssemblies();
    structure.NoOpPass();
    structure.ScanForRoxLumenNodes(1);
    structure.ScanForDrawingNodes(1);
    structure.CreateArtificialRoot();
    structure.DeleteInvalidDummyTBSVNodes();
    AsmStructUtils::ProcessCatalogs(&structure);
    AsmStructUtils::ProcessV4Drawings(&structure);
    structure.DeleteArtificialRoot();
}

void BM_BuildAndFirstPreparation(benchmark::State& state)
{
    // The run's one-time set-up (message texts, option look-ups) is not part of the passes.
    static const bool warm = (FirstPreparation(Fresh(100)), true);
    (void)warm;
    for (auto _ : state)
    {
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        FirstPreparation(structure);
        benchmark::DoNotOptimize(structure.GetNumNodes());
    }
}
} // namespace

BENCHMARK(BM_Anchor_BuildAndWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndFirstPreparation)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
