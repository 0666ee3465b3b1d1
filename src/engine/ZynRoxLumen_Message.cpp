#include "ZYNNXSysUtils.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ext/stdio_sync_filebuf.h>
#include <initializer_list>
#include <iostream>
#include <stdio_ext.h>
#include <string>
#include <string_view>
#include <typeinfo>

std::unordered_set<std::string> ZynRoxLumen::smErrorTexts;
std::vector<const std::string*> ZynRoxLumen::smErrorList;
std::string ZynRoxLumen::smIndent;
int ZynRoxLumen::smLineCount = 0;
int ZynRoxLumen::smAborting = 0;
bool ZynRoxLumen::smAddTimeStamps = false;

namespace
{
const std::string kRuler = "@@ " + std::string(62, '-');
const std::string kContinuation = "@@           ";

// Errors, warnings and infos: the types shown by verbosity and counted in the run status.
bool IsRankedType(int type)
{
    return type == ZynRoxLumen::MSG_ERROR || type == ZynRoxLumen::MSG_SEVERE_WARNING ||
           type == ZynRoxLumen::MSG_WARNING || type == ZynRoxLumen::MSG_MINOR_WARNING ||
           type == ZynRoxLumen::MSG_INFO;
}

// Settings read from the options on first use and again after ResetOutputSettings.
struct OutputSettings
{
    std::string verbosity; // empty: not read
    int strict = -1;       // -1: not read
    std::string consolePrefix = "-1";
    std::string filePrefix = "-1";
    int delta = -1;        // seconds; -1: not read
    bool complete = false; // every setting above read from the options
};

// State kept for the whole process.
struct MessageState
{
    int dumpCount = -1; // test switch DumpConsoleWarningCount, read once
    ZynTime lastDeltaHit;
    int deltaHits = 0;
};

OutputSettings gSettings;
MessageState gState;
ZynLog* gConsoleTarget = &gConsoleLog;
ZynLog* gFileTarget = &gFileLog;
ZynLog* gCompressedTarget = &gCompressedLog;

bool OptionsInstalled()
{
    return ZynOptionList::GetIfInstalled() != nullptr;
}

std::string TypePrefix(int type)
{
    switch (type)
    {
    case ZynRoxLumen::MSG_ERROR:
        return "@@ ERROR   : ";
    case ZynRoxLumen::MSG_SEVERE_WARNING:
        return "@@ WARNING!: ";
    case ZynRoxLumen::MSG_WARNING:
        return "@@ WARNING : ";
    case ZynRoxLumen::MSG_MINOR_WARNING:
        return "@@ WARNING.: ";
    case ZynRoxLumen::MSG_INFO:
        return "@@ INFO    : ";
    case ZynRoxLumen::MSG_DEBUG:
        return "@@ DEBUG   : ";
    default:
        return "";
    }
}

bool SameStream(const ZynLog* a, const ZynLog* b)
{
    return a && b && a->GetStream() && a->GetStream() == b->GetStream();
}

// Until the log file is open the file logs write where the console does; a line goes there once.
void DropSharedTargets(bool console, bool& file, bool& compressed)
{
    if (console && file && SameStream(gFileTarget, gConsoleTarget))
        file = false;
    if (compressed && ((console && SameStream(gCompressedTarget, gConsoleTarget)) ||
                       (file && SameStream(gCompressedTarget, gFileTarget))))
        compressed = false;
}

// Whether the log files are flushed after the current message; the console always is.
bool gFlushLogFiles = true;

std::ostream& NewLine(std::ostream& stream)
{
    return stream.put('\n');
}

// The parts one after another, made in one piece: a message line is written for most steps of a run.
std::string Joined(std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (std::string_view part : parts)
        size += part.size();
    std::string joined;
    joined.reserve(size);
    for (std::string_view part : parts)
        joined.append(part);
    return joined;
}

void WriteLine(ZynLog* log, const std::string& line, bool flush = true)
{
    if (!log)
        return;
    *log << ZynLog::Always << line;
    if (flush)
        *log << std::endl;
    else
        *log << NewLine;
}

// Routine lines stay in the stream buffer (one write per buffer, not per line), so the log files lag at
// most a second behind; errors and severe warnings reach the files at once, the rest at the latest at exit.
bool FlushesLogFiles(int type)
{
    static auto lastFlush = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    if (type != ZynRoxLumen::MSG_ERROR && type != ZynRoxLumen::MSG_SEVERE_WARNING &&
        now - lastFlush < std::chrono::seconds(1))
        return false;
    lastFlush = now;
    return true;
}

std::string PrefixWithBlank(const std::string& prefix)
{
    return prefix.empty() ? prefix : prefix + " ";
}

// Reads the settings that are not read yet; before an option list exists nothing counts as read.
void ReadSettings(int lineCount)
{
    // Asked for every message: once all is read from the options nothing is left to ask.
    if (gSettings.complete)
        return;
    if (!OptionsInstalled())
    {
        if (gSettings.verbosity.empty())
            gSettings = OutputSettings{"Warning", 0, "", "", 25};
        return;
    }
    if (gState.dumpCount < 0)
        gState.dumpCount = ZynEngineOptions::TestSwitch("DumpConsoleWarningCount") ? 1 : 0;
    if (gSettings.strict < 0)
        gSettings.strict = ZynOptionList::Text("RoxLumenVerbosityStrictness") == "Strict" ? 1 : 0;
    if (gSettings.verbosity.empty())
        gSettings.verbosity = ZynOptionList::Text("RoxLumenVerbosity");
    if (gSettings.consolePrefix == "-1")
        gSettings.consolePrefix = PrefixWithBlank(ZynOptionList::Text("RoxLumenConsoleLogPrefix"));
    if (gSettings.filePrefix == "-1")
    {
        std::string prefix = ZynOptionList::Text("RoxLumenFileLogPrefix");
        if (gState.dumpCount == 1)
            prefix = "[" + std::to_string(lineCount) + "]" + prefix;
        gSettings.filePrefix = PrefixWithBlank(prefix);
    }
    if (gSettings.delta < 0)
        gSettings.delta = ZynOptionList::Int("RoxLumenConsoleLogDelta");
    // An empty verbosity or a negative delta counts as not read and is asked again at the next message.
    gSettings.complete = !gSettings.verbosity.empty() && gSettings.delta >= 0;
}

// Whether this message falls due for the periodic time stamp; counts the hit.
bool TakeDeltaHit()
{
    if (gSettings.strict == 1 || gSettings.delta <= 0)
        return false;
    ZynTime now;
    now.SetToNow();
    ZynTime since;
    ZynSystemTools::TimeDifference(gState.lastDeltaHit, now, since);
    if (since.GetSeconds() <= gSettings.delta)
        return false;
    gState.lastDeltaHit = now;
    ++gState.deltaHits;
    return true;
}

// std::cout.flush(), skipped when it would write nothing: with the standard stream buffer over stdout the
// flush is fflush(stdout), which has nothing to do while no byte is pending.
void FlushPendingConsoleOutput()
{
    using StdoutBuffer = __gnu_cxx::stdio_sync_filebuf<char>;
    std::streambuf* buffer = std::cout.rdbuf();
    // The exact type, which a compare of two type records settles: a cast would search the hierarchy.
    if (buffer && typeid(*buffer) == typeid(StdoutBuffer) &&
        static_cast<StdoutBuffer*>(buffer)->file() == stdout && __fpending(stdout) == 0)
        return;
    std::cout.flush();
}

// The rest of a message that reaches no log. What a later step reads goes on as for a written line: the
// progress file, the actions due at its line number, the console output others left in the buffer. No
// text, no clock and no log file flush: the line writes nothing for a flush to carry.
void PassUnwrittenMessage(ZynRoxLumen& engine, int lineNumber)
{
    ZynEngineServices::UpdateTachometerFile();
    engine.ProcessAfterLineDump(lineNumber);
    FlushPendingConsoleOutput();
}
} // namespace

