#pragma once
#include <iosfwd>

// Settings, shared counters and callbacks of the NX wrapper library. Everything set here is kept for the
// rest of the process.

void ZYNNXSysUtils_SetLogStream(std::ostream* s, const char* fileName, const char* prefix);
void ZYNNXSysUtils_SetLogLevel(const char* level);
void ZYNNXSysUtils_SetLogLevel(int level);
int ZYNNXSysUtils_GetLogLevel();
void ZYNNXSysUtils_AddTimeStamps();
void ZYNNXSysUtils_InitGenericTestSwitch(const char* value);
void ZYNNXSysUtils_SetWorkingBaseDir(const char* dir);
// A run working in a folder whose files are handed back to another folder at its end: the components it
// adds for parts of workDir name finalDir as their saved folder, where those parts are found afterwards.
void ZYNNXSysUtils_SetHandBackDir(const char* workDir, const char* finalDir);
void ZYNNXSysUtils_SetImAtHome(int flag);

// The console line number shared by the program and the library.
int ZYNNXSysUtils_GetConsoleWarningCount();
void ZYNNXSysUtils_SetConsoleWarningCount(int n);

// Non-zero once the library has reported a warning / an error in this run.
int ZYNNXSysUtils_WarningOccurred();
int ZYNNXSysUtils_ErrorOccurred();

// Callbacks into the program.
void ZYNNXSysUtils_SetFileExists(int (*cb)(const char* path));
void ZYNNXSysUtils_SetFileIsDirectory(int (*cb)(const char* path));
void ZYNNXSysUtils_SetFileSize(unsigned long (*cb)(const char* path));
void ZYNNXSysUtils_SetDeltaWriteTachometerFile(void (*cb)());
void ZYNNXSysUtils_SetAfterDumpCallbackMethod(void (*cb)(int line));
void ZYNNXSysUtils_SetStatsCallbackMethod(void (*cb)(const char* file, int value));
void ZYNNXSysUtils_SetAbortCallbackMethod(void (*cb)(const char* reason, int code));
void ZYNNXSysUtils_SetErrorMsgCallbackMethod(void (*cb)(const char* msg, const char* detail));
void ZYNNXSysUtils_SetMonitorCallbackEnter(void (*cb)(const char* file, int line, const char* func));
void ZYNNXSysUtils_SetMonitorCallbackExit(void (*cb)(const char* file, int line, const char* func));

// Library side, for tests: reports a statistics value through the registered callback, as the library
// does when it opens, closes, locks or unlocks a part.
void ZYNNXSysUtils_FireStatsCallbackForTests(const char* file, int value);
