#pragma once
#include <string>

enum ZYN_JTBS_STATUS
{
    ZYN_JTBS_STATUS_OK = 0,
    ZYN_JTBS_STATUS_FAILED = 1
};

// Runs the JT B-rep stripper on one JT file and puts the stripped result in its place, under its own name.
// A failed strip leaves the file with its former content.
class ZynJtBrepStripper
{
public:
    ZynJtBrepStripper();

    int IsActive() const { return mActive; }
    ZYN_JTBS_STATUS GetStatus() const { return mStatus; }
    void Dump(int indent) const;

    // "<skip>" switches the runner off.
    void SetOptions(const std::string& options);
    void SetExecutable(const std::string& path);
    void SetJtkCfgFile(const std::string& path);
    void SetInFile(const std::string& path);
    void SetOutFile(const std::string& path);

    int Setup();
    int Run();
    int Finalize();

    // The whole job on one JT file.
    static void Process(const std::string& jtFile);

    const std::string& GetOptions() const { return mOptions; }
    const std::string& GetInFile() const { return mInFile; }
    const std::string& GetBackupFile() const { return mBackupFile; }
    const std::string& GetOutFile() const { return mOutFile; }
    const std::string& GetJtkCfgFile() const { return mJtkCfgFile; }

private:
    std::string mExecutable;
    std::string mJtkCfgFile;
    std::string mOptions;
    std::string mInFile;
    std::string mBackupFile;
    std::string mOutFile;
    int mShortPath;
    int mActive = 1;
    ZYN_JTBS_STATUS mStatus = ZYN_JTBS_STATUS_OK;
};
