#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <sys/stat.h>
#include <unistd.h>

namespace
{
int smDeletedFiles = 0;

// Removes the tree below path and, unless keepTop, path itself; failures are printed, the walk goes on.
void RemoveTree(const std::string& path, bool keepTop)
{
    std::vector<ZynFileSystem::Entry> entries;
    ZynFileSystem::ListDir(path, entries);
    for (const auto& entry : entries)
    {
        std::string full = path + "/" + entry.name;
        // A link to a directory is removed as a link: what it points to is not this tree's.
        if (entry.isDir && !entry.isLink)
            RemoveTree(full, false);
        else if (::unlink(full.c_str()) != 0)
            ZynFolderTools::PrintLastOSError();
    }
    if (!keepTop && ::rmdir(path.c_str()) != 0)
        ZynFolderTools::PrintLastOSError();
}
} // namespace

int ZynFolderTools::CreateDirRec(const std::string& path)
{
    if (ZynFileTools::Exists(path))
        return 1;
    if (path.empty())
        return 0;
    // Every level below the first character; levels that exist already fail harmlessly.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        ::mkdir(path.substr(0, pos).c_str(), 0777);
    return ::mkdir(path.c_str(), 0777) == 0 || IsDirectory(path) ? 1 : 0;
}

int ZynFolderTools::MakeDir(const std::string& path, int removeFirst)
{
    if (removeFirst && ZynFileTools::Exists(path))
        RemoveDir(path, false);
    return ZynFileTools::Exists(path) || CreateDirRec(path) ? 0 : 1;
}

int ZynFolderTools::RemoveDir(const std::string& path, bool keepTop)
{
    if (ZynFileSystem::KeepTmpDirs() || ZynFileSystem::KeepEverything())
        return 0;
    if (!path.empty() && IsDirectory(path))
        RemoveTree(ZynFileSystem::TrimTrailingDelims(path), keepTop);
    return 0;
}

int ZynFolderTools::RemoveDirRec(const std::string& path)
{
    if (!IsDirectory(path))
    {
        gRoxLumen.SevereWarning("Called RemoveDirRec for non-directory >" + path + "<");
        return 1;
    }
    for (const auto& entry : ScanDir(path, "*", SCAN_FILES, 0))
    {
        if (++smDeletedFiles % 25 == 0)
            gRoxLumen.ForcedInfo("Deleting file " +
                                 ZynStringTools::FillUp(">" + ZynFileTools::GetFileName(entry) + "<", 25) +
                                 " from temporary directory");
        ZynFileTools::RemoveFile(entry);
    }
    for (const auto& entry : ScanDir(path, "*", SCAN_DIRS, 0))
    {
        if (ZynFileSystem::IsLink(entry))
            ::unlink(entry.c_str());
        else
            RemoveDirRec(entry);
    }
    RemoveDir(path, false);
    return 0;
}
