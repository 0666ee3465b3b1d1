#include "ZynEngineOptions.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionB.h"
#include "ZynOptionI.h"
#include "ZynOptionList.h"
#include "ZynSystemTools.h"
#include <charconv>

ZynOption* ZynEngineOptions::Find(const std::string& name)
{
    ZynOptionListItf* list = ZynOptionList::GetIfInstalled();
    return list ? list->GetOption(name) : nullptr;
}

std::string ZynEngineOptions::Text(const std::string& name)
{
    ZynOption* option = Find(name);
    return option ? option->GetValueString() : std::string();
}

bool ZynEngineOptions::Bool(const std::string& name)
{
    ZynOption* option = Find(name);
    if (!option)
        return false;
    if (auto* boolean = dynamic_cast<ZynOptionB*>(option))
        return boolean->GetValue();
    const std::string text = option->GetValueString();
    return KeywordEquals(text, "Yes") || KeywordEquals(text, "true");
}

int ZynEngineOptions::Int(const std::string& name)
{
    ZynOption* option = Find(name);
    if (!option)
        return 0;
    if (auto* integer = dynamic_cast<ZynOptionI*>(option))
        return integer->GetValue();
    const std::string text = option->GetValueString();
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool ZynEngineOptions::IsSpecified(const std::string& name)
{
    ZynOption* option = Find(name);
    return option && option->IsSpecified();
}

void ZynEngineOptions::Switch(const std::string& name, const std::string& value)
{
    if (ZynOption* option = Find(name))
        option->SwitchValue(value);
}

void ZynEngineOptions::SwitchIfNotGiven(const std::string& name, const std::string& value)
{
    ZynOption* option = Find(name);
    if (option && !option->IsSpecified())
        option->SwitchValue(value);
}

bool ZynEngineOptions::TestSwitch(const std::string& name)
{
    return ZynOptionList::GetIfInstalled() && ZynSystemTools::TestSwitchIsSetTo(name) != 0;
}

int ZynEngineOptions::SubProcMode()
{
    const int mode = Int("RoxLumenSubProcMode");
    return mode == 0 ? 1 : mode;
}
