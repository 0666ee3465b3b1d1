#pragma once
#include <string>
#include <vector>

enum ZYN_TSLVAL_STATUS
{
    ZYN_TSLVAL_OK = 0,
    ZYN_TSLVAL_FAILED = 1
};

// Has the outside mapping tool check a written TSL file by mapping it to STEP: the tool runs as a child
// process in its own directory (where it finds "mapping.cfg") under a time-out, and its standard output is
// scanned for errors and warnings. The files the tool leaves beside the TSL file are removed again.
class ZynTSLValidator
{
public:
    // Validates the file; acts only through the messages it writes.
    static void Process(const std::string& tslFile);
    // Lets the TSL patch writer have its files validated; called once at start-up.
    static void RegisterWithEntities();

    ZynTSLValidator();

    int IsActive() const { return mActive; }
    std::string GetExecutable() const { return mExecutable; }
    void SetExecutable(const std::string& path);
    void SetInFile(const std::string& path);
    void SetOutFile(const std::string& path);
    // "<skip>" makes the validator inactive for good.
    void SetOptions(const std::string& options);
    int Setup() { return 0; }
    // 1 when the tool failed or reported an error, else 0 (also when inactive).
    int Run();
    int Finalize();
    void Dump(int) {}
    void ValidateStdout();
    ZYN_TSLVAL_STATUS GetStatus() const { return mStatus; }

    static int IndicatesError(const std::string& line);
    static int IndicatesWarning(const std::string& line);

    // The command line as the log shows it, and the argument vector the tool is started with.
    std::string CommandLine() const;
    std::vector<std::string> Arguments() const;

private:
    std::string mExecutable;
    std::string mOptions;
    std::string mInFile;
    std::string mOutFile;
    std::string mStdoutFile;
    int mShortPath = 1;
    int mActive = 1;
    ZYN_TSLVAL_STATUS mStatus = ZYN_TSLVAL_OK;
};
