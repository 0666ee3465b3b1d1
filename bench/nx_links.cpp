// Multi-model-link analysis and WAVE link query over a generated NX assembly, beside their anchor, the
// stand-in's bare open of the same files. The argument is the number of geometry part files (1,000, 10,000
// or 100,000); each part takes geometry from the next one through a WAVE link. Every case runs three times;
// the counters of one run come from its median iteration after one untimed round, and the median row over
// the runs is the figure to read: open_ratio = work / bare open of the same size, by wall clock (each needs
// the other benchmark in the same run; the figure divided by is the median of all its iterations so far);
// cpu_open_ratio the same by processor time (user + system) of the process, which swings less than the wall
// clock when other programs share the machine; peak_rss_MiB.
// Run one benchmark per process (--benchmark_filter) to read its own peak memory.
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXSysUtils.h"
#include "ZynMMLTools.h"
#include "ZynNXMMLTools.h"
#include "ZynRoxLumen.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string PartName(int i)
{
    return "geo_" + std::to_string(i) + ".prt";
}

// `files` geometry parts in a folder of their own.
struct Assembly
{
    std::filesystem::path dir;
    std::vector<std::string> paths;

    explicit Assembly(int files) : dir(BenchFolder("nx_links_bench_") / std::to_string(files))
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (int i = 0; i < files; ++i)
        {
            ZYNNXPartData part;
            part.kind = ZYNNX_KIND_PART;
            part.RecordsForWrite().waveLinks.push_back({"EXTRACT(" + std::to_string(i) + ")", "extract",
                                                        PartName((i + 1) % files), false, false, ""});
            paths.push_back((dir / PartName(i)).string());
            std::ofstream(paths.back(), std::ios::binary) << ZYNNXPartFile::Format(part);
        }
    }
    ~Assembly() { std::filesystem::remove_all(dir); }
};

// Made once per size and process; the folders go when the process ends.
const Assembly& AssemblyOf(int64_t files)
{
    static std::map<int64_t, std::unique_ptr<Assembly>> made;
    std::unique_ptr<Assembly>& entry = made[files];
    if (!entry)
        entry = std::make_unique<Assembly>(static_cast<int>(files));
    return *entry;
}

// Processor seconds (user + system) of the process so far.
double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds of one iteration, by wall clock and by processor time.
struct Seconds
{
    double wall = 0;
    double processor = 0;
};

// The timed iterations of one case and size.
struct Samples
{
    std::vector<double> wall;
    std::vector<double> processor;

    Seconds Median() const { return {::Median(wall), ::Median(processor)}; }
    void Append(const Samples& more)
    {
        wall.insert(wall.end(), more.wall.begin(), more.wall.end());
        processor.insert(processor.end(), more.processor.begin(), more.processor.end());
    }
};

// Every iteration by size over the repetitions so far, so that the work can be set beside the bare open of
// the same run: a figure divided by is the median of all its iterations, which one slow repetition does not
// move.
using SamplesBySize = std::map<int64_t, Samples>;
SamplesBySize& Bare()
{
    static SamplesBySize samples;
    return samples;
}

// Times the given part of each iteration; the rest of the loop body is set-up and checks. One round before
// the timed ones takes what falls once per process or per size (the heap grown to the size and its pages
// first touched, probes the code makes once), which would otherwise land in whichever case runs first; each
// figure is the median of the iterations, which one preemption on a shared machine does not move.
template <class Setup, class Work, class Check>
Samples Measure(benchmark::State& state, Setup setup, Work work, Check check)
{
    setup();
    work();
    check();
    ZYNNXObjectManager::GetInstance().Cleanup();
    Samples samples;
    std::vector<double>& wall = samples.wall;
    std::vector<double>& processor = samples.processor;
    for (auto _ : state)
    {
        state.PauseTiming();
        setup();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = ProcessorSeconds();
        work();
        processor.push_back(ProcessorSeconds() - processorStart);
        wall.push_back(SecondsSince(start));
        state.PauseTiming();
        check();
        ZYNNXObjectManager::GetInstance().Cleanup();
        state.ResumeTiming();
    }
    return samples;
}

void Prepare(const Assembly& assembly)
{
    QuietEngine();
    ZYNNXSysUtils_SetLogLevel("Error");
    gRoxLumen.SetWorkingDir(assembly.dir.string());
}

