// The assembly structure at 1k, 10k and 100k nodes (the generator the tests use): build, walk every
// occurrence, look every node up by id and by external name, cycle check, link count, copy, removal of one
// node in ten, and the internal structure file written and read as the program writes and reads it. Anchors
// in the same run: a plain vector of the same records built and walked, its walk alone, its copy, the records
// looked up by id and by external name in two standard hash maps, and a bare expat parse of the written file.
// A last benchmark reports the memory per node from the growth of the resident set between 1k and 100k nodes.
#include "../tests/asmstruct/AsmStructGenerator.h"
#include "AsmStructUtils.h"
#include "BenchSupport.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynTSLExport.h"
#include "ZynTSLFile.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"
#include "ZynTSLTypeUtils.h"
#include <benchmark/benchmark.h>
#include <expat.h>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <unordered_map>

namespace
{
// Log lines go nowhere while the structure works.
struct QuietLogs
{
    QuietLogs()
    {
        QuietEngine();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
    }
};
void Quiet()
{
    static const QuietLogs quiet;
}

AsmStruct& Fresh(int nodes)
{
    Quiet();
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    structure.Clear();
    asmgen::Generate(structure, nodes);
    return structure;
}

// The anchor's record: the same texts and numbers as a node and its father link, in a plain vector.
struct PlainRecord
{
    std::string fileName, localName, extName, extPath, productId, id;
    double placement[12];
    std::vector<int> children;
};

int64_t WalkRecords(const std::vector<PlainRecord>& records)
{
    int64_t visits = 0;
    std::vector<int> stack{0};
    while (!stack.empty())
    {
        const int index = stack.back();
        stack.pop_back();
        ++visits;
        for (int child : records[index].children)
            stack.push_back(child);
    }
    return visits;
}

std::vector<PlainRecord> PlainRecords(int count)
{
    std::vector<PlainRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        const std::string name = asmgen::Name("part", i, ".prt");
        records.push_back({name,
                           name.substr(11),
                           name.substr(11),
                           "/data/assy/",
                           "PN-" + std::to_string(i),
                           name.substr(11),
                           {1, 0, 0, 0, 1, 0, 0, 0, 1, i * 0.1234567, 0, 25.5},
                           {}});
        if (i > 0)
            records[(i - 1) / 10].children.push_back(i);
    }
    return records;
}

void BM_Anchor_VectorBuildAndWalk(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Quiet();
    for (auto _ : state)
    {
        const std::vector<PlainRecord> records = PlainRecords(count);
        benchmark::DoNotOptimize(WalkRecords(records));
    }
}

// Beside the structure's copy: the records copied whole and dropped again.
void BM_Anchor_VectorCopy(benchmark::State& state)
{
    const std::vector<PlainRecord> records = PlainRecords(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        std::vector<PlainRecord> copy = records;
        benchmark::DoNotOptimize(copy.data());
    }
}

// Beside the structure's look-ups: every record found by its id and by its external name in two standard
// hash maps, in list order.
void BM_Anchor_MapLookUp(benchmark::State& state)
{
    const std::vector<PlainRecord> records = PlainRecords(static_cast<int>(state.range(0)));
    std::unordered_map<std::string_view, const PlainRecord*> byId;
    std::unordered_map<std::string_view, const PlainRecord*> byExtName;
    for (const PlainRecord& record : records)
    {
        byId.emplace(record.id, &record);
        byExtName.emplace(record.extName, &record);
    }
    for (auto _ : state)
        for (const PlainRecord& record : records)
        {
            benchmark::DoNotOptimize(byId.find(record.id)->second);
            benchmark::DoNotOptimize(byExtName.find(record.extName)->second);
        }
}

// The walk alone, for the phases that only walk a built structure (cycle check, link count).
void BM_Anchor_VectorWalk(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<PlainRecord> records(count);
    for (int i = 1; i < count; ++i)
        records[(i - 1) / 10].children.push_back(i);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(WalkRecords(records));
    }
}

void BM_BuildAndWalk(benchmark::State& state)
{
    for (auto _ : state)
    {
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(asmgen::WalkFromRoots(structure));
    }
}

void BM_LookUpEveryNode(benchmark::State& state)
{
    AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
    const std::vector<AsmNode*> nodes = structure.GetNodes();
    // The indexes are built once, before the look-ups.
    structure.GetNodeById("");
    structure.GetNodeByExtName("", 0, 1);
    for (auto _ : state)
        for (const AsmNode* node : nodes)
        {
            benchmark::DoNotOptimize(structure.GetNodeById(node->GetId()));
            benchmark::DoNotOptimize(structure.GetNodeByExtName(node->GetExternalName(), 0, 1));
        }
}

