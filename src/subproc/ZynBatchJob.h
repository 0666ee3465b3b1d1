#pragma once
#include "ZynTime.h"
#include <map>
#include <set>
#include <string>
#include <vector>

class AsmNode;

// One child run of the program itself: its options, the option file they are written to, its work
// directory, and the start, wait and judgement of the child's exit code.
class ZynBatchJob
{
public:
    // Job status.
    enum
    {
        STATUS_NOT_RUN = 0,
        STATUS_SUCCEEDED = 1,
        STATUS_FAILED = 2,
        STATUS_RUNNING = 3
    };
    // Run mode: 1 starts and returns (Poll follows); any other value starts and waits.
    enum
    {
        MODE_ASYNCHRONOUS = 1,
        MODE_SYNCHRONOUS = 2
    };
    // Abort codes of a child run's preparation and of its execution.
    enum
    {
        ABORT_PREPARATION = 211,
        ABORT_EXECUTION = 212
    };

    ZynBatchJob();

    void SetWorkDir(const std::string& directory);
    void SetDefaultLogFile();
    void SetOptionFile(const std::string& path);
    void SetInFile(const std::string& path);
    void SetOutFile(const std::string& path);
    // Inserts the option or replaces its value.
    void SetOption(const std::string& name, const std::string& value);
    // The option's value; a warning and the empty text when the job does not have it.
    std::string GetOption(const std::string& name) const;
    // Takes over every specified option of this process whose name is not in omit.
    void CopyCurrentOptions(const std::set<std::string>& omit);
    void DeriveLogFile();
    void DumpOptions() const;

    // Writes the option file, starts the child and, synchronously, waits and judges its exit code.
    // 0 when the child was run or started, 1 after a preparation problem, 2 after a failed start; the last
    // two only when an abort returns.
    int ProcessBatchJob();
    // Aborts 211 naming the first option value with a control character (the child reads one line per
    // option); refuses the file when it is missing afterwards.
    void WriteOptionFile();
    static void CreateWorkDir(const std::string& directory);
    void LogFinished(int exitCode);
    void Poll();
    // removeWorkDir: the work directory with its content; else the option file and, unless keepInFile (the
    // run's own input), the input file.
    void Cleanup(int removeWorkDir, bool keepInFile = false);

    int GetReturnCode() const { return mExitCode; }
    int GetStatus() const { return mStatus; }
    int GetMode() const { return mMode; }
    std::string GetInFile() const { return mInFile; }
    std::string GetOutFile() const { return mOutFile; }
    std::string GetWorkDir() const { return mWorkDir; }
    std::string GetOptionFile() const { return mOptionFile; }
    void* GetProcessHandle() const { return mProcess; }
    const std::map<std::string, std::string>& GetOptions() const { return mOptions; }
    void SetMode(int mode) { mMode = mode; }
    void SetNode(AsmNode* node) { mNode = node; }

    // The program the child runs: the file named by the environment variable ZYN_EXECUTABLE, else this
    // process's own executable.
    static std::string GetOwnExecutable();
    // The child's environment: this process's, without the ROXLUMEN_* variables (the option file carries
    // what they set).
    static std::vector<std::string> ChildEnvironment();
    // The exit code as the child run reports it: a child ended by a signal gives minus the signal number.
    static int ChildExitCode(int processExitCode, int signal);
    // The program name a child run writes into its log: that of this run's customer mode or, before the
    // engine has decided it (local work starts first), that of option RoxLumenCustMode.
    static std::string ChildProgramName();
    // Exit codes after which the child's log decides: up to 100, and 202, 203, 204.
    static bool IsAcceptedExitCode(int exitCode);

private:
    void RunAndJudge(const std::vector<std::string>& arguments);

    std::string mInFile;
    std::string mOutFile;
    std::map<std::string, std::string> mOptions;
    std::string mWorkDir;
    std::string mOptionFile;
    int mStatus = STATUS_NOT_RUN;
    int mMode = MODE_SYNCHRONOUS;
    void* mProcess = nullptr;
    int mExitCode = -1;
    ZynTime mStartTime;
    AsmNode* mNode = nullptr;
};
