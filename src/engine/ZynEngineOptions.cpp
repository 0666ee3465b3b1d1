/*
 * Switches options of the run and reads those that need a rule on top of the stored value.
 * Switching a name that no option bears does nothing.
 */
#include "ZynEngineOptions.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <regex>
#include <set>

void ZynEngineOptions::Switch(const std::string& name, const std::string& value)
{
    if (ZynOption* option = ZynOptionList::Find(name))
        option->SwitchValue(value);
}

void ZynEngineOptions::SwitchIfNotGiven(const std::string& name, const std::string& value)
{
    ZynOption* option = ZynOptionList::Find(name);
    if (option && !option->IsSpecified())
        option->SwitchValue(value);
}

bool ZynEngineOptions::TestSwitch(const std::string& name)
{
    // The order matters: the switch lookup is skipped altogether while no list is installed.
    return ZynOptionList::GetIfInstalled() && ZynSystemTools::TestSwitchIsSetTo(name) != 0;
}

int ZynEngineOptions::SubProcMode()
{
    const int mode = ZynOptionList::Int("RoxLumenSubProcMode");
    return mode == 0 ? 1 : mode;
}

std::string ZynEngineOptions::DesignTableVariable()
{
    // The pattern must cover the whole name, so an empty text, a lower-case letter or a leading
    // digit fails. LD_PRELOAD passes the pattern but falls to the prefix test, PATH to the set.
    static const std::regex plainName("[A-Z][A-Z0-9_]*");
    static const std::set<std::string> steering = {"PATH", "IFS", "HOME", "SHELL", "TMPDIR"};
    const std::string name = ZynOptionList::Text("RoxLumenVlmDesignTableDir");
    // The run sets this variable for NX and its children: loader and search variables stay untouched.
    if (!std::regex_match(name, plainName) || steering.count(name) || name.rfind("LD_", 0) == 0)
        gRoxLumen.AbortWithCode(
            ZynRoxLumen::ABORT_DISALLOWED,
            "Option RoxLumenVlmDesignTableDir: >" + name +
                "< is no permitted environment variable name for design-table references");
    return name;
}