std::string ZynRoxLumen::TimeOfDay()
{
    char date[16] = "";
    char time[16] = "";
    ZynSystemTools::Datim(date, time, 1);
    return time;
}

void ZynRoxLumen::SetLogStreams(ZynLog* console, ZynLog* file, ZynLog* compressed)
{
    gConsoleTarget = console;
    gFileTarget = file;
    gCompressedTarget = compressed;
}

void ZynRoxLumen::ResetOutputSettings()
{
    gSettings = OutputSettings();
}

bool ZynRoxLumen::ShowByVerbosity(int type) const
{
    const std::string& v = gSettings.verbosity;
    switch (type)
    {
    case MSG_ERROR:
    case MSG_SEVERE_WARNING:
        return v == "Trace" || v == "Info" || v == "Warning" || v == "Error";
    case MSG_WARNING:
    case MSG_MINOR_WARNING:
        return v == "Trace" || v == "Info" || v == "Warning";
    case MSG_INFO:
        return v == "Trace" || v == "Info";
    default:
        return false;
    }
}

void ZynRoxLumen::ConsoleOutput(const std::string& messageIn, const std::string& detail, int type, int target,
                                int separator, int force, int timeStamp)
{
    smLineCount = ZYNNXSysUtils_GetConsoleWarningCount() + 1;
    ZYNNXSysUtils_SetConsoleWarningCount(smLineCount);
    if (type == MSG_SEVERE_WARNING)
        AddSevereWarning(messageIn, detail);
    ReadSettings(smLineCount);
    if (IsRankedType(type))
    {
        UpdateRunStatus(type == MSG_ERROR ? MSG_SEVERE_WARNING : type);
        if (type == MSG_ERROR || type == MSG_SEVERE_WARNING)
            smErrorList.push_back(
                &*smErrorTexts.insert(TypePrefix(type) + messageIn + (detail.empty() ? "" : " - " + detail))
                      .first);
    }
    else if (type == MSG_DEBUG)
        UpdateRunStatus(MSG_DEBUG);
    bool console = false;
    bool file = false;
    bool compressed = false;
    ChooseTargets(type, target, force, console, file, compressed);
    EmitMessage(messageIn, detail, type, target, separator, force, timeStamp, console, file, compressed);
}

