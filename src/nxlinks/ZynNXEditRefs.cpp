/*
 * Runs one edit by the outside tool in three steps: Setup writes three text lists beside the first
 * input, Run starts the editor on them, and Finalize checks the inputs and deletes the lists. The
 * two Process forms string these steps together after setting the executable and the inputs.
 * mStatus carries a failure from step to step: a failed Setup makes Run do nothing, and a failed
 * single edit makes Finalize copy the backup back. Mappings must be added before Setup, which
 * writes them out. Inputs and mode outlast a job until ResetProcessMode clears them.
 */
#include "ZynNXEditRefs.h"

#include "ZynFileTools.h"
#include "ZynNXKinematics.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynToolTimeout.h"

#include <vector>

namespace
{
const char* const kClass = "ZynNXEditRefs::";
const int kMissingExecutableCode = 211;
const int kFailedEditCode = 272;
// Lists of this length or more get the request for patience: 51 files do, 50 do not.
const size_t kPatienceFrom = 51;

std::string NotExisting(const std::string& method, const std::string& path)
{
    return kClass + method + " - >" + path + "< does not exist";
}

std::string GoneWithTheWind(const std::string& path)
{
    return "Severe error in ZynNXEditRefs::Finalize, >" + path + "< has gone with the wind";
}

std::string WithoutTrailingDelimiter(std::string dir)
{
    // Several delimiters in a row all go, so "/out//" becomes "/out". A path of nothing but
    // delimiters comes back empty.
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    return dir;
}

// The directory of a path without its trailing delimiter.
std::string DirectoryOf(const std::string& path)
{
    return WithoutTrailingDelimiter(ZynFileTools::GetDirectoryPath(path));
}
} // namespace

ZynNXEditRefs::ZynNXEditRefs()
    : mShortPath(ZynSystemTools::TestSwitchIsSetTo("OmitTildificationForNXEditTool") ? 0 : 1)
{
}

std::string ZynNXEditRefs::DefaultExecutable()
{
    return ZynSystemTools::GetUniquePath(ZynFileTools::GetDirectoryPath(gRoxLumen.GetExecutable()) +
                                         ZynSystemTools::PathDelimStr() +
                                         ZynOptionList::Text("RoxLumenNXEditRefsRelPath"));
}

std::string ZynNXEditRefs::StoredPath(const std::string& path) const
{
    return ZynSystemTools::GetUniquePath(ZynSystemTools::GetUniquePath(path), mShortPath);
}

void ZynNXEditRefs::SetExecutable(const std::string& path)
{
    mExecutable = StoredPath(path);
    if (!ZynFileTools::Exists(mExecutable))
        gRoxLumen.AbortWithCode(kMissingExecutableCode, NotExisting("SetExecutable", mExecutable));
}

bool ZynNXEditRefs::EnterMode(int mode, const std::string& method)
{
    // Mode 0 means that no mode is chosen yet, so the first call fixes it and later calls for the
    // same mode pass. With mMode at 1, a call for mode 2 aborts and returns false, and the callers
    // then leave their inputs untouched.
    if (mMode != 0 && mMode != mode)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(kClass + method, __LINE__, __FILE__,
                                                       "Use in single OR in multi mode!"));
        return false;
    }
    mMode = mode;
    return true;
}

void ZynNXEditRefs::SetInFile(const std::string& path)
{
    if (!EnterMode(1, "SetInFile"))
        return;
    mInFile = StoredPath(path);
    if (!ZynFileTools::Exists(mInFile))
        gRoxLumen.Abort(NotExisting("SetInFile", mInFile));
}

void ZynNXEditRefs::AddInFile(const std::string& path)
{
    if (!EnterMode(2, "AddInFile"))
        return;
    const std::string stored = StoredPath(path);
    if (!ZynFileTools::Exists(stored))
    {
        gRoxLumen.Abort(NotExisting("AddInFile", stored));
        return;
    }
    // The map drops repeats: the same path given twice is one entry. Only the key is read later,
    // the value "1" is a filler.
    mInFiles[path] = "1";
}

