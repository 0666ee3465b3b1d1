/*
 * Runs the program again as a child process for one input file. The setters collect options in a
 * sorted map, which ProcessBatchJob writes to the option file before starting the child with that
 * file as its single argument. In synchronous mode the exit code is judged at once; in
 * asynchronous mode the process handle is kept and Poll judges it later. Preparation errors travel
 * as ZynError up to ProcessBatchJob, which turns them into abort codes. Cleanup removes the files
 * when the caller is done.
 */
#include "ZynBatchJob.h"
#include "AsmNode.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <filesystem>

namespace
{
const std::string kPreparationIssue = "Issue with batch job preparation: ";
const std::string kEnvironmentPrefix = "ROXLUMEN_";
const std::string kOwnExecutable = "/proc/self/exe";
// Signals a child can end by; above them the code is the child's own.

// The first control character of the text, or -1.
int FirstControlCharacter(const std::string& text)
{
    // The unsigned type is needed: with a signed char, the bytes of UTF-8 letters would be
    // negative and count as control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return c;
    return -1;
}

// "[MAJORPROC]" lines: console and log file behind a ruler, at every verbosity.
void MajorProcLine(const std::string& message, const std::string& detail, int type)
{
    gRoxLumen.ConsoleOutput(message, detail, type, 1, 1, 1, 0);
}
} // namespace

// Until SetWorkDir is called, the work folder is the one from the option, used as it stands.
ZynBatchJob::ZynBatchJob() : mWorkDir(ZynOptionList::Text("BatchConversionTmpDir")) {}

void ZynBatchJob::SetWorkDir(const std::string& directory)
{
    mWorkDir = ZynStringTools::ZynGetShortPathPath(directory, 1);
    // Takes the option file known at this moment, so SetOptionFile has to come before SetWorkDir.
    // With /w/job.opt the child logs to /w/job.opt.log; a later SetOptionFile leaves that log name
    // unchanged.
    SetDefaultLogFile();
}

void ZynBatchJob::SetDefaultLogFile()
{
    SetOption("LogFile", mOptionFile + ".log");
}

void ZynBatchJob::SetOptionFile(const std::string& path)
{
    mOptionFile = ZynStringTools::ZynGetShortPathPath(path, 1);
}

void ZynBatchJob::SetInFile(const std::string& path)
{
    mInFile = path;
    // Only a path with a blank is replaced by its short form. The member and the InFile option get
    // the same text, so the existence check and Cleanup act on the path the child is given.
    if (ZynStringTools::Contains(path, " "))
    {
        mInFile = ZynStringTools::ZynGetShortPathPath(path, 1);
        gRoxLumen.InfoMessage("Detected a blank in the path >" + path + "<",
                              "Using short name >" + mInFile + "<");
    }
    SetOption("InFile", mInFile);
}

void ZynBatchJob::SetOutFile(const std::string& path)
{
    mOutFile = path;
    SetOption("OutFile", path);
}

void ZynBatchJob::SetOption(const std::string& name, const std::string& value)
{
    mOptions[name] = value;
}

std::string ZynBatchJob::GetOption(const std::string& name) const
{
    const auto found = mOptions.find(name);
    // An option stored with an empty value is returned without a warning; only a name missing from
    // the map warns.
    if (found != mOptions.end())
        return found->second;
    gRoxLumen.Message("Option >" + name + "< is not set for ZynBatchJob", "", ZynRoxLumen::MSG_WARNING);
    return "";
}

void ZynBatchJob::CopyCurrentOptions(const std::set<std::string>& omit)
{
    ZynOptionListItf* list = ZynOptionList::Get();
    // Values already in the job are replaced, so options meant only for the child must be set
    // after this call or be named in omit.
    for (ZynOption* option = list->GetFirstOption(); option; option = list->GetNextOption())
        if (option->IsSpecified() && !omit.contains(option->GetName()))
            SetOption(option->GetName(), option->GetValueString());
}

