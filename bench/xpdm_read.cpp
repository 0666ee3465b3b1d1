// Reading an XPDM file into the main structure (parse, products, representations, product instances and
// direct links, without the preparation passes every import shares) beside a bare expat parse (no handlers)
// of the same file, for generated files of 1k to 100k product instances. items_per_second counts instances.
#include "AsmNode.h"
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "ZynXPDMFile.h"
#include "ZynXPDMImport.h"
#include <benchmark/benchmark.h>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{
void ResetModel()
{
    AsmStruct::GetMainStruct()->Clear();
    AsmStruct::SetArtificialRoot(nullptr);
    ZynXPDMImport::ResetForTests();
    ZynXPDMFile::ResetForTests();
}

// One root product, one assembly product per 100 instances below it, one 3DPart product per 10 instances
// with an aggregated representation; the remaining instances place the parts in the assemblies.
std::string Generate(int instances)
{
    const int assemblies = std::max(1, instances / 100);
    const int parts = std::max(1, instances / 10);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XPDMXML>\n";
    text += "  <File id=\"F0\"><Name>root.prt</Name></File>\n";
    for (int a = 1; a <= assemblies; ++a)
        text += "  <File id=\"FA" + std::to_string(a) + "\"><Name>asm" + std::to_string(a) +
                ".prt</Name></File>\n";
    for (int p = 1; p <= parts; ++p)
        text += "  <File id=\"FP" + std::to_string(p) + "\"><Name>part" + std::to_string(p) +
                ".prt</Name></File>\n";
    text += "  <ProductStructure rootRefs=\"P0\">\n";
    text += "    <Product "
            "id=\"P0\"><ID>ROOT</ID><FileRef>F0</FileRef><Nomenclature>Root</Nomenclature></Product>\n";
    for (int a = 1; a <= assemblies; ++a)
        text += "    <Product id=\"A" + std::to_string(a) + "\"><ID>ASM-" + std::to_string(a) +
                "</ID><FileRef>FA" + std::to_string(a) +
                "</FileRef><Nomenclature>Assembly</Nomenclature></Product>\n";
    for (int p = 1; p <= parts; ++p)
    {
        const std::string n = std::to_string(p);
        text += "    <Product id=\"B" + n + "\" productType=\"3DPart\"><ID>PART-" + n +
                "</ID><Nomenclature>Part</Nomenclature></Product>\n";
        text += "    <Rep3DAggr id=\"R" + n + "\"><Owned>B" + n + "</Owned><FileRef>FP" + n +
                "</FileRef><ID>GEO-" + n + "</ID></Rep3DAggr>\n";
    }
    for (int i = 0; i < instances; ++i)
    {
        const bool top = i < assemblies;
        const std::string owner = top ? "P0" : "A" + std::to_string(1 + i % assemblies);
        const std::string child = top ? "A" + std::to_string(1 + i) : "B" + std::to_string(1 + i % parts);
        text += "    <ProductInst id=\"I" + std::to_string(i) + "\"><Owned>" + owner +
                "</Owned><Instancing>" + child + "</Instancing><ID>inst." + std::to_string(i) +
                "</ID>\n      <RelativeTransformation3D><Rotation3D>0 -1 0 1 0 0 0 0 1</Rotation3D>"
                "<Translation3D>0.125 " +
                std::to_string(i % 1000) +
                ".5 -0,25</Translation3D></RelativeTransformation3D></ProductInst>\n";
    }
    text += "  </ProductStructure>\n</XPDMXML>\n";
    return text;
}

// The generated files, written once and removed at the end.
class BenchData
{
public:
    static BenchData& Get()
    {
        static BenchData data;
        return data;
    }
    ~BenchData() { fs::remove_all(mRoot); }

    const std::string& File(int instances)
    {
        auto it = mFiles.find(instances);
        if (it != mFiles.end())
            return it->second;
        const std::string path = (mRoot / ("bench_" + std::to_string(instances) + ".xpdm")).string();
        std::ofstream(path, std::ios::binary) << Generate(instances);
        return mFiles[instances] = path;
    }

private:
    BenchData() : mRoot(BenchFolder("morlex_bench_xpdmread_")) { QuietEngine(); }
    fs::path mRoot;
    std::map<int, std::string> mFiles;
};

void ExpatParse(benchmark::State& state)
{
    const std::string& path = BenchData::Get().File(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const std::string text = ReadWholeFile(path);
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat refused the file");
        XML_ParserFree(parser);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void XpdmRead(benchmark::State& state)
{
    const int instances = static_cast<int>(state.range(0));
    const std::string& path = BenchData::Get().File(instances);
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetModel();
        state.ResumeTiming();
        ZynXPDMFile* file = ZynXPDMFile::GetInstance();
        file->Open(path, "");
        file->Parse();
        ZynXPDMImport importer;
        importer.SetDocument(file->GetEntityList(), file->GetEncoding());
        importer.CreateAsmStruct();
        state.PauseTiming();
        size_t links = 0;
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
            links += node->ChildLinks().size();
        state.ResumeTiming();
        if (links != static_cast<size_t>(instances))
        {
            state.SkipWithError(("links lost: " + std::to_string(links)).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * instances);
}
} // namespace

BENCHMARK(ExpatParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(XpdmRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
