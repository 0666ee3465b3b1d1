#include "ZynChildRunAccess.h"
#include "ZynEngineOptions.h"
#include "ZynMain.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRelocator.h"
#include "ZynRepairRoadAccess.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include <cstdlib>
#include <memory>

namespace
{
// The sub-assembly mode of the whole job in a local copy.
constexpr int kLocalWork = 13;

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
    // The parent ends before the engine is set up, but its exit code follows the customer mode the options
    // select, as the child's does: a failed child run ends the run with the child-run code where that mode
    // asks for detailed codes.
    gRoxLumen.SetCustMode(ZynMainCustModeOfOption(ZynOptionList::Text("RoxLumenCustMode")));
    gRoxLumen.InfoMessage("Trigger a subprocess for 'local work'");
    // The child works in the local copy, but the input's folder is where its parts lie in the end: as the
    // top-level working folder it is the saved folder of the components the child adds and renames.
    ZynEngineOptions::Switch("RoxLumenWorkingBaseDir", relocator->GetInputDirectory());
    ZynChildRunAccess* childRuns = ZynChildRunAccess::Get();
    if (!childRuns)
        gRoxLumen.ErrorMessage(NotAvailableText("The child run in a local copy of the input"));
    // A failed child run copies nothing back: the input folder stays as it was, also when the child run
    // ends this run with an error of its own.
    int result = 1;
    try
    {
        result = childRuns ? childRuns->RunExternalSubAss(kLocalWork) : 1;
    }
    catch (...)
    {
        relocator->Discard();
        throw;
    }
    if (result != 0)
    {
        relocator->Discard();
        gRoxLumen.Abort("Subprocess in local directory failed");
        return;
    }
    relocator.reset();
    ZynMainFinishRun(0);
    const int exitCode = gRoxLumen.GetRC();
    ZynMainExitLine(exitCode);
    std::exit(ZynMainProcessExitCode(gRoxLumen.GetRC()));
}

void ZynMainMetaDataOnly()
{
    const bool mainProcess = ZynOptionList::Int("RoxLumenSubProcLevel") == 0;
    ZynChildRunAccess* childRuns = mainProcess ? ZynChildRunAccess::Get() : nullptr;
    if (mainProcess && !childRuns)
        ZynRoadServices::ReportNone("SubAssHandlingIsNeeded");
    if (childRuns && childRuns->SubAssHandlingIsNeeded() != 0)
        childRuns->ProcessSubAssemblies();
    else
        ZynRepairRoadAccess::Get().UpdateAllMetaAndMasterData();
    if (mainProcess)
        gRoxLumen.ProcessWriteTSLFile(1);
}
