#pragma once
#include <string>

// The engine's switching of single options and its test switches; values are read through ZynOptionList.
class ZynEngineOptions
{
public:
    // Switches the option to value for the rest of the run.
    static void Switch(const std::string& name, const std::string& value);
    // Switches the option only when it was not given.
    static void SwitchIfNotGiven(const std::string& name, const std::string& value);
    // A test switch; never set while no option list is installed.
    static bool TestSwitch(const std::string& name);
    // The sub-process mode of the run: option RoxLumenSubProcMode, 1 (main process) when it is not set.
    static int SubProcMode();
    // The name of the environment variable through which NX resolves design-table references (option
    // RoxLumenVlmDesignTableDir). Ends the run with an option error for a name that is no plain upper-case
    // variable or one that steers loading or searching.
    static std::string DesignTableVariable();
};