bool ZynRoxLumen::ShowsDebugMessage(int target, int force)
{
    // The settings are read with the line number the message will have, as the message would read them.
    ReadSettings(ZYNNXSysUtils_GetConsoleWarningCount() + 1);
    bool console = false;
    bool file = false;
    bool compressed = false;
    ChooseTargets(MSG_DEBUG, target, force, console, file, compressed);
    return console || file || compressed;
}

void ZynRoxLumen::SkipDebugMessage(int target, int separator, int force, int timeStamp)
{
    smLineCount = ZYNNXSysUtils_GetConsoleWarningCount() + 1;
    ZYNNXSysUtils_SetConsoleWarningCount(smLineCount);
    ReadSettings(smLineCount);
    UpdateRunStatus(MSG_DEBUG);
    static const std::string none;
    EmitMessage(none, none, MSG_DEBUG, target, separator, force, timeStamp, false, false, false);
}

void ZynRoxLumen::ChooseTargets(int type, int target, int force, bool& console, bool& file,
                                bool& compressed) const
{
    const bool strict = gSettings.strict == 1;
    console = false;
    file = strict ? false : target != 0;
    if (IsRankedType(type))
    {
        console = ShowByVerbosity(type);
        if (strict)
            file = console;
    }
    else if (type == MSG_DEBUG)
    {
        static const std::string consoleTrace = "DoDebugConsoleTrace";
        console = ZynEngineOptions::TestSwitch(consoleTrace);
        file = gSettings.verbosity == "Trace";
    }
    if (target == 2)
        console = false;
    if (target == 3)
        file = false;
    if (force && !strict)
        console = file = true;
    compressed = target != 0 && force;
    DropSharedTargets(console, file, compressed);
}

