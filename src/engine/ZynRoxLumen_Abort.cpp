/*
 * Ends a run on an error and derives its exit code. Abort records status and code, logs the reason
 * and the environment, writes the error file and throws ZynError, unless a test switch lets the
 * run go on. AbortWithCode stores its code first, because Abort fills in the default just when
 * none is set. GetRC turns the stored status or code into the exit code, which Abort also quotes
 * in its message. The error lines gathered in static storage can be copied out or written as one
 * summary file.
 */
#include "ZYNNXSession.h"
#include "ZYNNXSetup.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTextFile.h"

// Abort raises this on entry and writes the closing error lines and the error file only at 1, so a
// nested or later entry skips them.
int ZynRoxLumen::smAbortDepth = 0;

namespace
{
const std::string kAbortSeparator(79, '=');
const std::string kContinuation = "\n@@           ";
const std::string kLogFileHint = kContinuation + kContinuation + "Also see the logfile >";
} // namespace

// A null sourceFile is passed on as an empty text.
std::string ZynRoxLumen::InternalErrorText(const std::string& operation, int line, const char* sourceFile,
                                           const std::string& description)
{
    return "Internal error in " + operation + ", line " + std::to_string(line) + " of file >" +
           ZynFileTools::GetPathTail(sourceFile ? sourceFile : "") + "<" + " --- " + description;
}

std::string ZynRoxLumen::GetErrorFilePath() const
{
    const std::string value = ZynOptionList::Text("RoxLumenErrorFile");
    // Any delimiter makes the value count as a path, so a relative one such as sub/err.txt is not
    // moved into the working directory.
    if (ZynStringTools::Contains(value, ZynSystemTools::PathDelimStr()))
        return value;
    return InWorkingDir(value);
}

void ZynRoxLumen::AbortWithCode(int code, const std::string& message, int nxDump)
{
    // Must be set before Abort, which reads it for the continue decision and the exit code. A code
    // of 0 ends up as ABORT_DEFAULT.
    mAbortCode = code;
    Abort(message, nxDump);
}

void ZynRoxLumen::SetFailedWithoutAbort(int code)
{
    UpdateRunStatus(RUN_STATUS_ABORTED);
    // The first code stays; a later failure does not hide the cause already recorded.
    if (mAbortCode == 0)
        mAbortCode = code;
}

void ZynRoxLumen::AbortDumps(int nxDump)
{
    InfoMessage(kAbortSeparator, "", MSG_INFO, 2);
    InfoMessage("All I know about the environment when abort is triggered:", "", MSG_INFO, 2);
    // The NX dumps need an initialised UF session; callers pass nxDump 0 to leave them out.
    if (ZYNNXSetup::IsUFInitialized() && nxDump)
    {
        InfoMessage(kAbortSeparator, "", MSG_INFO, 2);
        ZynEngineServices::EmbedNXSysLog();
        ZynEngineServices::DumpNXSysLog();
        ZYNNXSession::Dump(0, 0, 0);
    }
    smAborting = 1;
    InfoMessage(kAbortSeparator, "", MSG_INFO, 2);
    ZynEngineServices::LogTasks(0);
    const std::string workingDir = GetWorkingDir(0);
    if (!workingDir.empty())
    {
        InfoMessage(kAbortSeparator, "", MSG_INFO, 2);
        ZynFolderTools::DumpDirectory(workingDir, "*", 0, 1, 0, 0, 0);
    }
    if (ZynEngineOptions::TestSwitch("DSTInAbort"))
    {
        InfoMessage(kAbortSeparator, "", MSG_INFO, 2);
        ZynEngineServices::DumpStackTrace();
    }
    if (!workingDir.empty())
        ZynSystemTools::CheckSpace(10000000, workingDir, "Continuing work");
}

bool ZynRoxLumen::AbortContinues(const std::string& reason) const
{
    // Without an NX session neither continue switch counts.
    if (mAbortCode == ABORT_NO_NX_SESSION)
        return false;
    return ZynEngineOptions::TestSwitch("ContinueOnControlledAbort") ||
           ZynEngineOptions::TestSwitch("ContinueOnSpecificAbort::" + reason.substr(0, 20));
}

