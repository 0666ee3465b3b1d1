// Speed of the string tools on a text of 1 MB (and 4 MB, to see that the time grows in proportion to the
// text): substring replacement, wildcard matching and tokenizing.
#include "BenchSupport.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynStringTools.h"
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace
{
const int64_t kMegaByte = 1 << 20;

// Lines of words as in a log or an exchange file: "part_0042;Body in white;K517_FP003_1\n" ...
std::string SampleText(size_t size)
{
    std::string text;
    text.reserve(size + 64);
    for (int line = 0; text.size() < size; ++line)
        text += "part_" + std::to_string(line % 10000) + ";Body in white;K517_FP003_" +
                std::to_string(line % 7) + "\n";
    text.resize(size);
    return text;
}

const std::string& Text(const benchmark::State& state)
{
    static std::map<int64_t, std::string> texts;
    std::string& text = texts[state.range(0)];
    if (text.empty())
        text = SampleText(static_cast<size_t>(state.range(0)));
    return text;
}

void Setup()
{
    QuietEngine();
}

void Finish(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Many hits, each replacement longer than the substring.
void ReplaceManyHitsLonger(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::ReplaceSubString(Text(state), ";", " ; "));
    Finish(state);
}
BENCHMARK(ReplaceManyHitsLonger)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

// Many hits, deleted.
void ReplaceManyHitsDelete(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::ReplaceSubString(Text(state), "_", ""));
    Finish(state);
}
BENCHMARK(ReplaceManyHitsDelete)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

// Many hits, most of them protected by the omit list.
void ReplaceWithOmitList(benchmark::State& state)
{
    Setup();
    const std::vector<std::string> omit = {"_FP"};
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::ReplaceSubString(Text(state), "_", "__", nullptr, &omit));
    Finish(state);
}
BENCHMARK(ReplaceWithOmitList)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

// No hit at all.
void ReplaceNoHit(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::ReplaceSubString(Text(state), "not there", "x"));
    Finish(state);
}
BENCHMARK(ReplaceNoHit)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

// XML escaping of the whole text: one replacement pass per character of the table.
void EscapeXml(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::ReplaceSpecialXMLChars(Text(state), 1, 1));
    Finish(state);
}
BENCHMARK(EscapeXml)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

// A star pattern that must try every position of the text.
void IsLikeStarsNoMatch(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::IsLike(Text(state), "part_*;Body*K517_FP###_9\n*x"));
    Finish(state);
}
BENCHMARK(IsLikeStarsNoMatch)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

// A star pattern that matches at the end.
void IsLikeStarsMatch(benchmark::State& state)
{
    Setup();
    const std::string& text = Text(state);
    const std::string pattern = "part_*Body*" + text.substr(text.size() - 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::IsLike(text, pattern));
    Finish(state);
}
BENCHMARK(IsLikeStarsMatch)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

// Space termination skips word by word.
void IsLikeSpaceTermination(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::IsLike(Text(state), "*$in$x"));
    Finish(state);
}
BENCHMARK(IsLikeSpaceTermination)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

void TokenizeLines(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::Tokenize(Text(state), "\n", 0));
    Finish(state);
}
BENCHMARK(TokenizeLines)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);

void TokenizeFields(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::TokenizeToVector(Text(state), ";", 1));
    Finish(state);
}
BENCHMARK(TokenizeFields)->Unit(benchmark::kMillisecond)->Arg(kMegaByte)->Arg(4 * kMegaByte);
} // namespace

BENCHMARK_MAIN();
