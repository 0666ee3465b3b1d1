/*
 * Passes the engine's requests on to services registered as raw pointers, so that the engine can
 * call them without knowing their implementations. A call reads its slot in one process-wide
 * registry and forwards its arguments unchanged. With an empty slot it yields a neutral result
 * such as 0, false or an empty list, and the absence usually goes to the debug log, once per
 * operation. Stack traces and task lists fall back to code at hand here instead, each under its
 * own test switch. Nothing is queued, so a service misses the calls made before its registration.
 */
#include "ZynEngineServices.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynRoxLumen.h"
#include "ZynStackTraceDumper.h"
#include "ZynStringBuffer.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstdlib>
#include <set>

namespace
{
// One slot per service interface, null while nothing is registered. The registry does not own the
// objects and does not delete them, so a registered service must outlive its last use or be
// replaced by a null pointer first.
struct Registry
{
    ZynEngineServices::RunUtils* runUtils = nullptr;
    ZynEngineServices::RunStats* runStats = nullptr;
    ZynEngineServices::TaskMonitor* taskMonitor = nullptr;
    ZynEngineServices::GotoSleep* gotoSleep = nullptr;
    ZynEngineServices::NXSession* nxSession = nullptr;
    ZynEngineServices::AsmStructure* asmStructure = nullptr;
    ZynEngineServices::TslEntities* tslEntities = nullptr;
    ZynEngineServices::StepModels* stepModels = nullptr;
    // Operations already told as missing. The key is the operation, not the service, so one
    // missing task monitor can yield a line for StartTask and another for FinishTask.
    std::set<std::string> reportedNone;
};

Registry& Services()
{
    // A local static is built on first use, so a registration made from another file's static
    // initialiser finds a ready registry whatever the initialisation order.
    static Registry registry;
    return registry;
}

const std::string kModule = "ZynEngineServices";

// The memory figures of a task list in KB.
long long MemorySum(const std::vector<ZYN_TASK_PROP>& tasks)
{
    long long sum = 0;
    // atoll reads the leading digits and gives 0 for a text without them: the figures 1200, 300
    // and an empty one add up to 1500. A separator inside a figure would end its reading there.
    for (const ZYN_TASK_PROP& task : tasks)
        sum += std::atoll(task.mMemoryUsage.c_str());
    return sum;
}

void LogTaskLines(const std::vector<ZYN_TASK_PROP>& tasks, const std::string& heading)
{
    for (const ZYN_TASK_PROP& task : tasks)
        gRoxLumen.InfoMessage(ZynStringTools::FillUp(task.mImageName, 25) +
                              ZynStringTools::FillUp(task.mProcessId, 8, true) + " " +
                              ZynStringTools::FillUp(task.mSessionNumber, 8, true) + " " +
                              ZynStringTools::FillUp(task.mMemoryUsage, 12, true) + " K");
    // The total is left out when it is 0, which covers an empty list as well as figures that hold
    // no number.
    const long long sum = MemorySum(tasks);
    if (sum > 0)
        gRoxLumen.InfoMessage(heading + " USE  " + ZynStringTools::GroupDigits(std::to_string(sum), ".", 3) +
                              " K");
}
} // namespace

// The overloads are told apart by the pointer's type alone. Taking a service back therefore needs
// a null pointer of that type, as a bare nullptr would be ambiguous. A second registration
// replaces the first, which is not told.
void ZynEngineServices::Register(RunUtils* services)
{
    Services().runUtils = services;
}

void ZynEngineServices::Register(RunStats* services)
{
    Services().runStats = services;
}

void ZynEngineServices::Register(TaskMonitor* services)
{
    Services().taskMonitor = services;
}

void ZynEngineServices::Register(GotoSleep* services)
{
    Services().gotoSleep = services;
}

void ZynEngineServices::Register(NXSession* services)
{
    Services().nxSession = services;
}

void ZynEngineServices::Register(AsmStructure* services)
{
    Services().asmStructure = services;
}

void ZynEngineServices::Register(TslEntities* services)
{
    Services().tslEntities = services;
}

void ZynEngineServices::Register(StepModels* services)
{
    Services().stepModels = services;
}

void ZynEngineServices::ResetForTests()
{
    // Assigning a fresh registry empties the slots and the set of reported operations together, so
    // missing services are reported anew afterwards. The service objects themselves are not
    // touched.
    Services() = Registry();
}

// The insertion doubles as the test: it succeeds for a new name only, so a second StartTask
// without a monitor returns silently.
void ZynEngineServices::ReportNone(const std::string& operation)
{
    // Noted before the message: the message itself may ask for the same operation.
    if (!Services().reportedNone.insert(operation).second)
        return;
    gRoxLumen.DebugMessage(kModule, operation + ": none, not available in this build");
}

