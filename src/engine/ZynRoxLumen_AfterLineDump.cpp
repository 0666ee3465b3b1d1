#include "ZynEngineServices.h"
#include "ZynExportFactory.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <vector>

namespace
{
// Set while the actions of one line run: an action that logs must not start the actions again.
bool gInAfterLineDump = false;

class AfterLineDumpGuard
{
public:
    AfterLineDumpGuard() { gInAfterLineDump = true; }
    ~AfterLineDumpGuard() { gInAfterLineDump = false; }
    AfterLineDumpGuard(const AfterLineDumpGuard&) = delete;
    AfterLineDumpGuard& operator=(const AfterLineDumpGuard&) = delete;
};

std::string StripBlanks(const std::string& text)
{
    return ZynStringTools::Strip(text, " ", 0);
}

// The option asked after every log line. Its pointer is kept until the option list is installed again or
// files an option; its value is read through the pointer each time, so every change of the value counts.
// A missing option is asked for again each time, as the list reports it.
ZynOption* AfterLineDumpOption()
{
    static const std::string kOptionName = "RoxLumenProcessAfterLineDump";
    static ZynOption* option = nullptr;
    static uint64_t readAt = 0;
    const uint64_t changeCount = ZynOptionList::ChangeCount();
    if (!option || readAt != changeCount)
    {
        option = ZynOptionList::Find(kOptionName);
        readAt = changeCount;
    }
    return option;
}
} // namespace

void ZynRoxLumen::ProcessAfterLineDump(int lineNumber)
{
    if (gInAfterLineDump)
        return;
    ZynOption* option = AfterLineDumpOption();
    if (!option)
        return;
    const std::string value = option->GetValueString();
    if (value.size() < 2 || value.front() != '(' || value.back() != ')')
        return;
    AfterLineDumpGuard guard;
    const std::string consolePrefix = ZynOptionList::Text("RoxLumenConsoleLogPrefix");
    const bool childRun = ZynOptionList::Int("RoxLumenSubProcLevel") != 0;
    const std::string number = std::to_string(lineNumber);
    for (const std::string& item : ZynStringTools::Tokenize(value.substr(1, value.size() - 2), ")(", 0))
    {
        const std::vector<std::string> fields = ZynStringTools::TokenizeToVector(item, ":", 0);
        if (fields.size() != 3)
            continue;
        const std::string action = StripBlanks(fields[0]);
        const std::string prefix = StripBlanks(fields[1]);
        const std::string pattern = StripBlanks(fields[2]);
        if ((!prefix.empty() || childRun) && prefix != consolePrefix)
            continue;
        if (!ZynStringTools::IsLike(number, pattern))
            continue;
        RunAfterLineDumpItem(action, lineNumber, prefix);
    }
}

void ZynRoxLumen::RunAfterLineDumpItem(const std::string& action, int lineNumber, const std::string& prefix)
{
    const std::string workingDir = GetWorkingDir(0);
    if (action == "ABORT")
        Abort("This is an intentional Abort(" + prefix + ") after dumping line >" +
                  std::to_string(lineNumber) + "<",
              1);
    else if (action == "DUMPWORKDIR")
        ZynFolderTools::DumpDirectory(workingDir, "*", 0, 1, 1, 0, 0);
    else if (action == "DUMPDISKSPACE")
        ZynSystemTools::CheckSpace(10000000, workingDir, "Continuing work");
    else if (action == "SAVEALL")
    {
        if (ZynSpecExport* module = ZynExportFactory::GetInstance().GetExport("NX"))
            module->WriteAllFiles();
    }
    else if (action == "DUMPPROCESSES")
        ZynEngineServices::LogTasks(0);
    else if (action == "DUMPSTACKTRACE")
        ZynEngineServices::DumpStackTrace();
    else if (action == "DUMPNXSYSLOG")
        ZynEngineServices::EmbedNXSysLog();
    else if (action == "MAGICDUMP")
    {
        // The NX object diagnostics belong to the NX part tools, not held by this build.
    }
    else
        SevereWarning("ZynRoxLumen::ProcessAfterLineDump - doWhat = (" + action + ") is not supported");
}
