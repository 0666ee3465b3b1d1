#pragma once
// The set-up the preparation chain's benchmarks share: a quiet engine in customer mode 1 and the mixed
// generated structure, built afresh in the main structure.
#include "../tests/asmstruct/TslPreparationChain.h"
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
// The chain lists the working folder (the letter-case check): the runs work in an empty folder of their own,
// removed at exit, so that what lies beside the benchmark changes nothing.
inline void WorkInOwnFolder()
{
    static std::string folder;
    std::string pattern = (std::filesystem::temp_directory_path() / "prepchain.XXXXXX").string();
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0)
        return;
    folder = pattern;
    std::atexit([] { std::filesystem::remove_all(folder); });
}

inline void Quiet()
{
    static const bool ready = []
    {
        QuietEngine();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        gRoxLumen.SetCustMode(1);
        WorkInOwnFolder();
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
