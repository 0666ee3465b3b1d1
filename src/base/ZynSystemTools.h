#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class ZynTime;
class ZynLog;
class GenAttrBase;

// One running task of the task list.
struct ZYN_TASK_PROP
{
    std::string mImageName;
    std::string mProcessId;
    std::string mSessionName;
    std::string mSessionNumber;
    std::string mMemoryUsage;
};

// One memory record: time of day, label, memory usage in KB.
struct ZYN_POINT_IN_TIME
{
    std::string mTimeOfDay;
    std::string mLabel;
    std::string mMemoryUsage;
};

// Disk space of one file system.
struct strucDiskSpaceInformation
{
    std::string mFreeForCallerText;
    std::string mTotalText;
    std::string mTotalFreeText;
    uint64_t mFreeForCaller = 0;
    uint64_t mTotal = 0;
    uint64_t mTotalFree = 0;
};

// Operating-system version codes.
enum OSVersion
{
    OS_WIN95 = 1,
    OS_WIN98 = 2,
    OS_WINME = 3,
    OS_WINNT351 = 4,
    OS_WINNT40 = 5,
    OS_WIN2000 = 6,
    OS_WINXP = 7,
    OS_WIN2003 = 8,
    OS_WIN64BIT = 11
};

// Static system operations: test switches, number and time texts, paths, environment, child processes,
// task list and memory, system facts, dynamic libraries and the developer modes.
class ZynSystemTools
{
public:
    // Whether a child process is waited for (1) or handed to the caller (0).
    enum ZYN_SYS_FLAGS
    {
        ZYN_SYS_NOWAIT = 0,
        ZYN_SYS_WAIT = 1
    };

    // Exit codes produced by the process starters besides the child's own.
    enum
    {
        EXIT_NOT_STARTED = 100,
        EXIT_STATUS_ERROR = 102,
        EXIT_TERMINATED = 103,
        EXIT_STILL_ACTIVE = 259
    };

    struct LocaleSettings
    {
        std::string mNumeric;
        std::string mCType;
        std::string mCollate;
        std::string mTime;
    };

    // --- test switches
    // 1 when name occurs in the text of option RoxLumenGenericTestSwitch.
    static int TestSwitchIsSetTo(const std::string& name);
    // The next test reads the switch option again.
    static void ResetTestSwitchCache();

    // --- number texts: each points into a buffer of its operation that stays valid for the next 15 calls of
    //     that operation, so that one expression may hold several of them
    template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    static char* Itoa(T value)
    {
        if constexpr (std::is_enum_v<T>)
            return Itoa(static_cast<std::underlying_type_t<T>>(value));
        else if constexpr (std::is_signed_v<T>)
            return ItoaSigned(static_cast<int64_t>(value));
        else
            return ItoaUnsigned(static_cast<uint64_t>(value));
    }
    static char* UItoa(uint64_t value);
    static char* Ltoa(long value);
    static char* Ultoa(unsigned long value);
    static char* Lltoa(long long value);
    static char* Ftoa(double value, const std::string* format = nullptr);
    static char* Dtoa(double value, const std::string* format = nullptr);
    static std::string ArrayFtoa(const double* values, int count, const std::string* format = nullptr);
    static std::string ArrayDtoa(const double* values, int count, const std::string* format = nullptr);
    static std::string MinusCorrection(const std::string& number);
    static int IsAlphaNum(char c);
    static int IsInteger(const std::string& text);
    static std::string GetAddr(const void* pointer);

    // --- locale stack
    static void SetLocaleToEnglish();
    static void ResetLocale();
    static uint64_t GetLocaleStackSize();

    // --- path delimiter and hash
    static char PathDelimChar();
    static std::string PathDelimStr();
    static int64_t GetHash(const std::string& text);
    static std::string GetHashAsStr(const std::string& text);

    // --- time texts and waiting
    static char* TimeStamp();
    static std::string ETimeStamp();
    static void Datim(char* date, char* time, int colons);
    static void CPUTime(char* text);
    static void Time(ZynTime& now);
    static void TimeDifference(ZynTime start, ZynTime end, ZynTime& result);
    static void ElapsedTime(ZynTime start, ZynTime& result);
    static int32_t TimeGetTime();
    static void Sleep(int amount, int milliseconds = 0);
    static void DebugSleep(int seconds);
    static void DumpTimeDiff(ZynTime start, const std::string& text, int forced = 0);

    // --- paths, environment and temporary folders
    static std::string TrimPathDelim(const std::string& path);
    static std::string CorrectPathDelim(const std::string& path);
    static std::string GetUniquePath(const std::string& path, int shortName = 0);
    static int PathListContains(const std::string& path, const std::list<std::string>& paths);
    static std::string GetEnvVar(const std::string& name);
    static int SetEnvVar(const std::string& name, const std::string& value);
    // Every entry of the process environment as its text: name, "=" and value.
    static std::vector<std::string> GetEnvironment();
    // True when the variable is set, also to the empty text.
    static bool HasEnvVar(const std::string& name);
    static std::string ReplaceEnvVars(const std::string& text);
    static std::string GetCurrentWorkingDir();
    static void SetCurrentWorkingDir(const std::string& dir);
    static int GetOSTempFolder(std::string& folder);
    static std::string GetTempFolder(const std::string& prefix, const std::string& base);

