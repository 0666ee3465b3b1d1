#pragma once
#include <functional>
#include <string>
#include <string_view>

// The unique forms of a node's names and paths. Every name and path setter asks for them, and nearly every
// path it hands over is unique already: such a path is recognised in one pass instead of being taken apart
// and joined again. The answers are those of ZynSystemTools::GetUniquePath.
class AsmNodePaths
{
public:
    // GetUniquePath(path).
    static std::string Unique(const std::string& path);
    // The same, keeping the text handed over where it is its own unique form.
    static std::string Unique(std::string&& path);
    // GetUniquePath(folder + "/" + name), or of the name alone when the folder is empty.
    static std::string UniqueJoined(const std::string& folder, const std::string& name);
    // True when UniqueJoined(folder, name) is, for every name, the unique form of the folder less its trailing
    // '/' joined to the name by one '/' (as a node's full path is made): a node whose new name and path follow
    // the old ones then has the unique path it has already.
    static bool JoinsLikeFullPath(const std::string& folder);
    // True when the path is its own unique form: '/' separators only and no empty, "." or ".." element.
    // False may still be such a path; it is then asked in full.
    static bool IsUnique(std::string_view path);

    // A node's full path taken apart at its last separator, found once: the parts ZynFileTools names
    // GetPathTail, GetFileName and GetDirectoryPath (a path that is a folder is its own folder).
    struct Parts
    {
        std::string tail;
        std::string fileName;
        std::string folder;
    };
    static Parts Split(const std::string& fullPath);
    // The same without the folder part, which is left empty: for a node given its folder as it is made.
    static Parts SplitName(const std::string& fullPath);
    // The tail and the file name of SplitName as views into the path: for a node given its id as it is made,
    // which compares the tail only.
    struct NameViews
    {
        std::string_view tail;
        std::string_view fileName;
    };
    static NameViews SplitNameViews(const std::string& fullPath);
    // The folder part ZynFileTools::GetDirectoryPath gives, with the folder check of the check in use.
    static std::string Folder(const std::string& path);

    // Tells whether a path is a folder, as a stat of it would.
    using FolderCheck = std::function<bool(const std::string&)>;
    // While one lives, the folder checks above ask its check instead of the file system: a pass that creates,
    // moves or removes no folder puts one in place that answers from one listing per folder.
    class FolderCheckInUse
    {
    public:
        explicit FolderCheckInUse(FolderCheck check);
        ~FolderCheckInUse();
        FolderCheckInUse(const FolderCheckInUse&) = delete;
        FolderCheckInUse& operator=(const FolderCheckInUse&) = delete;

    private:
        FolderCheck mCheck;
        const FolderCheck* mOuter;
    };
};
