#pragma once
#include <string>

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
