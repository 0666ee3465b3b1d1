#pragma once
#include "ZynSevereWarning.h"
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class AsmNode;
class AsmStruct;
class ZynLog;
class ZYNNXPart;

// The run engine: the state of one run of the program and the single writer of every log message.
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
    // Abort codes the engine itself passes.
    enum
    {
        ABORT_DEFAULT = 210,
        ABORT_DISALLOWED = 211,
        ABORT_NO_NX_SESSION = 214
    };

    ZynRoxLumen();
    virtual ~ZynRoxLumen();
    ZynRoxLumen(const ZynRoxLumen&) = delete;
    ZynRoxLumen& operator=(const ZynRoxLumen&) = delete;

    // --- activation and the one-time initialisation
    void Init();
    void InitCheatSheetAndLogging();
    bool IsActive();
    bool IsReverse();
    bool IsInitialised() const { return mInitialised; }
    // Whether the facility is on in either direction, told without running Init.
    bool IsSwitchedOn() const { return mActive || mReverse; }
    // A run that will refuse its input works in the current folder: nothing is made beside the input.
    void SetInputRefused(bool refused) { mInputRefused = refused; }

    // --- NX wrapper set-up and the tables derived from options
    void InitConsoleLogPrefix();
    void InitCatProductPRPCs();
    void InitOptMap();
    void InitJTInstantiation();
    void InitTransienceSwitches();
    void InitWrapperPermissions();
    static const std::list<std::vector<std::string>>& GetCatProductPRPCs() { return smCatProductPRPCs; }

    // --- message output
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
    // Whether a DEBUG message with this target and force would reach a log. A caller whose text costs more
    // than the line asks first and, when it would not, calls SkipDebugMessage in place of DebugMessage.
    bool ShowsDebugMessage(int target = 1, int force = 0);
    // A DEBUG message that reaches no log, without its text: line count, run status, periodic time stamp
    // and after-line actions go on as for the message itself.
    void SkipDebugMessage(int target = 1, int separator = 0, int force = 0, int timeStamp = 0);
    // DebugMessage(module, makeText()), the texts made only when the message is shown.
    template <class MakeText> void LazyDebugMessage(std::string_view module, MakeText&& makeText)
    {
        if (ShowsDebugMessage())
            DebugMessage(std::string(module), makeText());
        else
            SkipDebugMessage();
    }
    void ForcedInfo(const std::string& message, const std::string& detail = "");
    void ForcedInfoSeparator();
    void InfoSeparator();
    static void IncreaseIndent();
    static void DecreaseIndent();
    static void ResetOutputSettings();
    // Points the engine at the run's console, file and compressed log.
    static void SetLogStreams(ZynLog* console, ZynLog* file, ZynLog* compressed);

    // --- run status and severe-warning summary
    void UpdateRunStatus(int type);
    int GetRunStatus();
    void AddSevereWarning(const std::string& message, const std::string& detail);
    void AddSevereWarningRecord(const ZynSevereWarning& record);
    bool HasSevereWarning(const std::string& message, const std::string& detail) const;
    const std::map<std::string, ZynSevereWarning>& GetSevereWarnings() const { return mSevereWarnings; }
    // Every error and severe warning line of the run, in order.
    static std::vector<std::string> GetErrorList();

    // --- after-line dump actions
    void ProcessAfterLineDump(int lineNumber);

    // --- abort, error file and exit code
    // Raises ZynError, unless a continue switch lets the run go on; then it returns.
    void Abort(const std::string& message, int nxDump = 1);
    void AbortWithCode(int code, const std::string& message, int nxDump = 1);
    int GetAbortCode() const { return mAbortCode; }
    // Marks a run that ends on an error raised without an abort (run status and abort code).
    void SetFailedWithoutAbort(int code);
    void WriteErrorFile(const std::string& path, const std::string& text);
    void WriteErrorSummaryFile(const std::string& path);
    // The error file of the run: option RoxLumenErrorFile, a bare name taken in the working directory.
    std::string GetErrorFilePath() const;
    int GetRC();
    // "Internal error in " + operation + ", line " + line + " of file >" + file name + "<" + " --- " + text.
    static std::string InternalErrorText(const std::string& operation, int line, const char* sourceFile,
                                         const std::string& description);

    // --- working directories
    void SetExecutable(const std::string& path);
    std::string GetExecutable() const { return mExecutable; }
    std::string GetExecutableDir() const { return mExecutableDir; }
    std::string GetWorkingDir(int withDelimiter = 0) const;
    // A name taken in the working directory, in normal form. Without a working directory (a bare input
    // name) the name stays bare, meaning the current folder: a delimiter in front would name the root.
    std::string InWorkingDir(const std::string& name) const;
    // The working directory to hand to a tool or a listing: "." when there is none.
    std::string WorkingDirOrCurrent() const;
    void SetWorkingDir();
    void SetWorkingDir(const std::string& dir) { mWorkingDir = dir; }
    void SetWorkingBaseDir();
    std::string GetWorkingBaseDir() const { return mWorkingBaseDir; }
    int IsInWorkingDir(const std::string& path) const;
    int IsInWorkingBaseDir(const std::string& path) const;
    int IsInWorkingSubDir(const std::string& path) const;
    int IsInWorkingDirOrSubDir(const std::string& path) const;

    // --- registries and modes
    int GetRunMode() const { return mRunMode; }
    int GetCustMode() const { return (mActive || mReverse) ? mCustMode : 0; }
    void SetCustMode(int mode);
    static std::string GetCustModeName(int mode);
    std::string GetCurrentCustModeName() const { return GetCustModeName(GetCustMode()); }
    void SetTslVersion(std::string version);
    int GetTslVersion();
    // Encoding of written TSL files: 1 ISO-8859, 2 UTF-8; the TSL reader sets it from its input.
    int GetTSLOutEncoding() const { return mTslOutEncoding; }
    ZynRoxLumen& SetTSLOutEncoding(int encoding)
    {
        if (mDebug)
            DebugMessage("ZynRoxLumen::SetTSLOutEncoding", "Set to value " + std::to_string(encoding));
        mTslOutEncoding = encoding;
        return *this;
    }
    // Node rules: product categories, files used by several nodes, part-number lists, UUID prefixes and
    // the flag that a TSL file is written for a child run.
    int MatchesCatProductPRPCs(const std::vector<std::string>& categoryNames);
    int MatchesPRPCEntry(const std::vector<std::string>& entry,
                         const std::vector<std::string>& categoryNames);
    std::string GetPRPCForPartNumber(const std::string& partNumber);
    void CheckDuplicateFileNames(AsmStruct* structure);
    std::vector<std::string> GetSNRList(AsmNode* node);
    std::vector<std::string> GetSNRList(const std::string& fileName);
    static std::string GetUUIDPrefix(int good) { return good ? "GOOD_UUID_" : "BAD_UUID_"; }
    ZynRoxLumen& SetTslExportForSubProc(int value);
    int GetTslExportForSubProc() const { return mTslExportForSubProc; }
    void SetTslProcessKind(int kind) { mTslProcessKind = kind; }
    int GetTslProcessKind() const { return mTslProcessKind; }
    void SetFilesRenamed(int renamed) { mFilesRenamed = renamed; }
    int GetFilesRenamed() const { return mFilesRenamed; }
    int GetReservedFlag() const { return mReservedFlag; }
    std::string GetMappedOptionName(const std::string& name) const;
    void AddSupplierNumberMapping(const std::string& supplierNumber, const std::string& partNumber);
    std::string GetSupplierNumberForPartNumber(const std::string& partNumber) const;

    // --- file lists of the run
    void AddDeleteCandidate(const std::string& path, const std::string& mode);
    int IsDeleteCandidateByName(const std::string& path) const;
    const std::map<std::string, std::string>& GetDeleteCandidates() const { return mDeleteCandidates; }
    void SetCPDeletion();
    void DeleteOldFiles();
    void DeleteArtificialRoot();
    void AddNewlyCreatedFile(const std::string& path);
    void RemoveNewlyCreatedFile(const std::string& path);
    int IsNewlyCreatedFile(const std::string& path) const;
    // Whether the document at the path must be saved: always with the 'Always' save flag, otherwise
    // whenever there is a path to save it under.
    bool NeedsSave(const std::string& path) const { return mSaveAlways != 0 || !path.empty(); }
    std::map<std::string, std::string> GetNewlyCreatedFiles() const { return mNewlyCreatedFiles; }
    void AddNewlyCreatedFileToBeDeletedWhenSuppChildrenAreThere(const std::string& path);
    // A product file copied from the template for a run whose output is an exchange file: it is only a
    // stand-in of the scan and goes at the end of the run, in every customer mode.
    void AddTemplateCopy(const std::string& path);
    void DeleteTemplateCopies();
    static bool WritesExchangeFile();
    int IsToBeDeletedWhenSuppChildrenAreThere(const std::string& path) const;

    // --- end summary and the sub-process error info file
    void PrintEndSummary();
    void PrintSevereWarningSummary();
    void WriteErrorInfoToFile(const ZynSevereWarning& record);
    int ParseErrorInfoLine(const std::string& line, ZynSevereWarning& record);
    void GetErrorInfoFromFile();

    // --- memory record
    void RecordMemoryUsage(long long kiloBytes, int unused = 0);
    long long GetMaxMemoryUsage() const;
    void RecordSubProcMemoryUsage(long long kiloBytes);
    long long GetMaxSubProcMemoryUsage() const { return mMaxSubProcMemoryUsage; }
    // --- pre- and post-processing of a run: TSL mode, mapping, patch and write-back
    void PreProcess();
    void PatchTSLFile();
    // Copies the input TSL file to the write-back file (copy set) or writes the run's structure there.
    void ProcessWriteTSLFile(int copy);
    // Ends a reverse run that writes a TSL file.
    void PostProcessReverse();
    ZYNNXPart* GetRootPart();
    void SetRootPart(ZYNNXPart* part) { mRootPart = part; }

    // Brings the engine back to its state after construction; used only by tests.
    void ResetForTests();

