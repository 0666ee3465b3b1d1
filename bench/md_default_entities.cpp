// Default TSL entities and master-data synchronisation (ZynMDManager::CreateAllDefaultEntities + SynchAsm)
// for a generated structure of 1k to 100k nodes, beside the plain TSL write of the same structure in the same
// run. Counters: ratio (default entities + synch time / TSL write time), ns_per_node, nodes, peak_rss_mb
// (the highest resident size while this size ran: the mark is reset before each repetition, and each
// repetition frees what it built), entities_share (the default entities' part of the time).
// Growth 1k -> 100k is the ratio of the two rows' real times.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "TslSynthetic.h"
#include "ZynMDManager.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLFile.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

fs::path Folder()
{
    static const fs::path folder = BenchFolder("morlex_bench_md_");
    return folder;
}

// A line "<name>: <n> kB" of the process status, in MB; 0 when missing.
double StatusMb(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::strtod(line.c_str() + name.size() + 1, nullptr) / 1024.0;
    return 0;
}

// Gives freed memory back and sets the peak mark to the present resident size, so that the next peak is
// this repetition's own.
void ResetPeakRss()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Frees what a repetition built: the nodes with the entities they own, and the links' relation entities,
// which the structure leaves to the run's end.
void FreeStructure()
{
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    for (AsmNode* node : structure.GetNodes())
        for (int i = 0; node && i < node->GetNumChildLinks(); ++i)
        {
            AsmLink* link = node->GetChildLink(i);
            delete link->GetTslEntity();
            link->SetTslEntity(nullptr);
        }
    structure.Clear();
}

// Deletes the entities a node holds and leaves its slots empty.
void DeleteNodeEntities(AsmNode* node)
{
    for (int slot = 0; slot < AsmNode::TSL_SLOT_COUNT; ++slot)
        delete node->GetTslEntity(slot);
    node->ClearTslEntities();
}

// The synthetic structure as a scan leaves it: no TSL entities, the products' master data read from their
// parts in their V5 file entities.
std::size_t BuildScanned(std::size_t nodes)
{
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    const std::size_t perAssembly = TslSynthetic::EntitiesPerAssembly();
    TslSynthetic::Build(structure, (nodes / (TslSynthetic::kPartsPerAssembly + 1)) * perAssembly);
    for (AsmNode* node : structure.GetNodes())
    {
        DeleteNodeEntities(node);
        if (!node->IsClass(AsmNode::ASMNODE_NXPROD))
            continue;
        auto* cad = new ZynTSLEntity(ZynTSLTypeUtils::Tslify("j0NXAsm"), TSL_ENTITY_SOURCE_INTERNAL);
        cad->SetAttrVal("PartNumber", node->GetProductIdentifier());
        cad->SetAttrVal("J0zgsnumber", "ZGS-" + node->GetProductIdentifier());
        cad->SetAttrVal("J0cpauthor", "Synthetic");
        node->SetTslV5FileEntity(cad, 1);
    }
    return static_cast<std::size_t>(structure.GetNumNodes());
}

void BM_DefaultEntitiesAndSynch(benchmark::State& state)
{
    QuietEngine();
    ZynMDManager::ResetForTests();
    ZynMDManager::SetTslMode(ZynMDManager::IMPORT_CREATE);
    ZynMDManager::Initialize();
    const fs::path tslPath = Folder() / "written.tsl";
    ZynTSLExport exporter;
    double mdSeconds = 0;
    double writeSeconds = 0;
    double entitySeconds = 0;
    std::size_t nodes = 0;
    double peakMb = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetPeakRss();
        nodes = BuildScanned(static_cast<std::size_t>(state.range(0)));
        ZynTSLExportUtils::ResetForTests();
        ZynTSLFile::GetInstance()->SetHighestEntityId(2000);
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        ZynMDManager::CreateAllDefaultEntities();
        const double entities = SecondsSince(start);
        ZynMDManager::SynchAsm();
        const double md = SecondsSince(start);
        entitySeconds += entities;

        start = Clock::now();
        exporter.OutOpen(nullptr, tslPath.string());
        exporter.WriteAllFiles();
        const double write = SecondsSince(start);
        state.SetIterationTime(md);
        mdSeconds += md;
        writeSeconds += write;
        state.PauseTiming();
        peakMb = std::max(peakMb, StatusMb("VmHWM"));
        FreeStructure();
        state.ResumeTiming();
    }
    state.counters["ratio"] = writeSeconds > 0 ? mdSeconds / writeSeconds : 0;
    state.counters["ns_per_node"] =
        mdSeconds * 1e9 / (static_cast<double>(nodes) * static_cast<double>(state.iterations()));
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["entities_share"] = mdSeconds > 0 ? entitySeconds / mdSeconds : 0;
    state.counters["peak_rss_mb"] = peakMb;
}
} // namespace

BENCHMARK(BM_DefaultEntitiesAndSynch)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
