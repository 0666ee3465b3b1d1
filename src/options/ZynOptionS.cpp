#include "ZynOptionS.h"
#include "ZYNNXSysUtils.h"
#include "ZynRoxLumen.h"

ZynOptionS::ZynOptionS(const std::string& name, const std::string& shortName, const std::string& description,
                       bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
                       int position)
    : ZynOptionS(name, shortName, description, optional, listed, mask, defaultText, group, position, KIND_S)
{
}

ZynOptionS::ZynOptionS(const std::string& name, const std::string& shortName, const std::string& description,
                       bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
                       int position, int kind)
    : ZynOption(name, shortName, description, optional, listed, mask, kind, group, position)
{
    mValueText = defaultText;
    mSavedValueText = defaultText;
    Mirror();
}

ZynOptionS::~ZynOptionS() = default;

bool ZynOptionS::SetValue(const std::string& text)
{
    if (mLocked)
    {
        gRoxLumen.DebugMessage("ZynOption::SetValue", "Cannot set locked option >" + mName + "<");
        return true;
    }
    mValueText = text;
    mSpecified = true;
    Mirror();
    if (mName == "RoxLumenGenericTestSwitch")
        ZYNNXSysUtils_InitGenericTestSwitch(mValueText.c_str());
    return true;
}
