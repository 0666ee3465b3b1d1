/*
 * Creates, empties, removes and copies directory trees. CopyDirRec handles one level through
 * CopyToDirList, which prepares the target with MakeDir, and then calls itself for the
 * subdirectories. RemoveDir checks the switches that keep files and passes the work to
 * Win32RemoveDir, which checks none of them itself, so callers that must respect the switches go
 * through RemoveDir. Mind the return values: CreateDirRec gives 1 for success, whereas MakeDir
 * gives 0.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Runs on over all calls in the process, so the progress line in RemoveDirRec comes with every
// 25th file overall, not per directory.
int smDeletedFiles = 0;

// The detail flag of the copies: test switch ZynFolderTools or ZYNTOOLSDEBUG at the first copy.
bool CopyDetailIsOn()
{
    static const bool on = ZynSystemTools::TestSwitchIsSetTo("ZynFolderTools") ||
                           ZynSystemTools::TestSwitchIsSetTo("ZYNTOOLSDEBUG");
    return on;
}

void DumpForCopy(const std::string& title, const std::string& directory)
{
    gRoxLumen.DebugMessage("ZynFolderTools::CopyToDirList", title);
    ZynFolderTools::DumpDirectory(directory, "*", 0, 1, 0, 0, 0);
}
} // namespace

int ZynFolderTools::CreateDirRec(const std::string& path)
{
    if (ZynFileTools::Exists(path))
        return 1;
    // A bare name is not created: callers pass full paths.
    size_t first = path.find_first_of("/\\");
    if (first == std::string::npos)
        return 0;
    // Every level after the first separator; levels that exist already fail harmlessly.
    for (size_t pos = path.find('/', first + 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        ::mkdir(path.substr(0, pos).c_str(), 0777);
    // For "/a/b/" the loop has already made "/a" and "/a/b", so this mkdir fails and IsDirectory
    // turns that into success. The same test covers a directory that another process made in the
    // meantime.
    return ::mkdir(path.c_str(), 0777) == 0 || IsDirectory(path) ? 1 : 0;
}

int ZynFolderTools::MakeDir(const std::string& path, int removeFirst)
{
    // RemoveDir may leave everything in place under the keep switches; the existing directory then
    // still counts as success below.
    if (removeFirst && ZynFileTools::Exists(path))
        RemoveDir(path, false);
    return ZynFileTools::Exists(path) || CreateDirRec(path) ? 0 : 1;
}

int ZynFolderTools::RemoveDir(const std::string& path, bool keepTop)
{
    // The result is 0 here as well, so a caller cannot tell from it whether anything was removed.
    if (ZynOptionList::Bool("KeepBatchConversionTmpDir") || ZynFileSystem::KeepEverything())
        return 0;
    if (!path.empty() && ZynFileTools::Exists(path))
        Win32RemoveDir(ZynFileSystem::TrimTrailingDelims(path).c_str(), keepTop);
    return 0;
}

void ZynFolderTools::Win32RemoveDir(const char* path, bool keepTop)
{
    std::string dir = path ? path : "";
    // Must stop here: with an empty dir, the paths built below would start with "/" and name
    // entries of the root directory.
    if (dir.empty())
        return;
    if (dir.size() > 220)
        gRoxLumen.Message("Potential buffer overflow in ZynFolderTools::Win32RemoveDir, len = " +
                          std::to_string(dir.size()));
    std::vector<ZynFileSystem::Entry> entries;
    ZynFileSystem::ListDir(dir, entries);
    // The contents go before the directory, since rmdir accepts only an empty one. A failed
    // deletion is printed and the loop goes on; the rmdir of this directory then fails and is
    // printed too.
    for (const auto& entry : entries)
    {
        std::string full = dir + "/" + entry.name;
        // A link to a directory goes as a link: what it points to is not part of this tree.
        if (entry.isDir && !entry.isLink)
            Win32RemoveDir(full.c_str(), false);
        else if (::unlink(full.c_str()) != 0)
            PrintLastOSError();
    }
    // keepTop applies to the outermost directory only, as the recursive calls pass false.
    if (!keepTop && ::rmdir(dir.c_str()) != 0)
        PrintLastOSError();
}

int ZynFolderTools::RemoveDirRec(const std::string& path)
{
    if (!IsDirectory(path))
    {
        gRoxLumen.SevereWarning("Called RemoveDirRec for non-directory >" + path + "<");
        return 1;
    }
    // ScanDir returns a finished list, so deleting files does not disturb the iteration.
    for (const auto& entry : ScanDir(path, "*", SCAN_FILES, 0))
    {
        if (++smDeletedFiles % 25 == 0)
        {
            const std::string name = ZynFileTools::GetFileName(entry);
            gRoxLumen.ForcedInfo("Deleting file " + ZynStringTools::FillUp(">" + name + "<", 25) +
                                 " from temporary directory");
        }
        ZynFileTools::RemoveFile(entry);
    }
    for (const auto& entry : ScanDir(path, "*", SCAN_DIRS, 0))
    {
        // A link is removed itself and its target is left alone. This unlink bypasses RemoveDir,
        // hence its own check of KeepEverything.
        if (!ZynFileSystem::IsLink(entry))
            RemoveDirRec(entry);
        else if (!ZynFileSystem::KeepEverything())
            ::unlink(entry.c_str());
    }
    // Takes the directory itself with whatever is still in it, subject to the keep switches.
    RemoveDir(path, false);
    return 0;
}

// Returns the target paths in the order of the files given. Only the last part of each name is
// used in the target, so two entries with the same file name share one target path.
std::list<std::string> ZynFolderTools::CopyToDirList(const std::string& sourceDir,
                                                     const std::string& targetDir, const std::string& label,
                                                     int removeTargetFirst,
                                                     const std::list<std::string>& files, int move)
{
    static const char* const op = "ZynFolderTools::CopyToDirList";
    bool detail = CopyDetailIsOn();
    if (detail)
        gRoxLumen.DebugMessage(op, "Entering");
    MakeDir(targetDir, removeTargetFirst);
    if (detail)
    {
        DumpForCopy("Contents of source directory:", sourceDir);
        DumpForCopy("Contents of target directory before copy:", targetDir);
    }
    std::list<std::string> result;
    int total = static_cast<int>(files.size());
    int n = 0;
    for (const auto& entry : files)
    {
        ++n;
        std::string name = ZynFileTools::GetFileName(entry);
        // With sourceDir "/s", the bare name "a.txt" is read from "/s/a.txt", while "/x/a.txt" is
        // used as it stands.
        std::string source = entry == name ? sourceDir + "/" + name : entry;
        std::string target = targetDir + ZynSystemTools::PathDelimStr() + name;
        if (!ZynFileTools::Exists(source))
            gRoxLumen.Abort(
                "Internal error in " + std::string(op) + ", srcfile >" + source + "< does not exist", 1);
        // Changes only the text in the log, not the name of the copy.
        std::string shown = name;
        if (ZynStringTools::EndsWith(source, ".log"))
            shown = "a logfile";
        else if (ZynStringTools::EndsWith(source, ".tsl"))
            shown = "a tslfile";
        else if (ZynStringTools::EndsWith(source, ".opt"))
            shown = "an optfile";
        if (!label.empty())
            shown = label + "/" + shown;
        std::string line = ZynStringTools::CounterTag(n, total) + " Start    to " + (move ? "move" : "copy") +
                           " " + ZynStringTools::FillUp(">" + shown + "<", 30);
        // Asked before the copy, because after a move the source may be gone.
        unsigned long long size = ZynFileTools::GetFileSize(source);
        // Every tenth file and each one above 10,000,000 bytes is reported with ForcedInfo; only
        // the large ones show their size.
        if (n % 10 == 0 || size > 10000000ull)
            gRoxLumen.ForcedInfo(
                size > 10000000ull ? line + "  " + ZynFileTools::GetFileSizeString(source) + " bytes" : line);
        else
            gRoxLumen.InfoMessage(line);
        // A move is a copy that is complete before its source goes.
        ZynFileTools::ZynCopyFile(source, target, move);
        result.push_back(target);
        // A remaining source is expected when everything is kept or when source and target are the
        // same file, so neither case is reported.
        if (move && ZynFileTools::Exists(source) && !ZynFileSystem::KeepEverything() &&
            !ZynFileSystem::SameFile(source, target))
            gRoxLumen.Message("Source file exists after move : " + source);
        if (!ZynFileTools::Exists(target))
            gRoxLumen.Abort("Target file does not exist after copy/move : " + target, 1);
    }
    if (detail)
    {
        gRoxLumen.DebugMessage(op, "Exiting");
        DumpForCopy("Contents of target directory after copy:", targetDir);
    }
    return result;
}

std::list<std::string> ZynFolderTools::CopyDirRec(const std::string& sourceDir, const std::string& targetDir,
                                                  const std::string& subDir, int removeTargetFirst,
                                                  const std::string& pattern, int move, int flat)
{
    std::string source = subDir.empty() ? sourceDir : sourceDir + "/" + subDir;
    std::string target = subDir.empty() ? targetDir : targetDir + "/" + subDir;
    // The file list is complete before CopyToDirList starts, so it is taken before the target is
    // removed or created.
    std::list<std::string> result = CopyToDirList(source, target, subDir, removeTargetFirst,
                                                  ScanDir(source, pattern, SCAN_FILES, 0), move);
    if (flat)
        return result;
    // The pattern applies to directory names too: a subdirectory that does not match is not
    // entered.
    for (const auto& entry : ScanDir(source, pattern, SCAN_ALL, 0))
    {
        // Links to directories are not followed, nor is the target when it lies inside the source.
        if (!IsDirectory(entry) || ZynFileSystem::IsLink(entry) || ZynFileSystem::SameFile(entry, target))
            continue;
        // Source and target of this level become the new roots: from "/s" and "/t", the entry
        // "/s/x" is copied to "/t/x" with "x" as its label.
        result.splice(result.end(), CopyDirRec(source, target, ZynFileTools::GetLastPathElement(entry),
                                               removeTargetFirst, pattern, move, 0));
    }
    return result;
}