void ZynNXEditRefs::AddFileRefMapping(const std::string& oldName, const std::string& newName)
{
    // A line of the list files is "old==>new": a name holding a delimiter, a line break or the arrow would
    // make the editor change other references than the ones meant.
    for (const std::string* name : {&oldName, &newName})
        if (!ZynFileTools::IsPlainFileName(*name) || name->find("==>") != std::string::npos)
        {
            gRoxLumen.Abort(std::string(kClass) + "AddFileRefMapping - >" + *name +
                            "< is not a plain file name");
            return;
        }
    // Reached only when both names passed, so a refused pair leaves the map as it was. A second
    // mapping for an old name wins over the first, with a message only if the new name differs.
    const auto found = mFileRefMapping.find(oldName);
    if (found != mFileRefMapping.end() && found->second != newName)
        gRoxLumen.Message("Resetting file mapping for >" + oldName + "< (from >" + found->second + "< to >" +
                          newName + "<");
    mFileRefMapping[oldName] = newName;
    gRoxLumen.DebugMessage(std::string(kClass) + "AddFileRefMapping",
                           ZynStringTools::FillUp(oldName, 30) + " := >" + newName + "<");
}

std::string ZynNXEditRefs::GetFirstInFile() const
{
    if (mMode == 1)
        return mInFile;
    // The map sorts its keys, so in multi mode this is the lowest path in string order, not the
    // one added first: after "b.prt" and "a.prt" it is "a.prt". Setup and Run both ask here, so an
    // input added between them could move the working directory away from the lists.
    return mInFiles.empty() ? "" : mInFiles.begin()->first;
}

void ZynNXEditRefs::CheckWritten(const std::string& method, const std::string& path) const
{
    if (!ZynFileTools::Exists(path))
        gRoxLumen.Abort(kClass + method + " - Could not write >" + path + "<");
}

void ZynNXEditRefs::WriteFilesToProcessFile()
{
    // Lines are appended one by one, so a list left from an earlier job must go first, or its
    // entries would be handled again.
    ZynFileTools::RemoveFile(mFilesToProcessFile);
    // Single mode lists the stored path. Multi mode lists bare file names, which resolve only in
    // the folder where Run starts the editor, so the inputs of one multi job have to lie in the
    // first one's folder.
    if (mMode == 1)
        ZynFileTools::ZynAppendLine(mFilesToProcessFile, mInFile);
    else
        for (const auto& entry : mInFiles)
            ZynFileTools::ZynAppendLine(mFilesToProcessFile, ZynFileTools::GetFileNamePart(entry.first));
    CheckWritten("WriteFilesToProcessFile", mFilesToProcessFile);
}

void ZynNXEditRefs::WriteFileRefMappingFile()
{
    ZynFileTools::RemoveFile(mFileRefMappingFile);
    for (const auto& [oldName, newName] : mFileRefMapping)
        ZynFileTools::ZynAppendLine(mFileRefMappingFile, ZynNXPDMTools::GetJtPrtName(oldName) + "==>" +
                                                             ZynNXPDMTools::GetJtPrtName(newName));
    // An empty mapping appends no line and so creates no file. That is a normal case, which Run
    // answers by not starting the editor.
    if (!mFileRefMapping.empty())
        CheckWritten("WriteFileRefMappingFile", mFileRefMappingFile);
}

