#include "ZynRoxLumen.h"
#include "ZynError.h"
#include "ZynGlobalFunctions.h"
#include "ZynLog.h"
#include "ZYNNXSysUtils.h"
#include "ZynOptionList.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstdio>
#include <ctime>
#include <iostream>

ZynRoxLumen gRoxLumen;

std::list<std::string> ZynRoxLumen::smErrorList;
std::string ZynRoxLumen::smIndent;
int ZynRoxLumen::smLineCount = 0;
int ZynRoxLumen::smAborting = 0;

namespace
{
const char* const kRuler = "@@ --------------------------------------------------------------";
const char* const kContinuation = "@@           ";

// Output settings, read from the options on first use and again after ResetOutputSettings.
struct OutputSettings
{
    std::string verbosity;         // empty: not read
    int strict = -1;               // -1: not read
    std::string consolePrefix = "-1";
    std::string filePrefix = "-1";
    int delta = -1;                // seconds; -1: not read
    int dumpCount = -1;            // test switch DumpConsoleWarningCount, read once per process
    time_t lastDeltaHit = 0;
    int deltaHits = 0;
};
OutputSettings gSettings;

std::string OptionText(const char* name, const char* fallback)
{
    ZynOptionListItf* list = ZynOptionList::GetIfInstalled();
    ZynOption* option = list ? list->GetOption(name) : nullptr;
    return option ? option->GetValueString() : std::string(fallback);
}

std::string TimeOfDay()
{
    char text[16];
    time_t now = time(nullptr);
    struct tm parts;
    localtime_r(&now, &parts);
    strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

std::string TypePrefix(int type)
{
    switch (type)
    {
    case 22: return "@@ ERROR   : ";
    case 1: return "@@ WARNING!: ";
    case 2: return "@@ WARNING : ";
    case 21: return "@@ WARNING.: ";
    case 3: return "@@ INFO    : ";
    case 4: return "@@ DEBUG   : ";
    default: return "";
    }
}

void WriteLine(ZynLog& log, const std::string& line)
{
    log << ZynLog::Always << line << std::endl;
}
} // namespace

ZynRoxLumen::ZynRoxLumen() = default;

ZynRoxLumen::~ZynRoxLumen() = default;

void ZynRoxLumen::ResetOutputSettings()
{
    gSettings.verbosity.clear();
    gSettings.strict = -1;
    gSettings.consolePrefix = "-1";
    gSettings.filePrefix = "-1";
    gSettings.delta = -1;
}

bool ZynRoxLumen::ShowByVerbosity(int type) const
{
    const std::string& v = gSettings.verbosity;
    switch (type)
    {
    case 22:
    case 1: return v == "Trace" || v == "Info" || v == "Warning" || v == "Error";
    case 2:
    case 21: return v == "Trace" || v == "Info" || v == "Warning";
    case 3: return v == "Trace" || v == "Info";
    default: return false;
    }
}

void ZynRoxLumen::ConsoleOutput(const std::string& messageIn, const std::string& detail, int type, int target,
                                int separator, int force, int timeStamp)
{
    smLineCount = ZYNNXSysUtils_GetConsoleWarningCount() + 1;
    ZYNNXSysUtils_SetConsoleWarningCount(smLineCount);
    if (type == MSG_SEVERE_WARNING)
        AddSevereWarning(messageIn, detail);
    if (gSettings.dumpCount < 0)
        gSettings.dumpCount = ZynSystemTools::TestSwitchIsSetTo("DumpConsoleWarningCount");
    if (gSettings.strict < 0)
        gSettings.strict = OptionText("RoxLumenVerbosityStrictness", "Standard") == "Strict" ? 1 : 0;
    const bool strict = gSettings.strict == 1;
    bool console = false;
    bool file = strict ? false : target != 0;
    if (gSettings.verbosity.empty())
        gSettings.verbosity = OptionText("RoxLumenVerbosity", "Warning");
    if (gSettings.consolePrefix == "-1")
    {
        gSettings.consolePrefix = OptionText("RoxLumenConsoleLogPrefix", "");
        if (!gSettings.consolePrefix.empty())
            gSettings.consolePrefix += " ";
    }
    if (gSettings.filePrefix == "-1")
    {
        gSettings.filePrefix = OptionText("RoxLumenFileLogPrefix", "");
        if (gSettings.dumpCount == 1)
            gSettings.filePrefix = "[" + std::to_string(smLineCount) + "]" + gSettings.filePrefix;
        if (!gSettings.filePrefix.empty())
            gSettings.filePrefix += " ";
    }
    std::string contPrefix = detail.rfind("@@", 0) == 0 ? "" : kContinuation;

    std::string prefix = TypePrefix(type);
    switch (type)
    {
    case 22:
    case 1:
    {
        UpdateRunStatus(1);
        console = ShowByVerbosity(type);
        if (strict)
            file = console;
        smErrorList.push_back(prefix + messageIn + (detail.empty() ? "" : " - " + detail));
        break;
    }
    case 2:
    case 21:
    case 3:
        if (type != 21)
            UpdateRunStatus(type);
        console = ShowByVerbosity(type);
        if (strict)
            file = console;
        break;
    case 4:
        UpdateRunStatus(4);
        console = ZynSystemTools::TestSwitchIsSetTo("DoDebugConsoleTrace") != 0;
        file = gSettings.verbosity == "Trace";
        break;
    default: break;
    }
    prefix += smIndent;
    contPrefix += smIndent;
    if (target == 2)
        console = false;
    if (target == 3)
        file = false;
    if (force && !strict)
        console = file = true;
    const bool compressed = target != 0 && force;

    bool deltaHit = false;
    if (!strict)
    {
        if (gSettings.delta < 0)
        {
            std::string text = OptionText("RoxLumenConsoleLogDelta", "25");
            gSettings.delta = std::atoi(text.c_str());
        }
        time_t now = time(nullptr);
        if (gSettings.delta > 0 && difftime(now, gSettings.lastDeltaHit) > gSettings.delta)
        {
            deltaHit = true;
            if (type == MSG_INFO)
                console = true;
            gSettings.lastDeltaHit = now;
            ++gSettings.deltaHits;
        }
    }

    const std::string now = TimeOfDay();
    const bool addTimeStamps = ZynSystemTools::TestSwitchIsSetTo("AddTimeStamps") != 0;
    const std::string timePrefix = addTimeStamps ? "|" + now + "| " : "";
    std::string message = messageIn;
    std::string fileTimeInfo;
    if (!addTimeStamps)
    {
        if (timeStamp)
            message = "[" + now + "] " + message;
        else if (deltaHit)
            fileTimeInfo = "(current time = [" + now + "]) ";
    }

    if (separator == 1)
        ConsoleOutput("", "", type, target, 2, force, 0);
    if (separator == 2)
    {
        if (console)
            WriteLine(gConsoleLog, timePrefix + gSettings.consolePrefix + kRuler);
        if (file)
            WriteLine(gFileLog, timePrefix + gSettings.filePrefix + kRuler);
        if (compressed)
            WriteLine(gCompressedLog, timePrefix + gSettings.filePrefix + kRuler);
        return;
    }
    if (console)
        WriteLine(gConsoleLog, timePrefix + gSettings.consolePrefix + prefix + message);
    if (file)
        WriteLine(gFileLog, timePrefix + gSettings.filePrefix + prefix + message);
    if (compressed)
        WriteLine(gCompressedLog, timePrefix + gSettings.filePrefix + prefix + message);

    const std::string marker = std::string("\n") + kContinuation;
    if (console && !detail.empty())
    {
        std::string lines = ZynStringTools::ReplaceSubString(detail, marker,
                                                       "\n" + timePrefix + gSettings.consolePrefix + contPrefix);
        WriteLine(gConsoleLog, timePrefix + gSettings.consolePrefix + contPrefix + lines);
    }
    if ((file || compressed) && !(detail.empty() && fileTimeInfo.empty()))
    {
        std::string lines = ZynStringTools::ReplaceSubString(
            detail, marker, "\n" + timePrefix + gSettings.filePrefix + contPrefix + fileTimeInfo);
        std::string line = timePrefix + gSettings.filePrefix + contPrefix + fileTimeInfo + lines;
        if (file)
            WriteLine(gFileLog, line);
        if (compressed)
            WriteLine(gCompressedLog, line);
    }
    if (separator == 1)
        ConsoleOutput("", "", type, target, 2, force, 0);
    std::cout.flush();
}

void ZynRoxLumen::Message(const std::string& message, const std::string& detail, int type, int target,
                          int separator, int force, int timeStamp)
{
    ConsoleOutput(message, detail, type, target, separator, force, timeStamp);
}

void ZynRoxLumen::InfoMessage(const std::string& message, const std::string& detail, int type, int target,
                              int separator, int force, int timeStamp)
{
    ConsoleOutput(message, detail, type, target, separator, force, timeStamp);
}

void ZynRoxLumen::DebugMessage(const std::string& module, const std::string& message, const std::string& detail,
                               int, int target, int separator, int force, int timeStamp)
{
    std::string text = module.empty() ? message : ZynStringTools::FillUp("[" + module + "] ", 45) + message;
    ConsoleOutput(text, detail, MSG_DEBUG, target, separator, force, timeStamp);
}

void ZynRoxLumen::MinorWarning(const std::string& message, const std::string& detail, int, int target,
                               int separator, int force, int timeStamp)
{
    ConsoleOutput(message, detail, MSG_MINOR_WARNING, target, separator, force, timeStamp);
}

void ZynRoxLumen::SevereWarning(const std::string& message, const std::string& detail, int, int target,
                                int separator, int force, int timeStamp)
{
    ConsoleOutput(message, detail, MSG_SEVERE_WARNING, target, separator, force, timeStamp);
}

void ZynRoxLumen::ErrorMessage(const std::string& message, const std::string& detail, int, int target,
                               int separator, int force, int timeStamp)
{
    ConsoleOutput(message, detail, MSG_ERROR, target, separator, force, timeStamp);
}

void ZynRoxLumen::ForcedInfo(const std::string& message, const std::string& detail)
{
    ConsoleOutput(message, detail, MSG_INFO, 1, 0, 1, 0);
}

void ZynRoxLumen::ForcedInfoSeparator() { ConsoleOutput("", "", MSG_INFO, 1, 2, 1, 0); }

void ZynRoxLumen::InfoSeparator() { ConsoleOutput("", "", MSG_INFO, 1, 2, 0, 0); }

void ZynRoxLumen::IncreaseIndent() { smIndent += "  "; }

void ZynRoxLumen::DecreaseIndent()
{
    if (smIndent.size() >= 2)
        smIndent.resize(smIndent.size() - 2);
}

void ZynRoxLumen::UpdateRunStatus(int type)
{
    if (mRunStatus == RUN_STATUS_ABORTED)
        return;
    switch (type)
    {
    case 1: mRunStatus = 1; break;
    case 2: if (mRunStatus != 1) mRunStatus = 2; break;
    case 3: if (mRunStatus != 1 && mRunStatus != 2) mRunStatus = 3; break;
    case 4: if (mRunStatus < 1 || mRunStatus > 3) mRunStatus = 4; break;
    case RUN_STATUS_ABORTED: mRunStatus = RUN_STATUS_ABORTED; break;
    default: break;
    }
}

int ZynRoxLumen::GetRunStatus()
{
    if (ZYNNXSysUtils_WarningOccurred())
        UpdateRunStatus(2);
    if (ZYNNXSysUtils_ErrorOccurred())
        UpdateRunStatus(1);
    return mRunStatus;
}

bool ZynRoxLumen::HasSevereWarning(const std::string& message, const std::string& detail) const
{
    for (const auto& entry : mSevereWarnings)
        if (entry.second.mMessage == message && entry.second.mDetail == detail)
            return true;
    return false;
}

void ZynRoxLumen::AddSevereWarning(const std::string& message, const std::string& detail)
{
    if (smAborting || HasSevereWarning(message, detail))
        return;
    ZynSevereWarning record;
    record.mTimeStamp = "[" + TimeOfDay() + "]";
    record.mMessage = ZynStringTools::ReplaceSubString(message, "[OMIT-IN-DIFF]", "");
    record.mDetail = ZynStringTools::ReplaceSubString(detail, "[OMIT-IN-DIFF]", "");
    record.mConsoleLogPrefix = OptionText("RoxLumenConsoleLogPrefix", "");
    AddSevereWarningRecord(record);
}

void ZynRoxLumen::AddSevereWarningRecord(const ZynSevereWarning& record)
{
    if (HasSevereWarning(record.mMessage, record.mDetail))
        return;
    ++mSevereWarningCount;
    char key[16];
    std::snprintf(key, sizeof key, "%05d", mSevereWarningCount);
    mSevereWarnings[key] = record;
}

void ZynRoxLumen::Abort(const std::string& message, int)
{
    smAborting = 1;
    ErrorMessage(message);
    UpdateRunStatus(RUN_STATUS_ABORTED);
    if (mAbortCode == 0)
        mAbortCode = 210;
    ErrorBreakpointHook();
    throw ZynError(message);
}

void ZynRoxLumen::AbortWithCode(int code, const std::string& message, int nxDump)
{
    mAbortCode = code;
    Abort(message, nxDump);
}

std::string ZynRoxLumen::GetWorkingDir(int withDelimiter) const
{
    if (mWorkingDir.empty() || !withDelimiter || mWorkingDir.back() == '/')
        return mWorkingDir;
    return mWorkingDir + "/";
}

void ZynRoxLumen::RecordMemoryUsage(long long kiloBytes, int)
{
    if (ZynSystemTools::TestSwitchIsSetTo("DoTaskLogging") && kiloBytes > mMaxMemoryUsage)
        mMaxMemoryUsage = kiloBytes;
}

long long ZynRoxLumen::GetMaxMemoryUsage() const
{
    return ZynSystemTools::TestSwitchIsSetTo("DoTaskLogging") ? mMaxMemoryUsage : -1;
}

void ZynRoxLumen::SetCustMode(int mode)
{
    if (mCustMode != 0 && mCustMode != mode)
        Message("Customer mode changed from " + std::to_string(mCustMode) + " to " + std::to_string(mode));
    mCustMode = mode;
}

void ZynRoxLumen::ResetForTests()
{
    mRunStatus = 3;
    mAbortCode = 0;
    mSevereWarningCount = 0;
    mSevereWarnings.clear();
    smErrorList.clear();
    smIndent.clear();
    smAborting = 0;
    gSettings = OutputSettings();
    gSettings.lastDeltaHit = time(nullptr); // no delta hit in tests unless they ask for one
}
