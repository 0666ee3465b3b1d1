#pragma once

// Settings, shared counters and callbacks of the NX wrapper library.
void ZYNNXSysUtils_InitGenericTestSwitch(const char* value);
int ZYNNXSysUtils_GetConsoleWarningCount();
void ZYNNXSysUtils_SetConsoleWarningCount(int n);
int ZYNNXSysUtils_WarningOccurred();
int ZYNNXSysUtils_ErrorOccurred();
