// Reading a TSL file (ZynTSLFile::ScanInFile) and writing every read entity (ZynTSLEntity::Serialize) for
// files of 1k to 1M entities made by the program's own writer, each beside a bare expat parse of the same
// file. Counters: the peak memory growth of the scan in bytes per entity.
#include "BenchSupport.h"
#include "ZynEffObidMgr.h"
#include "ZynLog.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLTypeUtils.h"
#include <benchmark/benchmark.h>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
void ResetTsl()
{
    ZynTSLFile::ResetModelForTests();
}

std::string Prefixed(int id)
{
    std::string text = "ID";
    text.append(std::to_string(id));
    return text;
}

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// The elements of a file as a PDM export has them, written by the element writer.
void WriteElements(const std::string& path, int64_t entities)
{
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
        << "<express_data id=\"DS1\">\n<osb:uos>\n";
    for (int i = 0; i < static_cast<int>(entities); ++i)
    {
        // Masters, versions and the item-revision relations between them, as a PDM export has them.
        const int kind = i % 3;
        ZynTSLEntity entity(kind == 0 ? "J0prtmst" : (kind == 1 ? "J0prtver" : "Itemrev"),
                            TSL_ENTITY_SOURCE_INTERNAL);
        const std::string id = std::to_string(10000 + i);
        entity.SetId(id, 0);
        entity.SetAttrVal("Obid", std::string("#").append(id));
        if (kind == 2)
        {
            entity.SetLeftId(Prefixed(10000 + i - 2));
            entity.SetRightId(Prefixed(10000 + i - 1));
            entity.SetLeftClass("J0prtmst");
            entity.SetRightClass("J0prtver");
        }
        else
        {
            entity.SetAttrVal("Partnumber", "P-" + std::to_string(i / 3));
            entity.SetAttrVal("Nomenclature", "Bolt <M8> & nut " + std::to_string(i));
            entity.SetAttrVal("Creator", "M\xfcller");
        }
        entity.Serialize(out);
    }
    out << "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

// The files of all benchmarks, written once and removed at the end of the program.
BenchFiles& Files()
{
    static const bool ready = []
    {
        QuietEngine();
        ZynTSLTypeUtils::RegisterAllTypes();
        gRoxLumen.SetTSLOutEncoding(2);
        return true;
    }();
    (void)ready;
    static BenchFiles files("morlex_bench_tsl_", ".tsl", WriteElements);
    return files;
}

void ExpatParse(benchmark::State& state)
{
    const std::string& path = Files().File(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // The file is read from disk as the TSL reader does, then parsed.
        const std::string text = ReadWholeFile(path);
        XML_Parser parser = XML_ParserCreate(nullptr);
        long elements = 0;
        XML_SetUserData(parser, &elements);
        XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char**)
                                   { ++*static_cast<long*>(data); });
        if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat refused the file");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(elements);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ScanInFile(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    const std::string& path = Files().File(entities);
    long growth = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetTsl();
        const long before = ResidentBytes();
        state.ResumeTiming();
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        file->Init(path, "");
        file->ScanInFile();
        benchmark::DoNotOptimize(file->GetEntities().size());
        state.PauseTiming();
        if (file->GetEntities().size() != static_cast<size_t>(entities))
            state.SkipWithError("entities lost");
        growth = std::max(growth, ResidentBytes() - before);
        state.ResumeTiming();
    }
    state.counters["bytes_per_entity"] = static_cast<double>(growth) / entities;
    state.SetItemsProcessed(state.iterations() * entities);
}

void SerializeAll(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    ResetTsl();
    ZynTSLFile* file = ZynTSLFile::GetInstance();
    file->Init(Files().File(entities), "");
    file->ScanInFile();
    for (auto _ : state)
    {
        std::ostringstream out;
        for (ZynTSLEntity* entity : file->GetEntities())
            entity->Serialize(out);
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetItemsProcessed(state.iterations() * entities);
}
} // namespace

BENCHMARK(ExpatParse)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanInFile)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SerializeAll)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