void ZynRoxLumen::EmitMessage(const std::string& messageIn, const std::string& detail, int type, int target,
                              int separator, int force, int timeStamp, bool console, bool file,
                              bool compressed)
{
    const bool deltaHit = TakeDeltaHit();
    if (deltaHit && type == MSG_INFO)
        console = true;
    if (!console && !file && !compressed && separator == 0 && !deltaHit)
    {
        PassUnwrittenMessage(*this, smLineCount);
        return;
    }
    // The indentation as the message came, whatever the time-stamp work below logs.
    const std::string indent = smIndent;
    const bool flushLogFiles = FlushesLogFiles(type);
    gFlushLogFiles = flushLogFiles;

    // The clock is read only for a line that shows it.
    const std::string now = smAddTimeStamps || timeStamp || deltaHit ? TimeOfDay() : std::string();
    ZynEngineServices::UpdateTachometerFile();
    const std::string timePrefix = smAddTimeStamps ? "|" + now + "| " : "";
    std::string fileTimeInfo;
    if (!smAddTimeStamps && !timeStamp && deltaHit)
    {
        fileTimeInfo = "(current time = [" + now + "]) ";
        ZynSystemTools::TrackMemoryUsage("<During delta time dump>");
    }

    if (separator == 2)
    {
        WriteSeparatorLines(console, file, compressed, timePrefix);
        return;
    }
    if (separator == 1)
    {
        ConsoleOutput("", "", type, target, 2, force, 0);
        gFlushLogFiles = flushLogFiles;
    }
    // The texts are made only for a message that is written.
    if (console || file || compressed)
    {
        const std::string typePrefix = TypePrefix(type) + indent;
        const std::string contPrefix = (detail.rfind("@@", 0) == 0 ? "" : kContinuation) + indent;
        const std::string message = !smAddTimeStamps && timeStamp ? "[" + now + "] " + messageIn : messageIn;
        WriteMessageLines(message, detail, typePrefix, contPrefix, console, file, compressed, timePrefix,
                          fileTimeInfo);
    }
    if (separator == 1)
        ConsoleOutput("", "", type, target, 2, force, 0);
    if (deltaHit && gState.deltaHits % 5 == 0)
        ZynEngineServices::LogTasks(1);
    ProcessAfterLineDump(smLineCount);
    FlushPendingConsoleOutput();
}

void ZynRoxLumen::WriteSeparatorLines(bool console, bool file, bool compressed, const std::string& timePrefix)
{
    if (console)
        WriteLine(gConsoleTarget, timePrefix + gSettings.consolePrefix + kRuler);
    if (file)
        WriteLine(gFileTarget, timePrefix + gSettings.filePrefix + kRuler, gFlushLogFiles);
    if (compressed)
        WriteLine(gCompressedTarget, timePrefix + gSettings.filePrefix + kRuler, gFlushLogFiles);
}

void ZynRoxLumen::WriteMessageLines(const std::string& message, const std::string& detail,
                                    const std::string& typePrefix, const std::string& contPrefix,
                                    bool console, bool file, bool compressed, const std::string& timePrefix,
                                    const std::string& fileTimeInfo)
{
    if (console)
        WriteLine(gConsoleTarget, Joined({timePrefix, gSettings.consolePrefix, typePrefix, message}));
    // The log file and the compressed log show the same line.
    if (file || compressed)
    {
        const std::string line = Joined({timePrefix, gSettings.filePrefix, typePrefix, message});
        if (file)
            WriteLine(gFileTarget, line, gFlushLogFiles);
        if (compressed)
            WriteLine(gCompressedTarget, line, gFlushLogFiles);
    }
    if (detail.empty() && fileTimeInfo.empty())
        return;

    const std::string consoleHead = timePrefix + gSettings.consolePrefix;
    const std::string fileHead = timePrefix + gSettings.filePrefix;
    const std::string marker = "\n" + kContinuation;
    if (console && !detail.empty())
    {
        const std::string lines =
            ZynStringTools::ReplaceSubString(detail, marker, "\n" + consoleHead + contPrefix);
        WriteLine(gConsoleTarget, consoleHead + contPrefix + lines);
    }
    if (file || compressed)
    {
        const std::string lines =
            ZynStringTools::ReplaceSubString(detail, marker, "\n" + fileHead + contPrefix + fileTimeInfo);
        const std::string text = fileHead + contPrefix + fileTimeInfo + lines;
        if (file)
            WriteLine(gFileTarget, text, gFlushLogFiles);
        if (compressed)
            WriteLine(gCompressedTarget, text, gFlushLogFiles);
    }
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

void ZynRoxLumen::DebugMessage(const std::string& module, const std::string& message,
                               const std::string& detail, int, int target, int separator, int force,
                               int timeStamp)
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

void ZynRoxLumen::ForcedInfoSeparator()
{
    ConsoleOutput("", "", MSG_INFO, 1, 2, 1, 0);
}

void ZynRoxLumen::InfoSeparator()
{
    ConsoleOutput("", "", MSG_INFO, 1, 2, 0, 0);
}

void ZynRoxLumen::IncreaseIndent()
{
    smIndent += "  ";
}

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
    case MSG_SEVERE_WARNING:
        mRunStatus = 1;
        break;
    case MSG_WARNING:
        if (mRunStatus != 1)
            mRunStatus = 2;
        break;
    case MSG_INFO:
        if (mRunStatus != 1 && mRunStatus != 2)
            mRunStatus = 3;
        break;
    case MSG_DEBUG:
        if (mRunStatus < 1 || mRunStatus > 3)
            mRunStatus = 4;
        break;
    case RUN_STATUS_ABORTED:
        mRunStatus = RUN_STATUS_ABORTED;
        break;
    default:
        break;
    }
}

