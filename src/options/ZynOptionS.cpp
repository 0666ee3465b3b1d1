/*
 * Stores a string option's text and passes each accepted change on through Mirror. The public
 * constructor delegates to the protected one, which takes the kind from its caller.
 */
#include "ZynOptionS.h"
#include "ZYNNXSysUtils.h"
#include <iostream>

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
    // Must follow the assignment of mValueText, as in SetValue.
    Mirror();
}

ZynOptionS::~ZynOptionS() = default;

void ZynOptionS::Print()
{
    std::cout << "Stringoption: " << mName << " (" << mShortName << ")"
              << "  Wert: " << mValueText << std::endl;
}

bool ZynOptionS::SetValue(const std::string& text)
{
    // A locked option keeps its value, yet the caller gets true: the attempt is logged and not
    // treated as an error.
    if (mLocked)
    {
        LogLockedChange(text, true);
        return true;
    }
    mValueText = text;
    mSpecified = true;
    // This one option also takes effect at once outside the option list, on each accepted
    // SetValue.
    if (mName == "RoxLumenGenericTestSwitch")
        ZYNNXSysUtils_InitGenericTestSwitch(mValueText.c_str());
    Mirror();
    return true;
}