void ZynNXEditRefs::WriteSpecRefMappingFile()
{
    ZynFileTools::RemoveFile(mSpecRefMappingFile);
    // dir must end without a delimiter, because the .sim case below adds its own: saved folder
    // "/out/" and subfolder "arm" give "/out/arm".
    const std::string dir =
        mSavedDir.empty() ? DirectoryOf(GetFirstInFile()) : WithoutTrailingDelimiter(mSavedDir);
    for (const auto& entry : mFileRefMapping)
    {
        const std::string& oldName = entry.first;
        std::string line = ZynNXPDMTools::GetJtPrtName(oldName) + "==>" + dir;
        // A simulation file belongs in the kinematics subfolder, not beside the parts, so
        // SetKinematics has to come before Setup when the mapping holds a .sim name.
        if (ZynStringTools::EndsWith(oldName, ".sim", true))
        {
            if (!mKin)
            {
                gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(
                    std::string(kClass) + "WriteSpecRefMappingFile", __LINE__, __FILE__, "mpKin == NULL"));
                return;
            }
            line += ZynSystemTools::PathDelimStr() + mKin->GetSubDirName(1);
        }
        ZynFileTools::ZynAppendLine(mSpecRefMappingFile, line);
    }
    if (!mFileRefMapping.empty())
        CheckWritten("WriteSpecRefMappingFile", mSpecRefMappingFile);
}

// Returns 0 on every path; a failed backup shows only in mStatus.
int ZynNXEditRefs::Setup()
{
    if (!mActive)
        return 0;
    if (mMode == 1)
    {
        mBackupFile = mInFile + ".bck";
        ZynFileTools::ZynCopyFile(mInFile, mBackupFile);
        if (!ZynFileTools::Exists(mBackupFile))
        {
            gRoxLumen.SevereWarning("ZynNXEditRefs::Setup: cannot create backup file >" + mBackupFile +
                                    "<, skip the handling");
            // This status keeps Run from editing a part that could not be restored. The lists are
            // still written below, and Finalize removes them as usual.
            mStatus = ZYN_NXEDITREFS_FAILED;
        }
    }
    const std::string first = GetFirstInFile();
    mFilesToProcessFile = first + ".infiles.txt";
    mFileRefMappingFile = first + ".fileref.txt";
    mSpecRefMappingFile = first + ".specref.txt";
    WriteFilesToProcessFile();
    WriteFileRefMappingFile();
    WriteSpecRefMappingFile();
    return 0;
}

int ZynNXEditRefs::Run()
{
    if (!mActive || mStatus == ZYN_NXEDITREFS_FAILED)
        return 0;
    if (mFileRefMapping.empty())
    {
        gRoxLumen.Message("No need to call NXEditRefs with an empty reference mapping");
        return 0;
    }
    // The lists are passed by bare name, which works because the working directory below is the
    // folder they were written to.
    const std::vector<std::string> arguments{
        mExecutable, "-edit", ZynFileTools::GetFileName(mFilesToProcessFile),
        ZynFileTools::GetFileName(mFileRefMappingFile), ZynFileTools::GetFileName(mSpecRefMappingFile)};
    // This joined string serves the log only; Execute gets the separate arguments.
    std::string command;
    for (const std::string& argument : arguments)
        command += (command.empty() ? "" : " ") + argument;
    gRoxLumen.DebugMessage(std::string(kClass) + "Run", "Now starting >" + command + "<");
    ZynFileTools::AppendFileToLog(mFilesToProcessFile, "[FILES_TO_PROCESS]  ");
    ZynFileTools::AppendFileToLog(mFileRefMappingFile, "[FILE_REF_MAPPING]  ");
    ZynFileTools::AppendFileToLog(mSpecRefMappingFile, "[FILE_SPEC_MAPPING] ");
    // The editor starts in the directory of the first input; this process keeps its own.
    const std::string workingDir = DirectoryOf(GetFirstInFile());
    // A hung editor is ended after its own time-out, unless the user set one for every outside program.
    const ZynToolTimeout timeout("NXEditRefsTimeoutInSeconds", 600);
    // The call has to wait for the editor: its return code decides the status, and Finalize
    // deletes the lists soon after.
    const int code = ZynSystemTools::Execute(arguments, ZynSystemTools::ZYN_SYS_WAIT, nullptr, nullptr,
                                             workingDir.c_str());
    if (code != 0)
    {
        gRoxLumen.SevereWarning("System call fails with return code >" + std::to_string(code) + "<",
                                "[OMIT-IN-DIFF] >" + command + "<");
        mStatus = ZYN_NXEDITREFS_FAILED;
        return 1;
    }
    mStatus = ZYN_NXEDITREFS_OK;
    return 0;
}

