// The generic XML reader building its entity tree from a 10 MB and a 100 MB document, beside a bare expat
// parse of the same file (namespace processing, empty handlers, the same 1024-byte blocks) in the same run.
// Counters: bare_ratio = reader time / bare parse time (goal: at most 3); bytes_per_entity = resident memory
// the parse added, per entity (with memory new to the process: the peak the tree needs); heap_per_entity =
// the part of it the C++ heap holds. The reader runs twice: on memory new to the process, and on a heap that
// kept the pages of an earlier parse.
#include "BenchSupport.h"
#include "ExpatAnchor.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynXMLFileGeneric.h"
#include "ZynXMLReaderGeneric.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const int64_t kMegaByte = 1 << 20;

void Setup()
{
    QuietEngine();
}

// A document of parts as an exchange file holds them: attributes, text, nested elements, a namespace.
void WriteDocument(const std::string& path, int64_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<p:Structure xmlns:p=\"urn:morlex:bench\">\n";
    int64_t written = 100;
    for (int64_t i = 0; written < size; ++i)
    {
        const std::string id = std::to_string(i);
        const std::string part = "  <p:Part id=\"id" + id + "\" name=\"part_" + id + "\" revision=\"A\">\n" +
                                 "    <Description>Body in white " + id + "</Description>\n" +
                                 "    <Instance ref=\"#id" + std::to_string(i / 2) + "\" quantity=\"1\"/>\n" +
                                 "  </p:Part>\n";
        out << part;
        written += static_cast<int64_t>(part.size());
    }
    out << "</p:Structure>\n";
}

const std::string& Document(int64_t size)
{
    static BenchFiles files("morlex_bench_xml_", ".xml", WriteDocument);
    return files.File(size);
}

using expat_anchor::BareSeconds;

// Resident bytes of the process, from the kernel's own count.
size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void BareExpatParse(benchmark::State& state)
{
    Setup();
    expat_anchor::TimeBareParse(state, Document(state.range(0)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// One parse per iteration, timed; the tree is measured and deleted outside the timing. With freshMemory
// every iteration starts after the heap gave its free pages back to the system.
void ReaderIterations(benchmark::State& state, bool freshMemory)
{
    const std::string& path = Document(state.range(0));
    double total = 0;
    double bytesPerEntity = 0;
    double heapPerEntity = 0;
    size_t entities = 0;
    for (auto _ : state)
    {
        if (freshMemory)
        {
            state.PauseTiming();
            malloc_trim(0);
            state.ResumeTiming();
        }
        const size_t before = mallinfo2().uordblks;
        const size_t residentBefore = ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        {
            ZynXMLReaderGeneric reader;
            if (reader.ParseFile(path) != 0)
                state.SkipWithError("parse failed");
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            entities = reader.GetXMLFile()->GetAllEntities().size();
            heapPerEntity =
                static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(entities);
            bytesPerEntity = (static_cast<double>(ResidentBytes()) - static_cast<double>(residentBefore)) /
                             static_cast<double>(entities);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["bytes_per_entity"] = bytesPerEntity;
    state.counters["heap_per_entity"] = heapPerEntity;
    const double bare = BareSeconds()[state.range(0)];
    if (bare > 0)
        state.counters["bare_ratio"] = total / static_cast<double>(state.iterations()) / bare;
}

// The tree's memory is new to the process in every iteration: the time includes the system's first
// touch of every page.
void GenericReaderTree(benchmark::State& state)
{
    Setup();
    ReaderIterations(state, true);
}

// The heap keeps the pages of an earlier parse, as in a run that has read documents before: the time is
// the reader's own work.
void GenericReaderTreeWarmHeap(benchmark::State& state)
{
    Setup();
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    {
        ZynXMLReaderGeneric warmUp;
        warmUp.ParseFile(Document(state.range(0)));
    }
    ReaderIterations(state, false);
}
} // namespace

// The anchor first, so that the reader's ratio can be taken against it.
BENCHMARK(BareExpatParse)->Arg(10 * kMegaByte)->Arg(100 * kMegaByte)->Unit(benchmark::kMillisecond);
BENCHMARK(GenericReaderTree)->Arg(10 * kMegaByte)->Arg(100 * kMegaByte)->Unit(benchmark::kMillisecond);
BENCHMARK(GenericReaderTreeWarmHeap)
    ->Arg(10 * kMegaByte)
    ->Arg(100 * kMegaByte)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
