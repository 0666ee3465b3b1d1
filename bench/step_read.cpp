// Reading a STEP file into the structure (scan, wrap, prepare, master structure) beside Open CASCADE's
// STEPControl_Reader::ReadFile of the same file, each in a fresh child process whose peak resident size is
// taken. Files: generated assemblies of 1k, 10k and 100k products, and the samples.
// Counters: speedup = Open CASCADE time / our time (goal >= 5); memory = our peak / Open CASCADE's peak
// (goal <= 0.5); us_per_product shows the growth.
#include "AsmStepAccess.h"
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "SdaiC.h"
#include "StepBenchSupport.h"
#include "StepEntityHandlers.h"
#include "StepStructureAccess.h"
#include "ZynError.h"
#include "ZynOption.h"
#include "ZynRoxLumen.h"
#include "ZynStepImport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <map>

namespace fs = std::filesystem;

namespace
{
using namespace stepbench;

GeneratedFiles& BenchFiles()
{
    static GeneratedFiles files("morlex_step_read_", &WriteGeneratedAssembly);
    return files;
}

const char* const kSamples[] = {"as1-oc-214.stp", "io1-cm-214.stp", "dm1-id-214.stp"};

void ReadGenerated(benchmark::State& state)
{
    const int products = static_cast<int>(state.range(0));
    CompareReads(state, BenchFiles().Generated(products), products);
}

void ReadSample(benchmark::State& state)
{
    CompareReads(state, SampleFolder() + "/" + kSamples[state.range(0)]);
}

// The importer's reading in this process, as a scan runs it: the structure is read, not post-processed.
int ReadOurs(const char* file)
{
    ::setenv("ZYN_TOOLKIT_CONFIG", "/dev/null", 1);
    QuietEngine();
    ZynOptionList::Get()->GetOption("RoxLumenScanDisallowed")->SetValue("Only");
    ZynOptionList::Get()->GetOption("OutFile")->SetValue(std::string(file) + ".tsl");
    gRoxLumen.ResetForTests();
    gRoxLumen.Init();
    static StepStructureAccess access;
    try
    {
        gSdai.Start();
        RegisterStepEntityHandlers();
        AsmStepAccess::Register(&access);
        ZynStepImport::SelectExternalModel(file, file);
        AsmStruct::GetMainStruct()->ReadMasterStructureFromStep(file);
    }
    catch (const ZynError&)
    {
        return 1;
    }
    return AsmStruct::GetMainStruct()->GetRootNode() ? 0 : 1;
}
} // namespace

BENCHMARK(ReadGenerated)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadGenerated)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSample)->DenseRange(0, 2)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Self() = fs::canonical("/proc/self/exe").string();
    if (argc == 3 && std::strcmp(argv[1], "--read-ours") == 0)
        return ReadOurs(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
