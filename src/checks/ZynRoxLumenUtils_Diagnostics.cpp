#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStackTraceDumper.h"
#include "ZynStringBuffer.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
const std::string kOptionHook = "ZynRoxLumenUtils::OptionHook";
const std::string kAllProcesses = "[ALL RUNNING PROCESSES]";

// One line of the task list in the system task list's table layout, memory in K grouped by ".".
std::string TaskLine(const ZYN_TASK_PROP& task)
{
    const std::string session = task.mSessionName.empty() ? "Console" : task.mSessionName;
    const std::string memory =
        ZynStringTools::GroupDigits(task.mMemoryUsage.empty() ? "0" : task.mMemoryUsage, ".", 3);
    return ZynStringTools::FillUp(task.mImageName, 25) + " " +
           ZynStringTools::FillUp(task.mProcessId, 8, true) + " " + ZynStringTools::FillUp(session, 16) +
           " " + ZynStringTools::FillUp(task.mSessionNumber, 11, true) + " " +
           ZynStringTools::FillUp(memory, 10, true) + " K";
}

std::string TaskListText()
{
    std::string text = "\nImage Name                     PID Session Name        Session#    Mem Usage\n"
                       "========================= ======== ================ =========== ============\n";
    for (const ZYN_TASK_PROP& task : ZynSystemTools::AskTaskManager(""))
        text += TaskLine(task) + "\n";
    return text;
}

// The lines of the task-list file that contain filter (all lines when empty) into the log, and their memory
// sum as a line of its own when there is one.
void LogTaskFile(const std::string& file, const std::string& filter, const std::string& heading)
{
    int lineLength = 0;
    const int sum = ZynFileTools::AppendFileToLog(file, "", &lineLength, filter, 1, 1);
    if (sum <= 0)
        return;
    const std::string tail = " USE  " + ZynStringTools::GroupDigits(std::to_string(sum), ".", 3) + " K";
    gRoxLumen.InfoMessage(ZynStringTools::FillUp(heading + tail, lineLength - 13, true));
}
} // namespace

void ZynRoxLumenUtils::LogTextLines(const std::string& text)
{
    for (const std::string& line : ZynStringTools::Tokenize(text, "\n", 1))
        gRoxLumen.InfoMessage(line);
}

void ZynRoxLumenUtils::DumpStackTrace()
{
    // The switch turns the dump off; without it every call dumps.
    if (ZynSystemTools::TestSwitchIsSetTo("DumpStackTrace"))
        return;
    std::string text;
    ZynStringBuffer buffer(&text);
    ZynStackTraceDumper::Dump(&buffer);
    const std::string ruler(52, '-');
    gRoxLumen.InfoMessage(ruler);
    LogTextLines(text);
    gRoxLumen.InfoMessage(ruler);
}

void ZynRoxLumenUtils::LogTasks(int ownOnly)
{
    if (!ZynSystemTools::TestSwitchIsSetTo("DoTaskLogging"))
        return;
    const std::string pid = std::to_string(ZynSystemTools::GetPID());
    std::string directory = gRoxLumen.GetWorkingDir(0);
    if (directory.empty())
        ZynSystemTools::GetOSTempFolder(directory);
    directory = ZynSystemTools::TrimPathDelim(directory);
    if (!ZynFolderTools::IsDirectory(directory))
    {
        gRoxLumen.DebugMessage("", ">" + directory + "< does not exist, cannot log tasks");
        return;
    }
    if (ZynStringTools::StartsWith(directory, "\\\\") || ZynStringTools::StartsWith(directory, "//"))
        return;
    const std::string taskFile = directory + ZynSystemTools::PathDelimStr() + pid + "_4696_TaskList.txt";
    // Created anew and never through a link: the working directory may be shared.
    ZynFileTools::RemoveFile(taskFile);
    const bool written = ZynFileTools::WriteNewFile(taskFile, TaskListText());
    if (written && ZynFileTools::Exists(taskFile))
    {
        const std::string own = ZynFileTools::GetFileName(gRoxLumen.GetExecutable());
        if (ownOnly == 0)
        {
            gRoxLumen.InfoMessage(kAllProcesses + ":");
            LogTaskFile(taskFile, "", kAllProcesses);
        }
        // The task list knows a program by the first 15 characters of its file name.
        if (!own.empty())
            LogTaskFile(taskFile, own.substr(0, 15), "[ALL " + own + " PROCESSES]");
    }
    else
        gRoxLumen.InfoMessage("Cannot log the current tasks, >" + taskFile + "< n'existe pas");
    ZynFileTools::RemoveFile(taskFile);
    ZynSystemTools::CheckSpace(0, directory, "");
}

std::string ZynRoxLumenUtils::OptionHook(const std::string& text)
{
    if (!ZynStringTools::Contains(text, "-RoxLumen"))
        return "";
    const std::vector<std::string> words = ZynStringTools::TokenizeToVector(text, " ", 1);
    for (const std::string& word : words)
    {
        if (!ZynStringTools::StartsWith(word, "-RoxLumen"))
            continue;
        const std::vector<std::string> parts = ZynStringTools::TokenizeToVector(word, "=", 0);
        if (parts.size() != 2)
            continue;
        const std::string& value = parts[1];
        const std::string name = parts[0].substr(1);
        // An option the input may not set is not announced as switched: its refusal says what happens.
        if (ZynOptionList::IsSettableFromInput(name))
            gRoxLumen.Message(kOptionHook + ": Switching option " +
                              ZynStringTools::FillUp(">" + parts[0] + "<", 35) + " to >" + value + "<");
        if (!ZynOptionList::Find(name))
        {
            gRoxLumen.Message(kOptionHook + ": Option " + name + " does not exist, cannot switch to >" +
                              value + "<");
            continue;
        }
        // Only options an input may set: a product label comes from the input file. A value the option
        // does not take leaves it as it was.
        try
        {
            ZynOptionList::SwitchOptionFromInput(name, value, "product label");
        }
        catch (const ZynError& error)
        {
            gRoxLumen.Message(kOptionHook + ": Option " + name + " cannot be switched to >" + value + "<",
                              error.GetMessage());
        }
    }
    return words.empty() ? "" : words.front();
}

std::string ZynRoxLumenUtils::GetNXSysLogLabel(const std::string& tag)
{
    return "NX system logfile " + (tag.empty() ? "" : "[" + tag + "]") + "           = >";
}

void ZynRoxLumenUtils::DumpCompilerDefine(const std::string& name)
{
    gRoxLumen.ForcedInfo("#define " + ZynStringTools::FillUp(">" + name + "<", 25) + " is set");
}

void ZynRoxLumenUtils::DumpCompilerDefines()
{
    gRoxLumen.ForcedInfo("Start    dumping compiler defines");
#ifdef NDEBUG
    DumpCompilerDefine("NDEBUG");
#endif
#ifdef __linux__
    DumpCompilerDefine("__linux__");
#endif
#ifdef __x86_64__
    DumpCompilerDefine("__x86_64__");
#endif
#ifdef __SANITIZE_ADDRESS__
    DumpCompilerDefine("__SANITIZE_ADDRESS__");
#endif
    gRoxLumen.ForcedInfo("Finished dumping compiler defines");
}

void ZynRoxLumenUtils::AbortIfStructHasTemplate()
{
    if (gRoxLumenStats.MatchStats(ROXL_STATS_C_STRUCT_HAS_TEMPLATE).empty())
        return;
    gRoxLumen.AbortWithCode(231, gRoxLumenStats.GetErrorFileSection(ROXL_STATS_C_STRUCT_HAS_TEMPLATE), 0);
}
