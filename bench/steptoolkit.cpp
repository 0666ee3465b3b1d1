// The STEP toolkit's ISO 10303-21 read (sc_stp) beside Open CASCADE's STEPControl_Reader::ReadFile of the
// same file, each in a fresh child process whose peak resident size is taken; and the formatter (fm_stp)
// beside cp of the same file. Files: generated assemblies of 1k, 10k and 100k products, and the samples.
// Counters: speedup = Open CASCADE time / our time (goal >= 5); memory = our peak / Open CASCADE's peak
// (goal <= 0.5); write_vs_cp = our write time / cp time.
#include "StepToolkit.h"
#include "StepBenchSupport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace
{
using namespace stepbench;

// An assembly of n products under one root, each with a shape representation, a placement and an
// assembly usage with its transformation.
void Generate(const std::string& path, int products)
{
    std::ofstream out(path, std::ios::binary);
    WriteGeneratedPrologue(out);
    out << "#14=PRODUCT('root','root','',(#3));\n"
           "#15=PRODUCT_DEFINITION_FORMATION('','',#14);\n#16=PRODUCT_DEFINITION('design','',#15,#4);\n"
           "#17=PRODUCT_DEFINITION_SHAPE('','',#16);\n#18=SHAPE_REPRESENTATION('root',(#13),#9);\n"
           "#19=SHAPE_DEFINITION_REPRESENTATION(#17,#18);\n";
    for (int i = 0; i < products; ++i)
    {
        long b = 100 + 20L * i;
        auto n = [b](int offset) { return "#" + std::to_string(b + offset); };
        std::string id = std::to_string(i);
        out << n(0) << "=PRODUCT('p" << id << "','p" << id << "','',(#3));\n"
            << n(1) << "=PRODUCT_DEFINITION_FORMATION('','',#" << b << ");\n"
            << n(2) << "=PRODUCT_DEFINITION('design',''," << n(1) << ",#4);\n"
            << n(3) << "=PRODUCT_DEFINITION_SHAPE('',''," << n(2) << ");\n"
            << n(4) << "=AXIS2_PLACEMENT_3D(''," << n(5) << ",#11,#12);\n"
            << n(5) << "=CARTESIAN_POINT('',(" << i % 7 << ".5,-2.25,0.));\n"
            << n(6) << "=SHAPE_REPRESENTATION('p" << id << "',(" << n(4) << "),#9);\n"
            << n(7) << "=SHAPE_DEFINITION_REPRESENTATION(" << n(3) << "," << n(6) << ");\n"
            << n(8) << "=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u" << id << "','u" << id << "','',#16," << n(2)
            << ",$);\n"
            << n(9) << "=AXIS2_PLACEMENT_3D(''," << n(10) << ",#11,#12);\n"
            << n(10) << "=CARTESIAN_POINT('',(" << i * 10 << ".,0.,1.E-03));\n"
            << n(11) << "=ITEM_DEFINED_TRANSFORMATION('',''," << n(4) << "," << n(9) << ");\n"
            << n(12) << "=(REPRESENTATION_RELATIONSHIP('',''," << n(6)
            << ",#18)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" << n(11)
            << ")SHAPE_REPRESENTATION_RELATIONSHIP());\n"
            << n(13) << "=PRODUCT_DEFINITION_SHAPE('',''," << n(8) << ");\n"
            << n(14) << "=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(" << n(12) << "," << n(13) << ");\n";
    }
    out << "ENDSEC;\nEND-ISO-10303-21;\n";
}

GeneratedFiles& BenchFiles()
{
    static GeneratedFiles files("morlex_step_bench_", &Generate);
    return files;
}

const char* kSamples[] = {"as1-oc-214.stp", "io1-cm-214.stp", "dm1-id-214.stp"};

void ReadGenerated(benchmark::State& state)
{
    CompareReads(state, BenchFiles().Generated(static_cast<int>(state.range(0))));
}

void ReadSample(benchmark::State& state)
{
    CompareReads(state, SampleFolder() + "/" + kSamples[state.range(0)]);
}

// Reads a file in this process, keeping the model for the writer.
std::string LoadModel(const std::string& file)
{
    static bool started = false;
    if (!started)
    {
        std::string config = BenchFiles().Output() + ".cfg";
        std::ofstream(config) << "\n";
        GN_INI(config.c_str());
        sdaiOpenSession();
        started = true;
    }
    static std::map<std::string, bool> loaded;
    if (!loaded[file])
        loaded[file] = sc_stp(file.c_str(), file.c_str(), file.c_str()) == 0;
    return file;
}

void WriteGenerated(benchmark::State& state)
{
    const std::string file = BenchFiles().Generated(static_cast<int>(state.range(0)));
    LoadModel(file);
    const std::string out = BenchFiles().Output();
    double ours = 0, copy = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        if (fm_stp(file.c_str(), "repository000000", out.c_str()) != 0)
        {
            state.SkipWithError("the formatter failed");
            return;
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        ours += seconds;
        fs::remove(out);
        copy += RunChild({"/bin/cp", file, out}).seconds;
        fs::remove(out);
    }
    state.counters["cp_s"] = copy / static_cast<double>(state.iterations());
    state.counters["write_vs_cp"] = ours / copy;
}

int ReadOurs(const char* file)
{
    // Any readable file configures the toolkit; the empty device costs no file system work.
    if (GN_INI("/dev/null") != 0)
        return 1;
    sdaiOpenSession();
    return sc_stp(file, file, file) == 0 ? 0 : 1;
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
BENCHMARK(WriteGenerated)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
