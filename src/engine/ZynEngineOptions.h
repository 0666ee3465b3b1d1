#pragma once
#include <string>

class ZynOption;

// The engine's reading and switching of single options through the installed option list.
class ZynEngineOptions
{
public:
    // The option, or null when no list is installed or the list has none of that name.
    static ZynOption* Find(const std::string& name);
    // The value text; empty for a missing option.
    static std::string Text(const std::string& name);
    static bool Bool(const std::string& name);
    static int Int(const std::string& name);
    static bool IsSpecified(const std::string& name);
    // Switches the option to value for the rest of the run.
    static void Switch(const std::string& name, const std::string& value);
    // Switches the option only when it was not given.
    static void SwitchIfNotGiven(const std::string& name, const std::string& value);
    // A test switch; never set while no option list is installed.
    static bool TestSwitch(const std::string& name);
    // The sub-process mode of the run: option RoxLumenSubProcMode, 1 (main process) when it is not set.
    static int SubProcMode();
};
