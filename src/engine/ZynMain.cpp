#include "ZynMain.h"
#include "ZYNNXLoadOptions.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXSession.h"
#include "ZYNNXSetup.h"
#include "ZYNNXSysUtils.h"
#include "ZynChildRunAccess.h"
#include "ZynConfig.h"
#include "ZynConverter.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynError.h"
#include "ZynExportFactory.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFlatScanAccess.h"
#include "ZynFolderTools.h"
#include "ZynImportFactory.h"
#include "ZynInputFile.h"
#include "ZynLog.h"
#include "ZynMDModes.h"
#include "ZynMessageCatalogue.h"
#include "ZynOptError.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynProcessorInfo.h"
#include "ZynProgramReturnCode.h"
#include "ZynRepairRoadAccess.h"
#include "ZynRetCode.h"
#include "ZynRoadAccess.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTachometer.h"
#include "ZynVacuumCleaner.h"
#include <filesystem>
#include <iostream>
#include <list>
#include <memory>

int gInteractiveSession = 1;

namespace
{
using Opt = ZynEngineOptions;

// ZynMain goes on with the final clean-up; any other value is the exit code of an ending without it.
constexpr int kGoOn = -1;

const std::string kDashRuler = "@@ " + std::string(62, '-');

// The program's own path from the first command-line word. A word without a folder means the program was
// found on the search path, and its folder, where the settings are looked for, is that of the file started.
std::string ProgramPath(const std::string& firstWord)
{
    if (firstWord.find('/') != std::string::npos)
        return firstWord;
    std::error_code error;
    const std::filesystem::path started = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? firstWord : started.string();
}

// The vacuum cleaners of the run in the order they were added. They are run and deleted only by the
// final clean-up; endings without it leave their directories as they are.
std::list<ZynVacuumCleaner*>& VacuumCleaners()
{
    static std::list<ZynVacuumCleaner*> cleaners;
    return cleaners;
}

std::string ProgramName()
{
    return ZynProcessorInfo::GetInstance().GetProgramName();
}

// The option list is a local of ZynMain: nothing may reach it once ZynMain has returned.
class OptionListInstallation
{
public:
    OptionListInstallation() = default;
    ~OptionListInstallation() { ZynOptionList::Set(nullptr); }
    OptionListInstallation(const OptionListInstallation&) = delete;
    OptionListInstallation& operator=(const OptionListInstallation&) = delete;
};

void PrintStartBanner()
{
    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    std::cout << kDashRuler << "\n"
              << "@@ INFO    : Starting "
              << "NX"
              << " processing via " << info.GetProgramName() << " (R" << info.GetVersion() << ")\n"
              << kDashRuler << std::endl;
}

void SetLogLevelFromVerbosity(ZynLog& log)
{
    if (ZynOption* verbosity = ZynOptionList::Get()->GetOption("Verbosity"))
        log.SetLevel(verbosity->GetValueString());
}

void AddVacuumCleaners()
{
    const std::string value = ZynOptionList::Text("CleanupTempDirs");
    if (value.empty())
        return;
    for (const std::string& item : ZynStringTools::SplitBracketList(value, "("))
    {
        const std::string directory = ZynSystemTools::ReplaceEnvVars(item);
        if (!ZynFileTools::Exists(directory))
        {
            gRoxLumen.Message("Option -CleanupTempDirs=>" + value + "< references non-existing directory >" +
                              directory + "<, this will be ignored");
            continue;
        }
        gRoxLumen.Message("Adding a vacuum cleaner for directory >" + directory + "<" +
                          (item != directory ? " (" + item + ")" : ""));
        VacuumCleaners().push_back(new ZynVacuumCleaner(directory));
    }
}

void ReportSessionFailure()
{
    const std::string frame = "================================";
    gRoxLumen.SevereWarning(frame, " ");
    gRoxLumen.SevereWarning("Failure from UFInitialize() !", " ");
    gRoxLumen.SevereWarning(
        "Please try to start an interactive NX to check for potential license/configuration issues!", " ");
    gRoxLumen.SevereWarning(frame, " ");
    gRoxLumen.InfoMessage("This is the current environment:", " ");
    ZynEngineServices::DumpEnvironment(0, 0, 1);
    gRoxLumen.SevereWarning(frame);
}

// Ends a road whose subsystems this build does not hold.
void NotAvailable(const std::string& what)
{
    gRoxLumen.Abort(what + " is not available in this build of " + ProgramName());
}

// A flat scan that ends with warnings at most leaves the program with exit code 0.
bool gFlatScanClean = false;

// givenOutFile: -OutFile as the command line gave it, before the option checks made it a file name.
void RunFlatScan(const std::string& givenOutFile)
{
    const ZynFlatScanAccess::Scan scan = ZynFlatScanAccess::Get();
    if (!scan)
    {
        NotAvailable("The flat scan");
        return;
    }
    // The flat scan writes its lists into a directory named by -OutFile.
    if (!givenOutFile.empty())
        ZynEngineOptions::Switch("OutFile", givenOutFile);
    scan();
    // A part file that could not be opened leaves a severe warning: the run status decides the code.
    const int status = gRoxLumen.GetRunStatus();
    gFlatScanClean = status != ZynRoxLumen::MSG_SEVERE_WARNING && status != ZynRoxLumen::RUN_STATUS_ABORTED;
}

// A large assembly goes to child runs of its sub-assemblies; 1 when this run's own main processing follows.
int HandOverToChildRuns(ZynRoadAccess& road)
{
    ZynChildRunAccess* childRuns = ZynChildRunAccess::Get();
    if (!childRuns)
    {
        ZynRoadServices::ReportNone("SubAssHandlingIsNeeded");
        return 1;
    }
    if (childRuns->SubAssHandlingIsNeeded() == 0)
        return 1;
    const int proceed = childRuns->ProcessSubAssemblies();
    gRoxLumen.DebugMessage("ZynMain", "ZynSubAssManager has finished, proceedMainProc = >" +
                                          std::to_string(proceed) + "<");
    road.ScanForDrawingNodes(1);
    return proceed;
}

// Reads the input into the main structure and converts it through the export module.
void RunMainRoad(ZynInputFile& input, const std::string& bannerFormat)
{
    input.Read();
    if (ZynOptionList::Bool("RoxLumenActivateMetaDataOnly"))
        ZynMainMetaDataOnly();
    ZynRoadAccess& road = ZynRoadAccess::Get();
    int proceed = 0;
    if (road.HandleDrawingsOnlyStruct(1) == 0)
        proceed = road.HandleSingleNodeStruct(1) == 0 ? 1 : 0;
    if (gRoxLumen.IsActive() && proceed == 1)
        proceed = HandOverToChildRuns(road);
    if (ZynMDModes::GetTslSubMode() != 1)
        road.SetArtificialAttributes();
    if (proceed != 1)
        return;
    ZynConverter converter(bannerFormat, &input);
    converter.Run();
    for (const char* task :
         {"ZynNXExport::PreProcessOpen", "ZynNXExport::PreProcessClosed", "ZynNXExport::OutAddRefBegin"})
        ZynRoadServices::Get().FinalizeTask(task);
    ZynSpecExport* module = ZynGetCurrentExport();
    module->PostProcessOpen();
    module->WriteAllFiles();
    module->PostProcessClosed();
    ZynRoadServices::Get().WriteSubordinateExport();
}

// Runs exactly one road of the run.
void RunRoad(ZynInputFile& input, const std::string& bannerFormat)
{
    const int subProcMode = Opt::SubProcMode();
    if (subProcMode == 6 || subProcMode == 12)
    {
        if (!ZynOptionList::Bool("RoxLumenActivateSendToOnly"))
            gRoxLumen.Abort("Unexpected flow in ZynMain");
        if (ZynOptionList::Bool("RoxLumenActivateMetaDataOnly"))
            gRoxLumen.InfoMessage("RoxLumenActivateMetaDataOnly - nothing to do in this subproc mode");
        else
        {
            input.Read();
            ZynGetCurrentExport()->PostProcessClosed();
        }
    }
    else if (ZynOptionList::Bool("RoxLumenActivateMetaDataOnly"))
    {
        input.Read();
        ZynMainMetaDataOnly();
    }
    else if (ZynOptionList::Text("RoxLumenJTInstantiation") == "JtAsWrapperOnly")
        ZynRepairRoadAccess::Get().WrapperizeAll();
    else if (ZynMDModes::GetTslMode() == ZynMDModes::IMPORT_PATCH)
        gRoxLumen.PatchTSLFile();
    else
        RunMainRoad(input, bannerFormat);
}

// A relative input with a folder ("sub/a.tsl", "../x/a.tsl") is anchored at the current folder once, before
// anything derives the working folder from it: the NX session names every part it opens by its absolute
// path, and the run's own paths must compare equal to those. A bare name stays as it is (the current folder
// is its working folder), and so does a value that names nothing from here, so that its error names it.
void AnchorRelativeInFile()
{
    const std::string value = ZynOptionList::Text("InFile");
    if (value.empty() || value[0] == '/' || value[0] == '\\' || ZynFileTools::GetDirectoryPath(value).empty())
        return;
    const std::string anchored =
        std::filesystem::path(ZynFolderTools::GetCurrentDir() + "/" + ZynSystemTools::CorrectPathDelim(value))
            .lexically_normal()
            .string();
    if (ZynFileTools::Exists(anchored))
        ZynOptionList::Get()->SwitchOption("InFile", ZynFileSystem::TrimTrailingDelims(anchored));
}

// A progress viewer's job is the progress file it watches: its display log lies in that file's folder,
// never in the current one.
std::string ViewerFolder(const std::string& progressFile)
{
    const std::string path = ZynSystemTools::CorrectPathDelim(progressFile);
    const std::string absolute = path[0] == '/' ? path : ZynFolderTools::GetCurrentDir() + "/" + path;
    return ZynFileSystem::TrimTrailingDelims(
        std::filesystem::path(absolute).lexically_normal().parent_path().string());
}

// Steps from reading the options to the end of the road; returns kGoOn or the exit code of an ending
// without final clean-up.
int RunJob(int argc, char** argv, ZynOptionListImpl& optionList)
{
    // The list comes first: an error of the configuration is reported through it.
    ZynOptionList::Set(&optionList);
    ZynConfig& config = ZynConfig::GetInstance();
    if (config.GetValue("ZYN_EXECUTABLE").empty())
        config.Add("ZYN_EXECUTABLE", argv[0]);
    ZynSystemTools::SetLocaleToEnglish();
    ZynOptionListItf* list = ZynOptionList::Get();
    list->ProcessCmdLine(argc, argv);
    AnchorRelativeInFile();
    const std::string givenOutFile =
        ZynOptionList::IsSpecified("OutFile") ? ZynOptionList::Text("OutFile") : "";
    ZynProgramReturnCode::GetInstance().RaiseRepeatLimits();
    SetLogLevelFromVerbosity(gConsoleLog);
    list->SwitchAsmMap();
    const bool inputRefused = !ZynMainInputRefusal().empty();
    optionList.SetInputRefused(inputRefused);
    gRoxLumen.SetInputRefused(inputRefused);
    list->PerformChecks(0);
    list->SetLogStream(ZynOptionList::LOGFILE);
    list->WriteOptions("Externally specified options at program start:");
    SetLogLevelFromVerbosity(gFileLog);
    AddVacuumCleaners();

    const std::string tachometerFile = ZynOptionList::Text("RoxLumenTrackTachometerFile");
    if (!tachometerFile.empty())
    {
        gRoxLumen.SetWorkingDir(ViewerFolder(tachometerFile));
        ZynTachometer::GetInstance().TrackTachometerFile(tachometerFile);
    }
    ZynMainWorkLocally();
    if (ZynSystemTools::OddVlmHacks())
    {
        gRoxLumen.ForcedInfo("Bye");
        return 0;
    }
    if (Opt::TestSwitch("VeuillezTesterMoi"))
        ZynStringTools::SelfTest();
    ZYNNXSysUtils_InitGenericTestSwitch(ZynOptionList::Text("RoxLumenGenericTestSwitch").c_str());
    if (Opt::TestSwitch("KeepStandardOptions"))
        ZYNNXLoadOptions::Deactivate();
    if (ZYNNXSetup::UFInitialize(argc, argv) != 0)
    {
        ReportSessionFailure();
        return 1;
    }
    try
    {
        ZynMainCheckRunMode();
    }
    catch (const ZynError&)
    {
        ZynMainReleaseResources();
        return 204;
    }
    ZynEngineServices::StartMeasuredRun();
    if (ZynOptionList::Text("RoxLumenScanFlat") == "Yes")
    {
        RunFlatScan(givenOutFile);
        return kGoOn;
    }
    if (Opt::SubProcMode() == 14)
    {
        ZynRepairRoadAccess::Get().ProductCreation();
        ZynMainFinishRun(0);
        return 0;
    }

    auto input = std::make_unique<ZynInputFile>(ZynOptionList::Text("InFile"));
    std::string bannerFormat;
    std::string exportFormat;
    std::string secondaryFormat;
    list->SwitchOutFormats(bannerFormat, exportFormat, secondaryFormat);
    if (!secondaryFormat.empty())
        ZynRoadServices::Get().SelectSubordinateExport(secondaryFormat);
    ZynSelectExport(exportFormat);
    ZynGetCurrentExport()->Prepare();
    list->SetInputFormatByImport(ZynImportFactory::GetInstance().FindImportType(input->GetFileName()));
    list->PrintHeader(bannerFormat);
    gRoxLumen.PreProcess();

    RunRoad(*input, bannerFormat);

    ZynEngineServices::WriteTachometerFile(98);
    ZynMainFinishRun(1);
    if (Opt::TestSwitch("DumpFinallyLoadedParts") || Opt::TestSwitch("DumpLoadedParts"))
        ZYNNXSession::DumpLoadedParts(0);
    list->PrintExit();
    ZynExportFactory::DeleteInstance();
    return kGoOn;
}

// The run goes on to the final clean-up after an error; such a run never ends with exit code 0.
void ReportCaughtError(const ZynError& error, int abortCode)
{
    ZynProgramReturnCode::GetInstance().Set(1);
    ZynMessageCatalogue::Report(gMessageCatalogue, 21, error.GetMessage().c_str());
    gRoxLumen.SetFailedWithoutAbort(abortCode);
}

int FinalCleanup()
{
    ZynMainReleaseResources();
    ZYNNXObjectManager::GetInstance().Cleanup();
    ZynRoadServices::Get().ClearDSDZData();
    ZynEngineServices::EndFunctionMonitor();
    for (ZynVacuumCleaner* cleaner : VacuumCleaners())
    {
        gRoxLumen.Message("Executing vacuum cleaner for directory >" + cleaner->GetDirectory() + "<");
        delete cleaner;
    }
    VacuumCleaners().clear();
    ZynEngineServices::WriteTachometerFile(100);
    const int exitCode = gFlatScanClean ? 0 : gRoxLumen.GetRC();
    ZynMainExitLine(exitCode);
    return exitCode;
}
} // namespace

