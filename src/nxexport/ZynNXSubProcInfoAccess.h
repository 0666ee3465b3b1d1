#pragma once
#include <memory>
#include <ostream>
#include <string>

// What the NX export asks of the sub-assembly manager about the sub-process info file and the run
// statistics it cannot reach from below. The sub-process orchestration and the statistics register their
// parts at start-up. Unregistered: no info file is written (null stream) and no statistic is found; each
// says so once in the log (DEBUG).
class ZynNXSubProcInfoAccess
{
public:
    // A stream appending to the sub-process info file and its path; null when the run writes none.
    virtual std::unique_ptr<std::ostream> OpenSubProcInfoFile(const std::string& title,
                                                              std::string& path) = 0;
    // Whether the run statistics hold the value for the file.
    virtual bool MatchStats(const std::string& file, int value) = 0;

    // nullptr unregisters.
    static void Register(ZynNXSubProcInfoAccess* access);
    static ZynNXSubProcInfoAccess& Get();

protected:
    ~ZynNXSubProcInfoAccess() = default;
};
