#include "ZynEngineOptions.h"
#include "ZynOptionList.h"
#include "ZynSystemTools.h"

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
    return ZynOptionList::GetIfInstalled() && ZynSystemTools::TestSwitchIsSetTo(name) != 0;
}

int ZynEngineOptions::SubProcMode()
{
    const int mode = ZynOptionList::Int("RoxLumenSubProcMode");
    return mode == 0 ? 1 : mode;
}