void ZynBatchJob::DeriveLogFile()
{
    // Builds the child's log name from this run's log and the input name, which keeps the logs of
    // several children apart: run.log and bolt.prt give run_bolt.roxlumen.log. SetInFile must have
    // been called before, and the result replaces the default log name.
    std::string logFile = ZynOptionList::Text("LogFile");
    std::string inName = ZynFileTools::GetPathTail(mInFile);
    ZynFileTools::RemoveSuffix(logFile);
    ZynFileTools::RemoveSuffix(inName);
    SetOption("LogFile", logFile + "_" + inName + ".roxlumen.log");
}

void ZynBatchJob::DumpOptions() const
{
    for (const auto& [name, value] : mOptions)
        gRoxLumen.DebugMessage("ZynBatchJob::DumpOptions",
                               ZynStringTools::FillUp(name, 25) + " = >" + value + "<");
}

void ZynBatchJob::WriteOptionFile()
{
    std::string text;
    for (const auto& [name, value] : mOptions)
    {
        // The child reads one option per line: a line end inside a value would set options nobody chose.
        const int control = std::max(FirstControlCharacter(name), FirstControlCharacter(value));
        if (control >= 0)
            throw ZynError("Option >" + name + "< holds the control character " + std::to_string(control) +
                           " in its value, refused for the option file " + mOptionFile);
        text += "-" + name + "=" + value + "\n";
    }
    // The option file may carry paths and settings of the user: readable by the user only.
    ZynFileTools::RemoveFile(mOptionFile);
    ZynFileTools::WriteNewFile(mOptionFile, text);
    if (!ZynFileTools::Exists(mOptionFile))
        throw ZynError("Option file does not exist: " + mOptionFile);
}

void ZynBatchJob::CreateWorkDir(const std::string& directory)
{
    // No work folder is the current one (a job of a bare input name): there is nothing to create.
    if (directory.empty())
        return;
    if (!ZynFileTools::DirectoryExists(directory))
        ZynFolderTools::CreateDirRec(directory);
    // Asked again after the attempt, so the result on disk decides. A folder that another process
    // created meanwhile is accepted too.
    if (!ZynFileTools::DirectoryExists(directory))
        throw ZynError("Could not create the temporary directory for batch job: " + directory);
}

std::string ZynBatchJob::GetOwnExecutable()
{
    // The variable wins without a check here; ProcessBatchJob tests that the file exists before it
    // starts it.
    const std::string named = ZynSystemTools::GetEnvVar("ZYN_EXECUTABLE");
    if (!named.empty())
        return named;
    std::error_code error;
    const std::filesystem::path own = std::filesystem::read_symlink(kOwnExecutable, error);
    // If the link cannot be resolved, the link path itself is returned, which on Linux still leads
    // to the running program.
    return error ? kOwnExecutable : own.string();
}

std::vector<std::string> ZynBatchJob::ChildEnvironment()
{
    std::vector<std::string> environment;
    for (const std::string& entry : ZynSystemTools::GetEnvironment())
        if (!ZynStringTools::StartsWith(entry, kEnvironmentPrefix))
            environment.push_back(entry);
    return environment;
}

int ZynBatchJob::ChildExitCode(int processExitCode, int signal)
{
    // The minus sign keeps signals apart from the child's own codes: a child killed by signal 9
    // gives -9, while one that exits with 9 gives 9.
    return signal != 0 ? -signal : processExitCode;
}

std::string ZynBatchJob::ChildProgramName()
{
    // Once the engine is initialised its own name is used; before that the option text is compared
    // with the name of customer mode 1, and any other text gives the name of mode 0.
    if (gRoxLumen.IsInitialised())
        return ZynProcessorInfo::GetInstance().GetProgramName();
    const bool velmora = ZynOptionList::Text("RoxLumenCustMode") == ZynRoxLumen::GetCustModeName(1);
    return ZynProcessorInfo::GetProgramNameOf(velmora ? 1 : 0);
}