void ZynMainPrintUsage()
{
    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    gConsoleLog << ZynLog::Error << "No input parameters specified / No options file specified" << std::endl;
    gConsoleLog << ZynLog::Error << info.GetProgramName() << std::endl;
    gConsoleLog << ZynLog::Error << "Version: " << info.GetVersion() << std::endl;
    gConsoleLog << ZynLog::Error << "" << std::endl;
    ZynProgramReturnCode::GetInstance().PrintCodes(gConsoleLog);
}

void ZynMainExitLine(int exitCode)
{
    const std::string returnCode = exitCode != 0 ? "return code = [" + std::to_string(exitCode) + "]" : "";
    const std::string elapsed = ZynProcessorInfo::GetInstance().GetElapsedTime();
    const std::string after = elapsed != "00:00" ? " after [" + elapsed + "] " : "";
    gRoxLumen.InfoMessage("Exiting " + ProgramName() + " at " + ZynSystemTools::ETimeStamp() + after,
                          returnCode, ZynRoxLumen::MSG_INFO, 2, 1, 1, 0);
}

int ZynMainProcessExitCode(int exitCode)
{
    return exitCode > 255 ? 255 : exitCode;
}

int ZynMain(int argc, char** argv)
{
    PrintStartBanner();
    ZynOptionListImpl optionList;
    OptionListInstallation installation;
    gInteractiveSession = 0;
    ZynRoxLumen::SetLogStreams(&gConsoleLog, &gFileLog, &gCompressedLog);
    if (argc == 1)
    {
        ZynMainPrintUsage();
        return 0;
    }
    VacuumCleaners().clear();
    gRoxLumen.SetExecutable(ProgramPath(argv[0] ? argv[0] : ""));

    int ending = kGoOn;
    try
    {
        ending = RunJob(argc, argv, optionList);
    }
    catch (const ZynOptError& error)
    {
        ReportCaughtError(error, ZynRoxLumen::ABORT_DISALLOWED);
    }
    catch (const ZynError& error)
    {
        ReportCaughtError(error, ZynRoxLumen::ABORT_DEFAULT);
    }
    catch (const ZynRetCode& code)
    {
        ZynProgramReturnCode::GetInstance().Set(code.GetCode());
    }
    if (ending != kGoOn)
        return ending;
    return FinalCleanup();
}
