/*
 * Keeps a zip archive's entries in memory as a map from entry name to size text. The constructor
 * settles name and path and reads the entries if the archive exists. The getters filter that map,
 * while AddFile puts further files into it for Zip to pack.
 */
#include "ZynZipFile.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynZipTools.h"

ZynZipFile::ZynZipFile(const std::string& archive)
{
    std::string part = ZynFileTools::GetFileNamePart(archive);
    if (part.empty())
    {
        mName = archive;
        mPath = gRoxLumen.InWorkingDir(archive);
    }
    else
    {
        mName = part;
        mPath = archive;
    }
    if (ZynFileTools::Exists(mPath))
        ReadContents();
    else
        gRoxLumen.DebugMessage("ZynZipFile::ZynZipFile", ">" + mPath + "< does not exist");
}

ZynZipFile::~ZynZipFile()
{
    mContents.clear();
}

void ZynZipFile::ReadContents()
{
    mContents.clear();
    ZynZipTools::Read(mPath, &mContents);
}

std::map<std::string, std::string> ZynZipFile::GetContents(int kind, int asListed,
                                                           const std::string& suffix) const
{
    std::map<std::string, std::string> result;
    for (const auto& [entry, size] : mContents)
    {
        // A directory is recognised by size "0" together with a trailing "/". An empty file only
        // causes a debug message and is still treated as a file.
        bool isDir = size == "0" && ZynStringTools::EndsWith(entry, "/", true);
        if (size == "0" && !isDir)
            gRoxLumen.DebugMessage("ZynZipFile::GetContents", "Suspicious '0' entry >" + entry + "<");
        std::string name = ZynStringTools::ReplaceTrailingSubString(entry, "/", "");
        name = ZynStringTools::ReplaceTrailingSubString(name, "\\", "");
        if (!asListed)
            name = gRoxLumen.InWorkingDir(name);
        // The suffix restricts files only: ALL with ".txt" still returns the directories.
        bool taken = isDir ? kind == DIRECTORIES || kind == ALL
                           : (kind == FILES || kind == ALL) &&
                                 (suffix.empty() || ZynStringTools::EndsWith(name, suffix, true));
        if (taken)
            result[name] = size;
    }
    return result;
}

std::map<std::string, std::string> ZynZipFile::GetFiles(int asListed, const std::string& suffix) const
{
    return GetContents(FILES, asListed, suffix);
}

std::map<std::string, std::string> ZynZipFile::GetDirectories(int asListed) const
{
    return GetContents(DIRECTORIES, asListed, "");
}

std::string ZynZipFile::GetSingleDirectory(int asListed) const
{
    auto directories = GetDirectories(asListed);
    // No directory and several directories both give an empty string.
    return directories.size() == 1 ? directories.begin()->first : std::string();
}

bool ZynZipFile::Contains(const std::string& entry) const
{
    // Needs the exact stored key, so a directory is found only with its trailing "/".
    return mContents.count(entry) != 0;
}

int ZynZipFile::AddFile(const std::string& path)
{
    std::string normalised = ZynSystemTools::GetUniquePath(path);
    if (!ZynFileTools::Exists(normalised))
    {
        gRoxLumen.SevereWarning("Cannot add >" + normalised + "< to zip");
        return 1;
    }
    // The "1" is no measured size; it keeps GetContents from reporting the entry as suspicious. A
    // path already recorded keeps its entry.
    mContents.emplace(normalised, "1");
    return 0;
}

int ZynZipFile::Zip()
{
    return ZynZipTools::Zip(mPath, mContents);
}