bool ZynBatchJob::IsAcceptedExitCode(int exitCode)
{
    // Passing here only avoids the abort; it does not mean success. Code 3 passes, yet RunAndJudge
    // still marks the job as failed, while code 150 aborts.
    return exitCode <= 100 || exitCode == 202 || exitCode == 203 || exitCode == 204;
}

int ZynBatchJob::ProcessBatchJob()
{
    // Poll measures the child's running time from here, so preparation counts as well.
    ZynSystemTools::Time(mStartTime);
    int problem = 0;
    // Thrown to the caller, outside the try block below, so it does not become an abort with code
    // 211. A reverse run may go on without the input file.
    if (!ZynFileTools::Exists(mInFile) && !gRoxLumen.IsReverse())
        throw ZynError("Input file does not exist: " + mInFile + ", execution stopped!");
    try
    {
        CreateWorkDir(mWorkDir);
        WriteOptionFile();
    }
    catch (const ZynError& error)
    {
        gRoxLumen.AbortWithCode(ABORT_PREPARATION, kPreparationIssue + error.GetMessage());
        problem = 1;
    }
    // After a preparation problem whose abort returned, the lookup is skipped and both checks
    // below are passed over, so only the first problem is reported.
    const std::string executable = problem ? "" : GetOwnExecutable();
    if (problem == 0 && executable.empty())
    {
        gRoxLumen.AbortWithCode(ABORT_PREPARATION,
                                "Executable name (needed for subproc batch exection) is not set");
        problem = 1;
    }
    else if (problem == 0 && !ZynFileTools::Exists(executable))
    {
        gRoxLumen.AbortWithCode(ABORT_PREPARATION,
                                "Batch executable >" + executable + "< not found on file system");
        problem = 1;
    }
    if (problem != 0)
        return problem;

    // The first entry is the program itself, as usual for an argument list; all settings reach the
    // child through the option file.
    const std::vector<std::string> arguments{executable, mOptionFile};
    MajorProcLine("[MAJORPROC] Start the following subprocess: ",
                  "[OMIT-IN-DIFF] " + executable + " " + mOptionFile, ZynRoxLumen::MSG_INFO);
    gRoxLumen.InfoMessage("Logfile of subprocess: ", "[OMIT-IN-DIFF] " + GetOption("LogFile"));
    try
    {
        RunAndJudge(arguments);
    }
    catch (...)
    {
        gRoxLumen.AbortWithCode(ABORT_EXECUTION, "Processor batch execution aborted ");
        problem = 2;
    }
    // A 0 says nothing about the child's own result: a synchronous child that exits with 3 also
    // leads here with 0. Callers read GetStatus and GetReturnCode for that.
    return problem;
}

void ZynBatchJob::RunAndJudge(const std::vector<std::string>& arguments)
{
    const std::vector<std::string> environment = ChildEnvironment();
    if (mMode == MODE_ASYNCHRONOUS)
    {
        // The child's console output goes next to the output file: /w/part.prt gives
        // /w/part_stdout.txt. SetOutFile should therefore be called before an asynchronous start.
        std::string outputFile = mOutFile;
        ZynFileTools::RemoveSuffix(outputFile);
        outputFile += "_stdout.txt";
        ZynSystemTools::Execute(arguments, environment, ZynSystemTools::ZYN_SYS_NOWAIT, &mProcess,
                                outputFile.c_str());
        // The handle is the sign that the child started. The exit code stays at its initial -1
        // until Poll has seen the end.
        if (mProcess)
        {
            mStatus = STATUS_RUNNING;
            return;
        }
        mStatus = STATUS_FAILED;
        gRoxLumen.AbortWithCode(ABORT_EXECUTION, "Processor batch execution aborted!");
        return;
    }
    void* process = nullptr;
    const int processExitCode =
        ZynSystemTools::Execute(arguments, environment, ZynSystemTools::ZYN_SYS_WAIT, &process);
    mExitCode = ChildExitCode(processExitCode, ZynSystemTools::GetTermSignal(process));
    // Logged before the code is judged, so the return code is in the log even when the abort below
    // ends the run.
    LogFinished(mExitCode);
    if (!IsAcceptedExitCode(mExitCode))
    {
        mStatus = STATUS_FAILED;
        gRoxLumen.AbortWithCode(ABORT_EXECUTION, "Processor batch execution aborted, rc = >" +
                                                     std::to_string(mExitCode) + "<");
        return;
    }
    mStatus = mExitCode == 0 ? STATUS_SUCCEEDED : STATUS_FAILED;
}

