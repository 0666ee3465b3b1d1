#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynZipTools.h"
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The path an entry name gives below the target, with "/" between its parts and without empty and "."
// parts; the folders above it are added as well. Names are checked by SafeJoin before, so ".." never
// climbs above the first part.
void AddCheckedPath(const std::string& name, std::set<std::string>& checked)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    std::string path;
    for (const std::string& part : parts)
    {
        path += (path.empty() ? "" : "/") + part;
        checked.insert(path);
    }
}

void RefuseEntry(const std::string& archive, const std::string& targetDir, const std::string& entry,
                 const std::string& reason)
{
    gRoxLumen.SevereWarning("Input error: the archive >" + archive + "< holds the entry >" + entry +
                                "<, which is " + reason + "; nothing is extracted",
                            "target folder >" + targetDir + "<");
}

// The kind of what lies at path, links not followed: why it may not be extracted, or empty.
std::string RefusedKind(const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return "a symbolic link";
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
        return "a device or another special file";
    return "";
}

// Walks the staging folder below relative; false with the refused entry and the reason at the first
// entry that may not be extracted.
bool WalkStaged(const std::string& staging, const std::string& relative, const std::set<std::string>& checked,
                std::vector<std::string>& dirs, std::vector<std::string>& files, std::string& refused,
                std::string& reason)
{
    std::vector<ZynFileSystem::Entry> entries;
    if (!ZynFileSystem::ListDir(relative.empty() ? staging : staging + "/" + relative, entries))
    {
        refused = relative;
        reason = "a folder that cannot be read";
        return false;
    }
    for (const auto& entry : entries)
    {
        const std::string path = relative.empty() ? entry.name : relative + "/" + entry.name;
        struct stat status
        {
        };
        if (::lstat((staging + "/" + path).c_str(), &status) != 0)
            reason = "gone while it was examined";
        else
            reason = RefusedKind(status);
        if (reason.empty() && !checked.count(path))
            reason = "not listed in the archive's directory";
        if (!reason.empty())
        {
            refused = path;
            return false;
        }
        if (S_ISDIR(status.st_mode))
        {
            dirs.push_back(path);
            if (!WalkStaged(staging, path, checked, dirs, files, refused, reason))
                return false;
        }
        else
            files.push_back(path);
    }
    return true;
}
} // namespace

bool ZynZipTools::CheckEntries(const std::string& archive, const std::string& targetDir,
                               const std::map<std::string, std::string>* expected,
                               std::set<std::string>& checked)
{
    std::vector<std::string> names;
    std::vector<bool> links;
    if (!ListEntryNames(archive, names, links))
    {
        gRoxLumen.SevereWarning("ZynZipTools::Unzip - >" + archive +
                                "< cannot be read as a zip archive, nothing "
                                "is extracted");
        return false;
    }
    if (expected)
        for (const auto& entry : *expected)
            names.push_back(entry.first), links.push_back(false);
    for (size_t i = 0; i < names.size(); ++i)
    {
        std::string joined;
        std::string reason = links[i] ? "a symbolic link" : "";
        if (reason.empty() && !ZynFileTools::SafeJoin(targetDir, names[i], joined))
            reason = "absolute or leaves the target folder";
        if (!reason.empty())
        {
            RefuseEntry(archive, targetDir, names[i], reason);
            return false;
        }
        AddCheckedPath(names[i], checked);
    }
    return true;
}

bool ZynZipTools::CheckStaged(const std::string& archive, const std::string& targetDir,
                              const std::string& staging, const std::set<std::string>& checked,
                              std::vector<std::string>& dirs, std::vector<std::string>& files)
{
    std::string refused;
    std::string reason;
    if (WalkStaged(staging, "", checked, dirs, files, refused, reason))
        return true;
    RefuseEntry(archive, targetDir, refused, reason);
    return false;
}

namespace
{
// The first path below target, on the way to the entry name (the entry itself included), that is a
// symbolic link; empty when there is none.
std::string FirstLinkOnTheWay(const std::string& target, const std::string& name)
{
    std::string path = target;
    for (std::size_t begin = 0; begin < name.size();)
    {
        std::size_t end = name.find('/', begin);
        if (end == std::string::npos)
            end = name.size();
        if (end > begin)
        {
            path += "/" + name.substr(begin, end - begin);
            if (ZynFileSystem::IsLink(path))
                return path;
        }
        begin = end + 1;
    }
    return {};
}
} // namespace

bool ZynZipTools::MoveStaged(const std::string& staging, const std::string& targetDir,
                             const std::vector<std::string>& dirs, const std::vector<std::string>& files)
{
    const std::string target = ZynFileSystem::TrimTrailingDelims(targetDir);
    auto failed = [&](const std::string& what, const std::string& error)
    {
        gRoxLumen.SevereWarning(
            "ZynZipTools::Unzip - >" + what + "< cannot be extracted into >" + targetDir + "<", error);
        return false;
    };
    if (!ZynFolderTools::IsDirectory(target) && !ZynFolderTools::CreateDirRec(target))
        return failed(target, ZynFileSystem::LastErrorText());
    // A link already in the target would take an entry elsewhere: checked for every entry before anything
    // moves.
    for (const std::vector<std::string>* names : {&dirs, &files})
        for (const std::string& name : *names)
            if (const std::string link = FirstLinkOnTheWay(target, name); !link.empty())
                return failed(name, ">" + link + "< is a symbolic link");
    // Folders come before what they hold.
    for (const std::string& dir : dirs)
        if (!ZynFolderTools::IsDirectory(target + "/" + dir) &&
            ::mkdir((target + "/" + dir).c_str(), 0777) != 0)
            return failed(dir, ZynFileSystem::LastErrorText());
    for (const std::string& file : files)
    {
        const std::string from = staging + "/" + file;
        const std::string to = target + "/" + file;
        if (std::rename(from.c_str(), to.c_str()) == 0)
            continue;
        // Another file system: a complete copy takes the place of the old file.
        const bool otherFileSystem = errno == EXDEV;
        std::string error = ZynFileSystem::LastErrorText();
        if (!otherFileSystem || ZynFileSystem::CopyFile(from, to, error) != ZynFileSystem::CopyResult::Copied)
            return failed(file, error);
        ::unlink(from.c_str());
    }
    return true;
}
