#include "ZynRelocator.h"
#include "ZynError.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include "ZynTmpDir.h"
#include <filesystem>
#include <vector>

namespace
{
void ReplaceInOptions(const std::string& search, const std::string& replacement)
{
    if (ZynOptionListItf* list = ZynOptionList::GetIfInstalled())
        list->ReplaceOptionValues(search, replacement);
}

// The files the run made for itself in the local directory and registered for deletion (the log and option
// file of its child run) are no files of the user's: they stay behind with the local directory. A registered
// file the input directory holds as well goes back, as every file of the user's does.
void DropRunFiles(const std::string& local, const std::string& inputDir)
{
    const std::string localDir = ZynSystemTools::GetUniquePath(local, 0);
    for (const auto& candidate : gRoxLumen.GetDeleteCandidates())
    {
        const std::string& path = candidate.first;
        const std::string name = ZynFileTools::GetFileName(path);
        if (ZynSystemTools::GetUniquePath(ZynFileTools::GetDirectoryPath(path), 0) == localDir &&
            !ZynFileTools::Exists(ZynSystemToolsSupport::JoinPath(inputDir, name)) &&
            ZynFileTools::Exists(path))
            ZynFileTools::RemoveFile(path);
    }
}

// The local copy is named absolutely: the options that point into it are read in child runs too, and a run
// compares paths with its working directory, which is absolute.
std::string Anchored(const std::string& directory)
{
    if (directory.empty() || directory[0] == '/' || directory[0] == '\\')
        return directory;
    return ZynFileSystem::TrimTrailingDelims(
        std::filesystem::path(ZynFolderTools::GetCurrentDir() + "/" +
                              ZynSystemTools::CorrectPathDelim(directory))
            .lexically_normal()
            .string());
}

// What tells whether a file is still the one that was handed to the job.
std::string Stamp(const std::string& path)
{
    return std::to_string(ZynFileTools::GetFileSize(path)) + " " + ZynFileTools::GetModificationTime(path);
}

bool LiesBelow(const std::string& directory, const std::string& name)
{
    for (const auto& subDir : ZynFolderTools::ScanDir(directory, "*", ZynFolderTools::SCAN_DIRS, 0))
        if (ZynFileTools::Exists(ZynSystemToolsSupport::JoinPath(subDir, name)) || LiesBelow(subDir, name))
            return true;
    return false;
}
} // namespace

ZynRelocator::ZynRelocator()
{
    std::string mode = ZynOptionList::Text("RoxLumenWorkLocally");
    std::string workIn = ZynOptionList::Text("RoxLumenWorkLocallyIn");
    if (mode.empty() || mode == "No")
        return;
    std::string input = ZynOptionList::Text("InFile");
    if (!ZynFileTools::Exists(input))
        return;
    if (ZynFileTools::IsDirectory(input))
        mInputDir = input;
    else
    {
        mInputDir = ZynFileTools::GetDirectoryPath(input);
        mInputDir = ZynStringTools::ReplaceTrailingSubString(mInputDir, "/", "");
        mInputDir = ZynStringTools::ReplaceTrailingSubString(mInputDir, "\\", "");
    }
    // A bare file name lies in the current folder.
    const bool bare = mInputDir.empty();
    if (bare)
        mInputDir = Anchored(".");
    if (ZynFolderTools::IsLocalPath(mInputDir))
    {
        gRoxLumen.InfoMessage("ZynRelocator: input directory >" + mInputDir +
                              "< appears to be 'local', no need for relocation");
        if (mode == "Smart")
            return;
    }
    std::string parent;
    ZynSystemTools::GetOSTempFolder(parent);
    if (!workIn.empty())
    {
        if (ZynFolderTools::IsDirectory(workIn))
            parent = Anchored(workIn);
        else
            gRoxLumen.SevereWarning("Option WorkLocallyIn = >" + workIn +
                                        "< does not point to a valid directory ",
                                    "Fall back to work in >" + parent + "<");
    }
    if (!ZynFolderTools::IsDirectory(parent))
    {
        gRoxLumen.SevereWarning("Cannot work locally in >" + workIn + "<",
                                "Consider to set the option 'WorkLocallyIn' to a valid directory");
        return;
    }
    mLocalDir = std::make_unique<ZynTmpDir>("tmpWorkDir", parent, 1);
    if (mLocalDir->Create() != 0)
    {
        gRoxLumen.Message("Cannot create temporary working directory, proceed without relocation",
                          GetDirectory());
        mLocalDir.reset();
        return;
    }
    std::string local = mLocalDir->GetPath();
    // Named with its folder, the input is redirected to the copy as well.
    if (bare)
        ZynOptionList::Get()->SwitchOption("InFile", ZynSystemToolsSupport::JoinPath(mInputDir, input));
    ReplaceInOptions(mInputDir, local);
    gRoxLumen.InfoMessage("Start    to copy all files from the original directory to the local working "
                          "directory (NO sub folders)");
    gRoxLumen.InfoMessage("From : " + mInputDir);
    gRoxLumen.InfoMessage("To   : " + local);
    ZynFolderTools::CopyDirRec(mInputDir, local, "", 0, "*", 0, 1);
    for (const auto& logFile : ZynFolderTools::ScanDir(local, "*.log", ZynFolderTools::SCAN_FILES, 0))
        ZynFileTools::RemoveFile(logFile);
    for (const auto& name : ZynFolderTools::ScanDir(local, "*", ZynFolderTools::SCAN_FILES, 1))
        mHandedOver.emplace(name, Stamp(ZynSystemToolsSupport::JoinPath(mInputDir, name)));
    mActive = 1;
}