void Report(benchmark::State& state, SamplesBySize& own, const Samples& samples)
{
    own[state.range(0)].Append(samples);
    const Seconds seconds = samples.Median();
    auto ratios = [&](const Seconds& base, const std::string& suffix)
    {
        if (base.wall > 0)
            state.counters[suffix] = seconds.wall / base.wall;
        if (base.processor > 0)
            state.counters["cpu_" + suffix] = seconds.processor / base.processor;
    };
    if (auto bare = Bare().find(state.range(0)); bare != Bare().end())
        ratios(bare->second.Median(), "open_ratio");
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}

void OpenAll(const Assembly& assembly, benchmark::State& state)
{
    for (const std::string& path : assembly.paths)
        if (!ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0))
            state.SkipWithError("a part did not open");
}

// Anchor: the stand-in opens every part file.
void BM_BareOpen(benchmark::State& state)
{
    const Assembly& assembly = AssemblyOf(state.range(0));
    Prepare(assembly);
    Bare()[state.range(0)].Append(Measure(
        state, [] {}, [&] { OpenAll(assembly, state); }, [] {}));
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}

// The analysis of the run: every geometry part opened, its WAVE links asked for, one connector per link,
// the mirror information of every loaded part.
void BM_MMLAnalysis(benchmark::State& state)
{
    const Assembly& assembly = AssemblyOf(state.range(0));
    Prepare(assembly);
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    auto nodesOf = [&](const Assembly& of)
    {
        return [&structure, &of]
        {
            structure.Clear();
            for (const std::string& path : of.paths)
                structure.AddNode(new AsmLeafNXPart(path));
        };
    };
    auto analysis = [&] { ZynMMLTools::AddAllMMLConnectors(&structure, 0); };
    auto oneConnectorPerLinkOf = [&](const Assembly& of)
    {
        return [&structure, &of, &state]
        {
            if (structure.GetConnectors().size() != of.paths.size())
                state.SkipWithError("not one connector per link");
            structure.Clear();
        };
    };
    static SamplesBySize own;
    Report(state, own, Measure(state, nodesOf(assembly), analysis, oneConnectorPerLinkOf(assembly)));
}

// The WAVE status of every loaded part: the query fetched, parsed and indexed once, then one look-up each.
void BM_WaveQuery(benchmark::State& state)
{
    const Assembly& assembly = AssemblyOf(state.range(0));
    Prepare(assembly);
    std::vector<ZYNNXPart*> parts;
    auto openOf = [&](const Assembly& of)
    {
        return [&parts, &of, &state]
        {
            OpenAll(of, state);
            parts.clear();
            for (const std::string& path : of.paths)
                parts.push_back(
                    ZYNNXObjectManager::GetInstance().GetC(path.c_str(), ZYN_NXOBJECT_CLASSID_PART));
            ZynNXMMLTools::ResetWaveLinkStatus();
        };
    };
    int worst = 0;
    auto query = [&]
    {
        for (ZYNNXPart* part : parts)
            worst = std::max(worst, ZynNXMMLTools::GetWaveLinkStatus(part, ""));
    };
    auto upToDate = [&]
    {
        if (worst != 0)
            state.SkipWithError("a WAVE link was not up to date");
        ZynNXMMLTools::ResetWaveLinkStatus();
    };
    static SamplesBySize own;
    Report(state, own, Measure(state, openOf(assembly), query, upToDate));
}

// More iterations of the small size, so that its median holds when other programs share the machine. Every
// case is repeated; the console shows the median, mean and spread over
// the repetitions (--benchmark_out keeps each one).
constexpr int kRepetitions = 3;

const bool kRegistered = []
{
    using Case = void (*)(benchmark::State&);
    const std::pair<const char*, Case> cases[] = {
        {"BM_BareOpen", BM_BareOpen}, {"BM_MMLAnalysis", BM_MMLAnalysis}, {"BM_WaveQuery", BM_WaveQuery}};
    for (const auto& [name, run] : cases)
    {
        benchmark::RegisterBenchmark(name, run)
            ->Arg(1000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(31)
            ->Repetitions(kRepetitions)
            ->DisplayAggregatesOnly(true);
        benchmark::RegisterBenchmark(name, run)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->Repetitions(kRepetitions)
            ->DisplayAggregatesOnly(true);
    }
    return true;
}();
} // namespace

BENCHMARK_MAIN();