void ZynBatchJob::LogFinished(int exitCode)
{
    // The time-out text is chosen by the special code EXIT_TERMINATED alone; every other code,
    // including a negative one for a signal, is reported as finished. Only code 0 is logged as
    // information, the rest as a warning.
    const std::string text = exitCode == ZynSystemTools::EXIT_TERMINATED
                                 ? "[MAJORPROC] Timeout reached, subprocess was killed after " +
                                       ZynOptionList::Find("SubProcessTimeoutInSeconds")->GetValueString() +
                                       " seconds !"
                                 : "[MAJORPROC] Finished the subprocess";
    MajorProcLine(text + " [Return code = " + std::to_string(exitCode) + "]", "",
                  exitCode == 0 ? ZynRoxLumen::MSG_INFO : ZynRoxLumen::MSG_WARNING);
}

void ZynBatchJob::Poll()
{
    if (mMode == MODE_ASYNCHRONOUS)
    {
        // No handle means the child was never started, so the job counts as failed instead of
        // being waited for.
        if (!mProcess)
            mStatus = STATUS_FAILED;
        else
        {
            const int code = ZynSystemTools::GetProcessExitCode(mProcess);
            if (code == ZynSystemTools::EXIT_STILL_ACTIVE)
            {
                const int timeout = ZynOptionList::Int("SubProcessTimeoutInSeconds");
                ZynTime elapsed;
                ZynSystemTools::ElapsedTime(mStartTime, elapsed);
                // A time-out of 0 switches the limit off.
                if (timeout != 0 && elapsed.GetSeconds() > timeout)
                {
                    ZynSystemTools::TerminateProcess(mProcess);
                    mExitCode = ZynSystemTools::EXIT_TERMINATED;
                    mStatus = STATUS_FAILED;
                }
            }
            else
            {
                mExitCode = ChildExitCode(code, ZynSystemTools::GetTermSignal(mProcess));
                LogFinished(mExitCode);
                // Here both 0 and 4 count as success; any other code marks the job as failed.
                mStatus = mExitCode == 0 || mExitCode == 4 ? STATUS_SUCCEEDED : STATUS_FAILED;
            }
        }
    }
    // Also runs in synchronous mode, where RunAndJudge has set the status but not told the node. A
    // caller that wants the node updated must call Poll there too. While the job is running or not
    // yet run, the node keeps its status.
    if (mNode && mStatus == STATUS_FAILED)
        mNode->SetSubProcessStatus(1);
    else if (mNode && mStatus == STATUS_SUCCEEDED)
        mNode->SetSubProcessStatus(2);
}

void ZynBatchJob::Cleanup(int removeWorkDir, bool keepInFile)
{
    // Both switches keep everything, whatever the arguments say, so the child's files can be
    // examined after the run.
    if (ZynOptionList::Bool("KeepBatchConversionTmpDir") ||
        ZynSystemTools::TestSwitchIsSetTo("KeepEverything"))
        return;
    if (removeWorkDir)
    {
        // Removes the whole folder, so it must belong to this job alone. If SetWorkDir was never
        // called, this is the folder from the option BatchConversionTmpDir, which other jobs may
        // use as well.
        ZynFolderTools::RemoveDir(mWorkDir);
        return;
    }
    ZynFileTools::RemoveFile(mOptionFile);
    if (!keepInFile)
        ZynFileTools::RemoveFile(mInFile);
}
