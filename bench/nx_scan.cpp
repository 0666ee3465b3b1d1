// Scans a generated NX assembly (a root, sub-assemblies of 100 parts each) into the main structure, beside
// its anchor, the stand-in's bare open of the same files. The argument is the number of part files (about
// 1,000, 10,000 or 100,000). Goal: scan / bare open <= 2 at 10,000 files.
// Counters: open_ratio = scan / bare open of the same size, by wall clock and by CPU time (both need the
// other benchmark in the same run). Run one benchmark
// per process (--benchmark_filter) to read its own peak memory.
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "NxRoadInputs.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXSysUtils.h"
#include "ZynNXScannerPDM.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
        mFiles = static_cast<int>(nxroad::WriteAssembly(mDir, files).size());
        mRoot = (mDir / "root.prt").string();
    }
};

// Seconds of one iteration by size, wall clock and process CPU, so that the scan can be set beside the
// bare open of the same run.
struct Seconds
{
    double wall = 0;
    double cpu = 0;
};
std::map<int64_t, Seconds>& BareSeconds()
{
    static std::map<int64_t, Seconds> seconds;
    return seconds;
}

class Stopwatch
{
public:
    void Start()
    {
        mWall = std::chrono::steady_clock::now();
        mCpu = std::clock();
    }
    void Stop()
    {
        mTotal.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - mWall).count();
        mTotal.cpu += static_cast<double>(std::clock() - mCpu) / CLOCKS_PER_SEC;
    }
    Seconds PerIteration(const benchmark::State& state) const
    {
        const auto n = static_cast<double>(state.iterations());
        return {mTotal.wall / n, mTotal.cpu / n};
    }

private:
    std::chrono::steady_clock::time_point mWall;
    std::clock_t mCpu = 0;
    Seconds mTotal;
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
    Stopwatch watch;
    for (auto _ : state)
    {
        watch.Start();
        if (!ZYNNXPart::Open(assembly.mRoot.c_str(), nullptr, 0, 0, 1, "", 0))
            state.SkipWithError("the root did not open");
        watch.Stop();
        state.PauseTiming();
        if (static_cast<int>(ZYNNXObjectManager::GetInstance().LoadedParts().size()) != assembly.mFiles)
            state.SkipWithError("not every part file was loaded");
        ZYNNXObjectManager::GetInstance().Cleanup();
        state.ResumeTiming();
    }
    BareSeconds()[state.range(0)] = watch.PerIteration(state);
    Report(state, assembly);
}

// The scanner builds the structure: one node per file, one link per component.
void BM_Scan(benchmark::State& state)
{
    QuietEngine();
    ZYNNXSysUtils_SetLogLevel("Error");
    const Assembly& assembly = Assembly::Get(static_cast<int>(state.range(0)));
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    Stopwatch watch;
    for (auto _ : state)
    {
        watch.Start();
        {
            ZynNXScannerPDM scanner;
            scanner.CreateAsmStruct(assembly.mRoot, 0, 0, structure, nullptr, 0, 0, 0, 0, 0, 1);
        }
        watch.Stop();
        state.PauseTiming();
        if (structure.GetNumNodes() != assembly.mFiles)
            state.SkipWithError("not every part file became a node");
        structure.Clear();
        ZYNNXObjectManager::GetInstance().Cleanup();
        state.ResumeTiming();
    }
    const Seconds scan = watch.PerIteration(state);
    // Ratios by wall clock and by CPU time: on a loaded machine the CPU figures are the steadier ones.
    if (auto bare = BareSeconds().find(state.range(0)); bare != BareSeconds().end() && bare->second.wall > 0)
    {
        state.counters["open_ratio"] = scan.wall / bare->second.wall;
        state.counters["open_ratio_cpu"] = scan.cpu / bare->second.cpu;
    }
    Report(state, assembly);
}
} // namespace

BENCHMARK(BM_BareOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Scan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
