#pragma once
// The set-up the preparation chain's benchmarks share: a quiet engine in customer mode 1 and the mixed
// generated structure, built afresh in the main structure.
#include "../tests/asmstruct/TslPreparationChain.h"
#include "BenchSupport.h"
#include "ZynRoxLumen.h"
#include "ZynTSLTypeUtils.h"

namespace prepbench
{
inline void Quiet()
{
    static const bool ready = []
    {
        QuietEngine();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        gRoxLumen.SetCustMode(1);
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
    prepchain::GenerateMixed(structure, nodes);
    return structure;
}
} // namespace prepbench
