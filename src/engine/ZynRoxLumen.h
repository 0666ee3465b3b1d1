#pragma once
#include <list>
#include <map>
#include <string>

// One severe warning of the run, kept for the summary at the end of the run.
struct ZynSevereWarning
{
    std::string mTimeStamp;
    std::string mMessage;
    std::string mDetail;
    std::string mConsoleLogPrefix;
};

// The run engine: state of one run and the single writer of every log message.
class ZynRoxLumen
{
public:
    // Message types.
    enum
    {
        MSG_SEVERE_WARNING = 1,
        MSG_WARNING = 2,
        MSG_INFO = 3,
        MSG_DEBUG = 4,
        MSG_MINOR_WARNING = 21,
        MSG_ERROR = 22,
        RUN_STATUS_ABORTED = 204
    };

    ZynRoxLumen();
    virtual ~ZynRoxLumen();

    // Message output.
    void ConsoleOutput(const std::string& message, const std::string& detail, int type, int target,
                       int separator, int force, int timeStamp);
    void Message(const std::string& message, const std::string& detail = "", int type = MSG_WARNING,
                 int target = 1, int separator = 0, int force = 0, int timeStamp = 0);
    void InfoMessage(const std::string& message, const std::string& detail = "", int type = MSG_INFO,
                     int target = 1, int separator = 0, int force = 0, int timeStamp = 0);
    void DebugMessage(const std::string& module, const std::string& message, const std::string& detail = "",
                      int type = MSG_DEBUG, int target = 1, int separator = 0, int force = 0,
                      int timeStamp = 0);
    void MinorWarning(const std::string& message, const std::string& detail = "", int type = 0,
                      int target = 1, int separator = 0, int force = 0, int timeStamp = 0);
    void SevereWarning(const std::string& message, const std::string& detail = "", int type = 0,
                       int target = 1, int separator = 0, int force = 0, int timeStamp = 0);
    void ErrorMessage(const std::string& message, const std::string& detail = "", int type = 0,
                      int target = 1, int separator = 0, int force = 0, int timeStamp = 0);
    void ForcedInfo(const std::string& message, const std::string& detail = "");
    void ForcedInfoSeparator();
    void InfoSeparator();
    static void IncreaseIndent();
    static void DecreaseIndent();
    static void ResetOutputSettings();

    // Run status and severe-warning summary.
    void UpdateRunStatus(int type);
    int GetRunStatus();
    void AddSevereWarning(const std::string& message, const std::string& detail);
    void AddSevereWarningRecord(const ZynSevereWarning& record);
    bool HasSevereWarning(const std::string& message, const std::string& detail) const;
    const std::map<std::string, ZynSevereWarning>& GetSevereWarnings() const { return mSevereWarnings; }
    static const std::list<std::string>& GetErrorList() { return smErrorList; }

    // Abort: ends the run with a ZynError.
    [[noreturn]] void Abort(const std::string& message, int nxDump = 1);
    void AbortWithCode(int code, const std::string& message, int nxDump = 1);
    int GetAbortCode() const { return mAbortCode; }

    // Working directory and memory record.
    std::string GetWorkingDir(int withDelimiter = 0) const;
    void SetWorkingDir(const std::string& dir) { mWorkingDir = dir; }
    void RecordMemoryUsage(long long kiloBytes, int unused = 0);
    long long GetMaxMemoryUsage() const;

    // Customer mode.
    void SetCustMode(int mode);
    int GetCustMode() const { return mCustMode; }

    // Resets the message state; used only by tests.
    void ResetForTests();

private:
    bool ShowByVerbosity(int type) const;

    int mRunStatus = 3;
    int mAbortCode = 0;
    int mCustMode = 0;
    std::string mWorkingDir;
    long long mMaxMemoryUsage = -1;
    int mSevereWarningCount = 0;
    std::map<std::string, ZynSevereWarning> mSevereWarnings;

    static std::list<std::string> smErrorList;
    static std::string smIndent;
    static int smLineCount;
    static int smAborting;
};

// The one engine object of the run.
extern ZynRoxLumen gRoxLumen;
