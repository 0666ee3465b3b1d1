// Scans a generated NX assembly (a root, sub-assemblies of 100 parts each) into the main structure, beside
// its anchor, the stand-in's bare open of the same files. The argument is the number of part files (about
// 1,000, 10,000 or 100,000). Goals: scan / bare open <= 2 at 10,000 files; scan(100k) / scan(1k) <= 120.
// Run one benchmark per process (--benchmark_filter) to read its own peak memory.
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXSysUtils.h"
#include "ZynNXScannerPDM.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
constexpr int kPartsPerSub = 100;

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

ZYNNXComponentData Component(int id, const std::string& file)
{
    ZYNNXComponentData component;
    component.id = id;
    component.file = file;
    component.placement.Set(0, 3, id * 10.0);
    component.attributes.Add({"VEK_INSTANCENAME", "string", "VEK", false, "instance " + std::to_string(id)});
    return component;
}

void Write(const std::filesystem::path& path, const ZYNNXPartData& data)
{
    std::ofstream(path, std::ios::binary) << ZYNNXPartFile::Format(data);
}

// An assembly of about `files` part files in a folder of its own, made once per size and process.
class Assembly
{
public:
    static const Assembly& Get(int files)
    {
        static std::map<int, std::unique_ptr<Assembly>> made;
        auto& entry = made[files];
        if (!entry)
            entry.reset(new Assembly(files));
        return *entry;
    }
    ~Assembly() { std::filesystem::remove_all(mDir); }

    std::filesystem::path mDir;
    std::string mRoot;
    int mFiles = 0;

private:
    explicit Assembly(int files)
    {
        mDir = std::filesystem::temp_directory_path() /
               ("nx_scan_bench_" + std::to_string(getpid()) + "_" + std::to_string(files));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        const int subs = std::max(1, files / (kPartsPerSub + 1));
        ZYNNXPartData root;
        root.kind = ZYNNX_KIND_PRODUCT;
        for (int s = 0; s < subs; ++s)
        {
            const std::string subName = "sub_" + std::to_string(s) + ".prt";
            root.components.push_back(Component(s + 1, subName));
            ZYNNXPartData sub;
            sub.kind = ZYNNX_KIND_PRODUCT;
            for (int p = 0; p < kPartsPerSub; ++p)
            {
                const std::string partName = "part_" + std::to_string(s) + "_" + std::to_string(p) + ".prt";
                sub.components.push_back(Component(p + 1, partName));
                ZYNNXPartData part;
                part.kind = ZYNNX_KIND_PART;
                Write(mDir / partName, part);
            }
            Write(mDir / subName, sub);
        }
        mRoot = (mDir / "root.prt").string();
        Write(mRoot, root);
        mFiles = 1 + subs * (kPartsPerSub + 1);
    }
};

void Report(benchmark::State& state, const Assembly& assembly)
{
    state.counters["files"] = assembly.mFiles;
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}

// Anchor: the stand-in opens the root and with it every file of the assembly.
void BM_BareOpen(benchmark::State& state)
{
    QuietEngine();
    ZYNNXSysUtils_SetLogLevel("Error");
    const Assembly& assembly = Assembly::Get(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        if (!ZYNNXPart::Open(assembly.mRoot.c_str(), nullptr, 0, 0, 1, "", 0))
            state.SkipWithError("the root did not open");
        state.PauseTiming();
        if (static_cast<int>(ZYNNXObjectManager::GetInstance().LoadedParts().size()) != assembly.mFiles)
            state.SkipWithError("not every part file was loaded");
        ZYNNXObjectManager::GetInstance().Cleanup();
        state.ResumeTiming();
    }
    Report(state, assembly);
}

// The scanner builds the structure: one node per file, one link per component.
void BM_Scan(benchmark::State& state)
{
    QuietEngine();
    ZYNNXSysUtils_SetLogLevel("Error");
    const Assembly& assembly = Assembly::Get(static_cast<int>(state.range(0)));
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    for (auto _ : state)
    {
        ZynNXScannerPDM scanner;
        scanner.CreateAsmStruct(assembly.mRoot, 0, 0, structure, nullptr, 0, 0, 0, 0, 0, 1);
        state.PauseTiming();
        if (structure.GetNumNodes() != assembly.mFiles)
            state.SkipWithError("not every part file became a node");
        structure.Clear();
        ZYNNXObjectManager::GetInstance().Cleanup();
        state.ResumeTiming();
    }
    Report(state, assembly);
}
} // namespace

BENCHMARK(BM_BareOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Scan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
