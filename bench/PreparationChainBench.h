#pragma once
// The set-up the preparation chain's benchmarks share: a quiet engine in customer mode 1 and the mixed
// generated structure, built afresh in the main structure.
#include "../tests/asmstruct/TslPreparationChain.h"
#include "AsmNodePaths.h"
#include "AsmPool.h"
#include "BenchSupport.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace prepbench
{
// The chain lists the current and the working folder (the letter-case check, the size report of the
// artificial top node's file): the runs work in an empty folder of their own, removed at exit, which is both,
// so that what lies beside the benchmark changes nothing.
inline std::string& OwnFolder()
{
    static std::string folder;
    return folder;
}

inline void WorkInOwnFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "prepchain.XXXXXX").string();
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0)
        return;
    OwnFolder() = pattern;
    std::atexit([] { std::filesystem::remove_all(OwnFolder()); });
}

inline void Quiet()
{
    static const bool ready = []
    {
        QuietEngine();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        gRoxLumen.SetCustMode(1);
        WorkInOwnFolder();
        // As a run's start does, and not within the first run measured. Without an input file the working
        // folder would be none, and the artificial top node's file, which the size report looks for, would
        // lie in the root folder.
        gRoxLumen.Init();
        gRoxLumen.SetWorkingDir(OwnFolder());
        return true;
    }();
    (void)ready;
}

inline AsmStruct& Fresh(int nodes)
{
    Quiet();
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    structure.Clear();
    AsmStruct::SetArtificialRoot(nullptr);
    AsmStructUtils::ClearNodeSizes();
    // Every run maps its names afresh, as the first did.
    AsmStructUtils::ClearSendtoMappings();
    // The structure's drawing form is its own, kept through a clear: a run starts on a structure not turned
    // yet, as a process's first does.
    structure.SetNXDrawingNodesStatus(-1);
    prepchain::GenerateMixed(structure, nodes);
    return structure;
}
// Nodes and links come from a pool that keeps large chunks of the heap: the memory a structure takes is what
// the pool hands out of them, not the chunks it holds (pages of a chunk not handed out are never touched).
inline int64_t PooledAsHandedOut(int64_t heapBytes)
{
    return heapBytes - static_cast<int64_t>(AsmPool::BytesInChunks()) +
           static_cast<int64_t>(AsmPool::BytesHandedOut());
}

// The heap in use, from malloc's arenas and the blocks it maps on its own, with the pool counted as above.
inline size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<size_t>(PooledAsHandedOut(static_cast<int64_t>(info.uordblks + info.hblkhd)));
}

} // namespace prepbench
