/*
 * Runs one child process of the program in a given mode, usually for one sub-assembly, and brings
 * its results back. The run is numbered and named first, then its input file and, in some modes, a
 * private directory with copied data are prepared. The batch job receives the current options,
 * adjusted for the run and its mode. Once it has finished, its log is appended to the parent's,
 * success is checked, and data from a private directory is copied to the target. A ChildRun record
 * carries the run's details to the helpers and must be filled before the options are set up; the
 * run counters live in the manager's shared state.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXSession.h"
#include "ZynBatchJob.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include <set>
#include <utility>
#include <vector>

namespace
{
const std::string kModule = "ZynSubAssManager::ProcessSubAssy";
const std::string kWorkDirPrefix = "subassy_workdir__";
const std::string kDeleteEventually = "DELETE_EVENTUALLY";

using Overrides = std::vector<std::pair<std::string, std::string>>;

// What the option set-up of one child run needs to know of it.
struct ChildRun
{
    int mode = 0;
    // Level of the starting process, not of the child, which is given this value plus one.
    int level = 0;
    int number = 0;
    // Advances only for runs started at level 0, so it can differ from the run number; it selects
    // the child's measured task and progress range.
    int mainLevelNumber = 0;
    // Run number and planned total, such as "[3|12]"; modes 9 and 10 show "?" as the total.
    std::string runTag;
    std::string shortName;
    std::string longLabel;
    std::string shortLabel;
    // Process id and address text joined by "_"; also the base name of the child's input, log and
    // option files.
    std::string childId;
    std::string workDir;
    bool ownWorkDir = false;
    std::string inputPath;
    std::string logFile;
    std::string optionFile;
};

// In these modes data is copied into a private directory before the run and back afterwards. The
// other modes work directly in the shared working directory or, for mode 15, in the folder of the
// input file.
bool HasOwnWorkDir(int mode)
{
    return mode == 5 || mode == 6 || mode == 8;
}

// For these modes a null node aborts the run. The remaining modes may come without one and are
// then named after the first root.
bool NeedsNode(int mode)
{
    return (mode >= 2 && mode <= 6) || mode == 8 || mode == 11;
}

void Debug(const std::string& message)
{
    if (ZynSubAssManager::GetState().mDebug)
        gRoxLumen.DebugMessage(kModule, message);
}

// The directory is listed only when the debug flag is set, which spares normal runs the cost of
// building the dump.
void DebugDirectory(const std::string& directory)
{
    if (ZynSubAssManager::GetState().mDebug)
        gRoxLumen.DebugMessage(kModule, ZynFolderTools::DumpDirectory(directory, "*", 0, 0));
}

// "[MAJORPROC]" start and end lines: forced, behind a ruler.
void MajorProcLine(const std::string& message, const std::string& detail)
{
    gRoxLumen.ConsoleOutput(message, detail, ZynRoxLumen::MSG_INFO, 1, 1, 1, 0);
}

// Names the options the child must not inherit from this process. An omitted option can still
// receive a new value later, as SetupChildOptions does with LogFile.
std::set<std::string> OmittedOptions(const ChildRun& run)
{
    std::set<std::string> omit;
    // The local-work child does the whole job in the local copy, its TSL file too: without the option the
    // file the user asked for would never be written.
    if (run.mode != 6 && run.mode != 15)
    {
        omit.insert("RoxLumenWriteTslFile");
        omit.insert("RoxLumenWriteTslFileExtended");
        gRoxLumen.DebugMessage("",
                               "Omit option RoxLumenWriteTslFile         for mode >" + run.shortName + "<");
        gRoxLumen.DebugMessage("",
                               "Omit option RoxLumenWriteTslFileExtended for mode >" + run.shortName + "<");
    }
    if (run.mode == 15)
    {
        omit.insert("LogFile");
        gRoxLumen.DebugMessage("", "Omit option LogFile for mode >" + run.shortName + "<");
    }
    Debug("Creating a new batch job, but omit the following options:");
    for (const std::string& name : omit)
        Debug(name);
    return omit;
}

// The child's share of the progress file, or no measuring at all.
void SetProgressRange(ZynBatchJob& job, const ChildRun& run)
{
    // A transientification run started at level 0 reports progress even when no sub-process ranges
    // were set up. Its upper bound is then the fixed 99 instead of the bound belonging to its
    // main-level number.
    const bool topLevelTransientification = run.mode == 7 && run.level == 0;
    if (ZynEngineServices::GetSubProcsSetUp() != 1 && !topLevelTransientification)
    {
        job.SetOption("RoxLumenDoMeasureTasks", "No");
        return;
    }
    ZynEngineServices::WriteTachometerFile(-1);
    job.SetOption("RoxLumenSubProcMTRangeMin", std::to_string(ZynEngineServices::GetSubprocRangeMin()));
    job.SetOption("RoxLumenSubProcMTRangeMax",
                  std::to_string(topLevelTransientification
                                     ? 99
                                     : ZynEngineServices::GetSubprocRangeMax(run.mainLevelNumber)));
}

// Relative paths lead from the child's work directory back to the top-level working directory.
void SetRelativePaths(ZynBatchJob& job, const ChildRun& run)
{
    // With "/" as delimiter and a current go-up path of "../", a child in its own directory gets
    // "../../" as go-up path and "../../../" for RoxLumenRelPathPNF. A child without its own
    // directory gets "../../" for RoxLumenRelPathPNF, and its go-up path is not changed here
    // because it sits no deeper than its parent.
    const std::string up = ".." + ZynSystemTools::PathDelimStr();
    const std::string goUp = ZynOptionList::Text("RoxLumenSubProcGoUp");
    if (run.ownWorkDir)
    {
        job.SetOption("RoxLumenSubProcGoUp", up + goUp);
        job.SetOption("RoxLumenRelPathPNF", up + up + goUp);
    }
    else
        job.SetOption("RoxLumenRelPathPNF", up + goUp);
}

// Processing options of the geometry-part meta-data runs: OnlyPart unless the user chose them.
Overrides PartMetaDataProcessing()
{
    // The recorded flags decide, not the present option values: a value whose flag is 0 is
    // replaced by OnlyPart whatever it is. The two options are judged separately, so one can be
    // replaced while the other keeps the user's choice.
    const ZynSubAssState& state = ZynSubAssManager::GetState();
    Overrides overrides;
    const std::pair<const char*, int> options[] = {
        {"RoxLumenMDProcessing", state.mMDProcessingSpecified},
        {"RoxLumenMetaDataProcessing", state.mMetaDataProcessingSpecified}};
    for (const auto& [name, specified] : options)
    {
        const std::string value = ZynOptionList::Text(name);
        if (specified)
            gRoxLumen.InfoMessage(std::string(name) + " is specified externally and set to " + value,
                                  "Do not set it to OnlyPart for the subproc");
        else
        {
            gRoxLumen.InfoMessage(std::string(name) + " is not specified externally and set to " + value,
                                  "Set it to OnlyPart for the subproc");
            overrides.emplace_back(name, "OnlyPart");
        }
    }
    return overrides;
}

// The options that turn the child into the narrow job of its mode.
Overrides ModeOverrides(int mode)
{
    // These entries are set after the general child options and so replace values copied from the
    // parent. A mode without a case, such as 15, adds nothing and runs with the general set-up
    // alone.
    switch (mode)
    {
    case 2:
    case 3:
    case 4:
    {
        Overrides overrides{{"RoxLumenSubAssHandling", "Never"},
                            {"RoxLumenActivateSendTo", "No"},
                            {"RoxLumenActivateMetaDataOnly", "Yes"}};
        // Modes 3 and 4 do the same job as mode 2 but restrict it through RoxLumenMDOddEven to the
        // odd or the even share.
        if (mode == 3)
            overrides.emplace_back("RoxLumenMDOddEven", "OnlyOdd");
        if (mode == 4)
            overrides.emplace_back("RoxLumenMDOddEven", "OnlyEven");
        for (auto& entry : PartMetaDataProcessing())
            overrides.push_back(std::move(entry));
        return overrides;
    }
    case 5:
    {
        Overrides overrides{{"RoxLumenSubAssHandling", "No"}, {"RoxLumenActivateSendTo", "No"}};
        // The structure run cleans broken links per master only when the parent handles
        // sub-assemblies as PerGenericLDH; the roof run in mode 8 does so unconditionally.
        if (ZynOptionList::Text("RoxLumenSubAssHandling") == "PerGenericLDH")
            overrides.emplace_back("RoxLumenCleanBrokenLinks", "PerMaster");
        return overrides;
    }
    case 6:
        return {{"RoxLumenSubAssHandling", "No"},      {"RoxLumenActivateSendTo", "Yes"},
                {"RoxLumenActivateSendToOnly", "Yes"}, {"RoxLumenDisallowDesignMode", "Yes"},
                {"RoxLumenDisallowCacheMode", "No"},   {"RoxLumenLogInstances", "No"}};
    case 7:
        return {{"RoxLumenTransienceSwitchMode", "Only"}, {"RoxLumenActivateSendTo", "No"},
                {"RoxLumenSwitchExtNames", "No"},         {"RoxLumenLogInstances", "No"},
                {"RoxLumenSubAssHandling", "Never"},      {"RoxLumenJtBrepStripperOptions", "<skip>"},
                {"RoxLumenDTProcessing", "None"},         {"RoxLumenMDProcessing", "None"},
                {"RoxLumenMetaDataProcessing", "None"},   {"RoxLumenMMLAnalysis", "ForceNo"}};
    case 8:
        return {{"RoxLumenSubAssHandling", "No"},
                {"RoxLumenActivateSendTo", "No"},
                {"RoxLumenCleanBrokenLinks", "PerMaster"}};
    case 9:
    // Modes 9 and 10 share all these settings except the last, which selects the full MML analysis
    // or its AFC variant.
    case 10:
        return {{"RoxLumenSubAssHandling", "Never"},
                {"RoxLumenActivateSendTo", "No"},
                {"RoxLumenActivateSendToOnly", "No"},
                {"RoxLumenDisallowDesignMode", "No"},
                {"RoxLumenDisallowCacheMode", "Yes"},
                {"RoxLumenDTProcessing", "None"},
                {"RoxLumenMDProcessing", "None"},
                {"RoxLumenMetaDataProcessing", "None"},
                {"RoxLumenMMLAnalysis", mode == 9 ? "Only" : "OnlyAFC"}};
    // No TSL file is created for this mode. InFile is set here to the file named by
    // RoxLumenSubProcAsmFile, after SetupChildOptions has passed the child's own input path to the
    // job.
    case 11:
        return {{"RoxLumenSubAssHandling", "Never"},
                {"RoxLumenDrawAssocAnalysis", "Only"},
                {"RoxLumenReverse", "No"},
                {"InFile", ZynOptionList::Text("RoxLumenSubProcAsmFile")},
                {"OutFormat", "CATIA"},
                {"RoxLumenCatProductTSLVersions", "(dummy)"}};
    case 12:
        return {{"RoxLumenSubAssHandling", "Never"}, {"RoxLumenActivateSendToOnly", "Yes"}};
    case 13:
        return {{"RoxLumenSubAssHandling", "Never"}, {"RoxLumenRecoverUUIDImport", "Yes"},
                {"RoxLumenAllInOneHandling", "No"},  {"RoxLumenSendBBox", "No"},
                {"RoxLumenSwitchExtNames", "No"},    {"RoxLumenMetaDataProcessing", "NoBB"},
                {"RoxLumenMDProcessing", "NoBB"}};
    case 14:
        return {{"RoxLumenSubAssHandling", "Never"}};
    default:
        return {};
    }
}

std::vector<std::string> AddedTestSwitches(int mode)
{
    if (mode == 5 || mode == 8)
        return {"OmitCheckForLinkStatus"};
    if (mode == 6 || mode == 7)
        return {"DontClassifyAndValidatePrts", "OmitCheckForLinkStatus"};
    return {};
}

// This process takes the test switches on too, and hands its extended switch text to the child.
void AddTestSwitches(ZynBatchJob& job, int mode)
{
    // Modes that add no switch return early, leaving the child with the switch text copied from
    // this process.
    const std::vector<std::string> names = AddedTestSwitches(mode);
    if (names.empty())
        return;
    ZynOption* option = ZynOptionList::Get()->GetOption("RoxLumenGenericTestSwitch");
    for (const std::string& name : names)
    {
        // The text search keeps a name from being appended again by each further child run. A
        // value of "A" becomes "A_OmitCheckForLinkStatus" at the first run in mode 5 and stays so
        // at the second.
        if (!ZynStringTools::Contains(option->GetValueString(), name))
        {
            ZynSystemTools::ResetTestSwitchCache();
            option->SwitchValue(option->GetValueString() + "_" + name);
        }
        // Cached switch answers must be dropped after the value changes, or later queries in this
        // process could still see the old text.
        ZynSystemTools::ResetTestSwitchCache();
    }
    job.SetOption("RoxLumenGenericTestSwitch", option->GetValueString());
}

void SetupChildOptions(ZynBatchJob& job, const ChildRun& run)
{
    // The order of these layers matters. The copied options come first, the settings of this
    // particular run replace them, the mode overrides replace both, and the test switches are
    // added last. Copying later would overwrite the child's mode, level and log file with the
    // parent's values.
    job.CopyCurrentOptions(OmittedOptions(run));
    if (run.mode == 15)
        job.SetInFile(ZynOptionList::Text("InFile"));
    else
    {
        Debug("Creating a new batch job, tslfile = " + run.inputPath);
        job.SetInFile(run.inputPath);
    }
    job.SetOptionFile(run.optionFile);

    job.SetOption("LogFile", run.logFile);
    job.SetOption("OutFile", run.workDir);
    job.SetOption("RoxLumenSubProcMode", std::to_string(run.mode));
    job.SetOption("RoxLumenSubProcLevel", std::to_string(run.level + 1));
    job.SetOption("RoxLumenSubProcID", run.childId);
    // Set explicitly because the child would otherwise inherit the parent's value along with the
    // copied options.
    job.SetOption("RoxLumenWorkLocally", "No");
    SetProgressRange(job, run);
    // Prefixes pile up with nesting, so a console line shows its whole chain of runs: parent
    // prefix "[1|4][ASM-MD]" and a second run in mode 9 give "[1|4][ASM-MD] [2|?][MML-A]".
    const std::string prefix = ZynOptionList::Text("RoxLumenConsoleLogPrefix");
    job.SetOption("RoxLumenConsoleLogPrefix",
                  prefix + (prefix.empty() ? "" : " ") + run.runTag + run.shortLabel);
    job.SetOption("RoxLumenTslValidation", "None");
    SetRelativePaths(job, run);
    for (const auto& [name, value] : ModeOverrides(run.mode))
        job.SetOption(name, value);
    AddTestSwitches(job, run.mode);
}

// The address text that names a child run without a node: the first root's, with the run's number.
std::string NodeText(AsmNode* node, int number)
{
    // Runs without a node would all take the same address from the first root, so the run number
    // is appended to tell them apart. Without a structure or root, run 3 is named "0x0_3".
    if (node)
        return node->GetAddressString();
    AsmStruct* structure = AsmStruct::GetMainStruct();
    AsmNode* root = structure ? structure->GetFirstRootNode() : nullptr;
    return (root ? root->GetAddressString() : std::string("0x0")) + "_" + std::to_string(number);
}

std::string WorkDirOf(int mode, const std::string& childId)
{
    const std::string workingDir = gRoxLumen.GetWorkingDir(0);
    std::string workDir = workingDir;
    // The directory name contains the run counter, so the counter must already have been raised
    // for this run. Nothing is created here; ProcessSubAssy makes the directory afterwards.
    if (HasOwnWorkDir(mode))
        workDir = ZynSubAssManager::MakeSubProcDirName(mode, workingDir, kWorkDirPrefix, childId);
    else if (mode == 15)
        workDir = ZynFileTools::GetDirectoryPath(ZynOptionList::Text("InFile"));
    return ZynSystemTools::GetUniquePath(workDir);
}

void StopPoint(const char* numberOption, const char* prefixOption, int number, const std::string& prefix,
               const std::string& byNumber, const std::string& byPrefix)
{
    // Either option can stop the run on its own. The number is compared with the run's number, the
    // text with the child's complete console prefix, which also tells nested runs apart.
    if (ZynOptionList::Int(numberOption) == number)
        gRoxLumen.Abort(byNumber);
    if (ZynOptionList::Text(prefixOption) == prefix)
        gRoxLumen.Abort(byPrefix);
}
} // namespace

// Carries one child run from numbering to cleanup. An empty resultDir means that results go to the
// current working directory. The steps depend on each other: the id names the directory, the
// directory holds the input file, and the options refer to both.
int ZynSubAssManager::ProcessSubAssy(AsmNode* node, int mode, const std::string& resultDir)
{
    ZynSubAssState& state = GetState();
    ChildRun run;
    run.mode = mode;
    run.level = ZynOptionList::Int("RoxLumenSubProcLevel");
    // Raised before anything else, because the number starts at 1 and MakeSubProcDirName reads the
    // same counter when it names the work directory.
    run.number = ++state.mSubProcCount;
    if (run.level == 0)
        ++state.mMainLevelSubProcCount;
    // A nested run does not raise the main-level counter and takes over its current value.
    run.mainLevelNumber = state.mMainLevelSubProcCount;
    UpdateDebug();

    std::string longName;
    GetModeDescs(mode, longName, run.shortName);
    Debug("Entering with mode >" + run.shortName + "<");
    const int preparationTask = ZynEngineServices::StartExistingTask("ZynSubprocPreparation");
    // Without this check NodeText would quietly name the run after the first root, although the
    // mode needs a particular node.
    if (!node && NeedsNode(mode))
        gRoxLumen.Abort("Internal error III in " + kModule);

    run.longLabel = "[" + longName + "]";
    run.shortLabel = "[" + run.shortName + "]";
    run.ownWorkDir = HasOwnWorkDir(mode);
    if (!run.ownWorkDir)
        gRoxLumen.InfoMessage("For " + run.longLabel + " we do not work in a subdir");
    run.runTag = "[" + std::to_string(run.number) + "|" +
                 (mode == 9 || mode == 10 ? std::string("?") : std::to_string(state.mNumPlannedSubProcs)) +
                 "]";
    ZynTime startTime;
    ZynSystemTools::Time(startTime);
    if (ZynSystemTools::TestSwitchIsSetTo("DumpNXSession"))
    {
        ZynEngineServices::LogTasks(1);
        ZYNNXSession::Dump(0, 0, 0);
    }
    const std::string detail =
        node ? "for the (sub)assembly >" + node->GetExternalName() +
                   (node->GetIsComp() ? "|" + node->GetProductIdentifier() : std::string()) + "<"
             : std::string();
    MajorProcLine("[MAJORPROC] " + run.runTag + " Start    processing " + run.longLabel, detail);
    ZynSystemTools::DebugSleep(5);

    // Built before the work directory, whose name ends with it in the modes that have their own.
    // Process 4711 and address text 0x1a give "4711_0x1a".
    run.childId = std::to_string(ZynSystemTools::GetPID()) + "_" + NodeText(node, run.number);
    run.workDir = WorkDirOf(mode, run.childId);
    if (run.ownWorkDir)
    {
        ZynFolderTools::MakeDir(run.workDir, 1);
        if (!ZynFileTools::DirectoryExists(run.workDir))
            gRoxLumen.AbortWithCode(ZynBatchJob::ABORT_PREPARATION,
                                    "Error creating the temporary working directory : " + run.workDir);
    }
    // With id "4711_0x1a" and an input file ending in "tsl", the three files are "4711_0x1a.tsl",
    // "4711_0x1a.tsl.log" and "4711_0x1a.tsl.opt". Mode 11 has no suffix of its own, so its log is
    // "4711_0x1a.log".
    const std::string base = run.workDir + ZynSystemTools::PathDelimStr() + run.childId;
    run.inputPath = mode == 11 ? base : base + "." + ZynFileTools::GetSuffix(ZynOptionList::Text("InFile"));
    run.logFile = run.inputPath + ".log";
    run.optionFile = run.inputPath + ".opt";

    // The parent of the local work hands the whole job over before it has set anything up: the file through
    // which its child reports lies in the local copy, not in whatever folder the run was started from.
    if (mode == 15 && !ZynOptionList::IsSpecified("RoxLumenLogSubProcInfoFile"))
        SetupSubProcInfoFile(run.workDir);
    // Modes 11 and 15 read files that exist already, the one named by RoxLumenSubProcAsmFile and
    // the original input, so no TSL file is written for them.
    if (mode != 11 && mode != 15 && CreateTSLForSubassembly(mode, node, run.inputPath) != 0)
        gRoxLumen.Abort("Error copying/creating the tsl file for subassembly handling in " + kModule);
    const std::string workingDir = gRoxLumen.GetWorkingDir(0);
    if (run.ownWorkDir)
    {
        // The way in copies under the old names and leaves classified nodes in, so that the child
        // finds the data as the parent knows it.
        if (CopyData(mode, 1, 1, node, workingDir, run.workDir, 1, 0, 0) != 0)
            gRoxLumen.Abort("Error copying the V5 data for subassembly handling to : " + run.workDir);
    }
    else
    {
        // Here the log and option files lie in a folder that outlives the run, so they are
        // registered for deletion one by one.
        gRoxLumen.AddDeleteCandidate(run.logFile, kDeleteEventually);
        gRoxLumen.AddDeleteCandidate(run.optionFile, kDeleteEventually);
    }
    DebugDirectory(run.workDir);
    Debug("Creating a new batch job, workDir = " + run.workDir);

    ZynBatchJob job;
    job.SetWorkDir(run.workDir);
    SetupChildOptions(job, run);
    if (state.mDebug)
    {
        Debug("Creating a new batch job, options : ");
        job.DumpOptions();
    }
    Debug("Now starting the batch job");
    // Read back from the job because SetupChildOptions composed it; both stop points compare
    // against this same text.
    const std::string childPrefix = job.GetOption("RoxLumenConsoleLogPrefix");
    StopPoint("RoxLumenStopBeforeSubProc", "RoxLumenStopBeforeSubProc2", run.number, childPrefix,
              "Hups, Stopping subprocessing right before subproc #" + std::to_string(run.number),
              "Hups, Stopping subprocessing right before subproc >" + childPrefix + "<");
    // The preparation task is taken up again by each run. The flag passed is 1 only for the run
    // whose number equals the planned number of sub-processes.
    ZynEngineServices::FinishTask(preparationTask, run.number == ZynEngineServices::GetNumSubProcs() ? 1 : 0);
    // Zero means that this run is not measured, and the finishing step below is then skipped.
    const int subprocTask = ZynEngineServices::GetSubProcsSetUp() == 1
                                ? ZynEngineServices::StartSubprocTask(run.mainLevelNumber)
                                : 0;

    job.ProcessBatchJob();
    gRoxLumen.InfoMessage("The batch job finished with return code " + std::to_string(job.GetReturnCode()));
    if (subprocTask)
    {
        ZynEngineServices::FinishTask(subprocTask, 1);
        ZynEngineServices::DumpTasks(0);
    }

    gRoxLumen.InfoMessage("This is the log for the subproc >>>>", "", ZynRoxLumen::MSG_INFO, 2);
    // Appended before the success check, so that the parent's log holds the child's messages even
    // when the run is then aborted.
    ZynFileTools::AppendFileToLog(run.logFile, run.shortLabel);
    gRoxLumen.InfoMessage("<<<< End of log for subproc", "", ZynRoxLumen::MSG_INFO, 2);

    const std::string rootName = node ? node->GetExternalName() : "";
    // The verdict comes from CheckSuccess; the return code logged above is not tested here.
    if (CheckSuccess(job))
        gRoxLumen.InfoMessage("Successfully processed subprocess " +
                              (rootName.empty() ? "" : "with root : " + rootName));
    else
    {
        gRoxLumen.InfoMessage("Logfile of subprocess : ", run.logFile);
        gRoxLumen.AbortWithCode(ZynBatchJob::ABORT_EXECUTION, "Error processing (sub)assembly " +
                                                                  (rootName.empty() ? "" : ": " + rootName));
    }
    DebugDirectory(run.workDir);
    StopPoint("RoxLumenStopAfterSubProc", "RoxLumenStopAfterSubProc2", run.number, childPrefix,
              "Hups, Stopping subprocessing!", "Hups, Stopping subprocessing (2) !");

    // The working directory fetched before the child started serves as target when the caller
    // named none.
    const std::string targetDir = resultDir.empty() ? workingDir : resultDir;
    if (run.ownWorkDir)
    {
        // Mode 6 renames files, so its results come back under the new names and classified nodes
        // are not skipped. Modes 5 and 8 return data under the old names and skip classified
        // nodes.
        const int byOldNames = mode == 6 ? 0 : 1;
        if (CopyData(mode, 1, 0, node, run.workDir, targetDir, byOldNames, 0, byOldNames) != 0)
            gRoxLumen.Abort("Error copying the processed V5 data for subassembly handling from : " +
                            run.workDir + " to " + targetDir);
        DebugDirectory(targetDir);
        // Must follow the copy back, since until then the processed data lies in the child's own
        // directory.
        job.Cleanup(1);
    }
    else
        job.Cleanup(0, mode == 15); // local work runs on the input itself, which is no file of the child's

    Debug("Exiting");
    MajorProcLine("[MAJORPROC] " + run.runTag + " Finished processing " + run.longLabel, detail);
    ZynSystemTools::DumpTimeDiff(startTime, "This took the following time (hh:mm:ss) : ");
    return 0;
}