void ZynEngineServices::DumpEnvironment(int skipRuntime, int nxSession, int forced)
{
    if (RunUtils* services = Services().runUtils)
        services->DumpEnvironment(skipRuntime, nxSession, forced);
    else
        ReportNone("DumpEnvironment");
}

void ZynEngineServices::DumpStackTrace()
{
    // A missing service is not reported here, because OwnStackTrace does the work instead. The
    // test switch it obeys is not consulted when a service is registered.
    if (RunUtils* services = Services().runUtils)
        services->DumpStackTrace();
    else
        OwnStackTrace();
}

void ZynEngineServices::LogTasks(int ownOnly)
{
    // The fallback reads ownOnly 0 as a request for both lists and any other value as one for the
    // program's own processes alone.
    if (RunUtils* services = Services().runUtils)
        services->LogTasks(ownOnly);
    else
        OwnTaskList(ownOnly);
}

void ZynEngineServices::AddStats(const std::string& file, int value, const std::string& detail)
{
    if (RunStats* services = Services().runStats)
        services->AddStats(file, value, detail);
    else
        ReportNone("AddStats");
}

bool ZynEngineServices::HasRunStats()
{
    // Asks without a log line, so a caller can tell an empty MatchStats or a false WasRecorded
    // from statistics that are not there at all.
    return Services().runStats != nullptr;
}

std::vector<std::string> ZynEngineServices::MatchStats(int value, const std::string* key)
{
    // The key is handed on unread, null included; what a null key selects is up to the registered
    // service.
    if (RunStats* services = Services().runStats)
        return services->MatchStats(value, key);
    ReportNone("MatchStats");
    return {};
}

bool ZynEngineServices::WasRecorded(int value)
{
    if (RunStats* services = Services().runStats)
        return services->WasRecorded(value);
    // Without statistics the false below means unknown rather than not recorded.
    ReportNone("WasRecorded");
    return false;
}

void ZynEngineServices::WriteProcessedFilesReport()
{
    if (RunStats* services = Services().runStats)
        services->WriteProcessedFilesReport();
    else
        ReportNone("WriteProcessedFilesReport");
}

std::string ZynEngineServices::GetErrorFileText()
{
    if (RunStats* services = Services().runStats)
        return services->GetErrorFileText();
    ReportNone("GetErrorFileText");
    return {};
}

void ZynEngineServices::InitMeasuredTasks()
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->Init();
    else
        ReportNone("InitMeasuredTasks");
}

void ZynEngineServices::UpdateTachometerFile()
{
    // Asked for by every message: a missing monitor is told once, by InitMeasuredTasks.
    if (TaskMonitor* services = Services().taskMonitor)
        services->UpdateTachometerFile();
}

void ZynEngineServices::StartMeasuredRun()
{
    // A start that finds no monitor is not made up for later: the monitor has to be registered
    // before the measured run begins.
    if (TaskMonitor* services = Services().taskMonitor)
        services->StartMeasuredRun();
    else
        ReportNone("StartMeasuredRun");
}

void ZynEngineServices::WriteTachometerFile(int percent)
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->WriteTachometerFile(percent);
    else
        ReportNone("WriteTachometerFile");
}

void ZynEngineServices::SetupEstimatesFromWorkingDir()
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->SetupEstimatesFromWorkingDir();
    else
        ReportNone("SetupEstimatesFromWorkingDir");
}

void ZynEngineServices::SetupEstimatesFromMasterStructure()
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->SetupEstimatesFromMasterStructure();
    else
        ReportNone("SetupEstimatesFromMasterStructure");
}

void ZynEngineServices::FinalizeTask(const std::string& name)
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->FinalizeTask(name);
    else
        ReportNone("FinalizeTask");
}

void ZynEngineServices::FinishMeasuredRun()
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->FinishMeasuredRun();
    else
        ReportNone("FinishMeasuredRun");
}

void ZynEngineServices::HookupFunctionMonitor()
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->HookupFunctionMonitor();
    else
        ReportNone("HookupFunctionMonitor");
}

void ZynEngineServices::EndFunctionMonitor()
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->EndFunctionMonitor();
    else
        ReportNone("EndFunctionMonitor");
}

void ZynEngineServices::SetupForSubprocs(int count, int firstExtra, int secondExtra)
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->SetupForSubprocs(count, firstExtra, secondExtra);
    else
        ReportNone("SetupForSubprocs");
}

void ZynEngineServices::SetEstimateStage(int stage)
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->SetEstimateStage(stage);
    else
        ReportNone("SetEstimateStage");
}

void ZynEngineServices::DumpTasks(int indentation)
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->DumpTasks(indentation);
    else
        ReportNone("DumpTasks");
}

