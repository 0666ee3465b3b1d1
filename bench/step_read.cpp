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

// A two-level assembly of n products: the root holds n/10 sub-assemblies of ten parts each, every usage
// with its own placement pair.
void Generate(const std::string& path, int products)
{
    std::ofstream out(path, std::ios::binary);
    WriteGeneratedPrologue(out);
    // Product k (0 = root) has the instances from 100 + 20 k; products 1 to n/10 sit in the root, every
    // further one in sub-assembly (k mod n/10) + 1.
    const int subs = std::max(1, products / 10);
    for (int k = 0; k < products; ++k)
    {
        const long b = 100 + 20L * k;
        auto n = [b](int offset) { return "#" + std::to_string(b + offset); };
        const std::string id = std::to_string(k);
        out << n(0) << "=PRODUCT('p" << id << "','p" << id << "','',(#3));\n"
            << n(1) << "=PRODUCT_DEFINITION_FORMATION('',''," << n(0) << ");\n"
            << n(2) << "=PRODUCT_DEFINITION('design',''," << n(1) << ",#4);\n"
            << n(3) << "=PRODUCT_DEFINITION_SHAPE('',''," << n(2) << ");\n"
            << n(5) << "=CARTESIAN_POINT('',(0.,0.,0.));\n"
            << n(4) << "=AXIS2_PLACEMENT_3D(''," << n(5) << ",#11,#12);\n"
            << n(6) << "=SHAPE_REPRESENTATION('p" << id << "',(" << n(4) << "," << n(9) << "),#9);\n"
            << n(7) << "=SHAPE_DEFINITION_REPRESENTATION(" << n(3) << "," << n(6) << ");\n"
            << n(10) << "=CARTESIAN_POINT('',(" << k % 97 << ".5,-2.25," << k / 97 << ".));\n"
            << n(9) << "=AXIS2_PLACEMENT_3D(''," << n(10) << ",#11,#12);\n";
        if (k == 0)
            continue;
        const long father = 100 + 20L * (k <= subs ? 0 : (k % subs) + 1);
        auto f = [father](int offset) { return "#" + std::to_string(father + offset); };
        out << n(8) << "=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u" << id << "','u" << id << "',''," << f(2) << ","
            << n(2) << ",$);\n"
            << n(11) << "=ITEM_DEFINED_TRANSFORMATION('',''," << n(4) << "," << f(9) << ");\n"
            << n(12) << "=(REPRESENTATION_RELATIONSHIP('',"
            << "''," << n(6) << "," << f(6) << ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" << n(11)
            << ")SHAPE_REPRESENTATION_RELATIONSHIP());\n"
            << n(13) << "=PRODUCT_DEFINITION_SHAPE('',''," << n(8) << ");\n"
            << n(14) << "=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(" << n(12) << "," << n(13) << ");\n";
    }
    out << "ENDSEC;\nEND-ISO-10303-21;\n";
}

GeneratedFiles& BenchFiles()
{
    static GeneratedFiles files("morlex_step_read_", &Generate);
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
