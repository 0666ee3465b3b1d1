// The main road on generated assemblies: a TSL file of a root product with sub-assemblies of 99 parts each,
// and the stand-in part files of every node (the products still without components). The built program runs
// the road twice on the same folder (first run: every component added and the products saved; second run:
// nothing to change), beside the floor: the stand-in's bare open and save of the same part files, every part
// written once. Each is a child process, so that its own peak memory is read.
// Goals: first run <= 4x the floor, second run <= 2x; peak memory <= 3x the floor's. Sizes 1,000 and 10,000
// nodes always; 100,000 with MORLEX_BENCH_LARGE=1. Medians of five rounds at 1,000 nodes and of three at
// 10,000.
#include "BenchSupport.h"
#include "NxRoadInputs.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

struct Measured
{
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of the child
    long peakKiB = 0;
    int status = -1;
};

// Waits for the child and reads its own peak memory.
Measured Await(pid_t pid, std::chrono::steady_clock::time_point start)
{
    Measured m;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.peakKiB = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// The program under test: the one built beside this benchmark, or another build named by MORLEX_BENCH_EXE
// (to compare two builds in the same conditions).
std::string RoadProgram()
{
    const char* other = std::getenv("MORLEX_BENCH_EXE");
    return other && *other ? other : MORLEX_EXE;
}

Measured RunRoad(const fs::path& dir)
{
    const std::string in = "-InFile=" + (dir / "big.tsl").string();
    const std::string back = "-RoxLumenWriteTslFile=" + (dir / "back.tsl").string();
    // A run that writes the TSL file back would otherwise wait for a wake-up file.
    std::vector<std::string> args = {
        RoadProgram(), in, "-OutFormat=NX", back, "-RoxLumenVerbosity=Error", "-RoxLumenGotoSleepMode=No"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    return Await(pid, start);
}

// The floor: a child that opens every part file in the stand-in and saves each once.
Measured RunFloor(const std::vector<fs::path>& parts)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        _exit(nxroad::OpenAndSaveAll(parts) ? 0 : 1);
    }
    return Await(pid, start);
}

// Each figure the median of its rounds: wall time, processor time and peak memory each on its own.
Measured Median(std::vector<Measured> rounds)
{
    Measured m;
    const size_t middle = rounds.size() / 2;
    auto pick = [&](auto field)
    {
        std::nth_element(rounds.begin(), rounds.begin() + static_cast<long>(middle), rounds.end(),
                         [&](const Measured& a, const Measured& b) { return a.*field < b.*field; });
        return rounds[middle].*field;
    };
    m.seconds = pick(&Measured::seconds);
    m.cpuSeconds = pick(&Measured::cpuSeconds);
    m.peakKiB = pick(&Measured::peakKiB);
    m.status = 0;
    for (const Measured& round : rounds)
        m.status = round.status != 0 ? round.status : m.status;
    return m;
}

// A run of about 0.3 s swings with what else the machine does: small sizes run in several rounds.
int RoundsFor(int nodes)
{
    return nodes <= 1000 ? 5 : nodes <= 10000 ? 3 : 1;
}

void BM_NXRoad(benchmark::State& state)
{
    QuietEngine();
    const int nodes = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("nx_export_bench_" + std::to_string(getpid()));
    Measured floor, first, second;
    for (auto _ : state)
    {
        std::vector<Measured> floors, firsts, seconds;
        for (int round = 0; round < RoundsFor(nodes); ++round)
        {
            const std::vector<fs::path> parts = nxroad::WriteMainRoad(dir, nodes);
            floors.push_back(RunFloor(parts));
            nxroad::WriteMainRoad(dir, nodes);
            firsts.push_back(RunRoad(dir));
            seconds.push_back(RunRoad(dir));
        }
        floor = Median(floors);
        first = Median(firsts);
        second = Median(seconds);
        state.SetIterationTime(first.seconds);
        if (floor.status != 0 || first.status != 0 || second.status != 0)
            state.SkipWithError(("a run failed: floor " + std::to_string(floor.status) + ", first " +
                                 std::to_string(first.status) + ", second " + std::to_string(second.status))
                                    .c_str());
    }
    fs::remove_all(dir);
    state.counters["rounds"] = RoundsFor(nodes);
    state.counters["floor_s"] = floor.seconds;
    state.counters["first_s"] = first.seconds;
    state.counters["second_s"] = second.seconds;
    state.counters["floor_cpu_s"] = floor.cpuSeconds;
    state.counters["first_cpu_s"] = first.cpuSeconds;
    state.counters["second_cpu_s"] = second.cpuSeconds;
    state.counters["first_x_floor"] = first.seconds / floor.seconds;
    state.counters["second_x_floor"] = second.seconds / floor.seconds;
    state.counters["first_cpu_x_floor"] = first.cpuSeconds / floor.cpuSeconds;
    state.counters["second_cpu_x_floor"] = second.cpuSeconds / floor.cpuSeconds;
    state.counters["floor_MiB"] = floor.peakKiB / 1024.0;
    state.counters["first_MiB"] = first.peakKiB / 1024.0;
    state.counters["second_MiB"] = second.peakKiB / 1024.0;
    state.counters["mem_x_floor"] =
        static_cast<double>(std::max(first.peakKiB, second.peakKiB)) / static_cast<double>(floor.peakKiB);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1000)->Arg(10000);
    if (const char* large = std::getenv("MORLEX_BENCH_LARGE"); large && std::string(large) == "1")
        bench->Arg(100000);
}
} // namespace

BENCHMARK(BM_NXRoad)->Apply(Sizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
