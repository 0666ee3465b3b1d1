// Writing an assembly structure as STEP: 10k products (100 sub-assemblies of 99 parts below one root) built
// into a new AP214 model through the node and link output (product definitions, shapes, usages and their
// placements) and written as an ISO 10303-21 file, beside cp of the written file.
// Counters: products, write_vs_cp = our build-and-write time / cp time of the same file.
#include "AsmLink.h"
#include "AsmNode.h"
#include "BenchSupport.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "StepStructureAccess.h"
#include "ZynCDAModel.h"
#include "ZynSystemTools.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* kSchema = "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }";

void StartSession()
{
    static const bool started = []
    {
        QuietEngine();
        ::setenv("ZYN_TOOLKIT_CONFIG", "/dev/null", 1); // any readable file configures the toolkit
        gSdai.Start();
        RegisterStepEntityHandlers();
        static StepStructureAccess access;
        AsmStepAccess::Register(&access);
        return true;
    }();
    (void)started;
}

// A root with `subs` sub-assemblies of `parts` parts each, every link placed somewhere else.
std::vector<std::unique_ptr<AsmNode>> MakeStructure(int subs, int parts)
{
    std::vector<std::unique_ptr<AsmNode>> nodes;
    nodes.push_back(std::make_unique<AsmNode>("/bench/ROOT.prt"));
    const double rotation[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int s = 0; s < subs; ++s)
    {
        nodes.push_back(std::make_unique<AsmNode>("/bench/SUB" + std::to_string(s) + ".prt"));
        AsmNode* sub = nodes.back().get();
        sub->SetProductIdentifier("SUB" + std::to_string(s));
        const double at[3] = {100.0 * s, 0, 0};
        new AsmLink(nodes.front().get(), sub, rotation, at, 1.0, 1);
        for (int p = 0; p < parts; ++p)
        {
            nodes.push_back(
                std::make_unique<AsmNode>("/bench/P" + std::to_string(s) + "_" + std::to_string(p) + ".prt"));
            nodes.back()->SetProductIdentifier("P" + std::to_string(s) + "_" + std::to_string(p));
            const double offset[3] = {0, 10.0 * p, 0.5};
            new AsmLink(sub, nodes.back().get(), rotation, offset, 1.0, 1);
        }
    }
    return nodes;
}

// Builds the whole structure into a new model and writes it; false when the write failed.
bool BuildAndWrite(const std::vector<std::unique_ptr<AsmNode>>& nodes, const std::string& out, int round)
{
    const std::string name = out + "." + std::to_string(round);
    std::string repository;
    const SdaiModel id = gSdai.CreateCDAModel(name.c_str(), repository, kSchema);
    auto model = std::make_unique<ZynCDAModelStep>(out, name, repository, id, "", 0);
    gSdai.PrepareModel(model.get());
    gSdai.SetModel(model.get(), true);
    nodes.front()->GetProdDef();
    for (const auto& node : nodes)
        for (AsmLink* link : node->ChildLinks())
        {
            link->GetChild()->GetProdDef();
            link->EmitStepAssemblyUsage();
        }
    const bool written = fm_stp(name.c_str(), repository.c_str(), out.c_str()) == 0;
    gSdai.SetModel(nullptr, true);
    return written;
}

void WriteProducts(benchmark::State& state)
{
    StartSession();
    const fs::path folder = BenchFolder("morlex_step_write_");
    const std::string out = (folder / "structure.stp").string();
    const std::string copy = (folder / "copy.stp").string();
    double ours = 0, cp = 0;
    // Every model of the process needs a name of its own, repetitions included.
    static int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto nodes = MakeStructure(100, static_cast<int>(state.range(0)) / 100 - 1);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!BuildAndWrite(nodes, out, round++))
        {
            state.SkipWithError("the STEP file could not be written");
            return;
        }
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        ours += seconds;
        start = std::chrono::steady_clock::now();
        if (ZynSystemTools::Execute(std::vector<std::string>{"/bin/cp", out, copy},
                                    ZynSystemTools::ZYN_SYS_WAIT) != 0)
        {
            state.SkipWithError("cp failed");
            return;
        }
        cp += SecondsSince(start);
        state.PauseTiming();
        nodes.clear();
        state.ResumeTiming();
    }
    state.counters["products"] = static_cast<double>(state.range(0));
    state.counters["cp_s"] = cp / static_cast<double>(state.iterations());
    state.counters["write_vs_cp"] = ours / cp;
    fs::remove_all(folder);
}
} // namespace

BENCHMARK(WriteProducts)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
