// Speed of the text encodings on a 1 MB text: Latin-1 -> UTF-8, UTF-8 -> Latin-1, UTF-8 -> UTF-16 and back.
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynStringTools.h"
#include "ZynUnicodeTools.h"
#include <benchmark/benchmark.h>
#include <string>

namespace
{
// Names and attribute values with umlauts and signs, repeated up to the size.
std::string Latin1Text(std::size_t size)
{
    // The literal is split after some escapes because a hex escape takes in every hex digit that
    // follows: "\xDF" directly before "e" would be read as one escape, \xDFe. One sample is 46
    // bytes, 7 of them above 0x7F.
    const std::string sample = "Gr\xF6\xDF"
                               "e 12,5 mm \xB1"
                               "0,1 M\xFCller-Stra\xDF"
                               "e \xC4nderung \xB0"
                               "C; ";
    std::string text;
    // The loop overshoots by less than one sample, so this reserve covers it without a
    // reallocation.
    text.reserve(size + sample.size());
    while (text.size() < size)
        text += sample;
    // Cutting at any byte is fine in Latin-1, where one byte is one character; the same cut in
    // UTF-8 could split a sequence.
    text.resize(size);
    return text;
}

void ConvertToUtf8(benchmark::State& state)
{
    const std::string text = Latin1Text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::ConvertToUTF8(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

void ConvertFromUtf8(benchmark::State& state)
{
    // Converted before the loop, so only the way back is timed.
    const std::string utf8 =
        ZynStringTools::ConvertToUTF8(Latin1Text(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynStringTools::ConvertFromUTF8(utf8));
    // Throughput counts the UTF-8 input, which is longer than the Latin-1 text: 53 bytes for each
    // 46-byte sample.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
    // N stays the Latin-1 length, which the UTF-8 size follows in proportion, so the linear fit
    // still holds.
    state.SetComplexityN(state.range(0));
}

void Utf8ToUtf16(benchmark::State& state)
{
    const std::string utf8 =
        ZynStringTools::ConvertToUTF8(Latin1Text(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynUnicodeTools::UTF8ToUTF16(utf8));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
    state.SetComplexityN(state.range(0));
}

void Utf16ToUtf8(benchmark::State& state)
{
    const std::u16string utf16 = ZynUnicodeTools::UTF8ToUTF16(
        ZynStringTools::ConvertToUTF8(Latin1Text(static_cast<std::size_t>(state.range(0)))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZynUnicodeTools::UTF16ToUTF8(utf16.c_str()));
    // size() counts 16-bit units, hence two bytes each.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf16.size() * 2));
    state.SetComplexityN(state.range(0));
}

constexpr int64_t kSmall = 64 << 10;
constexpr int64_t kMegabyte = 1 << 20;
} // namespace

// Multiplier 4 gives three sizes: 65536, 262144 and 1048576.
BENCHMARK(ConvertToUtf8)->RangeMultiplier(4)->Range(kSmall, kMegabyte)->Complexity(benchmark::oN);
BENCHMARK(ConvertFromUtf8)->RangeMultiplier(4)->Range(kSmall, kMegabyte)->Complexity(benchmark::oN);
BENCHMARK(Utf8ToUtf16)->RangeMultiplier(4)->Range(kSmall, kMegabyte)->Complexity(benchmark::oN);
BENCHMARK(Utf16ToUtf8)->RangeMultiplier(4)->Range(kSmall, kMegabyte)->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    // The conversions ask the test switches, which live in the option list.
    ZynOptionListImpl options;
    ZynOptionList::Set(&options);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The list holds the address of a local, so it is unset before that object goes out of scope.
    ZynOptionList::Set(nullptr);
    return 0;
}
