#pragma once
#include "ZynOption.h"
#include "ZynOptionListItf.h"
#include <cstdint>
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
    static void Set(ZynOptionListItf* list)
    {
        smpOptionList = list;
        NoteChange();
    }

    // Counts the changes that can move or drop an option object: installing a list, filing an option.
    // Whoever keeps an option's pointer looks it up again once the count moved.
    static uint64_t ChangeCount() { return smChangeCount; }
    static void NoteChange() { ++smChangeCount; }

    // Reading one option of the installed list by name. A missing option (or no list yet) gives the
    // fallback; an option of another kind is read from its value text.
    // The option, or null.
    static ZynOption* Find(const std::string& name);
    static std::string Text(const std::string& name, const std::string& fallback = "");
    // A boolean option's value; other kinds are true for the keywords "Yes" and "true".
    static bool Bool(const std::string& name, bool fallback = false);
    // An integer option's value; other kinds give the fallback unless their whole text is a number.
    static int Int(const std::string& name, int fallback = 0);
    // True when the option was given (input, command line or switched).
    static bool IsSpecified(const std::string& name);

    // False for options an input file may not set: those naming programs, libraries, output or deletion
    // paths, environment variables or test switches.
    static bool IsSettableFromInput(const std::string& name);
    // Switches an option named inside an input file (source names the file for the warning); a refused
    // option keeps its value and gets a warning. True when the option was switched.
    static bool SwitchOptionFromInput(const std::string& name, const std::string& value,
                                      const std::string& source);

private:
    static ZynOptionListItf* smpOptionList;
    static uint64_t smChangeCount;
};
