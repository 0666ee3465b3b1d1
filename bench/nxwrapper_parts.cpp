// Opens, changes and saves 10,000 part files of 10 components and 20 attributes each through the NX
// wrapper stand-in. Reports the time of one pass and the peak memory of the process.
//
// Then, on an assembly of 10,000 part files (a root, 99 sub-assemblies of 100 parts each), the dependency
// query of all reference types and the assembly clone of every file, each beside its anchor, the bare
// open and save of the same files. Run one benchmark per process (--benchmark_filter) to read its own
// peak memory.
#include "NxRoadInputs.h"
#include "ZYNNXAssemblyClone.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartDependencies.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXSysUtils.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
constexpr int kParts = 10000;
constexpr int kComponents = 10;
constexpr int kAttributes = 20;
// The component loop takes c % kLeaves, so with ten components and ten leaves each assembly refers
// to every leaf file once. With fewer leaves, components would start to share a file.
constexpr int kLeaves = 10;

// Both Generate and the benchmark build their paths through this function, so the names written
// and the names opened agree, for example asm_7.prt for 7.
std::string PartName(int i)
{
    return "asm_" + std::to_string(i) + ".prt";
}

void WritePart(const std::filesystem::path& path, const ZYNNXPartData& data)
{
    nxroad::WriteText(path, ZYNNXPartFile::Format(data));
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
        // The twenty attributes differ in form as well as in name: odd numbers get the category
        // "MD", even ones an empty category, and only number 0 has its flag set.
        for (int a = 0; a < kAttributes; ++a)
            part.attributes.Add({"ATTRIBUTE_" + std::to_string(a), "string", a % 2 ? "MD" : "", a == 0,
                                 "value " + std::to_string(i) + "/" + std::to_string(a)});
        for (int c = 0; c < kComponents; ++c)
        {
            ZYNNXComponentData component;
            // Ids count from 1, so the ten components carry 1 to 10.
            component.id = c + 1;
            component.name = "COMP_" + std::to_string(c);
            component.file = "leaf_" + std::to_string(c % kLeaves) + ".prt";
            component.refset = "FINAL_PART";
            // The two offsets make placements differ within a part and between parts: component 3
            // of part 4 gets 30.125 here and -10 in the next entry.
            component.placement.Set(0, 3, 10.0 * c + 0.125);
            component.placement.Set(1, 3, -2.5 * i);
            component.attributes.Add(
                {"VEK_INSTANCENAME", "string", "VEK", false, "instance " + std::to_string(c)});
            part.components.push_back(std::move(component));
        }
        WritePart(dir / PartName(i), part);
    }
}

// The value is the high-water mark of the whole process and never falls. It therefore includes the
// generation of the input files and any benchmark that ran earlier in the same process.
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_OpenChangeSaveParts(benchmark::State& state)
{
    // The process id in the folder name keeps runs that overlap in time apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nxwrapper_bench_" + std::to_string(getpid()));
    // An earlier process with the same id may have left its folder behind, so the pass starts from
    // an empty one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The input is written before the state loop begins, so its cost stays out of the reported
    // time.
    Generate(dir);
    ZYNNXSysUtils_SetLogLevel("Error");
    std::vector<std::string> paths;
    for (int i = 0; i < kParts; ++i)
        paths.push_back((dir / PartName(i)).string());

    int pass = 0;
    for (auto _ : state)
    {
        // The pass number, 1 to 3 here, becomes the attribute value and the offset below, so every
        // pass writes content that differs from what the pass before left in the files.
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
            // The transform is changed in a local copy and takes effect only through SetTransform.
            // The cast is not checked at run time and relies on this child being a component.
            ZYNNXTransform moved = static_cast<ZYNNXComponent*>(part->GetChild(3, 0))->GetTransform();
            moved.Set(2, 3, pass);
            static_cast<ZYNNXComponent*>(part->GetChild(3, 0))->SetTransform(moved);
            if (part->Save() != 0)
            {
                state.SkipWithError("a part file was not saved");
                break;
            }
        }
        // Cleanup runs once after all parts of the pass, with the clock stopped, so it does not
        // count towards the time.
        state.PauseTiming();
        ZYNNXObjectManager::GetInstance().Cleanup();
        state.ResumeTiming();
    }
    // The rate counter divides the total by the measured time: three passes make 30,000 parts.
    state.counters["parts_per_s"] =
        benchmark::Counter(static_cast<double>(kParts) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
    std::filesystem::remove_all(dir);
}
// One root, 99 sub-assemblies and 99 times 100 parts give 99 * (100 + 1) + 1 = 10,000 files. The
// constructor uses the same formula, so a change here carries through.
constexpr int kSubAssemblies = 99;
constexpr int kPartsPerSub = 100;

// The assembly of 10,000 part files, made once per process and removed at its end.
class Assembly
{
public:
    // The files are written on the first call, so a run filtered to the first benchmark never
    // creates them. The callers fetch the assembly before their timed loops.
    static const Assembly& Get()
    {
        static Assembly assembly;
        return assembly;
    }
    ~Assembly() { std::filesystem::remove_all(mDir); }

