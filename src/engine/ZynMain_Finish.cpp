/*
 * Decides whether a run may take its input file and output format, and closes the run once its
 * work is done. ZynMainInputRefusal gives the refusal text early, before the option checks;
 * ZynMainCheckRunMode later aborts with the same text, as both take it from the same suffix
 * helpers, and otherwise initialises the engine. After the road, ZynMainFinishRun tidies files and
 * writes the closing reports. ZynMainReleaseResources comes after that, or directly after an
 * error.
 */
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynLog.h"
#include "ZynMDModes.h"
#include "ZynMain.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
using Opt = ZynEngineOptions;

// The "finished successfully" line of the log file. The main process claims it only for a run whose status
// says so. A child run writes it whenever it was not aborted: its parent takes its warnings and errors over
// from the rest of its log, as a run without child runs reports them, and fails only a child that did not
// finish.
void WriteFinishedLine()
{
    const int status = gRoxLumen.GetRunStatus();
    const std::string programName = ZynProcessorInfo::GetInstance().GetProgramName();
    // Level 0 is the main process. It writes the line only in customer mode 1 and with a run
    // status from 2 to 4; a child run looks at neither condition.
    if (ZynOptionList::Int("RoxLumenSubProcLevel") < 1)
    {
        if (status >= 2 && status <= 4 && gRoxLumen.GetCustMode() == 1)
            gFileLog << ZynLog::Always << "\n*** " << programName << " finished successfully ! *** \n"
                     << std::endl;
        return;
    }
    if (status == ZynRoxLumen::RUN_STATUS_ABORTED)
        return;
    gFileLog << ZynLog::Always << std::endl;
    gFileLog << ZynLog::Always << "*** " << programName << " <<SubProc "
             << ZynOptionList::Text("RoxLumenSubProcID") << ">> finished successfully ! *** " << std::endl
             << std::endl;
}

void WriteRunErrorFile()
{
    // Any other value of the option writes no file.
    const std::string mode = ZynOptionList::Text("RoxLumenWriteErrorFile");
    if (mode == "OnError")
        gRoxLumen.WriteErrorSummaryFile(gRoxLumen.GetErrorFilePath());
    else if (mode == "OnRegisteredError")
    {
        // The text is fetched first so that a run without registered errors leaves no empty error
        // file.
        const std::string text = ZynEngineServices::GetErrorFileText();
        if (!text.empty())
            gRoxLumen.WriteErrorFile(gRoxLumen.GetErrorFilePath(), text);
    }
}
} // namespace

void ZynMainFinishRun(int withReport)
{
    if (gRoxLumen.GetCustMode() != 1)
        gRoxLumen.DeleteOldFiles();
    gRoxLumen.DeleteTemplateCopies();
    // A patch run gets no report even when the caller asks for one.
    if (withReport != 0 && ZynMDModes::GetTslMode() != ZynMDModes::IMPORT_PATCH)
        ZynEngineServices::WriteProcessedFilesReport();
    ZynEngineServices::LogTasks(1);
    ZynFolderTools::DumpDirectory(ZynOptionList::Text("InFile"), "*", 0, 1, 0, 0, 0);
    ZynRoadServices::Get().DumpAllKinematics(ZynOptionList::Text("InFile"));
    WriteFinishedLine();
    WriteRunErrorFile();
    if (Opt::TestSwitch("DumpNXSession"))
    {
        ZynEngineServices::LogTasks(1);
        ZYNNXSession::Dump(0, 0, 0);
    }
    ZynEngineServices::FinishMeasuredRun();
    ZynSystemTools::TrackMemoryUsage("Final");
    ZynSystemTools::DumpMemoryUsage();
    gRoxLumen.PrintEndSummary();
    gFileLog << ZynLog::Always << std::endl;
}

void ZynMainReleaseResources()
{
    // One reading of the option steers both the log lines and the flag for EndStepSession, which
    // is its opposite: KeepCDA on passes false. This function also runs after an option error
    // thrown before NX was initialised, so a step added here cannot count on an NX session.
    const bool keepCDA = ZynOptionList::Bool("KeepCDA");
    if (keepCDA)
    {
        std::string tempFolder;
        std::string libraryFolder;
        ZynFolderTools::GetCDALibDir(tempFolder, libraryFolder);
        gFileLog << ZynLog::Trace << std::string(40, '-') << std::endl;
        gFileLog << ZynLog::Trace << "CDA folder " << libraryFolder << " not removed!" << std::endl;
    }
    EndStepSession(!keepCDA);
    // Also after a fatal error: a wake-up file left behind would stop the next run at once.
    ZynEngineServices::TidyGotoSleep();
}

