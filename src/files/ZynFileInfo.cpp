/*
 * Answers questions about one path: what its parts are and what the file system says of the file
 * it names. The constructor trims the path once, and the name, extension and base name are cut
 * from that string without touching the disk. Status questions ask the file system anew at each
 * call, so two answers can differ when the file changes in between. A failed lookup gives false,
 * zero or a default ZynTime.
 */
#include "ZynFileInfo.h"
#include "ZynFileTools.h"
#include <sys/stat.h>

namespace
{
// The path without its trailing '/' run and then its trailing '\' run.
std::string StripTrailing(std::string path)
{
    // The order matters: "a\/" becomes "a", but "a/\" keeps its slash, and "/" becomes empty.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

bool StatOf(const std::string& path, struct stat& status)
{
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}
} // namespace

ZynFileInfo::ZynFileInfo(const std::string& path) : mPath(StripTrailing(path)) {}

std::string ZynFileInfo::FileName() const
{
    return ZynFileTools::GetPathTail(mPath);
}

std::string ZynFileInfo::FileExtension() const
{
    // Only a '.' of the last element separates an extension.
    std::string name = FileName();
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return "";
    return name.substr(dot + 1);
}

std::string ZynFileInfo::DirPath() const
{
    // An existing directory counts as its own directory part: "/a/b" gives "/a/b" when it is a
    // directory and "/a" when it is not.
    std::string dir = ZynFileTools::GetDirectoryPath(mPath);
    if (dir.size() < 2)
        return "";
    return dir.substr(0, dir.size() - 1);
}

std::string ZynFileInfo::BaseName() const
{
    std::string name = FileName();
    return ZynFileTools::RemoveSuffix(name);
}

bool ZynFileInfo::Exists() const
{
    return ZynFileTools::Exists(mPath) != 0;
}

bool ZynFileInfo::HasMode(unsigned mask) const
{
    struct stat status;
    // One matching bit is enough. The callers pass the owner's bits, so the answer describes the
    // file's owner, not necessarily this process.
    return StatOf(mPath, status) && (status.st_mode & mask) != 0;
}

bool ZynFileInfo::IsWriteable() const
{
    return HasMode(S_IWUSR);
}

bool ZynFileInfo::IsReadable() const
{
    return HasMode(S_IRUSR);
}

bool ZynFileInfo::IsExecutable() const
{
    return HasMode(S_IXUSR);
}

bool ZynFileInfo::IsDir() const
{
    struct stat status;
    return StatOf(mPath, status) && S_ISDIR(status.st_mode);
}

bool ZynFileInfo::IsFile() const
{
    struct stat status;
    return StatOf(mPath, status) && S_ISREG(status.st_mode);
}

unsigned long long ZynFileInfo::Size() const
{
    return ZynFileTools::GetFileSize(mPath);
}

ZynTime ZynFileInfo::LastModified() const
{
    struct stat status;
    return StatOf(mPath, status) ? ZynTime(status.st_mtime) : ZynTime();
}

ZynTime ZynFileInfo::LastAccess() const
{
    struct stat status;
    return StatOf(mPath, status) ? ZynTime(status.st_atime) : ZynTime();
}

ZynTime ZynFileInfo::Created() const
{
    struct stat status;
    return StatOf(mPath, status) ? ZynTime(status.st_ctime) : ZynTime();
}
