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

// The "finished successfully" line of the log file, only for a run whose status says so.
void WriteFinishedLine()
{
    const int status = gRoxLumen.GetRunStatus();
    if (status < 2 || status > 4)
        return;
    const std::string programName = ZynProcessorInfo::GetInstance().GetProgramName();
    if (ZynOptionList::Int("RoxLumenSubProcLevel") < 1)
    {
        if (gRoxLumen.GetCustMode() == 1)
            gFileLog << ZynLog::Always << "\n*** " << programName << " finished successfully ! *** \n"
                     << std::endl;
        return;
    }
    gFileLog << ZynLog::Always << std::endl;
    gFileLog << ZynLog::Always << "*** " << programName << " <<SubProc "
             << ZynOptionList::Text("RoxLumenSubProcID") << ">> finished successfully ! *** " << std::endl
             << std::endl;
}

void WriteRunErrorFile()
{
    const std::string mode = ZynOptionList::Text("RoxLumenWriteErrorFile");
    if (mode == "OnError")
        gRoxLumen.WriteErrorSummaryFile(gRoxLumen.GetErrorFilePath());
    else if (mode == "OnRegisteredError")
    {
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

void ZynMainCheckRunMode()
{
    const std::string inFile = ZynOptionList::Text("InFile");
    if (ZynOptionList::Bool("RoxLumenPatchTslFile") ||
        ZynOptionList::Text("RoxLumenScanDisallowed") == "Only")
    {
        if (!ZynFileTools::Exists(inFile))
            gRoxLumen.Abort("File/directory subject to patch/scan does not exist : " + inFile);
        gRoxLumen.Init();
        return;
    }
    const std::string outFormat = ZynOptionList::Text("OutFormat");
    const std::string suffix = ZynFileTools::GetSuffix(inFile);
    auto oneOf = [](const std::string& text, std::initializer_list<const char*> values)
    {
        for (const char* value : values)
            if (text == value)
                return true;
        return false;
    };
    if (gRoxLumen.IsActive())
    {
        const std::string programName = ZynProcessorInfo::GetInstance().GetProgramName();
        if (!oneOf(outFormat, {"CATIA", "NX", "CREO"}) || ZynOptionList::Text("AsmMap") != "CC6")
            gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED,
                                    "(Disallowed option combination for " + programName +
                                        " (repair), OutFormat = >" + outFormat + "<)");
        if (!oneOf(suffix, {"stp", "step", "tsl", "plmxml", "xpdm"}))
            gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED, "(Disallowed input file for " +
                                                                       programName + " (repair), suffix = >" +
                                                                       suffix + "<)");
    }
    if (gRoxLumen.IsReverse())
    {
        const std::string programName = ZynProcessorInfo::GetInstance().GetProgramName();
        const std::string conversion = std::string("NX") + "->" + outFormat + " conversion";
        if (!oneOf(outFormat, {"STEP-AP214", "TSL", "PLMXML", "TXT"}))
            gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED, "(Disallowed option combination for " +
                                                                       programName + " (" + conversion +
                                                                       "))");
        if (!oneOf(suffix, {"prt", "plmxml", "_dummy_"}))
        {
            if (ZynFolderTools::IsDirectory(inFile))
                gRoxLumen.InfoMessage("Infile is a directory, scanning complete contents of", inFile);
            else
                gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED, "(Disallowed input file for " +
                                                                           programName + " (" + conversion +
                                                                           "), suffix = >" + suffix + "<)");
        }
    }
    gRoxLumen.Init();
}