// An import adds nodes and looks each one up by id in turn: the look-up must not rebuild what the add kept.
void BM_AddAndLookUpInTurn(benchmark::State& state)
{
    const std::vector<AsmNode*> nodes = Fresh(static_cast<int>(state.range(0))).GetNodes();
    for (auto _ : state)
    {
        AsmStruct structure;
        structure.SetNotOwning(true);
        for (AsmNode* node : nodes)
        {
            structure.AddNode(node);
            benchmark::DoNotOptimize(structure.GetNodeById(node->GetId()));
        }
    }
}

void BM_IsCyclic(benchmark::State& state)
{
    AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(structure.IsCyclic(nullptr));
}

void BM_GetLinkCount(benchmark::State& state)
{
    AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(AsmStructUtils::GetLinkCount(&structure));
}

void BM_CopyStruct(benchmark::State& state)
{
    AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
    for (auto _ : state)
        std::unique_ptr<AsmStruct>(structure.CopyStruct(&structure));
}

void BM_RemoveOneNodeInTen(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        AsmStruct& structure = Fresh(static_cast<int>(state.range(0)));
        std::vector<AsmNode*> victims;
        for (size_t i = 1; i < structure.GetNodes().size(); i += 10)
            victims.push_back(structure.GetNodes()[i]);
        state.ResumeTiming();
        for (AsmNode* node : victims)
        {
            structure.RemoveNode(node, 0);
            delete node;
        }
        benchmark::DoNotOptimize(structure.GetNumNodes());
    }
}

// The internal structure file of the main structure as the program writes it, in the scratch folder.
std::string WriteInternalFile()
{
    ZynTSLExport exporter;
    exporter.SetWriteAsmFile(2);
    exporter.OutOpen(nullptr, (BenchFolder("asm_struct_") / "bench.tsl").string());
    exporter.WriteAllFiles();
    return exporter.GetAsmFileName();
}

// The internal structure file read into the emptied main structure as the program reads it.
void ReadInternalFile(const std::string& path)
{
    AsmStruct::GetMainStruct()->Clear();
    ZynTSLFile::ResetModelForTests();
    ZynTSLImport::ResetForTests();
    ZynTSLImportServices::ResetForTests();
    ZynTSLTypeUtils::ResetForTests();
    ZynTSLTypeUtils::RegisterAllTypes();
    ZynTSLImport().ReadFile(path);
}

std::string WrittenFile(int nodes)
{
    Fresh(nodes);
    return ReadWholeFile(WriteInternalFile());
}

void BM_InternalFileWriteAndRead(benchmark::State& state)
{
    Fresh(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        ReadInternalFile(WriteInternalFile());
        benchmark::DoNotOptimize(AsmStruct::GetMainStruct()->GetNumNodes());
    }
}

void BM_Anchor_ExpatParse(benchmark::State& state)
{
    const std::string text = WrittenFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        benchmark::DoNotOptimize(XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1));
        XML_ParserFree(parser);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Memory per node: the resident growth from a 1k structure to a 100k structure, over the added nodes.
void BM_MemoryPerNode(benchmark::State& state)
{
    Quiet();
    for (auto _ : state)
    {
        AsmStruct::GetMainStruct()->Clear();
        // Pages freed by an earlier repetition would take the large structure without growing the resident
        // set.
        malloc_trim(0);
        AsmStruct small;
        asmgen::Generate(small, 1000);
        const long before = ResidentBytes();
        AsmStruct large;
        asmgen::Generate(large, 100000);
        const long after = ResidentBytes();
        state.counters["bytes_per_node"] = static_cast<double>(after - before) / (100000 - 1000);
    }
}

// The three sizes, each figure the median of three repetitions: the machine's load swings between runs.
void ThreeSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(3)->ReportAggregatesOnly(true);
}
} // namespace

// First, while the process has not yet freed memory that later structures would reuse.
BENCHMARK(BM_MemoryPerNode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anchor_VectorBuildAndWalk)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anchor_VectorWalk)->Apply(ThreeSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Anchor_VectorCopy)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anchor_MapLookUp)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndWalk)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpEveryNode)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndLookUpInTurn)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsCyclic)->Apply(ThreeSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetLinkCount)->Apply(ThreeSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyStruct)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveOneNodeInTen)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InternalFileWriteAndRead)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anchor_ExpatParse)->Apply(ThreeSizes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The written files go with their scratch folder.
    std::filesystem::remove_all(BenchFolder("asm_struct_"));
    return 0;
}
