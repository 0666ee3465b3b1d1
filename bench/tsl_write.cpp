// Writing an assembly structure as a classic TSL file (ZynTSLExport::OutOpen + WriteAllFiles) for structures
// of 1k to 1M written entities, each beside two writes of the same bytes to the same folder: a plain write,
// and the writer's own safe write of them (a temporary file renamed over the target), which is the least a
// TSL write can cost. Each write begins with the disk idle. Counters:
// - ratio: TSL write time / plain write time; pair_ratio: the median of that ratio taken iteration by
//   iteration, each TSL write beside the plain write after it;
// - safe_pair_ratio: the same for the safe write / the plain write; format_pair_ratio: the TSL write / the
//   safe write;
// - walk_pair_ratio: a walk that reads what the TSL write reads of the structure, in its order, and writes
//   nothing, right after the plain write / that plain write;
// - cpu_ratio: TSL / plain for processor time, user and system, summed over the iterations;
// - per entity: the TSL write's time (ns_per_entity), its processor time, the part of that outside the
//   kernel, its minor page faults, and the plain write's time; entities and bytes written.
// With MORLEX_BENCH_KEEP_DIR set, the last written file of each size is copied into that folder.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "TslSynthetic.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLFile.h"
#include "ZynTSLOutputFile.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

// The wall, processor and user seconds and the minor page faults of the writes of one kind, summed.
struct Timings
{
    double wall = 0;
    double cpu = 0;
    double user = 0;
    long minorFaults = 0;

    // Times one write, begun with the disk idle (unless idle is false): what earlier writes left to the
    // disk would else fall on whichever write comes next. Gives its wall seconds.
    template <typename Write> double Time(Write write, bool idle = true)
    {
        if (idle)
            ::sync();
        const Usage before = UsageNow();
        const Clock::time_point start = Clock::now();
        write();
        const double seconds = SecondsSince(start);
        const Usage after = UsageNow();
        wall += seconds;
        cpu += after.cpuSeconds - before.cpuSeconds;
        user += after.userSeconds - before.userSeconds;
        minorFaults += after.minorFaults - before.minorFaults;
        return seconds;
    }
};

// What the write reads of the structure, read in the order it writes and nothing written: every node's
// serial, name and entities' attributes, every link's placement. Gives a sum of what was read, so that the
// reads are made.
std::size_t ReadAsWritten(const AsmNode* node)
{
    std::size_t sum = node->GetSerial() + node->ExternalName().size();
    for (int slot = 0; slot < AsmNode::TSL_SLOT_COUNT; ++slot)
        if (const ZynTSLEntity* entity = node->GetTslEntity(slot))
            entity->VisitAttrs([&sum](const ZynTSLEntity::AttrView& attr)
                               { sum += attr.name.size() + attr.value.size() + (attr.active ? 1 : 0); });
    for (const AsmLink* link : node->ChildLinks())
    {
        sum += ReadAsWritten(link->GetChild());
        double rotation[3][3];
        double translation[3];
        double scale = 0;
        link->GetTransformation(rotation, translation, scale);
        sum += static_cast<std::size_t>(rotation[0][0] + rotation[1][1] + rotation[2][2] + translation[0] +
                                        translation[1] + translation[2] + scale);
    }
    return sum;
}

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
    const fs::path safePath = Folder() / "safe.tsl";
    ZynTSLExport exporter;
    Timings tsl;
    Timings safe;
    Timings plain;
    Timings walk;
    std::vector<double> pairRatios;
    std::vector<double> safePairRatios;
    std::vector<double> formatPairRatios;
    std::vector<double> walkPairRatios;
    for (auto _ : state)
    {
        // Every write is a first write: ids are handed out afresh, as in a run.
        ZynTSLExportUtils::ResetForTests();
        ZynTSLFile::GetInstance()->SetHighestEntityId(2000);
        const double tslTime = tsl.Time(
            [&]
            {
                exporter.OutOpen(nullptr, tslPath.string());
                exporter.WriteAllFiles();
            });
        state.PauseTiming();
        const std::string bytes = ReadWholeFile(tslPath.string());
        state.ResumeTiming();
        // The same bytes through the writer's own file: a temporary file beside the target, renamed over it.
        const double safeTime = safe.Time(
            [&]
            {
                ZynTSLOutputFile file(safePath.string());
                file.Write(bytes.data(), bytes.size());
                file.Commit();
            });
        const double plainTime = plain.Time(
            [&]
            {
                std::ofstream out(plainPath, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            });
        // Right after the plain write, as the next TSL write comes after one.
        const double walkTime = walk.Time(
            [&]
            {
                std::size_t sum = 0;
                for (const AsmNode* root : AsmStruct::GetMainStruct()->GetRootNodes())
                    sum += ReadAsWritten(root);
                benchmark::DoNotOptimize(sum);
            },
            false);
        if (plainTime > 0 && safeTime > 0)
        {
            walkPairRatios.push_back(walkTime / plainTime);
            pairRatios.push_back(tslTime / plainTime);
            safePairRatios.push_back(safeTime / plainTime);
            formatPairRatios.push_back(tslTime / safeTime);
        }
        state.SetIterationTime(tslTime);
    }
    state.counters["ratio"] = plain.wall > 0 ? tsl.wall / plain.wall : 0;
    state.counters["pair_ratio"] = Median(pairRatios);
    state.counters["safe_pair_ratio"] = Median(safePairRatios);
    state.counters["format_pair_ratio"] = Median(formatPairRatios);
    state.counters["walk_pair_ratio"] = Median(walkPairRatios);
    state.counters["cpu_ratio"] = plain.cpu > 0 ? tsl.cpu / plain.cpu : 0;
    const double written = static_cast<double>(entities) * static_cast<double>(state.iterations());
    state.counters["ns_per_entity"] = tsl.wall * 1e9 / written;
    state.counters["cpu_ns_per_entity"] = tsl.cpu * 1e9 / written;
    state.counters["user_ns_per_entity"] = tsl.user * 1e9 / written;
    state.counters["plain_ns_per_entity"] = plain.wall * 1e9 / written;
    state.counters["faults_per_entity"] = static_cast<double>(tsl.minorFaults) / written;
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
