#include "ZYNNXSysUtils.h"
#include <string>

namespace
{
struct SysUtilsState
{
    std::string testSwitch;
    int consoleCount = 0;
    int warningOccurred = 0;
    int errorOccurred = 0;
};
SysUtilsState& State()
{
    static SysUtilsState state;
    return state;
}
} // namespace

void ZYNNXSysUtils_InitGenericTestSwitch(const char* value) { State().testSwitch = value ? value : ""; }
int ZYNNXSysUtils_GetConsoleWarningCount() { return State().consoleCount; }
void ZYNNXSysUtils_SetConsoleWarningCount(int n) { State().consoleCount = n; }
int ZYNNXSysUtils_WarningOccurred() { return State().warningOccurred; }
int ZYNNXSysUtils_ErrorOccurred() { return State().errorOccurred; }
