#pragma once
#include <list>
#include <map>
#include <string>

class ZynNXKinematics;

enum ZYN_NXEDITREFS_STATUS
{
    ZYN_NXEDITREFS_OK = 0,
    ZYN_NXEDITREFS_FAILED = 1
};

// Runs the outside reference editor nx_edit_references on one part file (single mode, with a backup) or
// on many at once (multi mode): it rewrites the names of referenced files inside the part files after the
// old -> new file mapping.
class ZynNXEditRefs
{
public:
    ZynNXEditRefs();

    void SetOptions(const std::string& options) { mOptions = options; }
    void SetExecutable(const std::string& path);
    // Single mode.
    void SetInFile(const std::string& path);
    // Multi mode.
    void AddInFile(const std::string& path);
    void SetKinematics(ZynNXKinematics* kin) { mKin = kin; }
    // The folder the edited files are moved on to: the editor is told it as the saved folder of the renamed
    // files. Unset, the folder of the first input file.
    void SetSavedDir(const std::string& dir) { mSavedDir = dir; }
    void AddFileRefMapping(const std::string& oldName, const std::string& newName);

    void WriteFilesToProcessFile();
    void WriteFileRefMappingFile();
    void WriteSpecRefMappingFile();

    int Setup();
    // 0 success or nothing to do, 1 the editor failed.
    int Run();
    int Finalize();
    void Process(const std::string& file);
    void Process(const std::list<std::string>& files);
    // Lets the other mode follow; keeps the mapping and the status.
    void ResetProcessMode();
    // Ends the run (abort 272): part files still refer to the old names.
    static void AbortFailedEdit();

    std::string GetFirstInFile() const;
    ZYN_NXEDITREFS_STATUS GetStatus() const { return mStatus; }
    int GetMode() const { return mMode; }
    const std::map<std::string, std::string>& GetFileRefMapping() const { return mFileRefMapping; }
    // The editor's path from the program's directory and option RoxLumenNXEditRefsRelPath.
    static std::string DefaultExecutable();

private:
    // Normalised and, with the short-path flag, in short form.
    std::string StoredPath(const std::string& path) const;
    // Single (1) and multi (2) mode exclude each other until ResetProcessMode.
    bool EnterMode(int mode, const std::string& method);
    void CheckWritten(const std::string& method, const std::string& path) const;

    std::string mExecutable;
    std::string mOptions;
    int mMode = 0;
    std::string mInFile;
    std::string mBackupFile;
    std::map<std::string, std::string> mInFiles;
    std::map<std::string, std::string> mFileRefMapping;
    std::string mFilesToProcessFile;
    std::string mFileRefMappingFile;
    std::string mSpecRefMappingFile;
    int mShortPath = 1;
    int mActive = 1;
    ZYN_NXEDITREFS_STATUS mStatus = ZYN_NXEDITREFS_OK;
    ZynNXKinematics* mKin = nullptr;
    std::string mSavedDir;
};
