// Reading a STEP file into the structure (scan, wrap, prepare, master structure) beside Open CASCADE's
// STEPControl_Reader::ReadFile of the same file, each in a fresh child process whose peak resident size is
// taken. Files: generated assemblies of 1k, 10k and 100k products, and the samples.
// Counters: speedup = Open CASCADE time / our time (goal >= 5); memory = our peak / Open CASCADE's peak
// (goal <= 0.5); us_per_product shows the growth.
#include "AsmStepAccess.h"
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "StepStructureAccess.h"
#include "ZynError.h"
#include "ZynOption.h"
#include "ZynRoxLumen.h"
#include "ZynStepImport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace
{
std::string gSelf;

struct ChildRun
{
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
};

ChildRun RunChild(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.seconds = SecondsSince(start);
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string FromEnvOr(const char* variable, const fs::path& fallback)
{
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : fallback.lexically_normal().string();
}

std::string OraclePath()
{
    return FromEnvOr("MORLEX_STEP_ORACLE",
                     fs::path(gSelf).parent_path() / "../tests/steptoolkit/oracle/step_oracle");
}

std::string SampleFolder()
{
    return FromEnvOr("MORLEX_STEP_SAMPLES", fs::path(gSelf).parent_path() / "../../../shared/data/step");
}

// A two-level assembly of n products: the root holds n/10 sub-assemblies of ten parts each, every usage
// with its own placement pair.
void Generate(const std::string& path, int products)
{
    std::ofstream out(path, std::ios::binary);
    out << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('generated'),'2;1');\n"
           "FILE_NAME('gen','2026-01-01T00:00:00',(''),(''),'','','');\n"
           "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n"
           "#1=APPLICATION_CONTEXT('automotive design');\n"
           "#3=PRODUCT_CONTEXT('',#1,'mechanical');\n"
           "#4=PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');\n"
           "#5=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
           "#6=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
           "#9=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#5,#6))"
           "REPRESENTATION_CONTEXT('',''));\n"
           "#11=DIRECTION('',(0.,0.,1.));\n#12=DIRECTION('',(1.,0.,0.));\n";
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

class BenchFiles
{
public:
    static BenchFiles& Get()
    {
        static BenchFiles files;
        return files;
    }
    const std::string& Generated(int products)
    {
        const auto found = mGenerated.find(products);
        if (found != mGenerated.end())
            return found->second;
        const std::string path = mFolder + "/gen" + std::to_string(products) + ".stp";
        Generate(path, products);
        return mGenerated[products] = path;
    }
    ~BenchFiles() { fs::remove_all(mFolder); }

private:
    BenchFiles()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/morlex_step_read_XXXXXX";
        if (::mkdtemp(pattern.data()))
            mFolder = pattern;
    }
    std::string mFolder;
    std::map<int, std::string> mGenerated;
};

const char* const kSamples[] = {"as1-oc-214.stp", "io1-cm-214.stp", "dm1-id-214.stp"};

void CompareReads(benchmark::State& state, const std::string& file, int products)
{
    const std::string oracle = OraclePath();
    if (!fs::exists(oracle) || !fs::exists(file))
    {
        state.SkipWithError(("missing: " + (fs::exists(oracle) ? file : oracle)).c_str());
        return;
    }
    double ours = 0, theirs = 0;
    long oursKb = 0, theirsKb = 0;
    for (auto _ : state)
    {
        const ChildRun mine = RunChild({gSelf, "--read-ours", file});
        const ChildRun occt = RunChild({oracle, "status", file});
        if (!mine.ok || !occt.ok)
        {
            state.SkipWithError(mine.ok ? "Open CASCADE failed" : "our read failed");
            return;
        }
        state.SetIterationTime(mine.seconds);
        ours += mine.seconds;
        theirs += occt.seconds;
        oursKb = std::max(oursKb, mine.peakKb);
        theirsKb = std::max(theirsKb, occt.peakKb);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["occt_s"] = theirs / runs;
    state.counters["speedup"] = theirs / ours;
    state.counters["peak_kb"] = static_cast<double>(oursKb);
    state.counters["occt_peak_kb"] = static_cast<double>(theirsKb);
    state.counters["memory"] = static_cast<double>(oursKb) / static_cast<double>(theirsKb);
    if (products > 0)
        state.counters["us_per_product"] = 1e6 * ours / runs / products;
}

void ReadGenerated(benchmark::State& state)
{
    const int products = static_cast<int>(state.range(0));
    CompareReads(state, BenchFiles::Get().Generated(products), products);
}

void ReadSample(benchmark::State& state)
{
    CompareReads(state, SampleFolder() + "/" + kSamples[state.range(0)], 0);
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
    gSelf = fs::canonical("/proc/self/exe").string();
    if (argc == 3 && std::strcmp(argv[1], "--read-ours") == 0)
        return ReadOurs(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