int ZynRoxLumen::GetRunStatus()
{
    if (ZYNNXSysUtils_WarningOccurred())
        UpdateRunStatus(MSG_WARNING);
    if (ZYNNXSysUtils_ErrorOccurred())
        UpdateRunStatus(MSG_SEVERE_WARNING);
    return mRunStatus;
}

namespace
{
// One text for a message and its detail; the length in front keeps "ab"+"c" apart from "a"+"bc".
std::string SevereWarningText(const std::string& message, const std::string& detail)
{
    return std::to_string(message.size()) + ':' + message + detail;
}
} // namespace

bool ZynRoxLumen::HasSevereWarning(const std::string& message, const std::string& detail) const
{
    return mSevereWarningTexts.count(SevereWarningText(message, detail)) != 0;
}

void ZynRoxLumen::AddSevereWarning(const std::string& message, const std::string& detail)
{
    if (smAborting || HasSevereWarning(message, detail))
        return;
    ZynSevereWarning record;
    record.mTimeStamp = ZynSystemTools::ETimeStamp();
    record.mMessage = ZynStringTools::ReplaceSubString(message, "[OMIT-IN-DIFF]", "");
    record.mDetail = ZynStringTools::ReplaceSubString(detail, "[OMIT-IN-DIFF]", "");
    record.mConsoleLogPrefix = ZynOptionList::Text("RoxLumenConsoleLogPrefix");
    StoreSevereWarning(record);
}

void ZynRoxLumen::AddSevereWarningRecord(const ZynSevereWarning& record)
{
    if (HasSevereWarning(record.mMessage, record.mDetail))
        return;
    StoreSevereWarning(record);
}

void ZynRoxLumen::StoreSevereWarning(const ZynSevereWarning& record)
{
    ++mSevereWarningCount;
    mSevereWarnings[ZynStringTools::FillUp(std::to_string(mSevereWarningCount), 5, true, '0')] = record;
    mSevereWarningTexts.insert(SevereWarningText(record.mMessage, record.mDetail));
}

void ZynRoxLumen::ResetForTests()
{
    mDebug = false;
    mInitialised = false;
    mInputRefused = false;
    mActive = true;
    mReverse = false;
    mRootPart = nullptr;
    mRunMode = 0;
    mCustMode = 0;
    mExecutable.clear();
    mExecutableDir.clear();
    mWorkingDir.clear();
    mWorkingBaseDir.clear();
    mTslVersion = 480;
    mRunStatus = 3;
    mAbortCode = 0;
    mFilesRenamed = 0;
    mTslProcessKind = 0;
    mCPDeletion = 0;
    mDeleteCandidates.clear();
    mNewlyCreatedFiles.clear();
    mSupplierToPartNumber.clear();
    mPartToSupplierNumber.clear();
    mTslOutEncoding = 0;
    mSevereWarnings.clear();
    mSevereWarningTexts.clear();
    mSevereWarningCount = 0;
    mMaxMemoryUsage = -1;
    mMaxSubProcMemoryUsage = -1;
    mRootPart = nullptr;
    smErrorList.clear();
    smErrorTexts.clear();
    smIndent.clear();
    smAborting = 0;
    smAbortDepth = 0;
    smAddTimeStamps = false;
    smCatProductPRPCs.clear();
    smTslFileOptMap.clear();
    gSettings = OutputSettings();
    gState = MessageState();
    SetLogStreams(&gConsoleLog, &gFileLog, &gCompressedLog);
}