private:
    // The time of day as hh:mm:ss.
    static std::string TimeOfDay();
    bool ShowByVerbosity(int type) const;
    // The logs a message of this type goes to, from the settings read and the test switches.
    void ChooseTargets(int type, int target, int force, bool& console, bool& file, bool& compressed) const;
    // What follows the choice of logs: time stamps, the lines themselves, separators, after-line actions.
    void EmitMessage(const std::string& messageIn, const std::string& detail, int type, int target,
                     int separator, int force, int timeStamp, bool console, bool file, bool compressed);
    void WriteMessageLines(const std::string& message, const std::string& detail,
                           const std::string& typePrefix, const std::string& contPrefix, bool console,
                           bool file, bool compressed, const std::string& timePrefix,
                           const std::string& fileTimeInfo);
    void WriteSeparatorLines(bool console, bool file, bool compressed, const std::string& timePrefix);
    void RunAfterLineDumpItem(const std::string& action, int lineNumber, const std::string& prefix);
    bool AbortContinues(const std::string& reason) const;
    void AbortDumps(int nxDump);
    void ReadCheatSheet();
    void DecideRunMode(bool patch, const std::string& creationKind);
    void DecideCustMode(bool tslCreation);
    void RegisterWrapperCallbacks();
    void RemoveObsoleteErrorFile();
    void ApplyEarlyCustModeRules();
    void ApplyVelmoraRules(bool tslCreation);
    void ApplyOrskLumoRules();
    void ApplyXpdmRules();
    void ApplyNonVelmoraRules();
    void ApplyRulesForEveryCustMode();
    int DeleteCandidatesPass(bool directories, bool verbose);
    void PrintLoadFailureReport();

    bool mDebug = false;
    bool mInitialised = false;
    bool mInputRefused = false;
    bool mActive = false;
    bool mReverse = false;
    int32_t mRunMode = 0;
    int32_t mCustMode = 0;
    std::string mExecutable;
    std::string mExecutableDir;
    std::string mWorkingDir;
    std::string mWorkingBaseDir;
    int32_t mTslVersion = 480;
    int32_t mRunStatus = 3;
    int32_t mAbortCode = 0;
    int32_t mSaveAlways = 0;
    int32_t mFilesRenamed = 0;
    int32_t mReservedFlag = 0;
    int32_t mTslProcessKind = 0;
    int32_t mCPDeletion = 0;
    std::map<std::string, std::string> mDeleteCandidates;
    std::map<std::string, std::string> mProtectedFiles;
    std::set<std::string> mSuppChildrenFiles;
    std::map<std::string, std::string> mNewlyCreatedFiles;
    std::set<std::string> mTemplateCopies;
    std::map<std::string, std::string> mConflictCandidates;
    int32_t mTslExportForSubProc = 0;
    ZYNNXPart* mRootPart = nullptr;
    std::map<std::string, std::string> mSupplierToPartNumber;
    std::map<std::string, std::string> mPartToSupplierNumber;
    int32_t mTslOutEncoding = 0;
    void StoreSevereWarning(const ZynSevereWarning& record);
    std::map<std::string, ZynSevereWarning> mSevereWarnings;
    // Message and detail of every stored severe warning: a repeated one is found without a walk over all.
    std::unordered_set<std::string> mSevereWarningTexts;
    int32_t mSevereWarningCount = 0;
    long long mMaxMemoryUsage = -1;
    long long mMaxSubProcMemoryUsage = -1;

    // The error lines in order. A large run repeats a few lines thousands of times (one per node): each
    // text is kept once, the order as pointers to the kept texts.
    static std::unordered_set<std::string> smErrorTexts;
    static std::vector<const std::string*> smErrorList;
    static std::string smIndent;
    static int smLineCount;
    static int smAborting;
    static int smAbortDepth;
    static bool smAddTimeStamps;
    static std::list<std::vector<std::string>> smCatProductPRPCs;
    static std::map<std::string, std::string> smTslFileOptMap;
};

// The one engine object of the run.
extern ZynRoxLumen gRoxLumen;
