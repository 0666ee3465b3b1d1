#pragma once
// What the STEP benchmarks share: a child run with its wall time and peak resident size, where Open
// CASCADE's reader and the samples lie, a scratch folder, and the side-by-side read of one file.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace stepbench
{
struct ChildRun
{
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0; // user and system time, less disturbed by a loaded machine than the wall time
    long peakKb = 0;
};

// Runs a program with its arguments, its output thrown away.
inline ChildRun RunChild(std::vector<std::string> arguments)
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
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The program running now; set by main.
inline std::string& Self()
{
    static std::string self;
    return self;
}

inline std::string FromEnvOr(const char* variable, const std::filesystem::path& fallback)
{
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : fallback.lexically_normal().string();
}

inline std::string OraclePath()
{
    return FromEnvOr("MORLEX_STEP_ORACLE",
                     std::filesystem::path(Self()).parent_path() / "../tests/steptoolkit/oracle/step_oracle");
}

inline std::string SampleFolder()
{
    return FromEnvOr("MORLEX_STEP_SAMPLES",
                     std::filesystem::path(Self()).parent_path() / "../../../shared/data/step");
}

// A fresh folder below TMPDIR, removed with its content at the end.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& prefix)
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
        if (::mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(mPath); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// What every generated file starts with: the AP214 header and the shared contexts, units, the origin (#10)
// and the two axes (#11, #12) with their placement (#13). Instances of a generated file start at #14.
inline void WriteGeneratedPrologue(std::ostream& out)
{
    out << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('generated'),'2;1');\n"
           "FILE_NAME('gen','2026-01-01T00:00:00',(''),(''),'','','');\n"
           "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n"
           "#1=APPLICATION_CONTEXT('automotive design');\n"
           "#2=APPLICATION_PROTOCOL_DEFINITION('international standard','automotive_design',2000,#1);\n"
           "#3=PRODUCT_CONTEXT('',#1,'mechanical');\n"
           "#4=PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');\n"
           "#5=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
           "#6=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
           "#7=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
           "#8=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#5,'distance_accuracy_value','');\n"
           "#9=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#8))"
           "GLOBAL_UNIT_ASSIGNED_CONTEXT((#5,#6,#7))REPRESENTATION_CONTEXT('',''));\n"
           "#10=CARTESIAN_POINT('',(0.,0.,0.));\n#11=DIRECTION('',(0.,0.,1.));\n#12=DIRECTION('',(1.,0.,0.));"
           "\n"
           "#13=AXIS2_PLACEMENT_3D('',#10,#11,#12);\n";
}

// A two-level assembly of n products: the root holds n/10 sub-assemblies of ten parts each, every usage
// with its own placement pair.
inline void WriteGeneratedAssembly(const std::string& path, int products)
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

// The generated files of one benchmark program, written once per size into a scratch folder removed at the
// end; the folder also takes what the program writes.
class GeneratedFiles
{
public:
    using Writer = void (*)(const std::string& path, int products);
    GeneratedFiles(const std::string& prefix, Writer writer) : mFolder(prefix), mWriter(writer) {}
    const std::string& Generated(int products)
    {
        const auto found = mGenerated.find(products);
        if (found != mGenerated.end())
            return found->second;
        const std::string path = mFolder.Path() + "/gen" + std::to_string(products) + ".stp";
        mWriter(path, products);
        return mGenerated[products] = path;
    }
    std::string Output() const { return mFolder.Path() + "/out.stp"; }

private:
    ScratchFolder mFolder;
    Writer mWriter;
    std::map<int, std::string> mGenerated;
};

// Our read of the file (this program with --read-ours) beside Open CASCADE's, each in a child process.
// Counters: speedup = Open CASCADE time / ours; cpu_speedup the same of the processor time; memory = our
// peak / theirs; with products, the time per one.
inline void CompareReads(benchmark::State& state, const std::string& file, int products = 0)
{
    const std::string oracle = OraclePath();
    if (!std::filesystem::exists(oracle) || !std::filesystem::exists(file))
    {
        state.SkipWithError(("missing: " + (std::filesystem::exists(oracle) ? file : oracle)).c_str());
        return;
    }
    // A read leaves its logs beside the file it reads, so both read a copy in a folder of their own.
    const ScratchFolder scratch("morlex_step_read_");
    const std::string copy = scratch.Path() + "/" + std::filesystem::path(file).filename().string();
    std::filesystem::copy_file(file, copy);
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
    long oursKb = 0, theirsKb = 0;
    for (auto _ : state)
    {
        const ChildRun mine = RunChild({Self(), "--read-ours", copy});
        const ChildRun occt = RunChild({oracle, "status", copy});
        if (!mine.ok || !occt.ok)
        {
            state.SkipWithError(mine.ok ? "Open CASCADE's read failed" : "our read failed");
            return;
        }
        state.SetIterationTime(mine.seconds);
        ours += mine.seconds;
        theirs += occt.seconds;
        oursCpu += mine.cpuSeconds;
        theirsCpu += occt.cpuSeconds;
        oursKb = std::max(oursKb, mine.peakKb);
        theirsKb = std::max(theirsKb, occt.peakKb);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["occt_s"] = theirs / runs;
    state.counters["speedup"] = theirs / ours;
    state.counters["cpu_speedup"] = theirsCpu / oursCpu;
    state.counters["peak_kb"] = static_cast<double>(oursKb);
    state.counters["occt_peak_kb"] = static_cast<double>(theirsKb);
    state.counters["memory"] = static_cast<double>(oursKb) / static_cast<double>(theirsKb);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    if (products > 0)
        state.counters["us_per_product"] = 1e6 * ours / runs / products;
}
} // namespace stepbench
