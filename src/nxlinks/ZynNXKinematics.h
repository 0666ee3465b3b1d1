#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AsmStruct;
class ZynTmpDir;
class ZynZipFile;

// One NX motion-simulation file set on disk: a root part, the subdirectory named after it with the ".sim"
// files and their companions, and possibly a kinematic zip that holds the subdirectory.
class ZynNXKinematics
{
public:
    // How the set is looked for.
    enum
    {
        SCAN_ZIPPED_SIMPLE = 0,
        SCAN_ZIPPED_EXACT = 1,
        SCAN_UNZIPPED = 2
    };
    // Validity codes.
    enum
    {
        ZIP_MISSING = 0,
        ROOT_MISSING = 1,
        DIR_MISSING = 2,
        NO_SIM_FILE = 3,
        FEM_SIMULATION = 4,
        VALID = 999
    };

    ZynNXKinematics(const std::string& rootPartFullName, int scanType);
    virtual ~ZynNXKinematics() = default;

    bool operator<(ZynNXKinematics& other);
    uint32_t GetHash();
    // Serial number of the set in the order the sets were made in this process.
    uint64_t GetSerial() const { return mSerial; }
    // How the set was looked for (SCAN_...).
    int GetScanType() const { return mScanType; }

    std::string GetRootPartFullName() const { return mRootPartFullName; }
    std::string GetRootPartFileName() const;
    std::string GetSubDirFullPath() const;
    std::string GetSubDirName(int applyRenameScheme = 0);
    // The set's name: its subdirectory name without renaming.
    std::string GetName() { return GetSubDirName(0); }
    bool SubDirExists() const;
    std::string GetKinZipName();
    std::string GetKinZipFullPath();

    std::vector<std::string> GetSimFiles() const;
    int GetNumSimFiles() const;
    std::map<std::string, int> GetFiles(int fullPaths) const;
    int GetNumFiles() const;
    bool ContainsFile(const std::string& path) const;
    std::map<std::string, int> GetRelFileNames();
    std::string GetSimFilePath(int index) const;
    std::string GetSimFileName(int index) const;
    std::string GetSimFileRelPath(int index);
    // The simulation documents of the set, as NX opens them: its simulation files.
    int GetSimDocCount() const { return GetNumSimFiles(); }
    std::string GetSimDocPath(int index) const { return GetSimFilePath(index); }

    int GetValidity();
    int CheckValidity();
    bool IsValid() { return GetValidity() == VALID; }
    bool LooksLikeKinematics() { return GetValidity() > DIR_MISSING; }
    void SetUnzipped() { mUnzipped = 1; }
    bool IsUnzipped() const { return mUnzipped != 0; }
    void SetCloned() { mCloned = 1; }
    bool IsCloned() const { return mCloned != 0; }
    void LoadSimFiles();
    virtual void Dump(int indent);

    void SetRenameScheme(AsmStruct& structure);
    void SetRenameScheme(const std::string& oldName, const std::string& newName);
    void GetRenameScheme(std::string& oldName, std::string& newName);
    bool NeedsRenaming();
    std::string ApplyRenameScheme(const std::string& text);

    // Packing and unpacking the kinematic zip.
    void Unzip(const std::map<std::string, std::string>& expected);
    void Zip();
    void CopyTo(const std::string& targetDir);
    void RenameZip(const std::string& newPath);
    // An archive entry name a set may hold: "<dir>/" or "<dir>/<file>", relative, without "..", backslash
    // or deeper levels.
    static bool IsSafeEntryName(const std::string& entry);

    // Following the root part to its new name.
    std::string GetKinFileNameNew(const std::string& path, int mode);
    ZynNXKinematics* CreateTargetKinematics();
    void ManualCopy(ZynTmpDir* targetDir, std::map<std::string, std::string>& renameMap, int copyAll);
    void Cleanup(int cleanupNow);

    // The text of a validity code.
    static std::string GetValidityText(int code);
    // The subdirectory of a root part: its directory and base name.
    static std::string GetKinSubDirPath(const std::string& rootPartFullName);
    // Lets the zip tools list the members of a set.
    static void RegisterAccess();

private:
    int GetZippedExactValidity();

    ZynZipFile* mArchive = nullptr;
    std::string mRootPartFullName;
    std::string mRenameOld;
    std::string mRenameNew;
    int mUnzipped = 0;
    int mCloned = 0;
    uint32_t mHash = 0;
    int mScanType = 0;
    uint64_t mSerial = 0;
};
