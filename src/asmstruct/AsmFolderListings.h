#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>

// Answers whether paths exist, as a stat of each path would, from one listing per folder: a pass that asks
// for every node of a large structure makes one call per folder instead of one per node. The answers hold
// while no file is created, moved or removed; keep an instance for one pass only.
class AsmFolderListings
{
public:
    bool Exists(const std::string& path);

private:
    struct Folder
    {
        // Examined: the folder was listed, or cannot hold anything that exists.
        bool examined = false;
        // A listed folder without search permission lists names that a stat cannot reach.
        bool searchable = false;
        std::unordered_set<std::string> names;
        // Entries that are links: they exist only when what they point to does.
        std::unordered_set<std::string> links;
        // The names in upper case (ASCII letters), for file systems that ignore letter case.
        std::unordered_set<std::string> upperNames;
    };
    const Folder& Listing(const std::string& folder);
    std::unordered_map<std::string, Folder> mFolders;
};
