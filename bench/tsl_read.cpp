// Reading a TSL file into the main structure (file -> entities -> grid -> structure, without the preparation
// that follows an import) beside a bare expat parse (no handlers) of the same file, for files of 1k to 1M
// entities of a synthetic structure. Counter: bytes per entity of the read, from the process's high-water
// mark above the resident size before the read.
#include "AsmStruct.h"
#include "BenchSupport.h"
#include "ZynEffObidMgr.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLImport.h"
#include "ZynTSLImportServices.h"
#include "ZynTSLTypeUtils.h"
#include <benchmark/benchmark.h>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
void ResetModel()
{
    AsmStruct::GetMainStruct()->Clear();
    ZynTSLFile::ResetForTests();
    ZynTSLEntityGrid::ResetForTests();
    ZynTSLEntity::ResetForTests();
    ZynTSLIdAccess::ResetForTests();
    ZynEffObidMgr::ResetForTests();
    ZynMDAccess::ResetForTests();
}

long StatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Lets the high-water mark start again from the resident size.
void ResetHighWaterMark()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A synthetic structure as a PDM export writes it: per part a master, its version and the item revision
// between them, the assembly relation from the father's version, an NX part file and the relation from the
// version to it (six entities); every part has ten children at most.
class BenchData
{
public:
    static BenchData& Get()
    {
        static BenchData data;
        return data;
    }
    ~BenchData() { fs::remove_all(mRoot); }

    const std::string& File(int entities)
    {
        auto it = mFiles.find(entities);
        if (it != mFiles.end())
            return it->second;
        const std::string path = mRoot + "/bench_" + std::to_string(entities) + ".tsl";
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            << "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
            << "<express_data id=\"DS1\">\n<osb:uos\n  c=\"\">\n";
        const int parts = entities / 6;
        for (int part = 0; part < parts; ++part)
        {
            const int id = 10 + part * 6;
            const std::string pn = "P-" + std::to_string(part);
            auto ref = [](int n) { return "\"ID" + std::to_string(n) + "\""; };
            out << "<J0prtmst x-id=" << ref(id) << "\n  Class=\"j0PrtMst\"\n  Partnumber=\"" << pn
                << "\"\n/>\n"
                << "<J0prtver x-id=" << ref(id + 1) << "\n  Class=\"j0PrtVer\"\n  Partnumber=\"" << pn
                << "\"\n  Nomenclature=\"Bolt &lt;M8&gt; " << part
                << "\"\n  Revision=\"A\"\n  Sequence=\"1\"\n"
                << "  Obid=\"#" << id + 1 << "\"\n/>\n"
                << "<Itemrev x-id=" << ref(id + 2) << "\n  Class=\"ItemRev\"\n  Left-r=" << ref(id)
                << "\n  Right-r=" << ref(id + 1) << "\n  Class1=\"j0PrtMst\"\n  Class2=\"j0PrtVer\"\n/>\n";
            if (part > 0)
                out << "<J2pprdst x-id=" << ref(id + 3)
                    << "\n  Class=\"j2pPrdSt\"\n  Left-r=" << ref(10 + (part - 1) / 10 * 6 + 1)
                    << "\n  Right-r=" << ref(id)
                    << "\n  Class1=\"j0PrtVer\"\n  Class2=\"j0PrtMst\"\n  Tmatrix11=\"1\"\n  "
                       "Tmatrix22=\"1\"\n"
                    << "  Tmatrix33=\"1\"\n  Tmatrix41=\"" << part
                    << ".5\"\n  Tmatrix42=\"0\"\n  Tmatrix43=\"-2\"\n"
                    << "  Tmatrix44=\"1\"\n  J0relcount=\"1\"\n/>\n";
            out << "<J0nxprt x-id=" << ref(id + 4) << "\n  Class=\"j0NXPrt\"\n  Relativepath=\"geo/" << pn
                << ".prt\"\n  Dataitemdesc=\"Geometry\"\n  Sequence=\"1\"\n  Obid=\"#" << id + 4 << "\"\n/>\n"
                << "<J2pbidti x-id=" << ref(id + 5) << "\n  Class=\"j2PbiDti\"\n  Left-r=" << ref(id + 1)
                << "\n  Right-r=" << ref(id + 4) << "\n  Class1=\"j0PrtVer\"\n  Class2=\"j0NXPrt\"\n/>\n";
        }
        out << "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
        return mFiles[entities] = path;
    }

private:
    BenchData()
    {
        QuietEngine();
        ZynTSLTypeUtils::RegisterAllTypes();
        std::string pattern = (fs::temp_directory_path() / "morlex_bench_tslread_XXXXXX").string();
        mRoot = ::mkdtemp(pattern.data());
    }
    std::string mRoot;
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

void TslRead(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    const std::string& path = BenchData::Get().File(entities);
    ResetModel();
    long peak = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetModel();
        ResetHighWaterMark();
        const long before = StatusKiB("VmRSS");
        state.ResumeTiming();
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        file->Init(path, "");
        file->ScanInFile();
        ZynTSLEntityGrid::GetInstance()->Complete();
        ZynTSLImport::CreateAsmStruct(path, file->GetEntities());
        state.PauseTiming();
        peak = std::max(peak, StatusKiB("VmHWM") - before);
        const int nodes = AsmStruct::GetMainStruct()->GetNumNodes();
        state.ResumeTiming();
        if (nodes != entities / 6 * 2)
        {
            state.SkipWithError(("nodes lost: " + std::to_string(nodes)).c_str());
            break;
        }
    }
    state.counters["bytes_per_entity"] = static_cast<double>(peak) * 1024 / entities;
    state.SetItemsProcessed(state.iterations() * entities);
}
} // namespace

BENCHMARK(ExpatParse)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(TslRead)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