    // --- child processes
    // The command line is split into words (double quotes group a word); no shell is involved.
    static int Execute(const std::string& command, ZYN_SYS_FLAGS flag, void** process = nullptr,
                       const char* outputFile = nullptr);
    // The same with the program and its arguments given one by one; workingDir, when given, is the child's
    // current directory (this process keeps its own).
    static int Execute(const std::vector<std::string>& arguments, ZYN_SYS_FLAGS flag,
                       void** process = nullptr, const char* outputFile = nullptr,
                       const char* workingDir = nullptr);
    // The same with the child's whole environment given as "NAME=value" entries.
    static int Execute(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       ZYN_SYS_FLAGS flag, void** process = nullptr, const char* outputFile = nullptr,
                       const char* workingDir = nullptr);
    static int ExecuteSystem(const std::string& command, const char* outputFile = nullptr,
                             ZYN_SYS_FLAGS flag = ZYN_SYS_WAIT);
    static int ExecuteBatch(const std::string& command, ZYN_SYS_FLAGS flag);
    static int GetProcessExitCode(void* process);
    // The signal that ended a finished child, 0 when it exited or is still running. A waited-for child's
    // handle is given back too.
    static int GetTermSignal(void* process);
    static void TerminateProcess(void* process);
    // Splits a command line into its words: blanks separate, double quotes group and are dropped.
    static std::vector<std::string> SplitCommandLine(const std::string& command);

    // --- task list and memory tracking
    static std::vector<ZYN_TASK_PROP> AskTaskManager(const std::string& imageName);
    static int GetNumberOfProcesses(const std::string& imageName);
    static void TrackMemoryUsage(const std::string& label);
    static std::string GetMemoryUsage();
    static void DumpMemoryUsage();
    static void DumpMemoryUsage(const ZYN_POINT_IN_TIME& record, int labelWidth);
    static void PrintMemoryInfo();
    static unsigned GetSizeOfLargestAvailableMemoryBlock(unsigned step, unsigned limit = 0xFFFFFFFFu);
    static int ConfigureHeap(int unused);
    static void GetAndPrintMemoryUsage(uint64_t& unused);
    static uint64_t PrintMemoryUsage(ZynLog* log, const std::string& text);

    // --- disk space, host, user and system facts, dynamic libraries
    static void CheckSpace(uint64_t required, const std::string& path, const std::string& purpose);
    static int GetDiskSpace(strucDiskSpaceInformation& info, const std::string& path);
    static int GetDiskSpaceInt(strucDiskSpaceInformation* info, const std::string& directory);
    static std::string GetHostIdAsString();
    static std::string GetHostName();
    static std::string GetLoginName();
    static std::string GetOSName();
    static OSVersion GetWinOS();
    static int IsWinOS64();
    static int IsNX64();
    static int IsAPI64();
    static int IsCatia64();
    static unsigned GetPID();
    static unsigned GetPPID();
    static void* LibLoadExternal(const char* fileName);
    static void* LibGetFunction(void* module, const char* functionName);
    static void LibFreeExternal(void* module);
    static uint64_t LibGetErrorMsg(char* buffer, int size);
    static void ShowMessageEx(const std::string& text);
    static void OutDebugString(const char* text);

    // --- developer modes
    static int OddVlmHacks();
    static int OpenLastFileOf(const std::string& directory, const std::string& pattern);
    static int DiffLastFileOf(const std::string& directory);
    static int MergeVEKMsgFile(const std::string& file);
    static void DumpGenAttr(const std::string& text, GenAttrBase* attribute, int flag);

    static std::list<LocaleSettings> sm_LocaleStack;

private:
    // Reads the task list written by the system's task-list program; its tests reach it directly.
    friend class SystemToolsTaskFile;

    static char* ItoaSigned(int64_t value);
    static char* ItoaUnsigned(uint64_t value);
    static std::vector<ZYN_TASK_PROP> AnalyzeTaskManagerFile(const std::string& file,
                                                             const std::string& imageName);
    static int UnixExecute(const std::vector<std::string>& arguments, ZYN_SYS_FLAGS flag, void** process,
                           const char* outputFile, const char* workingDir = nullptr,
                           const std::vector<std::string>* environment = nullptr);

    static int smTestSwitchState;
    static std::string smTestSwitchText;
    static int smBatchFileCounter;
    static int smMemoryRecordGuard;
    static std::map<std::string, ZYN_POINT_IN_TIME> smMemoryRecords;
};