namespace
{
// The comparison is exact and case-sensitive: "STP" does not match "stp". An empty text matches
// none of the lists used here.
bool OneOf(const std::string& text, std::initializer_list<const char*> values)
{
    for (const char* value : values)
        if (text == value)
            return true;
    return false;
}

bool ForwardFormatAllowed(const std::string& outFormat)
{
    // Both conditions must hold: "NX" is refused as soon as AsmMap is anything but "CC6".
    return OneOf(outFormat, {"CATIA", "NX", "CREO"}) && ZynOptionList::Text("AsmMap") == "CC6";
}

bool ReverseFormatAllowed(const std::string& outFormat)
{
    return OneOf(outFormat, {"STEP-AP214", "TSL", "PLMXML", "TXT"});
}

std::string ForwardSuffixRefusal(const std::string& suffix)
{
    // An empty result means the suffix is accepted; the callers test for that.
    if (OneOf(suffix, {"stp", "step", "tsl", "plmxml", "xpdm"}))
        return "";
    return "(Disallowed input file for " + ZynProcessorInfo::GetInstance().GetProgramName() +
           " (repair), suffix = >" + suffix + "<)";
}

std::string ReverseSuffixRefusal(const std::string& inFile, const std::string& suffix,
                                 const std::string& outFormat)
{
    // A directory is accepted whatever its suffix is.
    if (OneOf(suffix, {"prt", "plmxml", "_dummy_"}) || ZynFolderTools::IsDirectory(inFile))
        return "";
    return "(Disallowed input file for " + ZynProcessorInfo::GetInstance().GetProgramName() + " (NX->" +
           outFormat + " conversion), suffix = >" + suffix + "<)";
}

bool PatchOrScanRun()
{
    return ZynOptionList::Bool("RoxLumenPatchTslFile") ||
           ZynOptionList::Text("RoxLumenScanDisallowed") == "Only";
}
} // namespace

std::string ZynMainInputRefusal()
{
    // Patch and scan runs are not judged by suffix or format, so there is nothing to announce for
    // them.
    if (PatchOrScanRun() || !gRoxLumen.IsSwitchedOn())
        return "";
    const std::string inFile = ZynOptionList::Text("InFile");
    const std::string outFormat = ZynOptionList::Text("OutFormat");
    const std::string suffix = ZynFileTools::GetSuffix(inFile);
    // The engine sets up the reverse direction when the option asks for it.
    if (ZynOptionList::Bool("RoxLumenReverse"))
        return ReverseFormatAllowed(outFormat) ? ReverseSuffixRefusal(inFile, suffix, outFormat) : "";
    // A format that is not allowed also gives an empty text: ZynMainCheckRunMode tests the format
    // before the suffix, so its format message is the one that ends the run. OutFormat "TXT" with
    // suffix "prt" in the forward direction is such a case.
    return ForwardFormatAllowed(outFormat) ? ForwardSuffixRefusal(suffix) : "";
}

// A ZynError that leaves this function makes RunJob release the resources and return 204, without
// the final clean-up.
void ZynMainCheckRunMode()
{
    const std::string inFile = ZynOptionList::Text("InFile");
    if (PatchOrScanRun())
    {
        // For these runs existence is the only condition on the input.
        if (!ZynFileTools::Exists(inFile))
            gRoxLumen.Abort("File/directory subject to patch/scan does not exist : " + inFile);
        gRoxLumen.Init();
        return;
    }
    const std::string outFormat = ZynOptionList::Text("OutFormat");
    const std::string suffix = ZynFileTools::GetSuffix(inFile);
    if (gRoxLumen.IsActive())
    {
        if (!ForwardFormatAllowed(outFormat))
            gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED,
                                    "(Disallowed option combination for " +
                                        ZynProcessorInfo::GetInstance().GetProgramName() +
                                        " (repair), OutFormat = >" + outFormat + "<)");
        if (const std::string text = ForwardSuffixRefusal(suffix); !text.empty())
            gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED, text);
    }
    if (gRoxLumen.IsReverse())
    {
        if (!ReverseFormatAllowed(outFormat))
            gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED,
                                    "(Disallowed option combination for " +
                                        ZynProcessorInfo::GetInstance().GetProgramName() + " (NX->" +
                                        outFormat + " conversion))");
        // Only a directory without an accepted suffix is announced: "parts.v2" is, a directory
        // "a.prt" is not. The latter goes to the branch below, where the refusal text is empty, so
        // both are taken.
        if (!OneOf(suffix, {"prt", "plmxml", "_dummy_"}) && ZynFolderTools::IsDirectory(inFile))
            gRoxLumen.InfoMessage("Infile is a directory, scanning complete contents of", inFile);
        else if (const std::string text = ReverseSuffixRefusal(inFile, suffix, outFormat); !text.empty())
            gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED, text);
    }
    // Initialisation comes last, after the format and suffix have been checked.
    gRoxLumen.Init();
}
