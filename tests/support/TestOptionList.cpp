#include "TestOptionList.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynSystemTools.h"

void InstallTestOptionList()
{
    static ZynOptionListImpl list;
    ZynOptionList::Set(&list);
    // Tests see no console time-delta lines unless they ask for them.
    list.GetOption("RoxLumenConsoleLogDelta")->SetValue("0");
    ZynSystemTools::ResetTestSwitchCache();
}

void SetTestSwitches(const std::string& text)
{
    ZynOptionList::Get()->GetOption("RoxLumenGenericTestSwitch")->SetValue(text);
    ZynSystemTools::ResetTestSwitchCache();
}
