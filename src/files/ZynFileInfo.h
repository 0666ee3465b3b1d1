#pragma once
#include "ZynTime.h"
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
    bool IsWriteable() const;
    bool IsReadable() const;
    bool IsExecutable() const;
    bool IsDir() const;
    bool IsFile() const;
    unsigned long long Size() const;
    ZynTime LastModified() const;
    ZynTime LastAccess() const;
    ZynTime Created() const;

private:
    bool HasMode(unsigned mask) const;

    std::string mPath;
};
