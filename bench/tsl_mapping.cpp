// The mapping configuration file: scanning files of 1,000, 10,000 and 100,000 PART_INFO entries beside a
// plain line-by-line read of the same file (the anchor), and categorising 100,000 part numbers against them.
// The times should grow in proportion to the entry count for the scan and stay about flat for the
// categorisation. Counters: anchor_ratio = scan time / plain read time; ns_per_part for the categorisation,
// first_call_ms for its first call, which reads the entries.
#include "BenchSupport.h"
#include "ZynLog.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLMappingUtilsSpec.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
const int kPartNumbers = 100000;

void Setup()
{
    QuietEngine();
}

std::string Family(int64_t i)
{
    return std::string("F").append(std::to_string(10000 + i));
}

// A site file of PART_INFO entries, each with two part-number families and a priority.
void WriteMappingFile(const std::string& path, int64_t entries)
{
    std::ofstream out(path, std::ios::trunc);
    out << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n";
    for (int64_t i = 0; i < entries; ++i)
        out << "#" << i << "=PART_INFO('j0M" << i << "','j0V" << i << "','DOM" << i % 17 << "','-'," << i % 5
            << ",('" << Family(i) << "*','X" << i << "-###'));\n";
    out << "ENDSEC;\nEND-ISO-10303-21;\n";
}

const std::string& MappingFile(int64_t entries)
{
    static BenchFiles files("morlex_bench_mapping_", ".cfg", WriteMappingFile);
    return files.File(entries);
}

void Scan(int64_t entries)
{
    ZynTSLMappingUtils::ResetForTests();
    ZynTSLMappingUtilsSpec::ResetForTests();
    ZynOptionList::Find("RoxLumenMappingCfg")->SetValue(MappingFile(entries));
    ZynTSLMappingUtils::ScanMappingFile();
}

std::map<int64_t, double>& PlainReadSeconds()
{
    static std::map<int64_t, double> seconds;
    return seconds;
}

void PlainLineRead(benchmark::State& state)
{
    Setup();
    const std::string& path = MappingFile(state.range(0));
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::ifstream in(path);
        size_t characters = 0;
        for (std::string line; std::getline(in, line);)
            characters += line.size();
        benchmark::DoNotOptimize(characters);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    PlainReadSeconds()[state.range(0)] = total / static_cast<double>(state.iterations());
}

void ScanMappingFile(benchmark::State& state)
{
    Setup();
    MappingFile(state.range(0));
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Scan(state.range(0));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["entries"] = static_cast<double>(ZynTSLMappingUtils::GetItemMap().size());
    const double plain = PlainReadSeconds()[state.range(0)];
    if (plain > 0)
        state.counters["anchor_ratio"] = total / static_cast<double>(state.iterations()) / plain;
}

// Part numbers of every kind: of a family, of a numbered series, and of none.
std::vector<std::string> PartNumbers(int64_t entries)
{
    std::vector<std::string> numbers;
    numbers.reserve(kPartNumbers);
    for (int i = 0; i < kPartNumbers; ++i)
    {
        const int64_t entry = (static_cast<int64_t>(i) * 7919) % entries;
        switch (i % 3)
        {
        case 0:
            numbers.push_back(Family(entry) + "-" + std::to_string(i));
            break;
        case 1:
            numbers.push_back(std::string("X")
                                  .append(std::to_string(entry))
                                  .append("-")
                                  .append(std::to_string(100 + i % 900)));
            break;
        default:
            numbers.push_back(std::string("UNKNOWN").append(std::to_string(i)));
        }
    }
    return numbers;
}

void Categorise(benchmark::State& state)
{
    Setup();
    Scan(state.range(0));
    const std::vector<std::string> numbers = PartNumbers(state.range(0));
    std::string domain;
    // The first categorisation reads the entries once; it is timed on its own.
    const auto first = std::chrono::steady_clock::now();
    ZynTSLMappingUtilsSpec::GetBestPartInfoMatch(numbers.front(), domain);
    state.counters["first_call_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& number : numbers)
            benchmark::DoNotOptimize(ZynTSLMappingUtilsSpec::GetBestPartInfoMatch(number, domain));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ns_per_part"] = total / static_cast<double>(state.iterations()) / kPartNumbers * 1e9;
}
} // namespace

BENCHMARK(PlainLineRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanMappingFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Categorise)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
