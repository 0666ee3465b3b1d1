/*
 * Takes paths apart and rebuilds them as text, and asks the disk about the files they name. Both
 * '/' and '\' separate elements, and the splitting rests on LastDelim. Functions that look purely
 * textual may still consult the disk, because GetDirectoryPath without a flag first asks whether
 * the path is a directory. When a name is not found as spelled, FindNameIgnoringCase searches its
 * directory for one that differs in letter case; FileHasCaseConflict and the GetPhysical functions
 * build on it.
 */
#include "ZynFileTools.h"
#include "ZynFileSystem.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include "ZynTime.h"
#include <algorithm>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsDelim(char c)
{
    return c == '/' || c == '\\';
}

// Position of the last separator, npos when there is none. A plain backward scan: find_last_of searches its
// set of two once per character.
size_t LastDelim(const std::string& path)
{
    for (size_t at = path.size(); at > 0; --at)
        if (IsDelim(path[at - 1]))
            return at - 1;
    return std::string::npos;
}

} // namespace

std::string ZynFileTools::GetFileNamePart(const std::string& path)
{
    size_t pos = LastDelim(path);
    // A separator at position 0 counts as none here: "/a" gives "", and so does "dir/".
    // GetFileName turns that empty answer into the whole path.
    if (pos == std::string::npos || pos == 0)
        return "";
    return path.substr(pos + 1);
}

std::string ZynFileTools::GetFileName(const std::string& path)
{
    std::string part = GetFileNamePart(path);
    return part.empty() ? path : part;
}

std::string ZynFileTools::GetDirectoryPath(const std::string& path)
{
    // The answer depends on the disk: "/usr/lib" gives "/usr/lib/" if it is a directory and
    // "/usr/" otherwise. Use the overload with the flag where the kind is already known.
    return GetDirectoryPath(path, ZynFolderTools::IsDirectory(path) != 0);
}

std::string ZynFileTools::GetDirectoryPath(const std::string& path, bool isFolder)
{
    // The path must not be empty when isFolder is true, since back() needs a character.
    if (isFolder)
        return IsDelim(path.back()) ? path : path + "/";
    size_t pos = LastDelim(path);
    if (pos == std::string::npos || pos == 0)
        return "";
    // One of a doubled separator is dropped.
    if (IsDelim(path[pos - 1]))
        return path.substr(0, pos);
    return path.substr(0, pos + 1);
}

std::string ZynFileTools::GetPath(const std::string& path)
{
    return GetDirectoryPath(path);
}

int ZynFileTools::ComparePaths(const std::string& a, const std::string& b)
{
    // The two differences add up: 0 for none, 1 for the name, 2 for the directory, 3 for both.
    int result = 0;
    if (GetFileNamePart(a) != GetFileNamePart(b))
        result += 1;
    if (GetDirectoryPath(a) != GetDirectoryPath(b))
        result += 2;
    return result;
}

int ZynFileTools::Exists(const std::string& path)
{
    struct stat status;
    return ZynFileSystem::Stat(path, status) ? 1 : 0;
}

int ZynFileTools::IsDirectory(const std::string& path)
{
    return ZynFolderTools::IsDirectory(path);
}

std::string ZynFileTools::GetSuffix(const std::string& path)
{
    // Only a '.' of the last element separates a suffix.
    size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a directory: "dir.d/file" has no suffix.
    size_t delim = LastDelim(path);
    if (dot == std::string::npos || (delim != std::string::npos && dot < delim))
        return "";
    return path.substr(dot + 1);
}

std::string& ZynFileTools::RemoveSuffix(std::string& path)
{
    size_t dot = path.rfind('.');
    size_t delim = LastDelim(path);
    // Changes the caller's string and returns it, which is why the other functions here pass a
    // copy. A dot at position 0 is kept, so ".profile" stays whole although GetSuffix answers
    // "profile" for it.
    if (dot != std::string::npos && dot != 0 && (delim == std::string::npos || dot > delim))
        path.erase(dot);
    return path;
}

std::string ZynFileTools::ReplaceSuffix(const std::string& path, const std::string& suffix)
{
    // The suffix may come with or without its dot: "a.txt" becomes "a.csv" for both "csv" and
    // ".csv".
    std::string dotted = !suffix.empty() && suffix[0] == '.' ? suffix : "." + suffix;
    std::string copy = path;
    return RemoveSuffix(copy) + dotted;
}

std::string ZynFileTools::AppendToBaseName(const std::string& path, const std::string& text)
{
    // "a/b.txt" with "_1" becomes "a/b_1.txt"; without a suffix the text goes at the very end.
    std::string suffix = GetSuffix(path);
    if (suffix.empty())
        return path + text;
    std::string copy = path;
    return RemoveSuffix(copy) + text + "." + suffix;
}

