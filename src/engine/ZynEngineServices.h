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
    // The measured-task manager and its progress file. Without it the progress file is not updated; the
    // engine initialisation tells so once.
    class TaskMonitor
    {
    public:
        virtual void Init() = 0;
        virtual void UpdateTachometerFile() = 0;

    protected:
        ~TaskMonitor() = default;
    };
    // The goto-sleep handshake of the sub-process orchestration.
    class GotoSleep
    {
    public:
        virtual void Hookup() = 0;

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
    static std::vector<std::string> MatchStats(int value, const std::string* key = nullptr);
    static bool WasRecorded(int value);
    static void WriteProcessedFilesReport();
    static std::string GetErrorFileText();
    static void InitMeasuredTasks();
    static void UpdateTachometerFile();
    static void HookupGotoSleep();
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