// Without a monitor this and GetSubprocRangeMax both answer 0. The range is then 0 to 0, so its
// width must not serve as a divisor.
int ZynEngineServices::GetSubprocRangeMin()
{
    if (TaskMonitor* services = Services().taskMonitor)
        return services->GetSubprocRangeMin();
    ReportNone("GetSubprocRangeMin");
    return 0;
}

int ZynEngineServices::GetSubprocRangeMax(int index)
{
    if (TaskMonitor* services = Services().taskMonitor)
        return services->GetSubprocRangeMax(index);
    ReportNone("GetSubprocRangeMax");
    return 0;
}

int ZynEngineServices::StartExistingTask(const std::string& name)
{
    if (TaskMonitor* services = Services().taskMonitor)
        return services->StartExistingTask(name);
    ReportNone("StartExistingTask");
    return 0;
}

int ZynEngineServices::FindTask(const std::string& name)
{
    if (TaskMonitor* services = Services().taskMonitor)
        return services->FindTask(name);
    ReportNone("FindTask");
    return 0;
}

int ZynEngineServices::StartSubprocTask(int index)
{
    if (TaskMonitor* services = Services().taskMonitor)
        return services->StartSubprocTask(index);
    ReportNone("StartSubprocTask");
    return 0;
}

int ZynEngineServices::GetNumSubProcs()
{
    // A loop that counts up to this number makes no pass when no monitor is registered.
    if (TaskMonitor* services = Services().taskMonitor)
        return services->GetNumSubProcs();
    ReportNone("GetNumSubProcs");
    return 0;
}

int ZynEngineServices::GetSubProcsSetUp()
{
    if (TaskMonitor* services = Services().taskMonitor)
        return services->GetSubProcsSetUp();
    ReportNone("GetSubProcsSetUp");
    return 0;
}

int ZynEngineServices::StartTask(const std::string& name)
{
    // FinishTask takes a task number such as the one returned here. Without a monitor the number
    // is 0 and FinishTask drops it again. A monitor registered between the two calls would receive
    // a 0 that it did not hand out.
    if (TaskMonitor* services = Services().taskMonitor)
        return services->StartTask(name);
    ReportNone("StartTask");
    return 0;
}

int ZynEngineServices::StartFileTask(const std::string& file, const std::string& name, double factor)
{
    if (TaskMonitor* services = Services().taskMonitor)
        return services->StartFileTask(file, name, factor);
    ReportNone("StartFileTask");
    return 0;
}

void ZynEngineServices::FinishTask(int task, int finalize)
{
    if (TaskMonitor* services = Services().taskMonitor)
        services->FinishTask(task, finalize);
    else
        ReportNone("FinishTask");
}

void ZynEngineServices::HookupGotoSleep()
{
    if (GotoSleep* services = Services().gotoSleep)
        services->Hookup();
    else
        ReportNone("HookupGotoSleep");
}

void ZynEngineServices::TidyGotoSleep()
{
    if (GotoSleep* services = Services().gotoSleep)
        services->Tidy();
    else
        ReportNone("TidyGotoSleep");
}

void ZynEngineServices::SetupNXSession()
{
    if (NXSession* services = Services().nxSession)
        services->SetupSession();
    else
        ReportNone("SetupNXSession");
}

void ZynEngineServices::EmbedNXSysLog()
{
    if (NXSession* services = Services().nxSession)
        services->EmbedNXSysLog();
    else
        ReportNone("EmbedNXSysLog");
}

void ZynEngineServices::DumpNXSysLog()
{
    if (NXSession* services = Services().nxSession)
        services->DumpNXSysLog();
    else
        ReportNone("DumpNXSysLog");
}

bool ZynEngineServices::IsNewSendtoName(const std::string& name, int ignoreCase)
{
    // The false given without the structure service reads the same as the answer for a name that
    // is not new, and the debug line is the one difference.
    if (AsmStructure* services = Services().asmStructure)
        return services->IsNewSendtoName(name, ignoreCase);
    ReportNone("IsNewSendtoName");
    return false;
}

std::vector<std::string> ZynEngineServices::GetNodesWithMarker(const std::string& marker)
{
    if (AsmStructure* services = Services().asmStructure)
        return services->GetNodesWithMarker(marker);
    ReportNone("GetNodesWithMarker");
    return {};
}

void ZynEngineServices::CheckDuplicateFileNames(AsmStruct* structure)
{
    // Returning from here does not prove the names unique: without the structure service no check
    // takes place.
    if (AsmStructure* services = Services().asmStructure)
        services->CheckDuplicateFileNames(structure);
    else
        ReportNone("CheckDuplicateFileNames");
}

