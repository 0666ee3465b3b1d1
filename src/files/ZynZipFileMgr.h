#pragma once
#include <map>
#include <string>

class ZynZipFile;

// The registry of archive objects, one per archive file name, for the whole run.
class ZynZipFileMgr
{
public:
    static ZynZipFileMgr& GetInstance();
    // The archive of that file name in the working directory; never null.
    ZynZipFile* GetZipFile(const std::string& archive);
    // Forgets every archive object, as a new process starts without them; used only by tests.
    void ForgetAllForTests();

    virtual ~ZynZipFileMgr();

private:
    ZynZipFileMgr() = default;
    ZynZipFileMgr(const ZynZipFileMgr&) = delete;
    ZynZipFileMgr& operator=(const ZynZipFileMgr&) = delete;

    std::map<std::string, ZynZipFile*> mZipFiles;
};
