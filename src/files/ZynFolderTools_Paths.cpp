/*
 * Works out where files lie and how paths relate: containment, local or network storage, the
 * directories of the input and output files, steps upward and relative paths. Containment and
 * relative paths are decided on lists of path elements, after both sides went through
 * GetUniquePath. For a bare file name the input and output directories fall back to the working
 * directory, which throws when it cannot be obtained. GoUpInPath and GetRelativePath answer an
 * impossible request with an empty string.
 */
#include "ZynError.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <linux/magic.h>
#include <sys/vfs.h>

namespace
{
std::string CurrentDirOrThrow()
{
    std::string dir = ZynFolderTools::GetCurrentDir();
    if (dir.empty())
        throw ZynError("Cannot obtain working directory.");
    return dir;
}

// The non-empty stretches of text between any of the separators.
std::vector<std::string> Elements(const std::string& text, const char* separators)
{
    std::vector<std::string> result;
    size_t start = 0;
    // Without a further separator, end becomes text.size() and start passes it, which ends the
    // loop. "/a//b" gives "a" and "b", as the leading and the doubled separator enclose nothing.
    while (start <= text.size())
    {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string ToPlatformDelims(std::string path)
{
    for (auto& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string CurrentDirWithDelim()
{
    return ToPlatformDelims(CurrentDirOrThrow() + "/");
}
} // namespace

int ZynFolderTools::ContainsPath(const std::string& outer, const std::string& inner)
{
    if (outer.empty() || inner.empty())
        return 0;
    std::string o = ZynSystemTools::GetUniquePath(outer);
    std::string i = ZynSystemTools::GetUniquePath(inner);
    if (o.empty() || i.empty())
        return 0;
    // Whole path elements: /w/a does not contain /w/ab.
    std::vector<std::string> outerParts = Elements(o, "/\\");
    std::vector<std::string> innerParts = Elements(i, "/\\");
    // Elements drops the leading slash, so "/w/a" and "w/a" would look alike without the first
    // test. The size test keeps innerParts[k] in range below.
    if ((o[0] == '/') != (i[0] == '/') || outerParts.size() > innerParts.size())
        return 0;
    for (size_t k = 0; k < outerParts.size(); ++k)
        if (outerParts[k] != innerParts[k])
            return 0;
    // Equal paths count as contained too.
    return 1;
}

int ZynFolderTools::IsLocalPath(const std::string& path)
{
    // Local is what does not lie on a network file system.
    struct statfs info;
    std::string probe = path;
    // statfs fails on a path that does not exist, so the probe climbs to the parent directory
    // until a call succeeds and fills info.
    while (!probe.empty() && ::statfs(probe.c_str(), &info) != 0)
        probe = ZynFileSystem::TrimTrailingDelims(ZynFileTools::GetDirectoryPath(probe));
    if (probe.empty())
        return 0;
    // Unsigned, because magic numbers such as 0xFF534D42 do not fit a signed 32-bit type.
    switch (static_cast<unsigned long>(info.f_type))
    {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42ul: // CIFS
    case 0xFE534D42ul: // SMB2
    case AFS_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    // The number is the same for every FUSE mount, so one backed by a local disk counts as not
    // local as well.
    case 0x65735546ul: // FUSE
        return 0;
    default:
        return 1;
    }
}

std::string ZynFolderTools::GetOutFileDir()
{
    std::string outFile = ZynOptionList::Text("OutFile");
    size_t pos = outFile.find_last_of("/\\");
    // The separator is cut off here and added again below, so "/out.txt" gives "" and then "/".
    std::string dir = pos == std::string::npos ? CurrentDirOrThrow() : outFile.substr(0, pos);
    return ToPlatformDelims(dir + "/");
}

std::string ZynFolderTools::GetInFileDir()
{
    std::string inFile = ZynOptionList::Text("InFile");
    // Tested before the cut at the last separator, which would turn the directory "/data/in" into
    // "/data/".
    if (IsDirectory(inFile))
        return ToPlatformDelims(inFile + "/");
    size_t pos = inFile.find_last_of("/\\");
    if (pos == std::string::npos)
        return CurrentDirWithDelim();
    return ToPlatformDelims(inFile.substr(0, pos + 1));
}

std::string ZynFolderTools::GetFileDir(const std::string& path)
{
    if (path.find_first_of("/\\") == std::string::npos && !IsDirectory(path))
        return CurrentDirWithDelim();
    return ZynFileTools::GetDirectoryPath(path);
}

// Takes out the given number of elements just before the last one and keeps the last: "/a/b/c/f"
// with one level gives "/a/b/f". A path without the fragment comes back unchanged.
std::string ZynFolderTools::GoUpInPath(const std::string& path, int levels, const std::string& fragment)
{
    if (levels == 0 || (!fragment.empty() && path.find(fragment) == std::string::npos))
        return path;
    std::vector<std::string> slashParts = Elements(path, "/");
    std::vector<std::string> backParts = Elements(path, "\\");
    bool slashes = slashParts.size() >= 2;
    bool backslashes = backParts.size() >= 2;
    if (slashes && backslashes)
    {
        gRoxLumen.Message("Path contains slashes and backslashes, cannot decompose it : ", path);
        return "";
    }
    if (!slashes && !backslashes)
    {
        gRoxLumen.Message("Path contains no slashes and backslashes, cannot 'go up' : ", path);
        return "";
    }
    char delim = slashes ? '/' : '\\';
    std::vector<std::string> parts = slashes ? slashParts : backParts;
    // A directory gets an empty last part, so its own name is the first to go: "/a/b/" with one
    // level becomes "/a/".
    if (path.back() == delim || IsDirectory(path))
        parts.push_back("");
    int n = static_cast<int>(parts.size());
    // A backslash path must keep its first element, such as a drive: "C:\a\b" allows one level,
    // giving "C:\b". A '/' path may lose all before its last part: "/a/b" gives "/b".
    bool possible = slashes ? levels < n : levels + 1 < n;
    if (levels < 0 || !possible)
    {
        gRoxLumen.Message("Cannot step up " + std::to_string(levels) + " levels in path >" + path + "<");
        return "";
    }
    std::string result;
    // A '/' path keeps its root; a relative one stays relative.
    if (slashes && path[0] == '/')
        result = "/";
    for (int k = 0; k < n - levels - 1; ++k)
        result += parts[k] + delim;
    return result + parts.back();
}

std::string ZynFolderTools::GetRelativePath(const std::string& target, const std::string& base)
{
    const std::string here = std::string(".") + "/";
    if (target.empty() || base.empty())
    {
        gRoxLumen.DebugMessage("", "[DBGWARNING] Called GetRelativePath with empty input");
        return "";
    }
    std::string t = ZynSystemTools::GetUniquePath(target);
    std::string b = ZynSystemTools::GetUniquePath(base);
    if (t == b || ZynSystemTools::GetUniquePath(target, 1) == ZynSystemTools::GetUniquePath(base, 1))
        return here;
    if (t.empty() || b.empty() || t[0] != b[0])
        return "";
    auto dropDrive = [](std::string& p)
    {
        if (p.size() >= 2 && p[0] != '/' && p[1] == ':')
            p.erase(0, 2);
    };
    dropDrive(t);
    dropDrive(b);
    std::vector<std::string> tParts = Elements(t, "/\\");
    std::vector<std::string> bParts = Elements(b, "/\\");
    size_t common = 0;
    while (common < tParts.size() && common < bParts.size() && tParts[common] == bParts[common])
        ++common;
    std::string result;
    // One step up for each base element outside the common start. From base "/w/a/b" to target
    // "/w/c" one element is common, which gives "../../" and, at the end, "../../c/".
    for (size_t k = common; k < bParts.size(); ++k)
        result += "../";
    for (size_t k = common; k < tParts.size(); ++k)
        result += tParts[k] + (k + 1 < tParts.size() ? "/" : "");
    if (result.compare(0, here.size(), here) != 0 && result.compare(0, 2, "..") != 0)
        result = here + result;
    // By now the result holds at least "./" or "../", so back() has a character to read.
    if (result.back() != '/')
        result += '/';
    return result;
}

std::string ZynFolderTools::GetDrive(const std::string& path)
{
    // "C:\x" gives "C:". Other input yields a placeholder text, not an empty string.
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2);
    gRoxLumen.DebugMessage("ZynFolderTools::GetDrive", "Wrong input >" + path + "<");
    return "<unknown drive>";
}
