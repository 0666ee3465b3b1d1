#include "AsmFolderListings.h"
#include "AsmSendtoNames.h"
#include "ZynFileSystem.h"
#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace
{
bool StatSays(const std::string& path)
{
    struct stat status;
    return ZynFileSystem::Stat(path, status);
}

// Names a listing cannot answer alone: "." and "..", names that other file systems fold (non-ASCII letters,
// trailing dots and blanks).
bool NeedsOwnLook(std::string_view name)
{
    return name == "." || name == ".." || name.back() == '.' || name.back() == ' ' ||
           std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
} // namespace

size_t AsmFolderListings::NoCaseHash::operator()(std::string_view name) const
{
    return AsmSendtoNames::NoCaseHash(name);
}

bool AsmFolderListings::NoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    return AsmSendtoNames::EqualNoCase(a, b);
}

const AsmFolderListings::Folder& AsmFolderListings::Listing(std::string_view folderName)
{
    if (mLast && *mLastKey == folderName)
        return *mLast;
    auto [it, fresh] = mFolders.try_emplace(std::string(folderName));
    mLastKey = &it->first;
    mLast = &it->second;
    Folder& listed = it->second;
    if (!fresh)
        return listed;
    const std::string& folder = it->first;
    std::vector<ZynFileSystem::Entry> entries;
    if (ZynFileSystem::ListDir(folder, entries))
    {
        listed.examined = true;
        // One entry that a stat reaches shows that the folder can be searched.
        const auto plain = std::find_if(entries.begin(), entries.end(),
                                        [](const ZynFileSystem::Entry& entry) { return !entry.isLink; });
        listed.searchable = plain != entries.end() && StatSays(folder + "/" + plain->name);
        for (ZynFileSystem::Entry& entry : entries)
        {
            listed.noCaseNames.insert(entry.name);
            if (entry.isLink)
                listed.links.insert(entry.name);
            if (entry.isDir)
                listed.folders.insert(entry.name);
            listed.names.insert(std::move(entry.name));
        }
    }
    // A folder that cannot be examined itself holds nothing that can; one that exists but cannot be listed
    // leaves each question to a stat of its own.
    else if (!StatSays(folder))
        listed.examined = listed.missing = true;
    return listed;
}

std::optional<std::pair<std::string_view, std::string_view>> AsmFolderListings::Parts(const std::string& path)
{
    // Trailing separators left out, as a stat leaves them.
    size_t end = path.size();
    while (end > 1 && (path[end - 1] == '/' || path[end - 1] == '\\'))
        --end;
    const std::string_view trimmed(path.data(), end);
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == trimmed.size() || trimmed.find('\0') != trimmed.npos)
        return std::nullopt;
    return std::pair(slash == 0 ? std::string_view("/") : trimmed.substr(0, slash),
                     trimmed.substr(slash + 1));
}

AsmFolderListings::Listed AsmFolderListings::Look(const std::string& path)
{
    const auto parts = Parts(path);
    return parts ? LookIn(parts->first, parts->second) : Listed::Unknown;
}

AsmFolderListings::Listed AsmFolderListings::LookIn(std::string_view folderName, std::string_view name)
{
    const Folder& folder = Listing(folderName);
    if (folder.missing)
        return Listed::Absent;
    if (!folder.examined || NeedsOwnLook(name))
        return Listed::Unknown;
    if (folder.names.empty())
        return Listed::Absent;
    if (folder.names.find(name) != folder.names.end())
    {
        if (!folder.searchable || folder.links.find(name) != folder.links.end())
            return Listed::Unknown;
        return folder.folders.find(name) != folder.folders.end() ? Listed::Folder : Listed::File;
    }
    // A name listed only in other letter case exists where the file system ignores case.
    return folder.noCaseNames.find(name) != folder.noCaseNames.end() ? Listed::Unknown : Listed::Absent;
}

bool AsmFolderListings::Exists(const std::string& path)
{
    const Listed listed = Look(path);
    return listed == Listed::Unknown ? StatSays(path) : listed != Listed::Absent;
}

std::optional<bool> AsmFolderListings::ExistsByListing(std::string_view folder, std::string_view name)
{
    if (folder.empty() || folder.find('\0') != std::string_view::npos)
        return std::nullopt;
    // Nothing below a missing folder exists, however the name would split the whole path.
    if (Listing(folder).missing)
        return false;
    // Otherwise the parts must split the whole path at its last '/' as Look would.
    const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c)
                                                     { return c == '/' || c == '\\' || c == '\0'; });
    if (!plain)
        return std::nullopt;
    const Listed listed = LookIn(folder, name);
    if (listed == Listed::Unknown)
        return std::nullopt;
    return listed != Listed::Absent;
}

bool AsmFolderListings::ExistsUnlisted(const std::string& path)
{
    // Nothing below a folder that a stat does not find is found, however the rest of the path reads. A
    // folder ending in a backslash is left to the path's own stat, which reads that backslash as a letter.
    const auto parts = Parts(path);
    if (parts && parts->first.back() != '\\')
    {
        auto found = mFoldersThere.find(parts->first);
        if (found == mFoldersThere.end())
            found =
                mFoldersThere.emplace(std::string(parts->first), StatSays(std::string(parts->first))).first;
        if (!found->second)
            return false;
    }
    return StatSays(path);
}

bool AsmFolderListings::IsDirectory(const std::string& path)
{
    const Listed listed = Look(path);
    return listed == Listed::Unknown ? ZynFileSystem::IsDir(path) : listed == Listed::Folder;
}
