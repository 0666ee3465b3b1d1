/*
 * Runs an outside mapping tool on a written TSL file and turns its exit code and standard output
 * into log messages and a status. Process drives one validator through a fixed order: options,
 * executable, input file, output file, Run, Finalize. The options come first because the setters
 * and Run do nothing once the validator is inactive. SetInFile also derives the name of the stdout
 * file, which Run hands to the child and ValidateStdout then reads. At start-up,
 * RegisterWithEntities puts an adapter to Process behind the access interface.
 */
#include "ZynTSLValidator.h"
#include "ZynFileTools.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLValidatorAccess.h"
#include "ZynToolTimeout.h"
#include "ZynVacuumCleaner.h"
#include <filesystem>

namespace
{
// The tool's file name in the program's own directory, where the stand-in is installed.
const char* const kDefaultToolName = "tslvalidator";

// Goes into the names of the output and stdout files, so that processes working on the same TSL
// file do not share them.
std::string Pid()
{
    return std::to_string(ZynSystemTools::GetPID());
}

// The child runs in another directory, so every path it is given is absolute.
std::string Absolute(const std::string& path)
{
    // An empty path stays empty instead of possibly becoming the current directory.
    if (path.empty())
        return path;
    // With the error code the call reports failure without throwing, and the path is then used as
    // given. Otherwise "." and ".." are resolved in the text alone: "/a/b/../c" becomes "/a/c".
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// Empty when the path has no directory part, as for "a.tsl".
std::string DirectoryOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

// Short paths are on unless the switch turns them off. The stdout file stays at /dev/null until
// SetInFile names a real one.
ZynTSLValidator::ZynTSLValidator()
    : mStdoutFile("/dev/null"),
      mShortPath(ZynSystemTools::TestSwitchIsSetTo("OmitTildificationForTslValidator") ? 0 : 1)
{
}

void ZynTSLValidator::Process(const std::string& tslFile)
{
    // A new validator for each file, because neither mActive nor a failed mStatus is ever set
    // back.
    ZynTSLValidator validator;
    validator.SetOptions(ZynOptionList::Text("RoxLumenTslValidatorOptions"));
    if (!validator.IsActive())
        return;
    const std::string subject =
        "validate the tsl file >" + FileNameOf(tslFile) + "< by trying to map it to STEP";
    gRoxLumen.ForcedInfo("Start    to " + subject);
    // A configured path wins; when it is empty, the tool is looked for under its default name
    // beside the program.
    std::string executable = ZynOptionList::Text("RoxLumenTslValidatorFullPath");
    if (executable.empty())
        executable = ZynSystemTools::GetUniquePath(gRoxLumen.GetExecutableDir() + "/" + kDefaultToolName, 0);
    validator.SetExecutable(executable);
    // Looked for beside the executable as SetExecutable stored it, hence only after that call. If
    // it is absent, the run still goes on and shows the failure through the tool's own result.
    const std::string mappingCfg =
        ZynSystemTools::GetUniquePath(DirectoryOf(validator.GetExecutable()) + "/mapping.cfg", 0);
    if (!ZynFileTools::Exists(mappingCfg))
        gRoxLumen.SevereWarning("Mapping Cfg >" + mappingCfg + "< is not present, call to >" +
                                validator.GetExecutable() + "< will fail");
    validator.SetInFile(tslFile);
    // For "part.tsl" and process 4711 the tool writes "part.tsl.4711.stp", and its standard output
    // goes to "part.tsl.4711.stdout.txt".
    validator.SetOutFile(tslFile + "." + Pid() + ".stp");
    validator.Run();
    validator.Finalize();
    gRoxLumen.ForcedInfo("Finished to " + subject);
}

void ZynTSLValidator::SetExecutable(const std::string& path)
{
    if (!mActive)
        return;
    // Made absolute first, because the child would resolve a relative path against the tool's
    // directory. A missing file is only warned about, and the path is kept.
    mExecutable = ZynSystemTools::GetUniquePath(Absolute(path), mShortPath);
    if (!ZynFileTools::Exists(mExecutable))
        gRoxLumen.SevereWarning("ZynTSLValidator::SetExecutable - >" + mExecutable + "< does not exist");
}

void ZynTSLValidator::SetInFile(const std::string& path)
{
    if (!mActive)
        return;
    mInFile = ZynSystemTools::GetUniquePath(Absolute(path), mShortPath);
    if (!ZynFileTools::Exists(mInFile))
        gRoxLumen.SevereWarning("ZynTSLValidator::SetInFile - >" + mInFile + "< does not exist");
    // Built from the converted input path, so the stdout file lies in the directory that Run hands
    // to the cleaner.
    mStdoutFile = mInFile + "." + Pid() + ".stdout.txt";
}

void ZynTSLValidator::SetOutFile(const std::string& path)
{
    if (!mActive)
        return;
    const std::string absolute = Absolute(path);
    const std::string directory = DirectoryOf(absolute);
    if (!ZynFileTools::IsDirectory(directory))
        gRoxLumen.SevereWarning("ZynTSLValidator::SetOutFile - >" + directory + "< does not exist");
    // The short form is asked for the directory only; the file name is appended as given, and the
    // joined path is passed with 0.
    mOutFile = ZynSystemTools::GetUniquePath(
        ZynSystemTools::GetUniquePath(directory, mShortPath) + "/" + FileNameOf(absolute), 0);
    // A leftover of the same name is removed, so that it cannot be taken for the result of this
    // run.
    if (ZynFileTools::Exists(mOutFile))
    {
        gRoxLumen.InfoMessage("ZynTSLValidator::SetOutFile - >" + mOutFile + "< does exist, removing it...",
                              "", ZynRoxLumen::MSG_INFO);
        ZynFileTools::RemoveFile(mOutFile);
    }
}

void ZynTSLValidator::SetOptions(const std::string& options)
{
    // The options are stored even for "<skip>"; the comparison is exact, so "<skip>" together with
    // other words stays active and is passed on to the tool.
    mOptions = options;
    if (options == "<skip>")
        mActive = 0;
}

// Text for the messages only: paths are not quoted here. The tool is started from Arguments, where
// a path with blanks stays one argument.
std::string ZynTSLValidator::CommandLine() const
{
    return mExecutable + " " + mOptions + " " + mInFile + " " + mOutFile + " - ";
}

std::vector<std::string> ZynTSLValidator::Arguments() const
{
    // The order is the executable, the option words, the input, the output and "-". Two option
    // words thus give a vector of six entries.
    std::vector<std::string> arguments{mExecutable};
    for (const std::string& word : ZynSystemTools::SplitCommandLine(mOptions))
        arguments.push_back(word);
    arguments.insert(arguments.end(), {mInFile, mOutFile, "-"});
    return arguments;
}

int ZynTSLValidator::Run()
{
    if (!mActive)
        return 0;
    // Removes, when Run ends, whatever the tool leaves beside the TSL file.
    const ZynVacuumCleaner cleaner(DirectoryOf(mInFile));
    const std::string command = CommandLine();
    gRoxLumen.InfoMessage("Now starting >" + command + "<", "", ZynRoxLumen::MSG_INFO);
    int result = 0;
    {
        const ZynToolTimeout timeout("TslValidatorTimeoutInSeconds", 300);
        const std::string toolDirectory = DirectoryOf(mExecutable);
        // Waits for the child, sends its standard output to mStdoutFile and passes the tool's
        // directory along for it to run in.
        const int exitCode = ZynSystemTools::Execute(Arguments(), ZynSystemTools::ZYN_SYS_WAIT, nullptr,
                                                     mStdoutFile.c_str(), toolDirectory.c_str());
        // The output is scanned whatever the exit code was, and before the cleaner declared above
        // ends together with Run.
        ValidateStdout();
        // Reported errors count even when the tool exits with 0, so Run can return 1 although the
        // message below speaks of RC 0.
        if (mStatus == ZYN_TSLVAL_FAILED)
            result = 1;
        if (exitCode != 0)
        {
            gRoxLumen.SevereWarning(">" + command + "< fails with return code >" + std::to_string(exitCode) +
                                    "<, either the call was impossible of the mapping has failed");
            mStatus = ZYN_TSLVAL_FAILED;
            result = 1;
        }
        else
            gRoxLumen.InfoMessage("Finished the subprocess with RC 0", "", ZynRoxLumen::MSG_INFO);
    }
    return result;
}

void ZynTSLValidator::ValidateStdout()
{
    // Without an output file there is nothing to judge the mapping by, so this counts as failed
    // and not as free of errors.
    if (!ZynFileTools::Exists(mStdoutFile))
    {
        gRoxLumen.Message("No Stdout output file >" + mStdoutFile + "< present", "",
                          ZynRoxLumen::MSG_WARNING);
        mStatus = ZYN_TSLVAL_FAILED;
        return;
    }
    ZynFileTools::AppendFileToLog(mStdoutFile, "[ECCO-STDOUT][OMIT-IN-DIFF]");
    const std::string inName = FileNameOf(mInFile);
    for (const auto& [line, unused] : ZynFileTools::ReadLinesAsMap(mStdoutFile))
    {
        // The two tests are independent: a line such as "Warning(7) unresolved reference" is
        // reported both as an error and as a warning, and sets the status to failed.
        if (IndicatesError(line))
        {
            gRoxLumen.SevereWarning("Ecco output indicates severe issues during the mapping of >" + inName +
                                        "< to STEP-AP214",
                                    line);
            mStatus = ZYN_TSLVAL_FAILED;
        }
        if (IndicatesWarning(line))
            gRoxLumen.Message("Ecco output indicates a warning     during the mapping of >" + inName +
                                  "< to STEP-AP214",
                              line, ZynRoxLumen::MSG_WARNING);
    }
}

// Called after Run, when the cleaner has done its work, to notice if the TSL file itself has
// disappeared. The result is 0 even then; only the message tells.
int ZynTSLValidator::Finalize()
{
    if (mActive && !ZynFileTools::Exists(mInFile))
        gRoxLumen.SevereWarning("Severe error in ZynTSLValidator::Finalize, >" + mInFile +
                                "< has gone with the wind");
    return 0;
}

int ZynTSLValidator::IndicatesError(const std::string& line)
{
    // The first text may stand anywhere in the line and must match in case, while "Error(" is
    // looked for at the start.
    return line.find("unresolved reference") != std::string::npos ||
                   ZynStringTools::StartsWith(line, "Error(")
               ? 1
               : 0;
}

int ZynTSLValidator::IndicatesWarning(const std::string& line)
{
    return ZynStringTools::StartsWith(line, "Warning(") ? 1 : 0;
}

namespace
{
class ValidatorAccess : public ZynTSLValidatorAccess
{
public:
    void Process(const std::string& tslFileName) override { ZynTSLValidator::Process(tslFileName); }
};
} // namespace

void ZynTSLValidator::RegisterWithEntities()
{
    // Static because only its address is registered: the object has to live on after this function
    // returns.
    static ValidatorAccess access;
    ZynTSLValidatorAccess::Register(&access);
}
