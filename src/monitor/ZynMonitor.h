#pragma once
#include <map>
#include <memory>
#include <string>

class ZynTextFile;

// Counts and times the functions that the NX wrapper library reports as entered and left; writes a line
// per entry and exit and, at the end of the run, a statistics table, into "<LogFile>.monitor", the run's
// log or both (option ZynMonitor).
class ZynMonitor
{
public:
    struct Statistics
    {
        std::string file;
        std::string function;
        int line = 0;
        int calls = 0;
        int msecs = 0;
    };

    static ZynMonitor* GetInstance();
    static void Delete();
    virtual ~ZynMonitor();

    int IsActive() const { return mActive; }
    void Enter(const std::string& file, int line, const std::string& function);
    void Exit(const std::string& file, int line, const std::string& function);
    std::string GetEntryFunctionId(const std::string& file, int exitLine, const std::string& function);
    void DumpStatistics();
    void Log(const std::string& message, int type);
    void LogDebug(const std::string& message) { Log(message, 4); }
    void LogInfo(const std::string& message) { Log(message, 3); }
    void LogWarning(const std::string& message) { Log(message, 2); }
    void LogSevere(const std::string& message) { Log(message, 1); }
    static std::string BuildFunctionId(const std::string& file, int line, const std::string& function);
    const std::map<std::string, Statistics>& GetStatistics() const { return mStatistics; }
    int GetLevel() const { return mLevel; }

private:
    ZynMonitor();
    ZynMonitor(const ZynMonitor&) = delete;
    ZynMonitor& operator=(const ZynMonitor&) = delete;

    int Now() const;
    void WriteClosingRuler();

    int mActive = 0;
    int mVerbose = 0;
    int mResultLog = 0;
    int mMonitorLog = 0;
    std::unique_ptr<ZynTextFile> mMonitorFile;
    std::string mIndentation;
    int mLevel = 0;
    int mStartTime = -1;
    std::map<std::string, Statistics> mStatistics;
    std::map<int, int> mEntryTimes;
    std::map<int, std::string> mEntryFunctions;
};
