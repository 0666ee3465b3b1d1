#pragma once
#include "BenchSupport.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <expat.h>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The anchor of the XML reader benchmarks: a bare expat parse of a file as the readers feed it (namespace
// processing with '>', empty element and text handlers, 1024-byte blocks).
namespace expat_anchor
{
inline void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
inline void XMLCALL NoEnd(void*, const XML_Char*) {}
inline void XMLCALL NoText(void*, const XML_Char*, int) {}

inline void BareParse(const std::string& path)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, '>');
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1024);
    for (bool final = false; !final;)
    {
        in.read(buffer.data(), 1024);
        const std::streamsize count = in.gcount();
        final = count < 1024;
        if (XML_Parse(parser, buffer.data(), static_cast<int>(count), final) == XML_STATUS_ERROR)
            break;
    }
    XML_ParserFree(parser);
}

// Seconds of one bare parse, by the benchmark argument that named the document.
inline std::map<int64_t, double>& BareSeconds()
{
    static std::map<int64_t, double> seconds;
    return seconds;
}

// Seconds per bare parse of every repetition of the anchor, by the benchmark argument.
inline std::map<int64_t, std::vector<double>>& RepetitionSeconds()
{
    static std::map<int64_t, std::vector<double>> seconds;
    return seconds;
}

// The sizes and repetitions a reader benchmark and its anchor share, so that their figures pair up.
inline void ReaderRuns(benchmark::internal::Benchmark* runs)
{
    runs->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
}

// The anchor's timing loop over the document of the state's argument; records its seconds per parse.
inline void TimeBareParse(benchmark::State& state, const std::string& path)
{
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        BareParse(path);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    BareSeconds()[state.range(0)] = total / static_cast<double>(state.iterations());
}
// The whole file read from disk, then parsed by expat in one call without handlers; false when expat
// refuses it.
inline bool WholeFileParse(const std::string& path)
{
    const std::string text = ReadWholeFile(path);
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed;
}

// The plain anchor of the file readers: `WholeFileParse` of the file; items processed = the state's argument.
inline void TimeWholeFileParse(benchmark::State& state, const std::string& path)
{
    for (auto _ : state)
        if (!WholeFileParse(path))
            state.SkipWithError("expat refused the file");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace expat_anchor
