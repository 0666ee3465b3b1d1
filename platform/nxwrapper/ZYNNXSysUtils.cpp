/*
 * Keeps the process-wide settings for logging, directories and callbacks in one ZYNNXSysUtilsState
 * object, and offers them through free functions. Setters store the value or pointer, most after
 * noting the call in the journal, and null texts become empty strings. Callbacks are only stored
 * here, not called. The log target needs the most care, because the stream pointer may refer to a
 * file that the state itself owns.
 */
#include "ZYNNXSysUtils.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXPathTools.h"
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
    // The stream pointer may refer to the own log file, so it is cleared before that file is
    // closed. The assignment then puts every member back to its default.
    s.logStream = nullptr;
    s.ownLogFile.reset();
    s = ZYNNXSysUtilsState();
}

std::string ZYNNXSysUtilsState::SavedDirFor(const std::string& dir) const
{
    // Only the directory itself is mapped, not what lies below it: with /w handed back to /f, "/w"
    // gives "/f" while "/w/sub" is returned unchanged. An empty handBackFrom means that no mapping
    // is set.
    return !handBackFrom.empty() && ZYNNXPathTools::Normalize(dir) == handBackFrom ? handBackTo : dir;
}

void ZYNNXSysUtils_SetLogStream(std::ostream* s, const char* fileName, const char* prefix)
{
    ZYNNXSysUtilsState& state = ZYNNXSysUtilsState::Get();
    state.logPrefix = prefix ? prefix : "";
    state.ownLogFile.reset();
    // This also replaces a pointer to the own file just closed. The state does not own a stream
    // passed in, so the caller must keep it alive while it is set.
    state.logStream = s;
    // The file name counts only when no stream is given. If the file cannot be opened, logStream
    // stays null.
    if (!s && fileName && *fileName)
    {
        state.ownLogFile = std::make_unique<std::ofstream>(fileName, std::ios::app);
        if (*state.ownLogFile)
            state.logStream = state.ownLogFile.get();
    }
}

void ZYNNXSysUtils_SetLogLevel(const char* level)
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetLogLevel");
    journal.Args(level);
    // The number goes through the int overload, so its range check holds for texts too. That
    // overload writes no journal entry, so the call is noted once, with the text as given.
    ZYNNXSysUtils_SetLogLevel(ZYNNXLibLog::LevelFromText(level));
}

void ZYNNXSysUtils_SetLogLevel(int level)
{
    // A level out of range is ignored and the previous one stays in force.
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
    ZYNNXJournal journal("ZYNNXSysUtils_InitGenericTestSwitch");
    journal.Args(value);
    ZYNNXSysUtilsState::Get().testSwitch = value ? value : "";
}
void ZYNNXSysUtils_SetWorkingBaseDir(const char* dir)
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetWorkingBaseDir");
    journal.Args(dir);
    // Stored as given, without the Normalize that the hand-back directories get.
    ZYNNXSysUtilsState::Get().workingBaseDir = dir ? dir : "";
}
void ZYNNXSysUtils_SetHandBackDir(const char* workDir, const char* finalDir)
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetHandBackDir");
    journal.Args(workDir, finalDir);
    ZYNNXSysUtilsState& state = ZYNNXSysUtilsState::Get();
    // Both directories are needed. If either is null or empty, both members are cleared, which
    // switches the mapping off.
    const bool set = workDir && *workDir && finalDir && *finalDir;
    state.handBackFrom = set ? ZYNNXPathTools::Normalize(workDir) : "";
    state.handBackTo = set ? ZYNNXPathTools::Normalize(finalDir) : "";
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
    // Reading does not reset the flag, so it can be asked for repeatedly; the same holds for the
    // error flag below.
    return ZYNNXSysUtilsState::Get().warningOccurred;
}
int ZYNNXSysUtils_ErrorOccurred()
{
    return ZYNNXSysUtilsState::Get().errorOccurred;
}

void ZYNNXSysUtils_SetFileExists(int (*cb)(const char*))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetFileExists");
    // The journal records only whether a callback was given, here and in the setters below, since
    // a function's address may differ from run to run. Null is stored like any other pointer and
    // so replaces an earlier callback.
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().fileExists = cb;
}
void ZYNNXSysUtils_SetFileIsDirectory(int (*cb)(const char*))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetFileIsDirectory");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().fileIsDirectory = cb;
}
void ZYNNXSysUtils_SetFileSize(unsigned long (*cb)(const char*))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetFileSize");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().fileSize = cb;
}
void ZYNNXSysUtils_SetDeltaWriteTachometerFile(void (*cb)())
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetDeltaWriteTachometerFile");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().deltaWriteTachometerFile = cb;
}
void ZYNNXSysUtils_SetAfterDumpCallbackMethod(void (*cb)(int))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetAfterDumpCallbackMethod");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().afterDump = cb;
}
void ZYNNXSysUtils_SetStatsCallbackMethod(void (*cb)(const char*, int))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetStatsCallbackMethod");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().stats = cb;
}
void ZYNNXSysUtils_SetAbortCallbackMethod(void (*cb)(const char*, int))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetAbortCallbackMethod");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().abort = cb;
}
void ZYNNXSysUtils_SetErrorMsgCallbackMethod(void (*cb)(const char*, const char*))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetErrorMsgCallbackMethod");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().errorMsg = cb;
}
void ZYNNXSysUtils_SetMonitorCallbackEnter(void (*cb)(const char*, int, const char*))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetMonitorCallbackEnter");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().monitorEnter = cb;
}
void ZYNNXSysUtils_SetMonitorCallbackExit(void (*cb)(const char*, int, const char*))
{
    ZYNNXJournal journal("ZYNNXSysUtils_SetMonitorCallbackExit");
    journal.Args(cb != nullptr);
    ZYNNXSysUtilsState::Get().monitorExit = cb;
}

void ZYNNXSysUtils_FireStatsCallbackForTests(const char* file, int value)
{
    // Goes through the library's own Stats call rather than the stored pointer, so a test takes
    // the library's path. A null file name is passed on as an empty text.
    ZYNNXLibLog::Stats(file ? file : "", value);
}
