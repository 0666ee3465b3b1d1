#pragma once
#include "ZYNNXTypes.h"
#include <string>

// The library's own log lines and its calls back into the program.
// A line reads: prefix, optional time stamp, "ZYNNX <LEVEL>: " and the text. Each written line takes the
// next shared console line number and is followed by the program's after-dump callback.
class ZYNNXLibLog
{
public:
    static void Error(const std::string& message, const std::string& detail = "");
    static void Warning(const std::string& message);
    static void Info(const std::string& message);
    static void Trace(const std::string& message);
    // A line for dumps: written at Info level and below, never counts as a warning or an error.
    static void Dump(int indent, const std::string& message);
    static bool IsOn(int level);

    static int LevelFromText(const char* level);
    // Substring look-up in the generic test-switch text, like the program's own test.
    static bool TestSwitch(const char* name);

    // Calls into the program; each does nothing when the program registered no callback.
    static void Stats(const std::string& file, int value);
    static void Tachometer();
    static void Abort(const std::string& reason, int code);

private:
    static void Write(int level, const std::string& message);
};

// Reports entry and exit of a library function to the program's function monitor.
class ZYNNXMonitorScope
{
public:
    ZYNNXMonitorScope(const char* file, int line, const char* func);
    ~ZYNNXMonitorScope();
    ZYNNXMonitorScope(const ZYNNXMonitorScope&) = delete;
    ZYNNXMonitorScope& operator=(const ZYNNXMonitorScope&) = delete;

private:
    const char* mFile;
    int mLine;
    const char* mFunc;
    bool mEntered;
};

#define ZYNNX_MONITOR() ZYNNXMonitorScope zynnxMonitorScope(__FILE__, __LINE__, __func__)
