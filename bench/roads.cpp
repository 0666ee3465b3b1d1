// The road guard: the built program runs each road as a user starts it, a whole process, alternating with
// the road's anchor in the same run, and the table of time, ratio to the anchor and peak memory is printed.
//   TSL scan (-RoxLumenScanDisallowed=Only, TSL -> TSL, the products' part files present) beside a bare
//   expat parse of the same file; the main road TSL -> NX, first run and unchanged second run, beside the
//   stand-in's bare open and save of the same part files; the reverse road NX -> TSL beside the stand-in's
//   bare open of the same parts; STEP -> TSL beside Open CASCADE's STEPControl_Reader::ReadFile.
// Goals: no figure worse than 1.25x its value before a change, and each road's time per item at its largest
// size within 1.5x of that at 10k (the "growth" column).
// Usage: bench_roads generate <data folder>
//        bench_roads run <data folder> <morlex> [rounds] [road ...]   (roads: scan main reverse step)
//        bench_roads generate-main <folder> <parts>   (one main-road folder, for profiling one size)
// bench/run-roads builds and runs it; the anchors run as children of this program (anchor ...).
#include "BenchSupport.h"
#include "ExpatAnchor.h"
#include "NxRoadInputs.h"
#include "StepBenchSupport.h"
#include "TslSynthetic.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSysUtils.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using stepbench::ChildRun;
using stepbench::RunChild;

const std::vector<int> kScanSizes = {10000, 100000, 1000000};
const std::vector<int> kNXSizes = {10000, 28000, 280000};
const std::vector<int> kStepSizes = {10000, 100000};

fs::path ScanInput(const fs::path& data, int size)
{
    return data / ("scan-" + std::to_string(size)) / "in.tsl";
}
fs::path ReverseInput(const fs::path& data, int size)
{
    return data / ("reverse-" + std::to_string(size)) / "root.prt";
}
fs::path StepInput(const fs::path& data, int size)
{
    return data / ("step-" + std::to_string(size)) / "in.stp";
}

// A stand-in part file for every product of the TSL file: the scan looks for the products' parts.
void WriteProductParts(const fs::path& folder)
{
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
        if (node->GetNumChildLinks() > 0)
            nxroad::WriteText(folder / (node->ProductIdentifier() + ".prt"),
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" "
                              "kind=\"product\">\n</ZynNXPart>\n");
}

int Generate(const fs::path& data)
{
    QuietEngine();
    for (int size : kScanSizes)
    {
        const fs::path input = ScanInput(data, size);
        fs::remove_all(input.parent_path());
        fs::create_directories(input.parent_path());
        TslSynthetic::WriteTslFile(input.string(), static_cast<std::size_t>(size));
        WriteProductParts(input.parent_path());
        AsmStruct::GetMainStruct()->Clear();
    }
    for (int size : kNXSizes)
        nxroad::WriteAssembly(ReverseInput(data, size).parent_path(), size);
    for (int size : kStepSizes)
    {
        const fs::path input = StepInput(data, size);
        fs::remove_all(input.parent_path());
        fs::create_directories(input.parent_path());
        stepbench::WriteGeneratedAssembly(input.string(), size);
    }
    return 0;
}

// --- the anchors, each in a child process of its own

int BareOpenAndSave(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".prt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return nxroad::OpenAndSaveAll(files) ? 0 : 1;
}

int BareOpen(const fs::path& root)
{
    return ZYNNXPart::Open(root.c_str(), nullptr, 0, 0, 1, "", 0) ? 0 : 1;
}

int Anchor(const std::string& kind, const fs::path& path)
{
    QuietEngine();
    ZYNNXSysUtils_SetLogLevel("Error");
    if (kind == "expat")
        return expat_anchor::WholeFileParse(path.string()) ? 0 : 1;
    if (kind == "open-save")
        return BareOpenAndSave(path);
    if (kind == "open")
        return BareOpen(path);
    return 2;
}

// --- the runs

// The program as a user starts it, in a work folder of its own; the options every road shares: no wait
// for a wake-up file, errors only on the console.
ChildRun Road(const std::string& program, const fs::path& work, std::vector<std::string> options)
{
    fs::create_directories(work);
    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("-RoxLumenGotoSleepMode=No");
    arguments.push_back("-RoxLumenVerbosity=Error");
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    ChildRun run = RunChild(arguments);
    fs::current_path(previous);
    return run;
}

ChildRun AnchorRun(const std::string& kind, const fs::path& path)
{
    return RunChild({stepbench::Self(), "anchor", kind, path.string()});
}

struct Row
{
    Row(std::string name, int items) : road(std::move(name)), size(items) {}

    std::string road;
    int size = 0;
    std::vector<double> seconds, anchorSeconds, ratios, peakMiB, anchorPeakMiB;
    bool failed = false;

    void Add(const ChildRun& run, const ChildRun& anchor)
    {
        failed = failed || !run.ok || !anchor.ok;
        seconds.push_back(run.seconds);
        anchorSeconds.push_back(anchor.seconds);
        ratios.push_back(run.seconds / anchor.seconds);
        peakMiB.push_back(static_cast<double>(run.peakKb) / 1024.0);
        anchorPeakMiB.push_back(static_cast<double>(anchor.peakKb) / 1024.0);
    }
    double MicrosPerItem() const { return 1e6 * Median(seconds) / size; }
};

