#include "ZynEngineOptions.h"
#include "ZynMain.h"
#include "ZynProcessorInfo.h"
#include "ZynRelocator.h"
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
    gRoxLumen.Abort(NotAvailableText("The update of meta and master data"));
}
