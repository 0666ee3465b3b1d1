#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// Answers whether paths exist or are folders, as a stat of each path would, from one listing per folder: a
// pass that asks for every node of a large structure makes one call per folder instead of one per node. The
// answers hold while no file is created, moved or removed; keep an instance for one pass only.
class AsmFolderListings
{
public:
    bool Exists(const std::string& path);
    bool IsDirectory(const std::string& path);
    // Whether the file exists, asked by the parts of its path: the folder as the path has it before its last
    // '/', and the name after it. Empty where only a stat can tell or the parts split the path otherwise (an
    // empty folder, a name with a separator) below a folder that is there: the caller then asks Exists of
    // the whole path, which the answer here never contradicts.
    std::optional<bool> ExistsByListing(std::string_view folder, std::string_view name);
    // As Exists, for a pass that asks for few files of a folder: no folder is listed. A path below a folder
    // that is not there is answered by one stat of that folder, any other path by a stat of its own.
    bool ExistsUnlisted(const std::string& path);

private:
    // What the listing of its folder tells of a path; Unknown leaves the answer to a stat.
    enum class Listed
    {
        Absent,
        File,
        Folder,
        Unknown
    };
    // The path as a stat sees it, split at its last '/' into the folder and the name; none where the path has
    // no such parts.
    static std::optional<std::pair<std::string_view, std::string_view>> Parts(const std::string& path);
    Listed Look(const std::string& path);
    Listed LookIn(std::string_view folder, std::string_view name);

    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using Names = std::unordered_set<std::string, NameHash, std::equal_to<>>;
    // Names that differ only in the letter case of ASCII letters are one: a name is found without a copy of
    // it in upper case.
    struct NoCaseHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    struct NoCaseEqual
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using NoCaseNames = std::unordered_set<std::string, NoCaseHash, NoCaseEqual>;
    struct Folder
    {
        // Examined: the folder was listed, or cannot hold anything that exists.
        bool examined = false;
        // Not there at all: nothing below it exists, whatever its name.
        bool missing = false;
        // A listed folder without search permission lists names that a stat cannot reach.
        bool searchable = false;
        Names names;
        // Entries that are links: they exist only when what they point to does.
        Names links;
        // Entries that are folders (links among them as what they point to).
        Names folders;
        // The names regardless of letter case (ASCII letters), for file systems that ignore it.
        NoCaseNames noCaseNames;
    };
    const Folder& Listing(std::string_view folder);
    std::unordered_map<std::string, Folder> mFolders;
    // Whether a stat finds each folder ExistsUnlisted was asked below.
    std::unordered_map<std::string, bool, NameHash, std::equal_to<>> mFoldersThere;
    // Nodes of one folder mostly follow each other.
    const std::string* mLastKey = nullptr;
    const Folder* mLast = nullptr;
};