void PrintHeader()
{
    std::cout << "| road | size | time s | anchor s | ratio | peak MiB | anchor MiB | us/item | growth |\n"
              << "|---|---|---|---|---|---|---|---|---|" << std::endl;
}

// A row as soon as it is measured, so that a long run shows what it has; the growth is the time per item
// against that of the same road at 10k.
void Print(const Row& row, const std::vector<Row>& rows)
{
    double growth = 0;
    for (const Row& small : rows)
        if (small.road == row.road && small.size == 10000 && row.size != 10000)
            growth = row.MicrosPerItem() / small.MicrosPerItem();
    std::cout << std::fixed << "| " << row.road << (row.failed ? " (FAILED)" : "") << " | " << row.size
              << " | " << std::setprecision(2) << Median(row.seconds) << " | " << Median(row.anchorSeconds)
              << " | " << Median(row.ratios) << "x | " << std::setprecision(0) << Median(row.peakMiB) << " | "
              << Median(row.anchorPeakMiB) << " | " << std::setprecision(1) << row.MicrosPerItem() << " | ";
    if (growth > 0)
        std::cout << std::setprecision(2) << growth << "x";
    std::cout << " |" << std::endl;
}

bool Wanted(const std::vector<std::string>& roads, const std::string& road)
{
    return roads.empty() || std::find(roads.begin(), roads.end(), road) != roads.end();
}

int Run(const fs::path& data, const std::string& program, int rounds, const std::vector<std::string>& roads)
{
    const fs::path work = data / "work";
    std::vector<Row> rows;
    PrintHeader();
    // Each round the road in a fresh work folder, then its anchor.
    auto alternate =
        [&](Row& row, const std::vector<std::string>& options, const std::function<ChildRun()>& anchor)
    {
        for (int round = 0; round < rounds; ++round)
        {
            fs::remove_all(work);
            const ChildRun run = Road(program, work, options);
            row.Add(run, anchor());
        }
        Print(row, rows);
    };
    if (Wanted(roads, "scan"))
        for (int size : kScanSizes)
        {
            const fs::path input = ScanInput(data, size);
            alternate(rows.emplace_back("TSL scan", size),
                      {"-InFile=" + input.string(), "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                       "-OutFile=" + (work / "out.tsl").string()},
                      [&] { return AnchorRun("expat", input); });
        }
    if (Wanted(roads, "main"))
        for (int size : kNXSizes)
        {
            Row& first = rows.emplace_back("TSL -> NX first run", size);
            Row second("TSL -> NX second run", size);
            const fs::path folder = data / "main";
            const std::vector<std::string> options = {
                "-InFile=" + (folder / "big.tsl").string(), "-OutFormat=NX",
                "-RoxLumenWriteTslFile=" + (folder / "back.tsl").string()};
            for (int round = 0; round < rounds; ++round)
            {
                nxroad::WriteMainRoad(folder, size);
                const ChildRun floor = AnchorRun("open-save", folder);
                nxroad::WriteMainRoad(folder, size);
                fs::remove_all(work);
                first.Add(Road(program, work, options), floor);
                fs::remove_all(work);
                second.Add(Road(program, work, options), floor);
            }
            fs::remove_all(folder);
            Print(first, rows);
            rows.push_back(second);
            Print(rows.back(), rows);
        }
    if (Wanted(roads, "reverse"))
        for (int size : kNXSizes)
        {
            const fs::path root = ReverseInput(data, size);
            alternate(rows.emplace_back("NX -> TSL", size),
                      {"-RoxLumenReverse=Yes", "-InFile=" + root.string(), "-OutFormat=TSL",
                       "-OutFile=" + (work / "out.tsl").string()},
                      [&] { return AnchorRun("open", root); });
        }
    // The STEP toolkit wants its configuration named; an empty one serves unless the caller names one.
    ::setenv("ZYN_TOOLKIT_CONFIG", "/dev/null", 0);
    if (Wanted(roads, "step"))
        for (int size : kStepSizes)
        {
            const fs::path input = StepInput(data, size);
            alternate(rows.emplace_back("STEP -> TSL", size),
                      {"-RoxLumenScanDisallowed=Only", "-InFile=" + input.string(), "-OutFormat=TSL",
                       "-OutFile=" + (work / "out.tsl").string()},
                      [&] {
                          return RunChild({stepbench::OraclePath(), "status", input.string()});
                      });
        }
    fs::remove_all(work);
    return std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.failed; }) ? 1 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    stepbench::Self() = fs::canonical("/proc/self/exe").string();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "anchor")
        return Anchor(args[1], args[2]);
    if (args.size() == 2 && args[0] == "generate")
        return Generate(fs::absolute(args[1]));
    if (args.size() == 3 && args[0] == "generate-main")
    {
        nxroad::WriteMainRoad(fs::absolute(args[1]), std::max(1, std::atoi(args[2].c_str())));
        return 0;
    }
    if (args.size() >= 3 && args[0] == "run")
    {
        const int rounds = args.size() >= 4 ? std::max(1, std::atoi(args[3].c_str())) : 3;
        const std::vector<std::string> roads(args.begin() + std::min<std::ptrdiff_t>(4, args.size()),
                                             args.end());
        return Run(fs::absolute(args[1]), fs::absolute(args[2]).string(), rounds, roads);
    }
    std::cerr << "usage: bench_roads generate <data folder>\n"
                 "       bench_roads run <data folder> <morlex> [rounds] [scan|main|reverse|step ...]\n"
                 "       bench_roads generate-main <folder> <parts>\n";
    return 2;
}
