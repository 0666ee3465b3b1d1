// Reading an XPDM file into the main structure (parse, products, representations, product instances and
// direct links, without the preparation passes every import shares) beside a bare expat parse (no handlers)
// of the same file, for generated files of 1k to 100k product instances. items_per_second counts instances.
// Every benchmark runs five repetitions. Counters: minflt = minor page faults per read; bare_ratio = a
// repetition's read time / the median repetition of the bare parse (goal: at most 4), so the median ratio
// compares median with median and one slow iteration of a large file decides nothing; pair_ratio = read time
// / the time of a bare parse of the same file run right after each read, untimed by the benchmark, so that
// both see the same load of the machine (that parse finds colder caches than the anchor's loop, so this
// ratio reads lower); cpu_ms = processor time (user and system) of one read.
#include "AsmNode.h"
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "ExpatAnchor.h"
#include "ZynXPDMFile.h"
#include "ZynXPDMImport.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
void ResetModel()
{
    AsmStruct::GetMainStruct()->Clear();
    AsmStruct::SetArtificialRoot(nullptr);
    ZynXPDMImport::ResetForTests();
    ZynXPDMFile::ResetForTests();
}

// One root product, one assembly product per 100 instances below it, one 3DPart product per 10 instances
// with an aggregated representation; the remaining instances place the parts in the assemblies.
std::string Generate(int instances)
{
    const int assemblies = std::max(1, instances / 100);
    const int parts = std::max(1, instances / 10);
    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XPDMXML>\n";
    text << "  <File id=\"F0\"><Name>root.prt</Name></File>\n";
    for (int a = 1; a <= assemblies; ++a)
        text << "  <File id=\"FA" << a << "\"><Name>asm" << a << ".prt</Name></File>\n";
    for (int p = 1; p <= parts; ++p)
        text << "  <File id=\"FP" << p << "\"><Name>part" << p << ".prt</Name></File>\n";
    text << "  <ProductStructure rootRefs=\"P0\">\n";
    text << "    <Product "
            "id=\"P0\"><ID>ROOT</ID><FileRef>F0</FileRef><Nomenclature>Root</Nomenclature></Product>\n";
    for (int a = 1; a <= assemblies; ++a)
        text << "    <Product id=\"A" << a << "\"><ID>ASM-" << a << "</ID><FileRef>FA" << a
             << "</FileRef><Nomenclature>Assembly</Nomenclature></Product>\n";
    for (int p = 1; p <= parts; ++p)
        text << "    <Product id=\"B" << p << "\" productType=\"3DPart\"><ID>PART-" << p
             << "</ID><Nomenclature>Part</Nomenclature></Product>\n"
             << "    <Rep3DAggr id=\"R" << p << "\"><Owned>B" << p << "</Owned><FileRef>FP" << p
             << "</FileRef><ID>GEO-" << p << "</ID></Rep3DAggr>\n";
    for (int i = 0; i < instances; ++i)
    {
        text << "    <ProductInst id=\"I" << i << "\"><Owned>";
        if (i < assemblies)
            text << "P0</Owned><Instancing>A" << 1 + i;
        else
            text << "A" << 1 + i % assemblies << "</Owned><Instancing>B" << 1 + i % parts;
        text << "</Instancing><ID>inst." << i
             << "</ID>\n      <RelativeTransformation3D><Rotation3D>0 -1 0 1 0 0 0 0 1</Rotation3D>"
                "<Translation3D>0.125 "
             << i % 1000 << ".5 -0,25</Translation3D></RelativeTransformation3D></ProductInst>\n";
    }
    text << "  </ProductStructure>\n</XPDMXML>\n";
    return text.str();
}

// Minor page faults of the benchmark loop (timed part and untimed reset alike), per iteration.
class FaultCounter
{
public:
    FaultCounter() : mStart(MinorFaults()) {}

    void Report(benchmark::State& state) const
    {
        state.counters["minflt"] =
            static_cast<double>(MinorFaults() - mStart) / static_cast<double>(state.iterations());
    }

private:
    static long MinorFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

    long mStart;
};

// The generated files, written once and removed at the end.
BenchFiles& Files()
{
    QuietEngine();
    static BenchFiles files("morlex_bench_xpdmread_", ".xpdm",
                            [](const std::string& path, int instances)
                            { std::ofstream(path, std::ios::binary) << Generate(instances); });
    return files;
}

// One bare parse as the anchor times it: the whole file read, then parsed in one call.
void WholeFileParse(const std::string& path)
{
    const std::string text = ReadWholeFile(path);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
    XML_ParserFree(parser);
}

void ExpatParse(benchmark::State& state)
{
    const std::string& path = Files().File(static_cast<int>(state.range(0)));
    const FaultCounter faults;
    const auto start = std::chrono::steady_clock::now();
    expat_anchor::TimeWholeFileParse(state, path);
    expat_anchor::RepetitionSeconds()[state.range(0)].push_back(SecondsSince(start) /
                                                                static_cast<double>(state.iterations()));
    faults.Report(state);
}

// The document read by a fresh XPDM file object into the generic XML entity tree; the reset is not timed.
ZynXPDMFile* ParsedFile(benchmark::State& state, const std::string& path)
{
    state.PauseTiming();
    ResetModel();
    state.ResumeTiming();
    ZynXPDMFile* file = ZynXPDMFile::GetInstance();
    file->Open(path, "");
    file->Parse();
    return file;
}

// The document alone.
void XpdmParse(benchmark::State& state)
{
    const std::string& path = Files().File(static_cast<int>(state.range(0)));
    const FaultCounter faults;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParsedFile(state, path));
    faults.Report(state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void XpdmRead(benchmark::State& state)
{
    const int instances = static_cast<int>(state.range(0));
    const std::string& path = Files().File(instances);
    const FaultCounter faults;
    double seconds = 0;
    double pairedBare = 0;
    double cpuSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetModel();
        state.ResumeTiming();
        const Usage before = UsageNow();
        const auto start = std::chrono::steady_clock::now();
        ZynXPDMFile* file = ZynXPDMFile::GetInstance();
        file->Open(path, "");
        file->Parse();
        ZynXPDMImport importer;
        importer.SetDocument(file->GetEntityList(), file->GetEncoding());
        importer.CreateAsmStruct();
        seconds += SecondsSince(start);
        cpuSeconds += UsageNow().cpuSeconds - before.cpuSeconds;
        state.PauseTiming();
        size_t links = 0;
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            links += node->ChildLinks().size();
        const auto bareStart = std::chrono::steady_clock::now();
        WholeFileParse(path);
        pairedBare += SecondsSince(bareStart);
        state.ResumeTiming();
        if (links != static_cast<size_t>(instances))
        {
            state.SkipWithError(("links lost: " + std::to_string(links)).c_str());
            break;
        }
    }
    faults.Report(state);
    state.SetItemsProcessed(state.iterations() * instances);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpuSeconds * 1e3 / iterations;
    if (const double bare = Median(expat_anchor::RepetitionSeconds()[state.range(0)]); bare > 0)
        state.counters["bare_ratio"] = seconds / iterations / bare;
    if (pairedBare > 0)
        state.counters["pair_ratio"] = seconds / pairedBare;
}
} // namespace

// The anchor first, so that the read's ratio can be taken against it; the same repetitions for all.
BENCHMARK(ExpatParse)->Apply(expat_anchor::ReaderRuns);
BENCHMARK(XpdmParse)->Apply(expat_anchor::ReaderRuns);
BENCHMARK(XpdmRead)->Apply(expat_anchor::ReaderRuns);

BENCHMARK_MAIN();