std::vector<std::string> ZynEngineServices::GetSNRList(AsmNode* node)
{
    if (AsmStructure* services = Services().asmStructure)
        return services->GetSNRList(node);
    ReportNone("GetSNRList");
    return {};
}

std::vector<std::string> ZynEngineServices::GetSNRListForFile(const std::string& fileName)
{
    // Asks by file name where GetSNRList asks by node. Both report a missing service under their
    // own name, so the log shows which way was taken.
    if (AsmStructure* services = Services().asmStructure)
        return services->GetSNRListForFile(fileName);
    ReportNone("GetSNRListForFile");
    return {};
}

void ZynEngineServices::SetUseOldInflationClass(int useOld)
{
    // The setting is not kept here. Made before the service is registered, it is lost, and the
    // later registration does not bring it back.
    if (TslEntities* services = Services().tslEntities)
        services->SetUseOldInflationClass(useOld);
    else
        ReportNone("SetUseOldInflationClass");
}

void ZynEngineServices::OwnStackTrace()
{
    // The switch turns the dump off; without it every call dumps.
    if (ZynEngineOptions::TestSwitch("DumpStackTrace"))
        return;
    // The buffer is given the address of this string, which must therefore be declared first and
    // live at least as long as the buffer.
    std::string text;
    ZynStringBuffer buffer(&text);
    CollectStackTrace(&buffer);
    const std::string ruler(52, '-');
    gRoxLumen.InfoMessage(ruler);
    // One message per line of the trace, so that the log does not receive the whole text as a
    // single entry.
    for (const std::string& line : ZynStringTools::Tokenize(text, "\n", 1))
        gRoxLumen.InfoMessage(line);
    gRoxLumen.InfoMessage(ruler);
}

// Logs the running programs, then has the space of the directory checked. Its switch works the
// other way round from the one in OwnStackTrace: nothing happens unless it is set.
void ZynEngineServices::OwnTaskList(int ownOnly)
{
    if (!ZynEngineOptions::TestSwitch("DoTaskLogging"))
        return;
    // The temporary folder replaces an empty name only. A working directory that is named but does
    // not exist ends the call, and with it the task list, although the list itself does not use
    // the directory.
    std::string directory = gRoxLumen.GetWorkingDir(0);
    if (directory.empty())
        ZynSystemTools::GetOSTempFolder(directory);
    if (!ZynFolderTools::IsDirectory(directory))
    {
        gRoxLumen.DebugMessage("", ">" + directory + "< does not exist, cannot log tasks");
        return;
    }
    // Asked once for both lists, so the own processes logged below come from the same snapshot as
    // the full list.
    const std::vector<ZYN_TASK_PROP> tasks = ZynSystemTools::AskTaskManager("");
    if (tasks.empty())
        gRoxLumen.InfoMessage("Cannot log the current tasks, the task list is empty");
    else
    {
        if (ownOnly == 0)
        {
            gRoxLumen.InfoMessage("[ALL RUNNING PROCESSES]:");
            LogTaskLines(tasks, "[ALL RUNNING PROCESSES]");
        }
        // The task list knows a program by the first 15 characters of its file name.
        const std::string own = ZynFileTools::GetFileName(gRoxLumen.GetExecutable());
        std::vector<ZYN_TASK_PROP> ownTasks;
        // An 18-character file name abcdefghijklmnopqr is compared as abcdefghijklmno, a name of
        // up to 15 characters in full, case included. Without the test for an empty own name,
        // tasks with an empty image name would count as own.
        for (const ZYN_TASK_PROP& task : tasks)
            if (!own.empty() && task.mImageName == own.substr(0, 15))
                ownTasks.push_back(task);
        LogTaskLines(ownTasks, "[ALL " + own + " PROCESSES]");
    }
    // Reached with an empty task list too, since an empty list costs no more than its message.
    ZynSystemTools::CheckSpace(0, directory, "");
}

bool ZynEngineServices::HasStepModel(const std::string& fileName)
{
    if (StepModels* services = Services().stepModels)
        return services->HasModel(fileName);
    // A false from here does not tell a file without a model from a missing model service.
    ReportNone("HasStepModel");
    return false;
}

int ZynEngineServices::StepModelCount()
{
    if (StepModels* services = Services().stepModels)
        return services->ModelCount();
    ReportNone("StepModelCount");
    return 0;
}

bool ZynEngineServices::GetMaterialInfo(long tag, std::string& name, bool& styling, COLOR& color)
{
    // The service alone can fill name, styling and color. Without one they keep what the caller
    // put in, so they should be read after a true result or be initialised beforehand.
    if (StepModels* services = Services().stepModels)
        return services->GetMaterialInfo(tag, name, styling, color);
    ReportNone("GetMaterialInfo");
    return false;
}
