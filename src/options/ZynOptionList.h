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

    // False for options an input file may not set: those naming programs, libraries, output or deletion
    // paths, environment variables or test switches.
    static bool IsSettableFromInput(const std::string& name);
    // Switches an option named inside an input file (source names the file for the warning); a refused
    // option keeps its value and gets a warning. True when the option was switched.
    static bool SwitchOptionFromInput(const std::string& name, const std::string& value,
                                      const std::string& source);

private:
    static ZynOptionListItf* smpOptionList;
};
