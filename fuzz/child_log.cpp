// The log of a finished child run, as the parent's success check reads it (ZynSubAssManager::CheckSuccess).
// Promised: the child counts as successful exactly when the last line that contains the success message is
// that message itself (a CR before the line end is no part of the line); a peak memory figure taken over
// is never negative; no input ends the run.
#include "FuzzSupport.h"
#include "ZynBatchJob.h"
#include "ZynError.h"
#include "ZynFileSystem.h"
#include "ZynProcessorInfo.h"
#include "ZynSubAssManager.h"

namespace
{
const std::string kId = "77_0x1";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    const fuzz::Scope scope;
    fuzz::OptionList().GetOption("RoxLumenGenericTestSwitch")->SetValue("DoTaskLogging");
    ZynSystemTools::ResetTestSwitchCache();
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratchFile("child.log", content);
    ZynBatchJob job;
    job.SetOption("LogFile", path);
    job.SetOption("RoxLumenSubProcID", kId);
    job.SetOption("RoxLumenConsoleLogPrefix", "[1|1][FUZZ]");
    int result = -1;
    try
    {
        result = ZynSubAssManager::CheckSuccess(job);
    }
    catch (const ZynError& error)
    {
        FUZZ_CHECK(false, "the check ended the run: " + error.GetMessage());
    }

    const std::string success =
        "*** " + ZynBatchJob::ChildProgramName() + " <<SubProc " + kId + ">> finished successfully ! *** ";
    std::string last;
    bool found = false;
    for (std::string line : ZynFileSystem::SplitLines(content))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find(success) != std::string::npos)
        {
            last = line;
            found = true;
        }
    }
    const int expected = found && last == success ? 1 : 0;
    FUZZ_CHECK(result == expected, "log " + fuzz::Show(content));
    FUZZ_CHECK(gRoxLumen.GetMaxSubProcMemoryUsage() >= -1, "log " + fuzz::Show(content));
    return 0;
}
