/*
 * Builds log lines and passes events to callbacks that the program registered in the shared
 * ZYNNXSysUtilsState. Error, Warning, Info, Trace and Dump all end in Write, which drops a line
 * above the current level, or else sends it out, counts it and calls the after-dump callback.
 * Error and Warning set their flags first, so these tell of a problem even when its line was
 * dropped. ZYNNXMonitorScope reports a function's entry and exit through its own lifetime.
 */
#include "ZYNNXLibLog.h"
#include "ZYNNXSysUtilsState.h"
#include <chrono>
#include <cstring>
#include <ctime>
#include <iostream>
#include <strings.h>

namespace
{
const char* LevelText(int level)
{
    switch (level)
    {
    case ZYN_NXLOG_LEVEL_ERROR:
        return "ERROR";
    case ZYN_NXLOG_LEVEL_WARNING:
        return "WARNING";
    case ZYN_NXLOG_LEVEL_INFO:
        return "INFO";
    default:
        return "TRACE";
    }
}

std::string TimeStamp()
{
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &parts);
    return text;
}
} // namespace

bool ZYNNXLibLog::IsOn(int level)
{
    return level <= ZYNNXSysUtilsState::Get().logLevel;
}

void ZYNNXLibLog::Write(int level, const std::string& message)
{
    ZYNNXSysUtilsState& state = ZYNNXSysUtilsState::Get();
    if (!IsOn(level))
        return;
    std::ostream& out = state.logStream ? *state.logStream : std::cout;
    std::string line = state.logPrefix;
    if (state.timeStamps)
        line += TimeStamp();
    line += "ZYNNX ";
    line += LevelText(level);
    line += ": ";
    line += message;
    line += '\n';
    out << line;
    out.flush();
    // Counted before the callback, which thus gets the number of the line just written; dropped
    // lines take no number.
    state.consoleCount += 1;
    if (state.afterDump)
        state.afterDump(state.consoleCount);
}

void ZYNNXLibLog::Error(const std::string& message, const std::string& detail)
{
    ZYNNXSysUtilsState& state = ZYNNXSysUtilsState::Get();
    state.errorOccurred = 1;
    Write(ZYN_NXLOG_LEVEL_ERROR, detail.empty() ? message : message + " (" + detail + ")");
    // The callback gets message and detail apart, and is called whatever the log level is.
    if (state.errorMsg)
        state.errorMsg(message.c_str(), detail.c_str());
}

void ZYNNXLibLog::Warning(const std::string& message)
{
    ZYNNXSysUtilsState::Get().warningOccurred = 1;
    Write(ZYN_NXLOG_LEVEL_WARNING, message);
}

void ZYNNXLibLog::Info(const std::string& message)
{
    Write(ZYN_NXLOG_LEVEL_INFO, message);
}
void ZYNNXLibLog::Trace(const std::string& message)
{
    Write(ZYN_NXLOG_LEVEL_TRACE, message);
}
void ZYNNXLibLog::Dump(int indent, const std::string& message)
{
    Write(ZYN_NXLOG_LEVEL_INFO, std::string(indent > 0 ? indent : 0, ' ') + message);
}

int ZYNNXLibLog::LevelFromText(const char* level)
{
    // The order gives the returned number: "warning" is at index 1 and gives 2. Null or unknown
    // text falls back to Info.
    static const char* const names[] = {"Error", "Warning", "Info", "Trace"};
    for (int i = 0; i < 4; ++i)
        if (level && strcasecmp(level, names[i]) == 0)
            return i + 1;
    return ZYN_NXLOG_LEVEL_INFO;
}

bool ZYNNXLibLog::TestSwitch(const char* name)
{
    // An empty name is refused because find would report it at position 0 of whatever text is set.
    return name && *name && ZYNNXSysUtilsState::Get().testSwitch.find(name) != std::string::npos;
}

void ZYNNXLibLog::Stats(const std::string& file, int value)
{
    if (auto cb = ZYNNXSysUtilsState::Get().stats)
        cb(file.c_str(), value);
}

void ZYNNXLibLog::Tachometer()
{
    if (auto cb = ZYNNXSysUtilsState::Get().deltaWriteTachometerFile)
        cb();
}

void ZYNNXLibLog::Abort(const std::string& reason, int code)
{
    // The error line and the error callback come before the abort callback, which may not return.
    Error(reason);
    if (auto cb = ZYNNXSysUtilsState::Get().abort)
        cb(reason.c_str(), code);
}

ZYNNXMonitorScope::ZYNNXMonitorScope(const char* file, int line, const char* func)
    : mFile(file), mLine(line), mFunc(func), mEntered(false)
{
    if (auto cb = ZYNNXSysUtilsState::Get().monitorEnter)
    {
        cb(mFile, mLine, mFunc);
        // Remembered so that a monitor registered after the entry gets no exit without its entry.
        mEntered = true;
    }
}

ZYNNXMonitorScope::~ZYNNXMonitorScope()
{
    // The exit is reported one line after the entry: the monitor only needs it to follow the entry.
    if (auto cb = ZYNNXSysUtilsState::Get().monitorExit; cb && mEntered)
        cb(mFile, mLine + 1, mFunc);
}
