/*
 * Strips one JT file by moving it aside and having an external tool write the result under the
 * original name. Process drives the order: options first, as they may switch the job off, then
 * tool and configuration, the move, the paths, and finally Setup, Run and Finalize. Run leaves its
 * outcome in mStatus, from which Finalize decides whether the result stays or the former content
 * returns. A guard object covers the stretch in which the input sits under its temporary name.
 */
#include "ZynJtBrepStripper.h"
#include "ZynFileTools.h"
#include "ZynJtToolRunner.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <vector>

namespace
{
constexpr const char* kClass = "ZynJtBrepStripper";
constexpr const char* kSkip = "<skip>";

std::string Op(const char* method)
{
    return std::string(kClass) + "::" + method;
}

// While the JT file sits under its temporary name: should the run end on the way, the user's file is put
// back under its own name and nothing of the job is left behind.
class TemporaryInput
{
public:
    TemporaryInput(const std::string& jtFile, const std::string& temporary, const ZynJtBrepStripper& runner)
        : mJtFile(jtFile), mTemporary(temporary), mRunner(runner)
    {
    }
    // After a job that ran to its end both the temporary file and the backup are gone, and nothing
    // is done here.
    ~TemporaryInput()
    {
        if (ZynFileTools::Exists(mTemporary))
        {
            if (ZynFileTools::Exists(mJtFile))
                ZynFileTools::RemoveFile(mTemporary);
            else
                ZynFileTools::ZynCopyFile(mTemporary, mJtFile, 1);
        }
        // Asked for now and not in the constructor, because the runner learns its backup path from
        // SetInFile, after the guard was made.
        const std::string backup = mRunner.GetBackupFile();
        if (!backup.empty() && ZynFileTools::Exists(backup))
            ZynFileTools::RemoveFile(backup);
    }
    TemporaryInput(const TemporaryInput&) = delete;
    TemporaryInput& operator=(const TemporaryInput&) = delete;

private:
    std::string mJtFile;
    std::string mTemporary;
    // Held by reference, so the runner must outlive the guard; Process declares it first for that
    // reason.
    const ZynJtBrepStripper& mRunner;
};
} // namespace

ZynJtBrepStripper::ZynJtBrepStripper()
    : mShortPath(ZynSystemTools::TestSwitchIsSetTo("OmitTildificationForJtBrepStripper") ? 0 : 1)
{
}

void ZynJtBrepStripper::Dump(int) const {}

void ZynJtBrepStripper::SetOptions(const std::string& options)
{
    mOptions = options;
    if (options == kSkip)
        mActive = 0;
}

void ZynJtBrepStripper::SetExecutable(const std::string& path)
{
    if (mActive)
        mExecutable = ZynJtToolRunner::CheckedPath(Op("SetExecutable"), path, mShortPath, 211);
}

void ZynJtBrepStripper::SetJtkCfgFile(const std::string& path)
{
    if (!mActive)
        return;
    mJtkCfgFile = ZynSystemTools::GetUniquePath(path, mShortPath);
    if (ZynFileTools::Exists(mJtkCfgFile))
        return;
    gRoxLumen.SevereWarning(Op("SetJtkCfgFile") + " - >" + mJtkCfgFile + "< does not exist");
    // A missing configuration file is not fatal: the empty path makes Run leave out "-c".
    mJtkCfgFile.clear();
}

void ZynJtBrepStripper::SetInFile(const std::string& path)
{
    if (!mActive)
        return;
    mInFile = ZynJtToolRunner::CheckedPath(Op("SetInFile"), path, mShortPath, 0);
    // The backup sits beside the input: x.jt gets x.jt.backup.jt.
    mBackupFile = mInFile + ".backup.jt";
}

void ZynJtBrepStripper::SetOutFile(const std::string& path)
{
    if (mActive)
        mOutFile = ZynJtToolRunner::OutputPath(Op("SetOutFile"), path, mShortPath);
}

// Needs SetInFile before it, which sets both paths used here. The input stays in place for the
// tool, as this is a plain copy.
int ZynJtBrepStripper::Setup()
{
    if (mActive && !ZynSystemTools::TestSwitchIsSetTo("DontBackupUnstrippedJtFiles"))
        ZynFileTools::ZynCopyFile(mInFile, mBackupFile);
    return 0;
}