ZynRelocator::~ZynRelocator()
{
    if (!mActive)
        return;
    std::string local = mLocalDir->GetPath();
    ReplaceInOptions(local, mInputDir);
    gRoxLumen.InfoMessage(
        "Start    to copy all files from the local working directory to the original directory");
    gRoxLumen.InfoMessage("From : " + local);
    gRoxLumen.InfoMessage("To   : " + mInputDir);
    std::vector<std::string> removed;
    try
    {
        DropRunFiles(local, mInputDir);
        removed = RemovedByTheJob(local);
        ZynFolderTools::CopyDirRec(local, mInputDir, "", 0, "*", 1, 1);
    }
    catch (const ZynError& error)
    {
        // The results stay where they are rather than go with the temporary directory.
        gRoxLumen.SevereWarning("Cannot move the results back from >" + local + "<", error.GetMessage());
        (void)mLocalDir.release();
        return;
    }
    RemoveFromInput(removed);
    mLocalDir.reset();
}

std::vector<std::string> ZynRelocator::RemovedByTheJob(const std::string& local) const
{
    std::vector<std::string> removed;
    for (const auto& [name, stamp] : mHandedOver)
        if (!ZynFileTools::Exists(ZynSystemToolsSupport::JoinPath(local, name)) && !LiesBelow(local, name))
            removed.push_back(name);
    return removed;
}

void ZynRelocator::RemoveFromInput(const std::vector<std::string>& removed) const
{
    for (const std::string& name : removed)
    {
        const std::string path = ZynSystemToolsSupport::JoinPath(mInputDir, name);
        if (!ZynFileTools::Exists(path))
            continue;
        if (Stamp(path) != mHandedOver.at(name))
        {
            gRoxLumen.Message("Keeping >" + path +
                                  "<, which the job removed from the local working directory",
                              "The file changed in the original directory while the job ran");
            continue;
        }
        gRoxLumen.InfoMessage("Deleting >" + path +
                              "<, which the job removed from the local working directory");
        ZynFileTools::RemoveFile(path);
    }
}

void ZynRelocator::Discard()
{
    if (!mActive)
        return;
    mActive = 0;
    const std::string local = mLocalDir->GetPath();
    ReplaceInOptions(local, mInputDir);
    gRoxLumen.InfoMessage("Nothing is copied back to the original directory >" + mInputDir + "<",
                          "The local working directory stays: " + local);
    // Kept to the end of the process and beyond: the directory is not removed.
    static auto* keptDirs = new std::vector<std::unique_ptr<ZynTmpDir>>;
    keptDirs->push_back(std::move(mLocalDir));
}

std::string ZynRelocator::GetDirectory() const
{
    return mLocalDir ? mLocalDir->GetPath() : "<UNSET WORK DIR>";
}
