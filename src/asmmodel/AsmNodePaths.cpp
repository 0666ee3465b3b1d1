#include "AsmNodePaths.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

#include <cstdint>
#include <cstring>

namespace
{
bool IsDelim(char c)
{
    return c == '/' || c == '\\';
}

// The test switch that hands every path back as given.
bool PathsTakenAsGiven()
{
    static const std::string name = "OmitGetUniquePath";
    return ZynSystemTools::TestSwitchIsSetTo(name) != 0;
}

const AsmNodePaths::FolderCheck* gFolderCheck = nullptr;

bool IsFolder(const std::string& path)
{
    return gFolderCheck ? (*gFolderCheck)(path) : ZynFolderTools::IsDirectory(path) != 0;
}

// A path that ends in one separator after a name is its own folder part whether it names a folder on disk or
// not: the file system is asked only where the answer tells the two apart.
bool FolderAnswerMatters(const std::string& path)
{
    const size_t size = path.size();
    return size < 2 || !IsDelim(path[size - 1]) || IsDelim(path[size - 2]);
}

// folder + "/" + name, made in one allocation.
std::string Joined(std::string_view folder, const std::string& name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(1, '/').append(name);
    return path;
}

// Where the last element of a path starts: just after its last separator, 0 without one.
size_t EndOfFolder(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && !IsDelim(path[end - 1]))
        --end;
    return end;
}
} // namespace

bool AsmNodePaths::IsUnique(std::string_view path)
{
    if (path.find('\\') != std::string_view::npos)
        return false;
    if (path.find('/') == std::string_view::npos)
        return true;
    // A leading separator is the root; every element after it must be a plain name.
    size_t start = path[0] == '/' ? 1 : 0;
    while (true)
    {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view element = path.substr(start, end - start);
        if (element.empty() || element == "." || element == "..")
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

std::string AsmNodePaths::Unique(const std::string& path)
{
    return IsUnique(path) ? path : ZynSystemTools::GetUniquePath(path);
}

std::string AsmNodePaths::Unique(std::string&& path)
{
    return IsUnique(path) ? std::move(path) : ZynSystemTools::GetUniquePath(path);
}

std::string AsmNodePaths::UniqueJoined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return Unique(name);
    if (folder.back() != '/')
        return Unique(Joined(folder, name));
    // The folder's trailing separators fall out of the unique form as any doubled separator does, except
    // where the path is handed back as written: under the test switch, and behind a leading "./".
    if (!JoinsLikeFullPath(folder))
        return ZynSystemTools::GetUniquePath(folder + "/" + name);
    const size_t kept = folder.find_last_not_of('/');
    return Unique(Joined(std::string_view(folder).substr(0, kept == std::string::npos ? 0 : kept + 1), name));
}

bool AsmNodePaths::JoinsLikeFullPath(const std::string& folder)
{
    // The cases UniqueJoined hands over whole to GetUniquePath, trailing separators and all.
    return folder.empty() || folder.back() != '/' ||
           !(PathsTakenAsGiven() || (folder.size() >= 2 && folder[0] == '.' && IsDelim(folder[1])));
}

AsmNodePaths::Parts AsmNodePaths::Split(const std::string& fullPath)
{
    Parts parts = SplitName(fullPath);
    parts.folder = Folder(fullPath);
    return parts;
}

AsmNodePaths::Parts AsmNodePaths::SplitName(const std::string& fullPath)
{
    const NameViews views = SplitNameViews(fullPath);
    Parts parts;
    parts.tail = views.tail;
    parts.fileName = views.fileName;
    return parts;
}

AsmNodePaths::NameViews AsmNodePaths::SplitNameViews(const std::string& fullPath)
{
    const size_t end = EndOfFolder(fullPath);
    const std::string_view path = fullPath;
    NameViews views{path, path};
    if (end != 0)
    {
        views.tail = path.substr(end);
        // A separator first or last leaves no file name: the whole path stands for it.
        views.fileName = end == 1 || end == fullPath.size() ? path : views.tail;
    }

    return views;
}

std::string AsmNodePaths::Folder(const std::string& path)
{
    return ZynFileTools::GetDirectoryPath(path, FolderAnswerMatters(path) && IsFolder(path));
}

AsmNodePaths::FolderCheckInUse::FolderCheckInUse(FolderCheck check)
    : mCheck(std::move(check)), mOuter(gFolderCheck)
{
    gFolderCheck = &mCheck;
}

AsmNodePaths::FolderCheckInUse::~FolderCheckInUse()
{
    gFolderCheck = mOuter;
}
