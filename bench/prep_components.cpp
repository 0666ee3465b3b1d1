// The instance, component and suppression passes on the generated structure at 1k, 10k and 100k nodes, with
// components (one product in five, some of them childless, one in two of them also used by a second product
// file), duplicate links and
// suppressed parts mixed in. Anchor in the same run: the build and walk of the same structure. The ratio
// passes/anchor at 100k is the figure to read.
#include "../tests/asmstruct/AsmStructGenerator.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "BenchSupport.h"
#include "ZynMDAccess.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <benchmark/benchmark.h>

namespace
{
// A patching import, the one TSL mode in which a forward run makes components.
class ImportPatchMode : public ZynMDAccess
{
public:
    int GetTslMode() override { return 3; }
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    void SetTslFolderReadMode(int) override {}
    int GetTslFolderReadMode() override { return 1; }
    void SetTslFolderWriteMode(int) override {}
    int GetTslFolderWriteMode() override { return 1; }
};

// Product files are provided without touching the disk.
class NoFiles : public AsmSubAssAccess
{
public:
    int GetSubProcMode() override { return 1; }
    void MakePhysical(AsmNode*) override {}
    std::string RetrieveDummyProduct(AsmNode* node) override { return node->GetExternalFullPath(); }
};

void Quiet()
{
    static const bool ready = []
    {
        QuietEngine();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        static ImportPatchMode mode;
        ZynMDAccess::Register(&mode);
        static NoFiles noFiles;
        AsmSubAssAccess::Register(&noFiles);
        gRoxLumen.IsActive();
        gRoxLumen.SetCustMode(1);
        ZynOptionList::Get()->GetOption("AllowDuplLinks")->SetValue("No");
        return true;
    }();
    (void)ready;
}

AsmStruct& Fresh(int nodes)
{
    Quiet();
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    structure.Clear();
    asmgen::Generate(structure, nodes);
    return structure;
}

// Components, duplicate links, a childless component and suppressed parts among the generated nodes.
void MixIn(AsmStruct& structure)
{
    const std::vector<AsmNode*> nodes = structure.GetNodes();
    AsmNode* previousProduct = nullptr;
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        AsmNode* node = nodes[i];
        if (node->GetClassId() == AsmNode::ASMNODE_NXPROD && i % 5 == 0)
        {
            node->SetIsComp(1);
            AsmNode* father = node->GetFatherLink(0)->GetFather();
            if (i % 10 == 0 && previousProduct && previousProduct != father && !father->GetIsComp())
                asmgen::Place(previousProduct, node, static_cast<int>(i)); // shared by two storages
        }
        else if (node->GetClassId() == AsmNode::ASMNODE_NXPROD)
            previousProduct = node;
        else if (node->GetClassId() == AsmNode::ASMNODE_LEAF_NXPART && i % 50 == 0)
        {
            AsmLink* first = node->GetFatherLink(0);
            AsmLink* twin = new AsmLink(*first);
            first->GetFather()->AddChildLink(twin);
            node->AddFatherLink(twin);
        }
        else if (node->GetClassId() == AsmNode::ASMNODE_LEAF_NXPART && i % 97 == 0)
            node->SetIsSuppr(1);
    }
}

void BM_Anchor_BuildAndWalk(benchmark::State& state)
{
    for (auto _ : state)
    {
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(asmgen::WalkFromRoots(structure));
    }
}

void BM_InstanceAndComponentPasses(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        MixIn(structure);
        state.ResumeTiming();
        structure.ScanForRoxLumenInstances(true);
        structure.OmitLeafComponents();
        structure.BreakupAmbiguities(0);
        structure.PropagateComponentNames();
        structure.HandleSuppressedNodes(structure.GetRootNode());
        structure.ResolveFileNameAmbiguities();
        benchmark::DoNotOptimize(structure.GetNumNodes());
    }
}
} // namespace

BENCHMARK(BM_Anchor_BuildAndWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceAndComponentPasses)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
