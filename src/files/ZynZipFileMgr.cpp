/*
 * Hands out one shared archive object per file name, made on first request. The manager owns these
 * objects, so callers must not delete them.
 */
#include "ZynZipFileMgr.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynZipFile.h"

ZynZipFileMgr& ZynZipFileMgr::GetInstance()
{
    // Lives to the end of the process, with every archive object it made.
    static ZynZipFileMgr instance;
    return instance;
}

ZynZipFileMgr::~ZynZipFileMgr()
{
    for (auto& entry : mZipFiles)
        delete entry.second;
}

// Pointers obtained from GetZipFile are invalid after this call, and the next request makes a new
// object.
void ZynZipFileMgr::ForgetAllForTests()
{
    for (auto& entry : mZipFiles)
        delete entry.second;
    mZipFiles.clear();
}

ZynZipFile* ZynZipFileMgr::GetZipFile(const std::string& archive)
{
    std::string name = ZynFileTools::GetFileName(archive);
    for (const auto& [path, zipFile] : mZipFiles)
        if (ZynFileTools::GetFileName(path) == name)
            return zipFile;
    std::string path = gRoxLumen.InWorkingDir(name);
    auto* zipFile = new ZynZipFile(path);
    mZipFiles[path] = zipFile;
    return zipFile;
}
