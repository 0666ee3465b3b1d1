#pragma once
#include <string>
#include <vector>

class AsmNode;
class AsmStruct;
struct COLOR;

// What the run engine asks of subsystems above it. Each of them registers its part at start-up; until it
// is registered, a call does nothing, answers "none", and says so once in the log (DEBUG). The stack
// trace and the task list have the engine's own forms until the run utilities are registered.
class ZynEngineServices
{
public:
    // The run utilities: environment dump, call stack and task list.
    class RunUtils
    {
    public:
        virtual void DumpEnvironment(int skipRuntime, int nxSession, int forced) = 0;
        virtual void DumpStackTrace() = 0;
        virtual void LogTasks(int ownOnly) = 0;

    protected:
        ~RunUtils() = default;
    };
    // The run statistics; an empty detail stands for none. What lower code reads back answers "none" in a
    // store that does not override it.
    class RunStats
    {
    public:
        virtual void AddStats(const std::string& file, int value, const std::string& detail) = 0;
        // The keys (file-name parts) of the files that carry the value, ascending; key null: all files.
        virtual std::vector<std::string> MatchStats(int, const std::string*) { return {}; }
        // Whether the value was recorded in the run, for any file.
        virtual bool WasRecorded(int) { return false; }
        // The run's closing report of processed files.
        virtual void WriteProcessedFilesReport() {}
        // The error-file sections of the registered errors; empty when there are none.
        virtual std::string GetErrorFileText() { return {}; }

    protected:
        ~RunStats() = default;
    };
    // The measured-task manager, its progress file and the function monitor. Without it no task is
    // measured and the progress file is not updated; the engine initialisation tells so once.
    class TaskMonitor
    {
    public:
        virtual void Init() = 0;
        virtual void UpdateTachometerFile() = 0;
        // Start of the run: the main task, the calibration and 1 % progress.
        virtual void StartMeasuredRun() = 0;
        // A fixed progress figure; -1 computes it.
        virtual void WriteTachometerFile(int percent) = 0;
        virtual void SetupEstimatesFromWorkingDir() = 0;
        virtual void SetupEstimatesFromMasterStructure() = 0;
        // A started task, 0 when measuring is off; the file sizes a task made here.
        virtual int StartTask(const std::string& name) = 0;
        virtual int StartFileTask(const std::string& file, const std::string& name, double factor) = 0;
        virtual void FinishTask(int task, int finalize) = 0;
        virtual void FinalizeTask(const std::string& name) = 0;
        // End of the run: the main task finished, the task table and the unfinished-task check.
        virtual void FinishMeasuredRun() = 0;
        // The function monitor: its wrapper callbacks when it is on; its table and its end.
        virtual void HookupFunctionMonitor() = 0;
        virtual void EndFunctionMonitor() = 0;
        // The child runs of the sub-assembly handling: their tasks, the estimate stage, the task table
        // and the progress range each child writes into.
        virtual void SetupForSubprocs(int count, int firstExtra, int secondExtra) = 0;
        virtual void SetEstimateStage(int stage) = 0;
        virtual void DumpTasks(int indentation) = 0;
        virtual int GetSubprocRangeMin() = 0;
        virtual int GetSubprocRangeMax(int index) = 0;
        // A child run's own tasks: a task that exists already, started (0 when there is none), the
        // sub-process task of an index, the number of sub-process tasks and whether they were set up.
        virtual int StartExistingTask(const std::string&) { return 0; }
        // A task that exists, left as it is (0 when there is none).
        virtual int FindTask(const std::string&) { return 0; }
        virtual int StartSubprocTask(int) { return 0; }
        virtual int GetNumSubProcs() { return 0; }
        virtual int GetSubProcsSetUp() { return 0; }

    protected:
        ~TaskMonitor() = default;
    };
    // The goto-sleep handshake of the sub-process orchestration.
    class GotoSleep
    {
    public:
        virtual void Hookup() = 0;
        // End of the run, also after a fatal error: a wake-up file left behind is removed.
        virtual void Tidy() {}

    protected:
        ~GotoSleep() = default;
    };
    // The NX session of the NX export, its system log and the NX part tools' diagnostics.
    class NXSession
    {
    public:
        virtual void SetupSession() = 0;
        virtual void EmbedNXSysLog() = 0;
        virtual void DumpNXSysLog() = 0;

