#pragma once
#include <map>
#include <string>
#include <vector>

// A fresh folder under the temporary folder, removed with everything in it, read-only entries included,
// when the object goes.
class TempFolder
{
public:
    // The folder's name starts with prefix; a folder that cannot be made throws.
    explicit TempFolder(const std::string& prefix = "morlex_test_");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }

    // The path of an entry of the folder.
    std::string File(const std::string& name) const;

    // Writes an entry, and the folders on its way, and answers its path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string mPath;
};

// The whole content of a file, byte for byte; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Every file below a folder, by its path relative to the folder, with its bytes: what a road test compares
// before and after a run.
std::map<std::string, std::string> ReadFolderFiles(const std::string& folder);
// The same with every other entry too: a folder as "<dir>", a link, pipe or device as "<special>". A run
// that only makes a folder or a pipe shows in it.
std::map<std::string, std::string> ReadFolderEntries(const std::string& folder);

// The files of an earlier ReadFolderFiles of the folder that are gone or whose bytes differ now; the files
// a run added are not among them.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::string& folder);
