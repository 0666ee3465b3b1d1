// Opens, changes and saves 10,000 part files of 10 components and 20 attributes each through the NX
// wrapper stand-in. Reports the time of one pass and the peak memory of the process.
#include "ZYNNXComponent.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXSysUtils.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
constexpr int kParts = 10000;
constexpr int kComponents = 10;
constexpr int kAttributes = 20;
constexpr int kLeaves = 10;

std::string PartName(int i)
{
    return "asm_" + std::to_string(i) + ".prt";
}

void WritePart(const std::filesystem::path& path, const ZYNNXPartData& data)
{
    std::ofstream(path, std::ios::binary) << ZYNNXPartFile::Format(data);
}

// The assemblies and the leaf parts their components refer to.
void Generate(const std::filesystem::path& dir)
{
    for (int k = 0; k < kLeaves; ++k)
    {
        ZYNNXPartData leaf;
        leaf.kind = ZYNNX_KIND_PART;
        leaf.uid = "LEAF-" + std::to_string(k);
        leaf.attributes.Add({"PARTNUMBER", "string", "", false, "L-" + std::to_string(k)});
        WritePart(dir / ("leaf_" + std::to_string(k) + ".prt"), leaf);
    }
    for (int i = 0; i < kParts; ++i)
    {
        ZYNNXPartData part;
        part.kind = ZYNNX_KIND_PRODUCT;
        part.uid = "ASM-" + std::to_string(i);
        part.version = "NX 12.0.2.9";
        for (int a = 0; a < kAttributes; ++a)
            part.attributes.Add({"ATTRIBUTE_" + std::to_string(a), "string", a % 2 ? "MD" : "", a == 0,
                                 "value " + std::to_string(i) + "/" + std::to_string(a)});
        for (int c = 0; c < kComponents; ++c)
        {
            ZYNNXComponentData component;
            component.id = c + 1;
            component.name = "COMP_" + std::to_string(c);
            component.file = "leaf_" + std::to_string(c % kLeaves) + ".prt";
            component.refset = "FINAL_PART";
            component.placement.Set(0, 3, 10.0 * c + 0.125);
            component.placement.Set(1, 3, -2.5 * i);
            component.attributes.Add(
                {"VEK_INSTANCENAME", "string", "VEK", false, "instance " + std::to_string(c)});
            part.components.push_back(std::move(component));
        }
        WritePart(dir / PartName(i), part);
    }
}

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_OpenChangeSaveParts(benchmark::State& state)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nxwrapper_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Generate(dir);
    ZYNNXSysUtils_SetLogLevel("Error");
    std::vector<std::string> paths;
    for (int i = 0; i < kParts; ++i)
        paths.push_back((dir / PartName(i)).string());

    int pass = 0;
    for (auto _ : state)
    {
        ++pass;
        for (const std::string& path : paths)
        {
            ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
            if (!part)
            {
                state.SkipWithError("a part file did not open");
                break;
            }
            part->WriteAttributeC("REVISION", std::to_string(pass).c_str(), "", 0, 2);
            ZYNNXTransform moved = static_cast<ZYNNXComponent*>(part->GetChild(3, 0))->GetTransform();
            moved.Set(2, 3, pass);
            static_cast<ZYNNXComponent*>(part->GetChild(3, 0))->SetTransform(moved);
            if (part->Save() != 0)
            {
                state.SkipWithError("a part file was not saved");
                break;
            }
        }
        state.PauseTiming();
        ZYNNXObjectManager::GetInstance().Cleanup();
        state.ResumeTiming();
    }
    state.counters["parts_per_s"] =
        benchmark::Counter(static_cast<double>(kParts) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
    std::filesystem::remove_all(dir);
}
} // namespace

BENCHMARK(BM_OpenChangeSaveParts)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
