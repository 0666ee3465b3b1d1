// The PLMXML import's own work (parse into records, then nodes and links of the main structure) on generated
// documents of 1k, 10k and 100k instances, beside a bare expat parse of the same file in the same run.
// Anchor and import each run five repetitions; a repetition's bare_ratio = its import time / the median
// repetition of the bare parse (goal: at most 4), so the median ratio compares median with median and one
// slow iteration of a large document decides nothing. pair_ratio = import time / the time of a bare parse of
// the same file run right after each import, untimed by the benchmark: both see the same load of the
// machine, but that parse finds colder caches than the anchor's loop, so this ratio reads lower.
// ns_per_instance shows the growth; cpu_ms is processor time (user and system) and minflt minor page faults,
// per import.
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "ExpatAnchor.h"
#include "ZynPLMXMLAsmBuilder.h"
#include "ZynPLMXMLReader.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <expat.h>
#include <map>
#include <vector>

namespace
{
// A top assembly of sub-assemblies, each holding its share of the instances of a pool of leaf parts, as this
// program writes them: user data per part, a Transform per instance.
std::string PartElement(const std::string& id, const std::string& type, const std::string& refs,
                        const std::string& file)
{
    return "<Part id=\"" + id + "\" name=\"P-" + id + "\"" + (type.empty() ? "" : " type=\"" + type + "\"") +
           (refs.empty() ? "" : " instanceRefs=\"" + refs + "\"") + ">\n<UserData id=\"ud" + id + "\">\n" +
           "<UserValue title=\"Product Identifier::\" value=\"P-" + id + "\"></UserValue>\n" +
           "<UserValue title=\"Product File Name::\" value=\"" + file + "\"></UserValue>\n" +
           "<UserValue title=\"USERPROP::Material::USERCATEGORY::Design::\" value=\"Steel\"></UserValue>\n" +
           "</UserData>\n" +
           (type.empty() ? "<Representation id=\"rep" + id + "\" format=\"prt\" location=\"" + file +
                               "\">\n</Representation>\n"
                         : "") +
           "</Part>\n";
}

void WriteDocument(const std::string& path, int64_t instances)
{
    const int64_t subs = 100;
    const int64_t leaves = std::max<int64_t>(instances / 10, 1);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        << "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" author=\"Morlex Conversion to "
           "PLMXML\">\n"
        << "<ProductDef id=\"pd1\">\n<InstanceGraph id=\"ig1\" rootInstanceRef=\"id99999999\">\n"
        << "<Instance id=\"id99999999\" partRef=\"top\">\n</Instance>\n";
    std::string topRefs;
    for (int64_t s = 0; s < subs; ++s)
        topRefs += (s ? " s" : "s") + std::to_string(s);
    out << PartElement("top", "assembly", topRefs, "top.prt");
    for (int64_t s = 0; s < subs; ++s)
        out << "<Instance id=\"s" << s << "\" partRef=\"sub" << s << "\">\n<Transform id=\"trs" << s
            << "\">1 0 0 0 0 1 0 0 0 0 1 0 0.1 0 0 1</Transform>\n</Instance>\n";
    int64_t next = 0;
    for (int64_t s = 0; s < subs; ++s)
    {
        const int64_t count = (instances - subs) / subs;
        std::string refs;
        for (int64_t i = 0; i < count; ++i)
            refs += (i ? " i" : "i") + std::to_string(next + i);
        out << PartElement("sub" + std::to_string(s), "assembly", refs, "sub" + std::to_string(s) + ".prt");
        for (int64_t i = 0; i < count; ++i, ++next)
            out << "<Instance id=\"i" << next << "\" partRef=\"leaf" << next % leaves
                << "\">\n<Transform id=\"tr" << next
                << "\">1.0000000000 0.0000000000 0.0000000000 0.0000000000 0.0000000000 1.0000000000 "
                << "0.0000000000 0.0000000000 0.0000000000 0.0000000000 1.0000000000 0.0000000000 0.0"
                << next % 1000 << " 0.0000000000 -0.0500000000 1.0000000000</Transform>\n</Instance>\n";
    }
    for (int64_t l = 0; l < leaves; ++l)
        out << PartElement("leaf" + std::to_string(l), "", "", "leaf" + std::to_string(l) + ".prt");
    out << "</InstanceGraph>\n</ProductDef>\n</PLMXML>\n";
}

const std::string& Document(int64_t instances)
{
    static BenchFiles files("morlex_bench_plmxml_", ".plmxml", WriteDocument);
    return files.File(instances);
}

void BareExpatParse(benchmark::State& state)
{
    QuietEngine();
    expat_anchor::TimeBareParse(state, Document(state.range(0)));
    expat_anchor::RepetitionSeconds()[state.range(0)].push_back(expat_anchor::BareSeconds()[state.range(0)]);
}

void PlmxmlImport(benchmark::State& state)
{
    QuietEngine();
    const std::string& path = Document(state.range(0));
    double total = 0;
    double pairedBare = 0;
    Usage used;
    for (auto _ : state)
    {
        const Usage before = UsageNow();
        const auto start = std::chrono::steady_clock::now();
        {
            ZynPLMXMLReader reader;
            if (reader.ParseFile(path) != 0)
                state.SkipWithError("parse failed");
            ZynPLMXMLAsmBuilder builder(&reader);
            if (builder.Build() != 0)
                state.SkipWithError("build failed");
            total += SecondsSince(start);
            const Usage after = UsageNow();
            used.cpuSeconds += after.cpuSeconds - before.cpuSeconds;
            used.minorFaults += after.minorFaults - before.minorFaults;
            state.PauseTiming();
        }
        AsmStruct::GetMainStruct()->Clear();
        const auto bareStart = std::chrono::steady_clock::now();
        expat_anchor::BareParse(path);
        pairedBare += SecondsSince(bareStart);
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double seconds = total / iterations;
    state.counters["ns_per_instance"] = seconds * 1e9 / static_cast<double>(state.range(0));
    state.counters["cpu_ms"] = used.cpuSeconds * 1e3 / iterations;
    state.counters["minflt"] = static_cast<double>(used.minorFaults) / iterations;
    const double bare = Median(expat_anchor::RepetitionSeconds()[state.range(0)]);
    if (bare > 0)
        state.counters["bare_ratio"] = seconds / bare;
    if (pairedBare > 0)
        state.counters["pair_ratio"] = total / pairedBare;
}
} // namespace

// The anchor first, so that the import's ratio can be taken against it; the same repetitions for both.
BENCHMARK(BareExpatParse)->Apply(expat_anchor::ReaderRuns);
BENCHMARK(PlmxmlImport)->Apply(expat_anchor::ReaderRuns);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
