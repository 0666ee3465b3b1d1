// Writing an assembly structure as a PLMXML file (ZynPLMXMLExport::OutOpen and the end of the module) for
// structures of 1k to 100k instances, each beside a plain std::ofstream write of the same bytes, line by line,
// to the same folder. Counters: ratio (PLMXML write time / plain write time; goal at most 3), ns_per_instance
// of the PLMXML write, instances and bytes written.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "ZynOptionList.h"
#include "ZynPLMXMLExport.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kLinksPerAssembly = 999;

fs::path Folder()
{
    static const fs::path folder = BenchFolder("morlex_bench_plmxml_write_");
    return folder;
}

// A root above sub-assemblies of 999 instances each, the leaves shared by two instances on average:
// about `instances` instances on about half as many nodes.
std::size_t BuildStructure(AsmStruct& structure, std::size_t instances)
{
    structure.Clear();
    const std::size_t assemblies = std::max<std::size_t>(1, instances / (kLinksPerAssembly + 1));
    const std::size_t leaves = std::max<std::size_t>(1, instances / 2);
    auto* root = new AsmNodeNXProd("/bench/root.prt");
    root->SetProductIdentifier("ROOT");
    structure.AddNode(root);
    std::vector<AsmNode*> leafNodes;
    for (std::size_t index = 0; index < leaves; ++index)
    {
        auto* leaf = new AsmLeafNXPart("/bench/leaf" + std::to_string(index) + ".prt");
        leaf->SetProductIdentifier("LEAF-" + std::to_string(index));
        leaf->SetProductRevision("A");
        leafNodes.push_back(leaf);
    }
    const double rotation[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    std::size_t links = 0;
    for (std::size_t a = 0; a < assemblies; ++a)
    {
        auto* assembly = new AsmNodeNXProd("/bench/asm" + std::to_string(a) + ".prt");
        assembly->SetProductIdentifier("ASM-" + std::to_string(a));
        structure.AddNode(assembly);
        const double offset[3] = {static_cast<double>(a) * 10.5, 0, 0};
        new AsmLink(root, assembly, rotation, offset, 1.0, 1);
        ++links;
        for (int l = 0; l < kLinksPerAssembly; ++l)
        {
            const double place[3] = {static_cast<double>(l), -0.25 * l, 1000.0};
            new AsmLink(assembly, leafNodes[(a * kLinksPerAssembly + l) % leaves], rotation, place, 1.0, 1);
            ++links;
        }
    }
    for (AsmNode* leaf : leafNodes)
        structure.AddNode(leaf);
    return links;
}

// The bytes written as a plain program writes its lines.
void WritePlain(const fs::path& path, const std::vector<std::string>& lines)
{
    std::ofstream plain(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        plain << line << '\n';
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void BM_PlmxmlWrite(benchmark::State& state)
{
    QuietEngine();
    const std::size_t instances = BuildStructure(*AsmStruct::GetMainStruct(), state.range(0));
    const fs::path outFile = Folder() / "written.stp";
    const fs::path written = Folder() / "written.plmxml";
    const fs::path plainPath = Folder() / "plain.plmxml";
    ZynOptionList::Get()->GetOption("OutFile")->SetValue(outFile.string());
    double exportSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state)
    {
        ZynPLMXMLExport::ResetIdCounterForTests();
        Clock::time_point start = Clock::now();
        {
            ZynPLMXMLExport exporter;
            exporter.OutOpen(nullptr, "");
        }
        const double exportTime = SecondsSince(start);

        state.PauseTiming();
        const std::vector<std::string> lines = SplitLines(ReadWholeFile(written.string()));
        state.ResumeTiming();
        start = Clock::now();
        WritePlain(plainPath, lines);
        const double plainTime = SecondsSince(start);
        state.SetIterationTime(exportTime);
        exportSeconds += exportTime;
        plainSeconds += plainTime;
    }
    state.counters["ratio"] = plainSeconds > 0 ? exportSeconds / plainSeconds : 0;
    state.counters["ns_per_instance"] =
        exportSeconds * 1e9 / (static_cast<double>(instances) * static_cast<double>(state.iterations()));
    state.counters["instances"] = static_cast<double>(instances);
    state.counters["bytes"] = static_cast<double>(fs::file_size(written));
    AsmStruct::GetMainStruct()->Clear();
}
} // namespace

BENCHMARK(BM_PlmxmlWrite)->Arg(1000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlmxmlWrite)->Arg(10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlmxmlWrite)->Arg(100000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The written files are large; the scratch folder goes with the run.
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
