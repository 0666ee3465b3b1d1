/*
 * Joins paths, writes files with the result of each step checked, and removes trees without
 * following links. RemoveTreeNoFollow splits off the last name and opens its parent; RemoveAt then
 * works down from one open directory to the next instead of building longer paths.
 */
#include "ZynSystemTools_Support.h"
#include "ZynSystemTools.h"
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace
{
// Removes the entry name of the open directory parent; directories are entered without following links.
bool RemoveAt(int parent, const std::string& name)
{
    // A name that is already gone counts as removed.
    if (unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT)
        return true;
    // These two errors are how unlinkat refuses a directory; any other is final.
    if (errno != EISDIR && errno != EPERM)
        return false;
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* directory = fdopendir(fd);
    if (!directory)
    {
        close(fd);
        return false;
    }
    // The names are gathered first, so the directory does not change while readdir walks it.
    std::vector<std::string> names;
    while (dirent* entry = readdir(directory))
    {
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..")
            names.push_back(entryName);
    }
    bool removed = true;
    // The call stands before && so that the remaining entries are still removed after one has
    // failed.
    for (const std::string& entryName : names)
        removed = RemoveAt(dirfd(directory), entryName) && removed;
    // Also closes fd, which the DIR took over.
    closedir(directory);
    return unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 && removed;
}
} // namespace

namespace ZynSystemToolsSupport
{
std::string JoinPath(const std::string& folder, const std::string& name)
{
    return ZynSystemTools::GetUniquePath(
        folder.empty() ? name : folder + ZynSystemTools::PathDelimStr() + name, 0);
}

bool AppendLineChecked(const std::string& path, const std::string& line)
{
    std::ofstream out(path, std::ios::app);
    if (!out)
        return false;
    out << line << '\n';
    // Closing flushes the buffer, so an error such as a full disk may show only now.
    out.close();
    return !out.fail();
}

bool ReplaceFileChecked(const std::string& path, const std::string& text)
{
    // Lies in the same folder as path, so the rename stays within one file system and readers see
    // either the old or the new text.
    const std::string temporary = path + ".tmp_" + ZynSystemTools::Itoa(ZynSystemTools::GetPID());
    std::ofstream out(temporary, std::ios::trunc);
    if (!out)
        return false;
    out << text;
    out.close();
    if (out.fail() || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool RemoveTreeNoFollow(const std::string& path)
{
    const std::string trimmed = ZynSystemTools::TrimPathDelim(path);
    if (trimmed.empty())
        return false;
    const size_t slash = trimmed.find_last_of('/');
    // "x/y" splits into "x" and "y", "/a" into "/" and "a", and a bare "a" gets "." as its parent.
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    if (name == "." || name == "..")
        return false;
    const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool removed = RemoveAt(fd, name);
    close(fd);
    return removed;
}
} // namespace ZynSystemToolsSupport
