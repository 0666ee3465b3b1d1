// Writing an assembly structure as a classic TSL file (ZynTSLExport::OutOpen + WriteAllFiles) for structures
// of 1k to 1M written entities, each beside a plain write of the same bytes to the same folder. Counters:
// ratio (TSL write time / plain write time), pair_ratio (the median of that ratio taken iteration by
// iteration, each TSL write beside the plain write right after it), cpu_ratio (the same for processor time,
// user and system, summed over the iterations), ns_per_entity of the TSL write, its processor time and
// minor page faults per entity, entities written. With MORLEX_BENCH_KEEP_DIR set, the last
// written file of each size is copied into that folder.
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "TslSynthetic.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLFile.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

fs::path Folder()
{
    static const fs::path folder = BenchFolder("morlex_bench_tsl_write_");
    return folder;
}

void BM_TslWrite(benchmark::State& state)
{
    QuietEngine();
    const auto wanted = static_cast<std::size_t>(state.range(0));
    const std::size_t entities = TslSynthetic::Build(*AsmStruct::GetMainStruct(), wanted);
    const fs::path tslPath = Folder() / "written.tsl";
    const fs::path plainPath = Folder() / "plain.tsl";
    ZynTSLExport exporter;
    double tslSeconds = 0;
    double plainSeconds = 0;
    double cpuSeconds = 0;
    double plainCpuSeconds = 0;
    long minorFaults = 0;
    std::vector<double> pairRatios;
    for (auto _ : state)
    {
        // Every write is a first write: ids are handed out afresh, as in a run.
        ZynTSLExportUtils::ResetForTests();
        ZynTSLFile::GetInstance()->SetHighestEntityId(2000);
        const Usage before = UsageNow();
        Clock::time_point start = Clock::now();
        exporter.OutOpen(nullptr, tslPath.string());
        exporter.WriteAllFiles();
        const double tsl = SecondsSince(start);
        const Usage after = UsageNow();
        cpuSeconds += after.cpuSeconds - before.cpuSeconds;
        minorFaults += after.minorFaults - before.minorFaults;

        state.PauseTiming();
        const std::string bytes = ReadWholeFile(tslPath.string());
        state.ResumeTiming();
        const Usage plainBefore = UsageNow();
        start = Clock::now();
        {
            std::ofstream plain(plainPath, std::ios::binary | std::ios::trunc);
            plain.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const double plainTime = SecondsSince(start);
        plainCpuSeconds += UsageNow().cpuSeconds - plainBefore.cpuSeconds;
        if (plainTime > 0)
            pairRatios.push_back(tsl / plainTime);
        state.SetIterationTime(tsl);
        tslSeconds += tsl;
        plainSeconds += plainTime;
    }
    state.counters["ratio"] = plainSeconds > 0 ? tslSeconds / plainSeconds : 0;
    state.counters["pair_ratio"] = Median(pairRatios);
    state.counters["cpu_ratio"] = plainCpuSeconds > 0 ? cpuSeconds / plainCpuSeconds : 0;
    state.counters["ns_per_entity"] =
        tslSeconds * 1e9 / (static_cast<double>(entities) * static_cast<double>(state.iterations()));
    const double written = static_cast<double>(entities) * static_cast<double>(state.iterations());
    state.counters["cpu_ns_per_entity"] = cpuSeconds * 1e9 / written;
    state.counters["faults_per_entity"] = static_cast<double>(minorFaults) / written;
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["bytes"] = static_cast<double>(fs::file_size(tslPath));
    // Keeps the written file for comparing the writer's output before and after a change.
    if (const char* keep = std::getenv("MORLEX_BENCH_KEEP_DIR"))
        fs::copy_file(tslPath, fs::path(keep) / ("tsl_write_" + std::to_string(wanted) + ".tsl"),
                      fs::copy_options::overwrite_existing);
    AsmStruct::GetMainStruct()->Clear();
}
} // namespace

BENCHMARK(BM_TslWrite)->Arg(1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TslWrite)->Arg(10000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TslWrite)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TslWrite)->Arg(1000000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