    // The source files and the clone's target folder both lie below this folder, so the destructor
    // removes them together.
    std::filesystem::path mDir;
    std::string mRoot;
    std::vector<std::string> mFiles; // every file of the assembly, the root first

private:
    Assembly()
    {
        mDir = std::filesystem::temp_directory_path() / ("nxwrapper_asm_bench_" + std::to_string(getpid()));
        std::filesystem::remove_all(mDir);
        for (const auto& file : nxroad::WriteAssembly(
                 mDir / "source", kSubAssemblies * (kPartsPerSub + 1) + 1, kPartsPerSub, kAttributes))
            mFiles.push_back(file.string());
        // This relies on WriteAssembly listing the root first and returning at least one file.
        mRoot = mFiles.front();
    }
};

// Anchor: every file of the assembly opened and written back.
void BM_AssemblyOpenSave(benchmark::State& state)
{
    const Assembly& assembly = Assembly::Get();
    ZYNNXSysUtils_SetLogLevel("Error");
    for (auto _ : state)
    {
        // Only the root is opened by name. The other files have to be loaded along with it, which
        // the count after the loop checks.
        ZYNNXPart::Open(assembly.mRoot.c_str(), nullptr, 0, 0, 1, "", 0);
        for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().LoadedParts())
        {
            part->MarkModified();
            if (part->Save() != 0)
                state.SkipWithError("a part file was not saved");
        }
        state.PauseTiming();
        if (ZYNNXObjectManager::GetInstance().LoadedParts().size() != assembly.mFiles.size())
            state.SkipWithError("not every part file was loaded");
        ZYNNXObjectManager::GetInstance().Cleanup();
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(assembly.mFiles.size());
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}

// The files the root depends on through references of every type, read from the files.
void BM_AssemblyDependenciesAll(benchmark::State& state)
{
    const Assembly& assembly = Assembly::Get();
    ZYNNXSysUtils_SetLogLevel("Error");
    for (auto _ : state)
    {
        ZYNNXPartDependencies deps(assembly.mRoot.c_str());
        if (deps.Retrieve(255) != 0)
            state.SkipWithError("the dependencies were not retrieved");
        // GetSize and Get must receive the same filter values, because this count decides how many
        // buffers Get is given.
        const int n = deps.GetSize(1, 1, 1, 1, 127, 255);
        std::vector<std::vector<char>> buffers(static_cast<size_t>(n), std::vector<char>(512));
        std::vector<char*> paths;
        for (auto& buffer : buffers)
            paths.push_back(buffer.data());
        // The root is not among its own dependencies, so 9,999 entries match an assembly of 10,000
        // files.
        if (deps.Get(paths.data(), nullptr, 1, 1, 1, 1, 127, 255) != 0 ||
            n + 1 != static_cast<int>(assembly.mFiles.size()))
            state.SkipWithError("not every dependency was listed");
    }
    state.counters["files"] = static_cast<double>(assembly.mFiles.size());
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}

// Every file of the assembly cloned under a new name.
void BM_AssemblyClone(benchmark::State& state)
{
    const Assembly& assembly = Assembly::Get();
    ZYNNXSysUtils_SetLogLevel("Error");
    const std::filesystem::path target = assembly.mDir / "target";
    std::vector<std::string> targets;
    std::vector<const char*> src, tgt;
    for (const std::string& file : assembly.mFiles)
        targets.push_back("new_" + std::filesystem::path(file).filename().string());
    // The pointers are taken only after targets is complete, since a growing vector would move its
    // strings and leave earlier pointers dangling.
    for (size_t i = 0; i < targets.size(); ++i)
    {
        src.push_back(assembly.mFiles[i].c_str());
        tgt.push_back(targets[i].c_str());
    }
    // SetupMap gets no length, so a null pointer closes each of the two parallel lists.
    src.push_back(nullptr);
    tgt.push_back(nullptr);
    for (auto _ : state)
    {
        // Each run starts with an empty target folder, prepared off the clock, so the count after
        // the loop reflects the last clone alone.
        state.PauseTiming();
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target);
        state.ResumeTiming();
        ZYNNXAssemblyClone clone;
        clone.SetupRootC(assembly.mRoot.c_str());
        clone.SetupTargetDirC(target.c_str());
        clone.SetupMap(src.data(), tgt.data());
        if (clone.Run(false) != 0)
        {
            state.SkipWithError("the clone failed");
            break;
        }
    }
    const auto copies = std::distance(std::filesystem::directory_iterator(target), {});
    // The check expects one directory entry more than there are files, 10,001 for 10,000.
    if (copies != static_cast<long>(assembly.mFiles.size()) + 1)
        state.SkipWithError("not every file was cloned");
    state.counters["files"] = static_cast<double>(assembly.mFiles.size());
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}
} // namespace

// The fixed count keeps the library from choosing its own number of iterations, and each iteration
// is one full pass over the files.
BENCHMARK(BM_OpenChangeSaveParts)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssemblyOpenSave)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssemblyDependenciesAll)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssemblyClone)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