int ZynJtBrepStripper::Run()
{
    if (!mActive)
        return 0;
    // The tool gets the configuration file right after "-c", or no "-c" at all without one.
    std::vector<std::string> arguments{mExecutable};
    // With the option words -a, -c, -b and the configuration x.cfg the tool gets -a -c x.cfg -b,
    // followed by the input and output paths.
    for (const std::string& word : ZynJtToolRunner::OptionWords(mOptions))
    {
        if (word != "-c")
            arguments.push_back(word);
        else if (!mJtkCfgFile.empty())
            arguments.insert(arguments.end(), {word, mJtkCfgFile});
    }
    if (mOptions.find("-c") != std::string::npos)
        mOptions = ZynStringTools::ReplaceSubString(mOptions, "-c",
                                                    mJtkCfgFile.empty() ? " " : "-c " + mJtkCfgFile + " ");
    arguments.insert(arguments.end(), {"-i", mInFile, "-o", mOutFile});
    // This text serves the messages; the tool itself is started from the argument list.
    const std::string command = mExecutable + " " + mOptions + " -i " + mInFile + " -o " + mOutFile;
    gRoxLumen.InfoMessage("Now starting >" + command + "<");

    const int code = ZynJtToolRunner::RunTimed(arguments, "JtBrepStripperTimeoutInSeconds");
    if (code != 0)
    {
        gRoxLumen.Message("System call fails with return code >" + std::to_string(code) + "<",
                          "[OMIT-IN-DIFF] >" + command + "<");
        mStatus = ZYN_JTBS_STATUS_FAILED;
        return 1;
    }
    gRoxLumen.InfoMessage("Successfully finished the subprocess");
    mStatus = ZYN_JTBS_STATUS_OK;
    // A return code of 0 is not enough. Without an output file the status must turn to failed, or
    // Finalize would remove the input and leave nothing to restore.
    if (ZynFileTools::Exists(mOutFile))
        return 0;
    gRoxLumen.Message(Op("Run") + " - >" + mOutFile + "< does not exist");
    mStatus = ZYN_JTBS_STATUS_FAILED;
    return 1;
}

// Relies on Run having been called: mStatus starts as OK, and with that value the input is deleted
// as if the strip had worked.
int ZynJtBrepStripper::Finalize()
{
    if (!mActive)
        return 0;
    const std::string outName = ZynFileTools::GetFileName(mOutFile);
    if (mStatus == ZYN_JTBS_STATUS_FAILED)
    {
        gRoxLumen.Message("Failed to strip >" + outName + "<, use the backup'd original JT file instead");
        // Without a backup the untouched input itself goes back.
        if (ZynFileTools::Exists(mBackupFile))
            ZynFileTools::ZynCopyFile(mBackupFile, mOutFile);
        else
            ZynFileTools::ZynCopyFile(mInFile, mOutFile, 1);
    }
    else
    {
        // Both sizes have to be read before the input is removed.
        gRoxLumen.InfoMessage("File size of >" + outName + "< changed from " +
                              ZynFileTools::GetFileSizeString(mInFile) + " to " +
                              ZynFileTools::GetFileSizeString(mOutFile) + " (Bytes)");
        ZynFileTools::RemoveFile(mInFile);
    }
    if (ZynFileTools::Exists(mBackupFile))
        ZynFileTools::RemoveFile(mBackupFile);
    // Whichever branch was taken, a file must now stand under the output name, stripped or
    // original.
    if (!ZynFileTools::Exists(mOutFile))
        gRoxLumen.Abort("Severe error in ZynJtBrepStripper::Finalize, >" + mOutFile +
                        "< has gone with the wind");
    return 0;
}

void ZynJtBrepStripper::Process(const std::string& jtFile)
{
    ZynJtBrepStripper runner;
    runner.SetOptions(ZynOptionList::Text("RoxLumenJtBrepStripperOptions"));
    if (!runner.IsActive() || !ZynFileTools::Exists(jtFile))
        return;
    const std::string what = "to 'strip' the JtBrep from >" + ZynFileTools::GetFileName(jtFile) + "<";
    gRoxLumen.InfoMessage("Start    " + what);

    // The tool and its configuration are checked while the JT file still has its own name.
    runner.SetExecutable(ZynJtToolRunner::ToolPath("RoxLumenJtBrepStripperRelPath"));
    runner.SetJtkCfgFile(ZynJtToolRunner::ToolPath("RoxLumenJtBrepStripperRelPathCfg"));

    // The process id keeps parallel runs in the same directory apart: process 4711 uses
    // tmp_4711_to_be_stripped_by_morlex.jt.
    const std::string temporary = ZynSystemTools::GetUniquePath(
        ZynSystemTools::TrimPathDelim(ZynFileTools::GetPath(jtFile)) + ZynSystemTools::PathDelimStr() +
        "tmp_" + std::to_string(ZynSystemTools::GetPID()) + "_to_be_stripped_by_morlex.jt");
    ZynFileTools::ZynCopyFile(jtFile, temporary, 1);
    // The move counts when the file has arrived and its old name is free, since the tool is to
    // write there. If both names exist, the temporary one is a mere copy and is removed.
    if (!ZynFileTools::Exists(temporary) || ZynFileTools::Exists(jtFile))
    {
        if (ZynFileTools::Exists(jtFile) && ZynFileTools::Exists(temporary))
            ZynFileTools::RemoveFile(temporary);
        gRoxLumen.Message("Cannot move >" + ZynFileTools::GetFileName(jtFile) +
                          "< aside for stripping, it stays unstripped");
        return;
    }
    {
        // The inner block ends the guard, and with it the clean-up, before the finish message is
        // logged.
        TemporaryInput guard(jtFile, temporary, runner);
        runner.SetInFile(temporary);
        runner.SetOutFile(jtFile);
        runner.Setup();
        runner.Run();
        runner.Finalize();
        // After a failed strip that was restored from the backup the moved input is still here;
        // after a successful one Finalize has removed it.
        if (ZynFileTools::Exists(temporary))
        {
            gRoxLumen.InfoMessage("Deleting the remnant >" + ZynFileTools::GetFileName(temporary) + "<");
            ZynFileTools::RemoveFile(temporary);
        }
    }
    gRoxLumen.InfoMessage("Finished " + what);
}
