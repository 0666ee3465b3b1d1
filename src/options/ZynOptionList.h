#pragma once
#include "ZynOption.h"
#include "ZynOptionListItf.h"
#include <string>

// Access to the process-wide option list that the entry function installs.
class ZynOptionList
{
public:
    // Targets of ZynOptionListItf::SetLogStream.
    static constexpr int CONSOLE = 1;
    static constexpr int LOGFILE = 2;

    // The installed list; fails an assertion when none is installed.
    static ZynOptionListItf* Get();
    // The installed list, or null.
    static ZynOptionListItf* GetIfInstalled() { return smpOptionList; }
    static void Set(ZynOptionListItf* list) { smpOptionList = list; }

private:
    static ZynOptionListItf* smpOptionList;
};
