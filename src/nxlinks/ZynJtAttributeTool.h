#pragma once
#include <map>
#include <string>

enum ZYN_JTAT_STATUS
{
    ZYN_JTAT_STATUS_OK = 0,
    ZYN_JTAT_STATUS_FAILED = 1
};

// Runner of the JT attribute tool, which would delete attributes from a JT file. Nothing activates it, so
// its jobs only log their start and end and leave the file as it is.
class ZynJtAttributeTool
{
public:
    ZynJtAttributeTool();

    int IsActive() const { return mActive; }
    ZYN_JTAT_STATUS GetStatus() const { return mStatus; }
    void Dump(int indent) const;
    const std::string& GetOptions() const { return mOptions; }

    // "<skip>" switches the runner off.
    void SetOptions(const std::string& options);
    // Works also on an inactive runner.
    void AddAttrDeletion(const std::string& name);
    void SetInFile(const std::string& path);
    void Process(const std::string& jtFile);

    static std::map<std::string, int> GetGeoAttrs();
    // Asks for the deletion of the geometric attributes of a mirrored JT file.
    static void EraseGeoAttrs(const std::string& jtFile);

private:
    std::string mExecutable;
    std::string mOptions;
    std::string mInFile;
    std::string mBackupFile;
    int mShortPath;
    int mActive = 0;
    ZYN_JTAT_STATUS mStatus = ZYN_JTAT_STATUS_OK;
};
