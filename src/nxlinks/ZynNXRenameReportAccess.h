#pragma once
#include <map>
#include <string>

// The report of renamed files belongs to the run statistics, which sit above the rename tools and register
// at start-up. Unregistered, the renaming says once in the log (DEBUG) that no report is available.
class ZynNXRenameReportAccess
{
public:
    // files: old path -> new name of every renamed file; root: the renamed assembly's root file.
    virtual void Report(std::map<std::string, std::string> files, const std::string& root,
                        const std::string& reportFile) = 0;

    // nullptr unregisters.
    static void Register(ZynNXRenameReportAccess* access);
    static void ReportRenamedFiles(const std::map<std::string, std::string>& files, const std::string& root,
                                   const std::string& reportFile);

protected:
    ~ZynNXRenameReportAccess() = default;
};
