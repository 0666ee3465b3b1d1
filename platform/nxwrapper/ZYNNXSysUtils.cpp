#include "ZYNNXSysUtils.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXSysUtilsState.h"
#include <string>

ZYNNXSysUtilsState& ZYNNXSysUtilsState::Get()
{
    // Never destroyed: the program may still log through the library while its statics are torn down.
    static ZYNNXSysUtilsState* state = new ZYNNXSysUtilsState;
    return *state;
}

void ZYNNXSysUtilsState::ResetForTests()
{
    ZYNNXSysUtilsState& s = Get();
    s.logStream = nullptr;
    s.ownLogFile.reset();
    s = ZYNNXSysUtilsState();
}

void ZYNNXSysUtils_SetLogStream(std::ostream* s, const char* fileName, const char* prefix)
{
    ZYNNXSysUtilsState& state = ZYNNXSysUtilsState::Get();
    state.logPrefix = prefix ? prefix : "";
    state.ownLogFile.reset();
    state.logStream = s;
    if (!s && fileName && *fileName)
    {
        state.ownLogFile = std::make_unique<std::ofstream>(fileName, std::ios::app);
        if (*state.ownLogFile)
            state.logStream = state.ownLogFile.get();
    }
}

void ZYNNXSysUtils_SetLogLevel(const char* level)
{
    ZYNNXSysUtils_SetLogLevel(ZYNNXLibLog::LevelFromText(level));
}

void ZYNNXSysUtils_SetLogLevel(int level)
{
    if (level >= ZYN_NXLOG_LEVEL_ERROR && level <= ZYN_NXLOG_LEVEL_TRACE)
        ZYNNXSysUtilsState::Get().logLevel = level;
}

int ZYNNXSysUtils_GetLogLevel()
{
    return ZYNNXSysUtilsState::Get().logLevel;
}
void ZYNNXSysUtils_AddTimeStamps()
{
    ZYNNXSysUtilsState::Get().timeStamps = true;
}
void ZYNNXSysUtils_InitGenericTestSwitch(const char* value)
{
    ZYNNXSysUtilsState::Get().testSwitch = value ? value : "";
}
void ZYNNXSysUtils_SetWorkingBaseDir(const char* dir)
{
    ZYNNXSysUtilsState::Get().workingBaseDir = dir ? dir : "";
}
void ZYNNXSysUtils_SetImAtHome(int flag)
{
    ZYNNXSysUtilsState::Get().imAtHome = flag;
}
int ZYNNXSysUtils_GetConsoleWarningCount()
{
    return ZYNNXSysUtilsState::Get().consoleCount;
}
void ZYNNXSysUtils_SetConsoleWarningCount(int n)
{
    ZYNNXSysUtilsState::Get().consoleCount = n;
}
int ZYNNXSysUtils_WarningOccurred()
{
    return ZYNNXSysUtilsState::Get().warningOccurred;
}
int ZYNNXSysUtils_ErrorOccurred()
{
    return ZYNNXSysUtilsState::Get().errorOccurred;
}

void ZYNNXSysUtils_SetFileExists(int (*cb)(const char*))
{
    ZYNNXSysUtilsState::Get().fileExists = cb;
}
void ZYNNXSysUtils_SetFileIsDirectory(int (*cb)(const char*))
{
    ZYNNXSysUtilsState::Get().fileIsDirectory = cb;
}
void ZYNNXSysUtils_SetFileSize(unsigned long (*cb)(const char*))
{
    ZYNNXSysUtilsState::Get().fileSize = cb;
}
void ZYNNXSysUtils_SetDeltaWriteTachometerFile(void (*cb)())
{
    ZYNNXSysUtilsState::Get().deltaWriteTachometerFile = cb;
}
void ZYNNXSysUtils_SetAfterDumpCallbackMethod(void (*cb)(int))
{
    ZYNNXSysUtilsState::Get().afterDump = cb;
}
void ZYNNXSysUtils_SetStatsCallbackMethod(void (*cb)(const char*, int))
{
    ZYNNXSysUtilsState::Get().stats = cb;
}
void ZYNNXSysUtils_SetAbortCallbackMethod(void (*cb)(const char*, int))
{
    ZYNNXSysUtilsState::Get().abort = cb;
}
void ZYNNXSysUtils_SetErrorMsgCallbackMethod(void (*cb)(const char*, const char*))
{
    ZYNNXSysUtilsState::Get().errorMsg = cb;
}
void ZYNNXSysUtils_SetMonitorCallbackEnter(void (*cb)(const char*, int, const char*))
{
    ZYNNXSysUtilsState::Get().monitorEnter = cb;
}
void ZYNNXSysUtils_SetMonitorCallbackExit(void (*cb)(const char*, int, const char*))
{
    ZYNNXSysUtilsState::Get().monitorExit = cb;
}
