#pragma once
#include <map>
#include <string>

// A scratch directory whose lifetime is tied to the object: it is made by Create and removed with the
// object unless temporary results are kept. Only a directory that the object made is ever removed.
class ZynTmpDir
{
public:
    ZynTmpDir() = default;
    // With the unique flag, the name gets "_" + process id + "_" + a counter of the process.
    ZynTmpDir(const std::string& name, const std::string& parentDir, int unique);
    virtual ~ZynTmpDir();

    std::string GetName() const { return mName; }
    std::string GetParentDir() const { return mParentDir; }
    std::string GetPath() const;

    // 0 when the directory exists afterwards, 1 on failure.
    int Create();
    void GetContents(std::map<std::string, std::string>& contents,
                     const std::map<std::string, std::string>* skip, int fullPaths);
    void CopyContents(const std::string& targetDir, int move);
    void DumpContents();

private:
    ZynTmpDir(const ZynTmpDir&) = delete;
    ZynTmpDir& operator=(const ZynTmpDir&) = delete;

    static bool IsDetailOn();
    static bool Kept();
    // The name for a counter value.
    std::string NameFor(int counter) const;

    std::string mParentDir;
    std::string mName;
    std::string mBaseName;
    int mUnique = 0;
    bool mCreated = false;

    static int smCounter;
    static int smDetail;
    static int smDetailRead;
};
