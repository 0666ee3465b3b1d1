// The run statistics: the processed-files report for 1k, 10k and 100k recorded files against writing as
// many lines with a plain std::ofstream (goal: at most 5x, linear growth), and AddStats of 1M records
// (100k files with ten values each, the first deciding existence as the scanner reports it) against a bare
// std::unordered_map insert of the same keys (goal: at most 3x). Anchors run in the same program, and once
// more beside each measured iteration: the ratio counters are the median of the iterations' ratios, so
// that an iteration that met a busy machine on one side only does not decide the figure.
#include "../tests/asmstruct/AsmStructGenerator.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "BenchSupport.h"
#include "ZynLog.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const ROXL_STATS_VAL kValues[] = {ROXL_STATS_FILEEXISTS,
                                  ROXL_STATS_ATTR_CHANGED,
                                  ROXL_STATS_ATTRINST_CHANGED,
                                  ROXL_STATS_MD_ATTR_CHANGED,
                                  ROXL_STATS_C_STRUCT_CHANGED_ADD,
                                  ROXL_STATS_C_TRAFO_CHANGED,
                                  ROXL_STATS_OPEN,
                                  ROXL_STATS_CLOSE,
                                  ROXL_STATS_LOCK,
                                  ROXL_STATS_UNLOCK};

void Quiet()
{
    static const bool once = []
    {
        QuietEngine();
        gRoxLumen.ResetForTests();
        ZynOptionList::Get()->GetOption("InFile")->SetValue("/data/assy/in.tsl");
        gRoxLumen.SetWorkingDir("/data/assy");
        return true;
    }();
    (void)once;
}

// The median of the iterations' ratios of the measured time over the anchor's.
double MedianRatio(std::vector<double> ratios)
{
    if (ratios.empty())
        return 0;
    std::sort(ratios.begin(), ratios.end());
    const size_t middle = ratios.size() / 2;
    return ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
}

std::vector<std::string> FilePaths(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(asmgen::Name(i % 7 == 0 ? "prod" : "part", i, ".prt"));
    return paths;
}

// The store holds the files of a generated structure, each with the values of a forward run.
void RecordStructure(int files)
{
    Quiet();
    ZynRoxLumenStats::ResetForTests();
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    structure.Clear();
    AsmStruct::SetArtificialRoot(nullptr);
    asmgen::Generate(structure, files);
    const std::string child = "child.prt";
    for (AsmNode* node : structure.GetNodes())
    {
        const std::string path = "/data/assy/" + node->GetExternalName();
        gRoxLumenStats.AddStats(path, ROXL_STATS_FILEEXISTS);
        gRoxLumenStats.AddStats(path, ROXL_STATS_ATTR_CHANGED);
        gRoxLumenStats.AddStats(path, ROXL_STATS_C_STRUCT_CHANGED_ADD, &child);
    }
    // The structure's name indexes are built by its first look-ups, long before a run reports.
    AsmStructUtils::IsOrigRoot("warm.prt");
    structure.GetNodeByExtName("warm.prt", 0, 0);
}

// The file the report and the plain write go to, in a scratch folder removed when the program ends.
std::string LogPath()
{
    struct Scratch
    {
        std::filesystem::path folder = BenchFolder("morlex_run_stats_");
        ~Scratch() { std::filesystem::remove_all(folder); }
    };
    static const Scratch scratch;
    return (scratch.folder / "report.log").string();
}

void PlainWrite(int lines)
{
    const std::string line = "@@ prod_000000_component_name.prt           [PRODUCT] U    AI";
    std::ofstream out(LogPath(), std::ios::trunc);
    for (int i = 0; i < lines; ++i)
        out << line << '\n';
}

void BM_Anchor_PlainWrite(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state)
        PlainWrite(lines);
    state.SetComplexityN(lines);
}

// Counter ratio: the report's time over the plain write's, the two measured one after the other in each
// iteration so that both see the same load of the machine.
void BM_ProcessedFilesReport(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    RecordStructure(files);
    std::vector<double> ratios;
    for (auto _ : state)
    {
        state.PauseTiming();
        Clock::time_point start = Clock::now();
        PlainWrite(files);
        const double anchor = SecondsSince(start);
        state.ResumeTiming();
        start = Clock::now();
        std::ofstream out(LogPath(), std::ios::trunc);
        gFileLog.SetStream(&out);
        gRoxLumenStats.WriteProcessedFilesReport();
        gFileLog.SetStream(nullptr);
        out.close();
        ratios.push_back(SecondsSince(start) / anchor);
    }
    state.counters["ratio"] = MedianRatio(ratios);
    state.SetComplexityN(state.range(0));
}

void MapInsert(const std::vector<std::string>& paths)
{
    std::unordered_map<std::string, int> map;
    for (int value = 0; value < 10; ++value)
        for (const std::string& path : paths)
            map[path] += value;
    benchmark::DoNotOptimize(map.size());
}

void BM_Anchor_UnorderedMapInsert(benchmark::State& state)
{
    const std::vector<std::string> paths = FilePaths(static_cast<int>(state.range(0)) / 10);
    for (auto _ : state)
        MapInsert(paths);
}

// Counter ratio: AddStats' time over the bare map insert's, measured beside each other in each of a fixed
// number of iterations (a few seconds in all), the median of their ratios.
void BM_AddStats(benchmark::State& state)
{
    Quiet();
    const std::vector<std::string> paths = FilePaths(static_cast<int>(state.range(0)) / 10);
    std::vector<double> ratios;
    for (auto _ : state)
    {
        state.PauseTiming();
        ZynRoxLumenStats::ResetForTests();
        Clock::time_point start = Clock::now();
        MapInsert(paths);
        const double anchor = SecondsSince(start);
        state.ResumeTiming();
        start = Clock::now();
        for (ROXL_STATS_VAL value : kValues)
            for (const std::string& path : paths)
                gRoxLumenStats.AddStats(path, value);
        ratios.push_back(SecondsSince(start) / anchor);
    }
    state.counters["ratio"] = MedianRatio(ratios);
}
} // namespace

BENCHMARK(BM_Anchor_PlainWrite)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ProcessedFilesReport)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_Anchor_UnorderedMapInsert)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddStats)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
