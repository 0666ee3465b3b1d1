// Classification of sub-assembly roots and the data copy of a child run (1k, 10k and 100k nodes), each beside
// its anchor on the same data in the same run: the classification beside one stat of every node's file, the
// copy beside a plain copy of every file with the standard library.
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "BenchSupport.h"
#include "ZynOption.h"
#include "ZynSubAssManager.h"
#include "ZynTSLTypeUtils.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Products hold three sub-products and seven parts; every file has 200 bytes, so a product of the third
// level from the leaves (about 110 nodes, 22 KB) is above the critical size set below.
constexpr int kFanOutProducts = 3;
constexpr int kFanOutParts = 7;
constexpr int kFileBytes = 200;
constexpr int64_t kCriticalBytes = 20000;
constexpr int64_t kMinimalBytes = 2000;

void SetThresholds(int64_t critical, int64_t minimal)
{
    ZynOptionList::Find("RoxLumenCritAssSizeRepair")->SetValue(std::to_string(critical));
    ZynOptionList::Find("RoxLumenCritAssSizeRepairMin")->SetValue(std::to_string(minimal));
}

// The assembly of one size in the main structure; its files are made once per size, its nodes again whenever
// the benchmarks move to another size (the main structure owns one assembly at a time).
class Assembly
{
public:
    static Assembly& Get(int nodes)
    {
        static Assembly assembly;
        if (assembly.mSize != nodes)
            assembly.Build(nodes);
        return assembly;
    }
    ~Assembly()
    {
        for (const std::string& folder : mFolders)
            fs::remove_all(folder);
    }

    AsmNode* Root() const { return mNodes.front(); }
    const std::string& Source() const { return mSource; }
    const std::string& Target() const { return mTarget; }
    const std::vector<AsmNode*>& Nodes() const { return mNodes; }
    void FreshTarget() const
    {
        fs::remove_all(mTarget);
        fs::create_directories(mTarget);
    }
    // Every node unclassified and seen from the root again, the manager without classified roots.
    void Unclassify() const
    {
        for (AsmNode* node : mNodes)
        {
            node->SetNodeClassification(CLASSIF_NOT_DEFINED);
            node->SetRootVisible(1);
        }
        ZynSubAssManager::GetState() = ZynSubAssState();
        AsmStructUtils::ClearNodeSizes();
    }

private:
    void Build(int nodes)
    {
        QuietEngine();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // Classification by size is the generic large-assembly handling.
        ZynOptionList::Find("RoxLumenSubAssHandling")->SetValue("PerGenericLDH");
        SetThresholds(kCriticalBytes, kMinimalBytes);
        AsmStruct& main = *AsmStruct::GetMainStruct();
        main.Clear();
        mNodes.clear();
        mSize = nodes;
        mSource = BenchFolder("morlex_bench_subass_" + std::to_string(nodes) + "_").string();
        mTarget = mSource + "/subassy_workdir___ASM-MD_l1_c1_p1";
        const bool makeFiles = !fs::exists(mSource + "/n0.prt");
        if (makeFiles)
            mFolders.push_back(mSource);
        const std::string content(kFileBytes, 'x');
        auto add = [&](bool product)
        {
            const std::string number = std::to_string(mNodes.size());
            const std::string path = mSource + "/n" + number + ".prt";
            if (makeFiles)
                std::ofstream(path) << content;
            AsmNode* node =
                product ? static_cast<AsmNode*>(new AsmNodeNXProd(path)) : new AsmLeafNXPart(path);
            node->SetProductIdentifier(std::string("N").append(number));
            main.AddNode(node);
            mNodes.push_back(node);
            return node;
        };
        std::vector<AsmNode*> products{add(true)};
        for (size_t next = 0; next < products.size() && static_cast<int>(mNodes.size()) < nodes; ++next)
            for (int k = 0; k < kFanOutProducts + kFanOutParts && static_cast<int>(mNodes.size()) < nodes;
                 ++k)
            {
                AsmNode* child = add(k < kFanOutProducts);
                new AsmLink(products[next], child, 1);
                if (k < kFanOutProducts)
                    products.push_back(child);
            }
    }

    int mSize = 0;
    std::vector<AsmNode*> mNodes;
    std::vector<std::string> mFolders;
    std::string mSource;
    std::string mTarget;
};

// Second argument 0: the critical size of a sub-assembly stays, so the number of classified roots grows with
// the assembly; otherwise the thresholds follow the assembly's size so that about that many roots classify.
void BM_Classification(benchmark::State& state)
{
    const Assembly& assembly = Assembly::Get(static_cast<int>(state.range(0)));
    const int64_t roots = state.range(1);
    const int64_t total = state.range(0) * kFileBytes;
    SetThresholds(roots ? total / (roots / 2) : kCriticalBytes, roots ? total / (roots * 10) : kMinimalBytes);
    int classified = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        assembly.Unclassify();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ZynSubAssManager::InitClassifiedRootNodes());
        classified = ZynSubAssManager::GetNumClassifiedRootNodes();
    }
    state.counters["classified"] = classified;
    state.counters["nodes"] = static_cast<double>(state.range(0));
}

// Anchor of the classification: the file size of every node read once.
void BM_StatEveryFile(benchmark::State& state)
{
    const Assembly& assembly = Assembly::Get(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        uintmax_t total = 0;
        for (AsmNode* node : assembly.Nodes())
            total += fs::file_size(node->GetExternalFullPath());
        benchmark::DoNotOptimize(total);
    }
}

void BM_CopyData(benchmark::State& state)
{
    const Assembly& assembly = Assembly::Get(static_cast<int>(state.range(0)));
    assembly.Unclassify();
    for (auto _ : state)
    {
        state.PauseTiming();
        assembly.FreshTarget();
        state.ResumeTiming();
        ZynSubAssManager::CopyData(5, 1, 0, assembly.Root(), assembly.Source(), assembly.Target(), 1, 0, 0);
    }
    state.counters["files"] = static_cast<double>(ZynSubAssManager::GetState().mCopiedFiles.size());
}

// Anchor of the copy: every node's file copied once with the standard library.
void BM_PlainCopy(benchmark::State& state)
{
    const Assembly& assembly = Assembly::Get(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        assembly.FreshTarget();
        state.ResumeTiming();
        for (AsmNode* node : assembly.Nodes())
            fs::copy_file(node->GetExternalFullPath(), assembly.Target() + "/" + node->GetExternalName());
    }
}
} // namespace

// Grouped by size: the main structure holds one size at a time. A newly classified root clears only its own
// size and those above it; the next pass from the root sums those again over the part not yet cut off, each
// node and each name below once. The first pass measures every level, so a run costs about the node count
// times (depth + classified roots). With the thresholds kept, the roots and passes depend on where the greedy
// walk ends (97 at 10k nodes, 17 at 100k); with about ten roots, the growth is the depth's and the memory's.
BENCHMARK(BM_StatEveryFile)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Classification)->Args({1000, 10})->Args({1000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyData)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatEveryFile)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Classification)->Args({10000, 10})->Args({10000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyData)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatEveryFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Classification)->Args({100000, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Classification)->Args({100000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainCopy)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyData)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
