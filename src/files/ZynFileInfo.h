#pragma once
#include <string>

// A view over one path: its parts and the status of the file it names. Nothing is cached.
class ZynFileInfo
{
public:
    explicit ZynFileInfo(const std::string& path);

    std::string FilePath() const { return mPath; }
    std::string FileName() const;
    std::string FileExtension() const;
    std::string DirPath() const;
    std::string BaseName() const;
    bool Exists() const;

private:
    std::string mPath;
};
