/*
 * Removes, copies, moves and renames files and directories, reporting failures through gRoxLumen
 * instead of a return value. The file operations meet in ZynCopyFile, which tries a rename for a
 * move and otherwise copies the content and lets RemoveFile take the source away. CopyFiles
 * handles a whole set in three passes: check, stage under temporary names, rename into place.
 * RenameFile treats directories and names that differ only in letter case separately, because a
 * plain move does not serve them. KeepEverything, asked of ZynFileSystem, turns moves of files
 * into copies.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace
{
// The removal trace: test switch ZynFileTools or ZYNTOOLSDEBUG, decided once.
bool RemoveTraceIsOn()
{
    static const bool on = ZynSystemTools::TestSwitchIsSetTo("ZynFileTools") ||
                           ZynSystemTools::TestSwitchIsSetTo("ZYNTOOLSDEBUG");
    return on;
}
} // namespace

// Success is judged by looking for the file again, not by the result of unlink, so a file that
// another process removed in between counts as removed. With KeepEverything on, or for a path that
// does not exist, nothing happens and nothing is reported. A remaining file whose path contains
// "TaskList" is passed over silently.
void ZynFileTools::RemoveFile(const std::string& path)
{
    if (ZynFileSystem::KeepEverything() || !Exists(path))
        return;
    if (RemoveTraceIsOn())
        gRoxLumen.DebugMessage("ZynFileTools::RemoveFile", "Deleting " + path);
    ::unlink(path.c_str());
    if (Exists(path) && path.find("TaskList") == std::string::npos)
        gRoxLumen.Message("File could not be removed: >" + path + "<");
}

void ZynFileTools::ZynCopyFile(const std::string& source, const std::string& target, int move)
{
    std::string s = ZynSystemTools::GetUniquePath(source);
    std::string t = ZynSystemTools::GetUniquePath(target);
    if (s == t)
        return;
    const std::string verb = move ? "move" : "copy";
    if (ZynSystemTools::TestSwitchIsSetTo("ZynCopyFile"))
        gRoxLumen.InfoMessage(std::string(move ? "Moving " : "Copying") + " >" + s + "<",
                              "     to >" + t + "<");
    // A move within one file system is a rename; it never leaves two halves behind.
    if (move && !ZynFileSystem::KeepEverything() && ZynFileSystem::IsRegularFile(s) &&
        !ZynFileSystem::IsDir(t) && !ZynFileSystem::SameFile(s, t) && ::rename(s.c_str(), t.c_str()) == 0)
        return;
    // Plain copies arrive here, and so do moves whose rename was ruled out or failed, for instance
    // because the two paths lie on different file systems. Under KeepEverything a move also takes
    // this way, and as RemoveFile then does nothing, the source stays.
    std::string error;
    ZynFileSystem::CopyResult result = ZynFileSystem::CopyFile(s, t, error);
    // Two spellings of one file: copying it onto itself would destroy it.
    if (result == ZynFileSystem::CopyResult::SameFile)
        return;
    if (result == ZynFileSystem::CopyResult::Copied)
    {
        // The source goes only when its copy is complete.
        if (move)
            RemoveFile(source);
        return;
    }
    // A failed copy ends here with the source still in place, since RemoveFile runs only after
    // CopyResult::Copied. The error text is passed on only when something exists at the target.
    if (!Exists(target))
        gRoxLumen.SevereWarning(">" + target + "< does not exist after " + verb + " of >" + source + "<");
    else
        gRoxLumen.SevereWarning(
            "Cannot " + verb + " >" + source + "< to >" + target + "<, the target is unchanged", error);
}

void ZynFileTools::ZynCopyFileInWorkDir(const std::string& source, const std::string& target, int move)
{
    ZynCopyFile(gRoxLumen.InWorkingDir(source), gRoxLumen.InWorkingDir(target), move);
}

void ZynFileTools::CopyToOutFileDir(const std::string& path)
{
    size_t pos = path.find_last_of("/\\");
    // With OutFile "out/x.stp", the path "in/a.stp" gives the name "a.stp" and the target
    // "out/a.stp". A path without a separator gives "./a.stp" and then "out/./a.stp", which names
    // the same file. An OutFile without a directory puts the copy into the current directory.
    std::string name = pos == std::string::npos ? "./" + path : path.substr(pos + 1);
    std::string outFile = ZynOptionList::Text("OutFile");
    size_t outPos = outFile.find_last_of("/\\");
    std::string target = outPos == std::string::npos ? "./" + name : outFile.substr(0, outPos) + "/" + name;
    ZynCopyFile(path, target, 0);
}

// The keys are the sources, the values the new names. All sources must share one directory, and
// the results are placed in that directory too, because only GetFileName of each value is used.
void ZynFileTools::CopyFiles(const std::map<std::string, std::string>& files, int move)
{
    static const char* const op = "ZynFileTools::CopyFiles";
    // Every entry is checked before the first file is touched, so that an abort loses nothing.
    std::string sourceDir;
    for (const auto& [source, target] : files)
    {
        std::string dir = GetPath(source);
        // The first entry sets the directory that the others are compared with.
        if (sourceDir.empty())
            sourceDir = dir;
        if (dir.empty())
            gRoxLumen.Abort(
                ZynFileSystem::InternalError(op, __LINE__, __FILE__, "Short tgt names are not allowed"));
        if (dir != sourceDir)
            gRoxLumen.Abort(
                ZynFileSystem::InternalError(op, __LINE__, __FILE__, "different src dirs are not supported"));
    }
    // Each file first goes to a temporary name beside its target, then all take their new names, so that
    // names may be swapped within the set.
    std::vector<std::pair<std::string, std::string>> staged;
    for (const auto& [source, target] : files)
    {
        // A missing source is skipped without a message; the rest of the set is still handled.
        if (!Exists(source))
            continue;
        gRoxLumen.DebugMessage(op, std::string(move ? "Moving >" : "Copying >") + GetFileNamePart(source) +
                                       "< to >" + GetFileNamePart(target) + "<");
        std::string final = ZynSystemTools::GetUniquePath(sourceDir + "/" + GetFileName(target));
        // For a swap {d/a to b, d/b to a}, a first goes to a temporary name beside b, and b to one
        // beside a. Moving directly would overwrite b before it had been read.
        std::string temp = ZynFileSystem::TempNameBeside(final);
        ZynCopyFile(source, temp, move);
        // A file that did not reach its temporary name has already been reported by ZynCopyFile
        // and must not enter the rename pass.
        if (Exists(temp))
            staged.emplace_back(temp, final);
    }
    // rename replaces an existing file of the final name in one step. If it fails, the content
    // remains under the temporary name given in the warning.
    for (const auto& [temp, final] : staged)
        if (::rename(temp.c_str(), final.c_str()) != 0)
            gRoxLumen.SevereWarning(">" + final + "< does not exist after " + (move ? "move" : "copy") +
                                    " of >" + temp + "<");
}

void ZynFileTools::RenameFile(const std::string& directory, const std::string& oldName,
                              const std::string& newName)
{
    std::string oldPath = ZynSystemTools::GetUniquePath(directory + "/" + oldName);
    std::string newPath = ZynSystemTools::GetUniquePath(directory + "/" + newName);
    if (oldPath == newPath)
        return;
    if (!Exists(oldPath))
    {
        gRoxLumen.Message(oldPath + " does not exist");
        return;
    }
    // With an empty name, newPath would denote the directory itself, so the request is refused
    // before anything is moved.
    if (newName.empty())
    {
        gRoxLumen.SevereWarning("ZynFileTools::RenameFile - target name is empty");
        return;
    }
    // The SameFile test below lets a directory change just the letter case of its name on a file
    // system that ignores case, where the new name already seems to exist.
    if (IsDirectory(oldPath))
    {
        // An existing directory of the new name is never emptied or merged into.
        if (Exists(newPath) && !ZynFileSystem::SameFile(oldPath, newPath))
        {
            gRoxLumen.SevereWarning("ZynFileTools::RenameFile - >" + newPath + "< exists, cannot rename >" +
                                    oldPath + "< to it");
            return;
        }
        if (::rename(oldPath.c_str(), newPath.c_str()) == 0)
            return;
        // On another file system the tree is moved file by file.
        ZynFolderTools::CopyDirRec(oldPath, newPath, "", 0, "*", 1, 0);
        return;
    }
    gRoxLumen.InfoMessage("Renaming >" + oldName + "< to >" + newName + "<");
    // On a file system that ignores case, both names mean one file, and ZynCopyFile would return
    // at its SameFile check with the name unchanged. "Part.jt" therefore becomes "part.jt" by way
    // of "Part.jt_tmp_rename_postfix".
    if (ZynStringTools::ToUpper(oldName) == ZynStringTools::ToUpper(newName))
    {
        std::string temp = ZynSystemTools::GetUniquePath(directory + "/" + oldName + "_tmp_rename_postfix");
        ZynCopyFile(oldPath, temp, 1);
        ZynCopyFile(temp, newPath, 1);
    }
    else
        ZynCopyFile(oldPath, newPath, 1);
}