int ZynNXEditRefs::Finalize()
{
    if (!mActive)
        return 0;
    if (mMode == 1)
    {
        // The copy comes before the existence check, so an input that the failed editor deleted is
        // recovered and not reported as gone. After a failed backup there is nothing to copy, and
        // the unedited input stays.
        if (mStatus == ZYN_NXEDITREFS_FAILED && ZynFileTools::Exists(mBackupFile))
        {
            gRoxLumen.Message("Restoring backup >" + mBackupFile + "<");
            ZynFileTools::ZynCopyFile(mBackupFile, mInFile);
        }
        if (!ZynFileTools::Exists(mInFile))
        {
            gRoxLumen.Abort(GoneWithTheWind(mInFile));
            // Leaving here keeps the backup and the three lists on disk.
            return 0;
        }
        ZynFileTools::RemoveFile(mBackupFile);
    }
    else
        for (const auto& entry : mInFiles)
            if (!ZynFileTools::Exists(entry.first))
            {
                gRoxLumen.Abort(GoneWithTheWind(entry.first));
                return 0;
            }
    ZynFileTools::RemoveFile(mFilesToProcessFile);
    ZynFileTools::RemoveFile(mFileRefMappingFile);
    ZynFileTools::RemoveFile(mSpecRefMappingFile);
    return 0;
}

void ZynNXEditRefs::Process(const std::string& file)
{
    if (!mActive)
        return;
    // Each job is judged on its own: an earlier failure of this object must not skip this edit.
    mStatus = ZYN_NXEDITREFS_OK;
    const std::string what = "call nx_edit_references on the file >" + ZynFileTools::GetFileName(file) + "<";
    gRoxLumen.InfoMessage("Start    to " + what);
    SetExecutable(DefaultExecutable());
    SetInFile(file);
    Setup();
    // The return value is not needed here: Finalize acts on mStatus, and the caller of this form
    // learns of a failure from GetStatus.
    Run();
    Finalize();
    gRoxLumen.InfoMessage("Finished to " + what);
}

void ZynNXEditRefs::Process(const std::list<std::string>& files)
{
    if (!mActive || files.empty())
        return;
    mStatus = ZYN_NXEDITREFS_OK;
    std::string what = "call nx_edit_references on multiple (" + std::to_string(files.size()) + ") files";
    if (files.size() >= kPatienceFrom)
        what += ", this may take some time. Please be patient...";
    gRoxLumen.ForcedInfo("Start    to " + what);
    SetExecutable(DefaultExecutable());
    // Inputs add up: files of an earlier multi job are still in mInFiles and are handled again
    // unless ResetProcessMode was called in between.
    for (const std::string& file : files)
        AddInFile(file);
    Setup();
    Run();
    Finalize();
    gRoxLumen.InfoMessage("Finished to " + what);
    // Multi mode has no backup to restore, so a failure ends the run. The test follows Finalize so
    // that the lists are cleared away first.
    if (mStatus != ZYN_NXEDITREFS_OK)
        AbortFailedEdit();
}

void ZynNXEditRefs::AbortFailedEdit()
{
    gRoxLumen.AbortWithCode(
        kFailedEditCode, ZynRoxLumen::InternalErrorText(std::string(kClass) + "Process", __LINE__, __FILE__,
                                                        "Failure from usage of nx_edit_references; consider "
                                                        "to use the classic UF_Clone by setting "
                                                        "-RoxLumenRenameMethod=UF_Clone"));
}

void ZynNXEditRefs::ResetProcessMode()
{
    mInFile.clear();
    mInFiles.clear();
    mMode = 0;
}
