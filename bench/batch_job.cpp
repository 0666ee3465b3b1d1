// One child run's round trip through ZynBatchJob (options, option file, start, wait, judgement) with a child
// that exits at once, against a bare posix_spawn + waitpid of the same program with the same argument
// (goal: at most 1.5 times the bare start).
#include "BenchSupport.h"
#include "ZynBatchJob.h"
#include "ZynRoxLumen.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
const char* const kChild = "/bin/true";

struct Folder
{
    Folder()
    {
        path =
            std::filesystem::temp_directory_path() / ("morlex_bench_batchjob_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        input = (path / "input.tsl").string();
        std::ofstream(input) << "<tsl/>\n";
        ::setenv("ZYN_EXECUTABLE", kChild, 1);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
    std::string input;
};

Folder& Work()
{
    static Folder folder;
    return folder;
}

// The anchor: the child started and waited for, nothing else.
void BM_BareSpawnAndWait(benchmark::State& state)
{
    const std::string optionFile = (Work().path / "child.opt").string();
    for (auto _ : state)
    {
        char* argv[] = {const_cast<char*>(kChild), const_cast<char*>(optionFile.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, kChild, nullptr, nullptr, argv, environ) != 0)
            state.SkipWithError("posix_spawn failed");
        int status = 0;
        waitpid(pid, &status, 0);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_BareSpawnAndWait)->Unit(benchmark::kMicrosecond);

void BM_BatchJobRoundTrip(benchmark::State& state)
{
    QuietEngine();
    Folder& folder = Work();
    gRoxLumen.SetWorkingDir(folder.path.string());
    for (auto _ : state)
    {
        ZynBatchJob job;
        job.SetWorkDir(folder.path.string());
        job.CopyCurrentOptions({"RoxLumenWriteTslFile", "RoxLumenWriteTslFileExtended"});
        job.SetInFile(folder.input);
        job.SetOptionFile((folder.path / "child.opt").string());
        job.SetOption("LogFile", (folder.path / "child.log").string());
        job.SetOption("RoxLumenSubProcMode", "14");
        job.SetOption("RoxLumenSubProcLevel", "1");
        job.SetOption("RoxLumenSubProcID", "1_0x1");
        job.ProcessBatchJob();
        if (job.GetReturnCode() != 0)
            state.SkipWithError("the child failed");
    }
}
BENCHMARK(BM_BatchJobRoundTrip)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
