#include "ZynEngineOptions.h"
#include "ZynMain.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRelocator.h"
#include "ZynRepairRoadAccess.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include <memory>

namespace
{
std::string NotAvailableText(const std::string& what)
{
    return what + " is not available in this build of " + ZynProcessorInfo::GetInstance().GetProgramName();
}
} // namespace

void ZynMainWorkLocally()
{
    auto relocator = std::make_unique<ZynRelocator>();
    if (!relocator->IsActive())
        return;
    gRoxLumen.InfoMessage("Trigger a subprocess for 'local work'");
    // The child run in the local copy needs the sub-process handling, which this build does not hold: it
    // counts as a failed child run, so nothing is copied back and the input folder stays as it was.
    gRoxLumen.ErrorMessage(NotAvailableText("The child run in a local copy of the input"));
    relocator->Discard();
    gRoxLumen.Abort("Subprocess in local directory failed");
}

void ZynMainMetaDataOnly()
{
    const bool mainProcess = ZynOptionList::Int("RoxLumenSubProcLevel") == 0;
    // Splitting the work into child runs needs the sub-process handling, which this build does not hold.
    if (mainProcess && ZynRoadServices::Get().SubAssHandlingIsNeeded() != 0)
        gRoxLumen.Abort(NotAvailableText("The sub-assembly handling of the meta and master data update"));
    else
        ZynRepairRoadAccess::Get().UpdateAllMetaAndMasterData();
    if (mainProcess)
        gRoxLumen.ProcessWriteTSLFile(1);
}
