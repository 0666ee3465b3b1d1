// Fuzz target of the master-structure reader: an ISO 10303-21 text is read into a model of the data session
// and the structure is built from it. Any input ends with a structure or the STEP layer's error; every link
// of a built structure joins two of its nodes, and no node is its own father.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStepAccess.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "StepStructureAccess.h"
#include "ZynError.h"
#include "ZynStepImport.h"

#include <cstddef>
#include <cstdint>

namespace
{
void StartSessionOnce()
{
    static bool started = false;
    if (started)
        return;
    static StepStructureAccess access;
    ::setenv("ZYN_TOOLKIT_CONFIG", "/dev/null", 1);
    gSdai.Start();
    RegisterStepEntityHandlers();
    AsmStepAccess::Register(&access);
    started = true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Scope scope;
    static int count = 0;
    const std::string path =
        fuzz::WriteScratchFile("input" + std::to_string(++count) + ".stp",
                               std::string(reinterpret_cast<const char*>(data), size));
    AsmStruct* main = AsmStruct::GetMainStruct();
    main->Clear();
    try
    {
        StartSessionOnce();
        ZynStepImport::SelectExternalModel(path, path);
        main->ReadMasterStructureFromStep(path);
    }
    catch (const ZynError&)
    {
        main->Clear();
        return 0;
    }
    for (AsmNode* node : main->GetNodes())
        for (AsmLink* link : node->ChildLinks())
        {
            FUZZ_CHECK(link->GetFather() == node, node->GetId());
            FUZZ_CHECK(link->GetChild() != node, node->GetId());
            FUZZ_CHECK(main->Contains(link->GetChild()), link->GetChild()->GetId());
        }
    main->Clear();
    return 0;
}
