// Copying a folder of 10,000 small files and scanning a folder of 100,000 files with the folder tools,
// beside cp -r and find on the same data.
#include "BenchSupport.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynSystemTools.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Each count drives both the creation of the files and the check after a run, so changing it here
// keeps the two in step.
const int kCopyFiles = 10000;
const int kScanFiles = 100000;

// The data of all benchmarks, made once and removed at the end of the program.
class BenchData
{
public:
    // The function-local static is built on the first call and then shared by all four benchmarks;
    // its destructor runs after main returns.
    static BenchData& Get()
    {
        static BenchData data;
        return data;
    }
    std::string CopySource() const { return mRoot + "/copy_src"; }
    std::string ScanDir() const { return mRoot + "/scan"; }
    std::string Target() const { return mRoot + "/copy_dst"; }
    // A missing folder is no error for remove_all, so the first iteration can call this too.
    void ClearTarget() const { fs::remove_all(Target()); }

private:
    BenchData()
    {
        QuietEngine();
        // mkdtemp replaces the six trailing X characters in place, hence a writable string rather
        // than a literal.
        std::string pattern = (fs::temp_directory_path() / "morlex_bench_files_XXXXXX").string();
        mRoot = ::mkdtemp(pattern.data());
        // The copy target is deliberately not created here: cp -r into an existing folder would
        // nest copy_src inside it.
        fs::create_directories(CopySource());
        fs::create_directories(ScanDir());
        const std::string content(200, 'x');
        // Each temporary stream closes at the end of its statement, so one file is open at a time
        // and its 200 bytes are flushed.
        for (int i = 0; i < kCopyFiles; ++i)
            std::ofstream(CopySource() + "/part_" + std::to_string(i) + ".prt") << content;
        for (int i = 0; i < kScanFiles; ++i)
            std::ofstream(ScanDir() + "/entry_" + std::to_string(i) + ".prt");
    }
    // Also takes the last copy, which lies under the same root and is still there after the final
    // iteration.
    ~BenchData() { fs::remove_all(mRoot); }

    std::string mRoot;
};

void CopyWithFolderTools(benchmark::State& state)
{
    // Fetched before the loop, so that creating the files stays out of the measured time.
    const BenchData& data = BenchData::Get();
    for (auto _ : state)
    {
        // Deleting the previous copy is untimed; each iteration then writes to an absent target.
        state.PauseTiming();
        data.ClearTarget();
        state.ResumeTiming();
        auto copied = ZynFolderTools::CopyDirRec(data.CopySource(), data.Target(), "", 0, "*", 0, 0);
        if (copied.size() != static_cast<size_t>(kCopyFiles))
            state.SkipWithError("not every file was copied");
    }
    // A plain value, not a rate: files per iteration, not the sum over iterations.
    state.counters["files"] = kCopyFiles;
}

void CopyWithCpR(benchmark::State& state)
{
    const BenchData& data = BenchData::Get();
    for (auto _ : state)
    {
        state.PauseTiming();
        data.ClearTarget();
        state.ResumeTiming();
        // The measured time includes starting the process, and success is judged by the return
        // value alone, without counting files.
        if (ZynSystemTools::Execute({"cp", "-r", data.CopySource(), data.Target()},
                                    ZynSystemTools::ZYN_SYS_WAIT) != 0)
            state.SkipWithError("cp -r failed");
    }
    state.counters["files"] = kCopyFiles;
}

void ScanWithFolderTools(benchmark::State& state)
{
    const BenchData& data = BenchData::Get();
    for (auto _ : state)
    {
        auto entries = ZynFolderTools::ScanDir(data.ScanDir(), "*", ZynFolderTools::SCAN_FILES, 0);
        if (entries.size() != static_cast<size_t>(kScanFiles))
            state.SkipWithError("not every file was listed");
        benchmark::DoNotOptimize(entries);
    }
    state.counters["files"] = kScanFiles;
}

void ScanWithFind(benchmark::State& state)
{
    const BenchData& data = BenchData::Get();
    for (auto _ : state)
        if (ZynSystemTools::Execute({"find", data.ScanDir(), "-type", "f"}, ZynSystemTools::ZYN_SYS_WAIT,
                                    nullptr, "/dev/null") != 0)
            state.SkipWithError("find failed");
    state.counters["files"] = kScanFiles;
}
} // namespace

// Child processes do their work outside this process's CPU time: wall-clock time is compared.
BENCHMARK(CopyWithFolderTools)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// The fixed count means five copies, 50,000 files written in all.
BENCHMARK(CopyWithCpR)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ScanWithFolderTools)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(ScanWithFind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

BENCHMARK_MAIN();
