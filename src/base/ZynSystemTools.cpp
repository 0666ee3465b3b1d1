#include "ZynSystemTools.h"
#include "ZynOptionList.h"
#include <cstring>

int ZynSystemTools::smTestSwitchState = -1;
std::string ZynSystemTools::smTestSwitchText = "<void>";

int ZynSystemTools::TestSwitchIsSetTo(const std::string& name)
{
    if (smTestSwitchState == -1)
    {
        ZynOption* option = ZynOptionList::Get()->GetOption("RoxLumenGenericTestSwitch");
        smTestSwitchText = option ? option->GetValueString() : std::string();
        smTestSwitchState = smTestSwitchText.empty() ? 0 : 1;
    }
    if (smTestSwitchState == 0)
        return 0;
    // Both texts end at their first NUL character.
    return std::strstr(smTestSwitchText.c_str(), name.c_str()) != nullptr ? 1 : 0;
}

void ZynSystemTools::ResetTestSwitchCache()
{
    smTestSwitchState = -1;
}