std::string ZynFileTools::GetPathTail(const std::string& path)
{
    size_t pos = LastDelim(path);
    // Unlike GetFileNamePart, this also cuts at position 0, so "/a" gives "a"; a trailing
    // separator gives "".
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ZynFileTools::GetBaseName(const std::string& path)
{
    std::string name = GetFileName(path);
    return RemoveSuffix(name);
}

std::string ZynFileTools::GetLastPathElement(const std::string& path)
{
    std::string trimmed = path;
    // Just one trailing separator is dropped: "a/b/" gives "b". If no separator is left after
    // that, the path comes back as it was given, so "b/" stays "b/".
    if (!trimmed.empty() && IsDelim(trimmed.back()))
        trimmed.pop_back();
    size_t pos = LastDelim(trimmed);
    std::string element = pos == std::string::npos || pos == 0 ? "" : trimmed.substr(pos + 1);
    return element.empty() ? path : element;
}

std::string ZynFileTools::PrefixFileName(const std::string& path, const std::string& prefix)
{
    std::string part = GetFileNamePart(path);
    if (part.empty())
        return prefix + path;
    return ZynSystemTools::GetUniquePath(GetDirectoryPath(path) + "/" + prefix + part);
}

std::string ZynFileTools::InsertSubDirectory(const std::string& path, const std::string& name)
{
    if (name.empty())
        return ZynSystemTools::GetUniquePath(path);
    if (ZynFolderTools::IsDirectory(path))
        return ZynSystemTools::GetUniquePath(path + "/" + name);
    size_t pos = LastDelim(path);
    if (pos == std::string::npos)
        return name + "/" + path;
    if (pos == 1)
        return path + "/" + name;
    // "out/a.txt" with "sub" gives "out/sub/a.txt". Unlike the two branches at the top, this
    // result does not pass through GetUniquePath.
    return path.substr(0, pos) + "/" + name + "/" + path.substr(pos + 1);
}

void ZynFileTools::ReplaceDotsInFileName(std::string& path)
{
    size_t pos = LastDelim(path);
    if (pos == std::string::npos)
        return;
    // The dot before the suffix is replaced too, while directories keep theirs: "v1.2/a.b.txt"
    // becomes "v1.2/a_b_txt".
    for (size_t i = pos + 1; i < path.size(); ++i)
        if (path[i] == '.')
            path[i] = '_';
}

int ZynFileTools::ExistsInDirectory(const std::string& path, const std::string& directory)
{
    const std::string dir = directory.empty() ? gRoxLumen.GetWorkingDir(0) : directory;
    // The directory part of path is ignored: "x/a.txt" is looked for as "a.txt" in dir.
    return Exists(ZynSystemToolsSupport::JoinPath(dir, GetFileName(path)));
}

int ZynFileTools::DirectoryExists(const std::string& path)
{
    return Exists(path) && IsDirectory(path) ? 1 : 0;
}

bool ZynFileTools::IsOwnRegularFile(const std::string& path)
{
    struct stat status;
    // lstat does not follow links, so a link is refused even when it leads to a file of this user.
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

int ZynFileTools::HasSuffix(const std::string& path, const std::string& suffix)
{
    // The suffix is expected without its dot: "A.TXT" matches "txt" but not ".txt".
    return ZynStringTools::ToLower(GetSuffix(path)) == ZynStringTools::ToLower(suffix) ? 1 : 0;
}

int ZynFileTools::IsXLSFile(const std::string& path)
{
    static const char* const suffixes[] = {"xls", "xlsx", "xlsm", "csv", "csvx", "sol"};
    std::string suffix = ZynStringTools::ToLower(GetSuffix(path));
    for (const char* known : suffixes)
        if (suffix == known)
            return 1;
    return 0;
}

unsigned long long ZynFileTools::GetFileSize(const std::string& path)
{
    struct stat status;
    // A missing file and an empty one both give 0; Exists tells them apart.
    return ZynFileSystem::Stat(path, status) ? static_cast<unsigned long long>(status.st_size) : 0;
}

std::string ZynFileTools::GetFileSizeString(const std::string& path)
{
    std::string text = "[";
    text += ZynFileSystem::Grouped(GetFileSize(path));
    return text + "]";
}

std::string ZynFileTools::GetModificationTimeString(const std::string& path)
{
    struct stat status;
    if (!ZynFileSystem::Stat(path, status))
        return "";
    return ZynTime(status.st_mtime).GetDateTimeString(true);
}

std::string ZynFileTools::GetModificationTime(const std::string& path)
{
    struct stat status;
    if (!ZynFileSystem::Stat(path, status))
        return "";
    std::string nanoseconds = std::to_string(status.st_mtim.tv_nsec);
    // Padded to nine digits so that the fraction keeps its value: 1234567 becomes "001234567". The
    // min keeps the unsigned subtraction from wrapping.
    nanoseconds.insert(0, 9 - std::min<size_t>(9, nanoseconds.size()), '0');
    return ZynTime(status.st_mtime).GetDateTimeString(true) + "." + nanoseconds;
}

void ZynFileTools::LocateFile(std::string& path, const std::string& reference)
{
    // Tries the path as given, then its bare name in the current directory, and at last the
    // directory of reference. That last result is not checked: "old/a.txt" with reference
    // "new/main.txt" becomes "new/a.txt" whether or not it exists.
    if (Exists(path))
        return;
    size_t pos = LastDelim(path);
    // Without a separator the last ':' divides the path, so "C:a.txt" yields "a.txt".
    if (pos == std::string::npos)
        pos = path.rfind(':');
    if (pos == std::string::npos)
        return;
    std::string name = path.substr(pos + 1);
    if (Exists(name))
    {
        path = name;
        return;
    }
    size_t refPos = LastDelim(reference);
    if (refPos == std::string::npos)
        refPos = reference.rfind(':');
    if (refPos != std::string::npos)
        path = reference.substr(0, refPos + 1) + name;
}

void ZynFileTools::RemoveDocSuffix(std::string& path)
{
    gRoxLumen.SevereWarning("ZynFileTools::RemoveDocSuffix does not make sense!");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return;
    std::string suffix = path.substr(dot + 1);
    // Letter case counts here: "P.CATPart" becomes "P", while "P.catpart" is kept.
    if (suffix == "CATProduct" || suffix == "CATPart")
        path.erase(dot);
}

namespace
{
// The name of the directory's file that equals name apart from letter case; an exact match wins.
std::string FindNameIgnoringCase(const std::string& directory, const std::string& name)
{
    std::list<std::string> names = ZynFolderTools::ScanDir(directory, "*", ZynFolderTools::SCAN_FILES, 1);
    std::string upper = ZynStringTools::ToUpper(name);
    std::string found;
    for (const auto& candidate : names)
    {
        if (candidate == name)
            return candidate;
        // The first candidate in the order of ScanDir is remembered, but the loop goes on because
        // an exact match may still follow.
        if (found.empty() && ZynStringTools::ToUpper(candidate) == upper)
            found = candidate;
    }
    return found;
}

std::string DirectoryOf(const std::string& path)
{
    std::string dir = ZynFileTools::GetDirectoryPath(path);
    // A path without a directory part is searched for in the current directory.
    return dir.empty() ? std::string(".") : ZynFileSystem::TrimTrailingDelims(dir);
}
} // namespace

int ZynFileTools::FileHasCaseConflict(const std::string& path, std::string& physical)
{
    // physical is set on every way out: the path itself if nothing matches, otherwise the result
    // of GetUniquePath. Just the match that differs in letter case returns 1.
    physical = path;
    if (Exists(path))
    {
        physical = ZynSystemTools::GetUniquePath(path);
        return 0;
    }
    std::string expected = GetFileName(path);
    std::string onDisk = FindNameIgnoringCase(DirectoryOf(path), expected);
    if (onDisk.empty())
        return 0;
    physical = ZynSystemTools::GetUniquePath(GetDirectoryPath(path) + "/" + onDisk);
    gRoxLumen.Message("Filename casing conflict: >" + onDisk +
                      "< is present on the file system, but I expected >" + expected + "<");
    return 1;
}

std::string ZynFileTools::GetPhysicalFileNameFull(const std::string& path)
{
    std::string physical;
    // physical is used for a conflict alone; otherwise the caller gets the path back exactly as
    // written.
    return FileHasCaseConflict(path, physical) ? physical : path;
}

std::string ZynFileTools::GetPhysicalFileName(const std::string& path)
{
    return GetFileNamePart(GetPhysicalFileNameFull(path));
}

std::string ZynFileTools::GetPhysicalPath(const std::string& path)
{
    if (Exists(path))
        return path;
    // The same search as in FileHasCaseConflict, but without writing a message.
    std::string onDisk = FindNameIgnoringCase(DirectoryOf(path), GetFileName(path));
    if (onDisk.empty())
        return path;
    return ZynSystemTools::GetUniquePath(GetDirectoryPath(path) + "/" + onDisk);
}

bool ZynFileTools::SafeJoin(const std::string& directory, const std::string& name, std::string& joined)
{
    joined.clear();
    // Refuses names that do not start relative to the directory: a leading separator or a drive
    // letter such as "c:". On each refusal joined stays empty.
    if (name.empty() || name.find('\0') != std::string::npos || IsDelim(name[0]) ||
        (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':'))
        return false;
    int depth = 0;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        // depth counts the levels below the directory and must not drop under 0 at any step:
        // "a/../b" runs 1, 0, 1 and is accepted, "a/../../b" reaches -1 and is refused. Empty
        // parts and "." do not count. This is a check of the text alone, and an accepted ".."
        // stays in joined.
        if (part == "..")
        {
            if (--depth < 0)
                return false;
        }
        else if (!part.empty() && part != ".")
            ++depth;
        start = end + 1;
    }
    joined = directory.empty() ? name : ZynFileSystem::TrimTrailingDelims(directory) + "/" + name;
    return true;
}

bool ZynFileTools::IsPlainFileName(const std::string& name)
{
    // Line breaks are refused along with separators, so an accepted name is one path element on
    // one line.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\\r\n") == std::string::npos && name.find('\0') == std::string::npos;
}