void ZynRoxLumen::Abort(const std::string& message, int nxDump)
{
    ++smAbortDepth;
    UpdateRunStatus(RUN_STATUS_ABORTED);
    if (mAbortCode == 0)
        mAbortCode = ABORT_DEFAULT;
    ErrorMessage(message);
    AbortDumps(nxDump);

    const std::string reason0 = message.empty() ? "<reason not specified>" : message;
    std::string reason = reason0;
    const std::string logFile = ZynOptionList::Text("LogFile");
    // reason gets the logfile hint, reason0 stays plain for the thrown text. A message that
    // already holds the hint does not get it twice.
    if (ZynFileTools::Exists(logFile) && !ZynStringTools::Contains(reason, kLogFileHint))
        reason += kLogFileHint + ZynSystemTools::GetUniquePath(logFile, 0) + "<" + kContinuation;
    const int rc = GetRC();
    const std::string rcText = rc != 0 ? " [RC = " + std::to_string(rc) + "]" : "";
    const std::string programName = ZynProcessorInfo::GetInstance().GetProgramName();
    const std::string exiting = "Exiting " + programName + " due to the following fact";
    const std::string head = "It is [" + TimeOfDay() + "]; " + exiting + rcText + " : ";

    if (smAbortDepth == 1)
    {
        InfoMessage(kAbortSeparator);
        ErrorMessage(head, reason, MSG_ERROR, 3);
        ErrorMessage(head, reason0, MSG_ERROR, 2);
        // In a TSL export the file gets the bare message, and since WriteErrorFile skips an empty
        // text, an abort without a message then leaves no file. Other runs get the program name
        // and the reason or its placeholder.
        if (ZynOptionList::Text("RoxLumenWriteErrorFile") != "No")
            WriteErrorFile(GetErrorFilePath(), ZynOptionList::Bool("RoxLumenTslExport")
                                                   ? message
                                                   : programName + " ERROR: " + reason);
    }
    if (mSevereWarnings.size() > 1)
    {
        ForcedInfoSeparator();
        ForcedInfo("All (" + std::to_string(mSevereWarnings.size()) +
                       ") more severe warnings in timely order:",
                   " ");
        PrintSevereWarningSummary();
    }
    if (AbortContinues(message))
    {
        SevereWarning("Oh-la-la, cheat sheet switch is set",
                      "*** NO MORE GUARANTEES OR WARRANTIES, I AM CONTINUING ON YOUR OWN RISK !! ***");
        // Cleared so that a later Abort starts from ABORT_DEFAULT again and GetRC does not report
        // the abort that was passed over.
        mAbortCode = 0;
        return;
    }
    // A reason that already holds the "Exiting ..." phrase comes from an earlier abort; it is
    // thrown as it is, without a second head.
    const std::string text = ZynStringTools::Contains(reason0, exiting) ? reason0 : head + reason0;
    if (!ZynSystemTools::GetEnvVar("ZYN_SHOW_ABORT_MESSAGE").empty())
        ZynSystemTools::ShowMessageEx(text + "\n\nPlease check the logfile \n   " + logFile +
                                      "\nfor more details.");
    UpdateRunStatus(RUN_STATUS_ABORTED);
    ErrorBreakpointHook();
    throw ZynError(text);
}

void ZynRoxLumen::WriteErrorFile(const std::string& path, const std::string& text)
{
    if (text.empty())
        return;
    DebugMessage("", "Writing error file " + path);
    ZynTextFile file(path, 1);
    file.WriteLn(text);
}

// Copies the texts, so the result does not depend on the static store afterwards.
std::vector<std::string> ZynRoxLumen::GetErrorList()
{
    std::vector<std::string> lines;
    lines.reserve(smErrorList.size());
    for (const std::string* line : smErrorList)
        lines.push_back(*line);
    return lines;
}

void ZynRoxLumen::WriteErrorSummaryFile(const std::string& path)
{
    if (smErrorList.empty())
        return;
    // The summary is made as one text in place: a large run lists thousands of lines.
    const std::string ruler = "@@ " + std::string(46, '-') + "\n";
    std::string text = ruler + "@@ SUMMARY OF ALL ERRORS (IN ORDER OF APPEARANCE)\n" + ruler;
    // Empty before the first line and a line break before the later ones, so the text has no break
    // at its end; WriteLn closes it.
    const char* separator = "";
    for (const std::string* line : smErrorList)
    {
        text.append(separator).append(*line);
        separator = "\n";
    }
    WriteErrorFile(path, text);
}

// Rules are tried in order: OmitRCs gives 0, then customer mode 1 or DetailedRCs gives the abort
// code, then the run status decides. After AbortWithCode(214), mode 1 returns 214, while other
// modes return 204 for the aborted status.
int ZynRoxLumen::GetRC()
{
    if (ZynEngineOptions::TestSwitch("OmitRCs"))
        return 0;
    // A child run (level above 0) returns 0 here even after an abort.
    if (GetCustMode() == 1 || ZynEngineOptions::TestSwitch("DetailedRCs"))
        return ZynOptionList::Int("RoxLumenSubProcLevel") > 0 ? 0 : mAbortCode;
    switch (GetRunStatus())
    {
    case RUN_STATUS_ABORTED:
        return 204;
    case 1:
        return 203;
    case 2:
        return 202;
    case 3:
    case 4:
        return 0;
    default:
        SevereWarning("Undefined RC");
        return 203;
    }
}
