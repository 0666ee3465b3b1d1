// Reading a TSL file into the main structure (file -> entities -> grid -> structure, without the preparation
// that follows an import; the entities' lines are forgotten after the scan, as the importer does) beside a
// bare expat parse (no handlers) of the same file, for files of 1k to 1M entities that the program's own
// exporter wrote from a synthetic structure. Counters: processor time (user and system), minor page faults
// and the processor time of each step per entity of the read, and bytes per entity of the read, from the
// process's high-water mark during the read above the resident size the process had before it read or wrote
// any file. Freed memory stays with the process, so a mark above the size just before the read would leave
// out what the read takes from memory freed before it; the files are written by a child process so that their
// structures never enter this one. Memory the earlier benchmarks of the run left free counts as the read's
// when it exceeds the read's own: run one size alone (--benchmark_filter) for its figure. expat_pair_ratio:
// the median over the reads of the bare parse time / the read time, each read beside the bare parse of the
// same file right before it.
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "ExpatAnchor.h"
#include "TslSynthetic.h"
#include "ZynEffObidMgr.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"
#include "ZynTSLTypeUtils.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Processor seconds of this thread: steps timed this way leave out the time other processes had the core.
double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void ResetModel()
{
    AsmStruct::GetMainStruct()->Clear();
    ZynTSLFile::ResetModelForTests();
}

long StatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Lets the high-water mark start again from the resident size.
void ResetHighWaterMark()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The files of the benchmarks, written once by the program's own TSL exporter from a synthetic structure and
// removed at the end; the writing happens in a child process so that its structure never enters this one.
void WriteInChild(const std::string& path, int64_t entities)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        TslSynthetic::WriteTslFile(path, static_cast<std::size_t>(entities));
        std::_Exit(0);
    }
    int status = 1;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("could not write " + path);
}

// The resident size before any file was read or written.
long StartKiB()
{
    static const long start = []
    {
        QuietEngine();
        ZynTSLTypeUtils::RegisterAllTypes();
        return StatusKiB("VmRSS");
    }();
    return start;
}

BenchFiles& Files()
{
    // The start size is taken before the first file is written.
    StartKiB();
    static BenchFiles files("morlex_bench_tslread_", ".tsl", WriteInChild);
    return files;
}

void ExpatParse(benchmark::State& state)
{
    expat_anchor::TimeWholeFileParse(state, Files().File(static_cast<int>(state.range(0))));
}

void TslRead(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    const std::string& path = Files().File(entities);
    const long start = StartKiB();
    ResetModel();
    long peak = 0;
    int firstNodes = -1;
    double cpuSeconds = 0;
    long minorFaults = 0;
    double scanSeconds = 0;
    double gridSeconds = 0;
    double structureSeconds = 0;
    std::vector<double> pairRatios;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetModel();
        // The bare parse right before each read, with the model as empty as for the read: the pair sees the
        // same machine state.
        const auto parseStart = std::chrono::steady_clock::now();
        if (!expat_anchor::WholeFileParse(path))
            state.SkipWithError("expat refused the file");
        const double parseSeconds = SecondsSince(parseStart);
        ResetHighWaterMark();
        const Usage before = UsageNow();
        state.ResumeTiming();
        const auto readStart = std::chrono::steady_clock::now();
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        double step = ThreadSeconds();
        file->Init(path, "");
        file->ScanInFile();
        file->DropEntityLineTexts();
        scanSeconds += ThreadSeconds() - step;
        step = ThreadSeconds();
        ZynTSLEntityGrid::GetInstance()->Complete();
        gridSeconds += ThreadSeconds() - step;
        step = ThreadSeconds();
        ZynTSLImport::CreateAsmStruct(path, file->GetEntities());
        structureSeconds += ThreadSeconds() - step;
        pairRatios.push_back(parseSeconds / SecondsSince(readStart));
        state.PauseTiming();
        const Usage after = UsageNow();
        cpuSeconds += after.cpuSeconds - before.cpuSeconds;
        minorFaults += after.minorFaults - before.minorFaults;
        peak = std::max(peak, StatusKiB("VmHWM") - start);
        const int nodes = AsmStruct::GetMainStruct()->GetNumNodes();
        state.ResumeTiming();
        if (firstNodes < 0)
            firstNodes = nodes;
        if (nodes == 0 || nodes != firstNodes)
        {
            state.SkipWithError(("nodes lost: " + std::to_string(nodes)).c_str());
            break;
        }
    }
    const double reads = static_cast<double>(state.iterations()) * entities;
    state.counters["bytes_per_entity"] = static_cast<double>(peak) * 1024 / entities;
    state.counters["cpu_us_per_entity"] = cpuSeconds * 1e6 / reads;
    state.counters["faults_per_entity"] = static_cast<double>(minorFaults) / reads;
    // Processor time per entity of the steps: scanning the file into entities, the grid, the structure.
    state.counters["scan_us"] = scanSeconds * 1e6 / reads;
    state.counters["grid_us"] = gridSeconds * 1e6 / reads;
    state.counters["structure_us"] = structureSeconds * 1e6 / reads;
    // Bare parse time / read time, the median of the pairs: each read beside the bare parse right after it.
    state.counters["expat_pair_ratio"] = Median(pairRatios);
    state.SetItemsProcessed(state.iterations() * entities);
}
} // namespace

BENCHMARK(ExpatParse)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(TslRead)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