    protected:
        ~NXSession() = default;
    };
    // The main assembly structure: new names of the send-to map and nodes that carry a marker.
    class AsmStructure
    {
    public:
        virtual bool IsNewSendtoName(const std::string& name, int ignoreCase) = 0;
        // The external names of the nodes that carry the marker, in the order of the node set.
        virtual std::vector<std::string> GetNodesWithMarker(const std::string& marker) = 0;
        // The node rules bound to the structure: the duplicate-file check and the part-number lists.
        virtual void CheckDuplicateFileNames(AsmStruct* structure) = 0;
        virtual std::vector<std::string> GetSNRList(AsmNode* node) = 0;
        virtual std::vector<std::string> GetSNRListForFile(const std::string& fileName) = 0;

    protected:
        ~AsmStructure() = default;
    };
    // The TSL entities.
    class TslEntities
    {
    public:
        virtual void SetUseOldInflationClass(int useOld) = 0;

    protected:
        ~TslEntities() = default;
    };

    // The model registry of the STEP data layer: models read from files and the material records of the
    // current model.
    class StepModels
    {
    public:
        virtual bool HasModel(const std::string& fileName) = 0;
        virtual int ModelCount() = 0;
        // The current model's material record for the tag; false when there is none.
        virtual bool GetMaterialInfo(long tag, std::string& name, bool& styling, COLOR& color) = 0;

    protected:
        ~StepModels() = default;
    };

    // Registration; null takes a registration back.
    static void Register(RunUtils* services);
    static void Register(RunStats* services);
    static void Register(TaskMonitor* services);
    static void Register(GotoSleep* services);
    static void Register(NXSession* services);
    static void Register(AsmStructure* services);
    static void Register(TslEntities* services);
    static void Register(StepModels* services);

    static void DumpEnvironment(int skipRuntime, int nxSession, int forced);
    static void DumpStackTrace();
    static void LogTasks(int ownOnly);
    static void AddStats(const std::string& file, int value, const std::string& detail = "");
    // Whether a statistics service keeps what AddStats records.
    static bool HasRunStats();
    static std::vector<std::string> MatchStats(int value, const std::string* key = nullptr);
    static bool WasRecorded(int value);
    static void WriteProcessedFilesReport();
    static std::string GetErrorFileText();
    static void InitMeasuredTasks();
    static void UpdateTachometerFile();
    static void StartMeasuredRun();
    static void WriteTachometerFile(int percent);
    static void SetupEstimatesFromWorkingDir();
    static void SetupEstimatesFromMasterStructure();
    static int StartTask(const std::string& name);
    static int StartFileTask(const std::string& file, const std::string& name, double factor);
    static void FinishTask(int task, int finalize);
    static void FinalizeTask(const std::string& name);
    static void FinishMeasuredRun();
    static void HookupFunctionMonitor();
    static void EndFunctionMonitor();
    static void SetupForSubprocs(int count, int firstExtra, int secondExtra);
    static void SetEstimateStage(int stage);
    static void DumpTasks(int indentation);
    // 0 without a task monitor.
    static int GetSubprocRangeMin();
    static int GetSubprocRangeMax(int index);
    static int StartExistingTask(const std::string& name);
    static int FindTask(const std::string& name);

    // A task started for a step and finished at every way out of it, finalized unless the step runs again
    // later; nothing when measuring is off.
    class TaskScope
    {
    public:
        explicit TaskScope(const std::string& name, int finalize = 1)
            : mTask(StartTask(name)), mFinalize(finalize)
        {
        }
        ~TaskScope() { FinishTask(mTask, mFinalize); }
        TaskScope(const TaskScope&) = delete;
        TaskScope& operator=(const TaskScope&) = delete;

    private:
        int mTask;
        int mFinalize;
    };
    static int StartSubprocTask(int index);
    static int GetNumSubProcs();
    static int GetSubProcsSetUp();
    static void HookupGotoSleep();
    static void TidyGotoSleep();
    static void SetupNXSession();
    static void EmbedNXSysLog();
    static void DumpNXSysLog();
    static bool IsNewSendtoName(const std::string& name, int ignoreCase);
    static std::vector<std::string> GetNodesWithMarker(const std::string& marker);
    static void CheckDuplicateFileNames(AsmStruct* structure);
    static std::vector<std::string> GetSNRList(AsmNode* node);
    static std::vector<std::string> GetSNRListForFile(const std::string& fileName);
    static void SetUseOldInflationClass(int useOld);
    static bool HasStepModel(const std::string& fileName);
    static int StepModelCount();
    static bool GetMaterialInfo(long tag, std::string& name, bool& styling, COLOR& color);

    // Forgets every registration and every "none" already reported; used only by tests.
    static void ResetForTests();

private:
    // Reports once per operation that no subsystem serves it.
    static void ReportNone(const std::string& operation);
    // The engine's own forms of the run utilities.
    static void OwnStackTrace();
    static void OwnTaskList(int ownOnly);
};
