/*
 * Swaps the general time-out for a tool's own and puts it back in the destructor; nested objects
 * unwind in reverse order.
 */
#include "ZynToolTimeout.h"
#include "ZynOptionList.h"

ZynToolTimeout::ZynToolTimeout(const std::string& toolOption, int fallback)
    : mOption(ZynOptionList::Find("SubProcessTimeoutInSeconds"))
{
    if (!mOption)
        return;
    mNoted = mOption->GetValueString();
    mGiven = mOption->IsSpecified();
    if (mGiven)
        return;
    mOption->SwitchValue(std::to_string(ZynOptionList::Int(toolOption, fallback)));
    // SwitchValue is followed by this reset so that a nested ZynToolTimeout still sees the option
    // as not given.
    mOption->ResetSpecified();
}

ZynToolTimeout::~ZynToolTimeout()
{
    if (!mOption)
        return;
    mOption->SwitchValue(mNoted);
    if (!mGiven)
        mOption->ResetSpecified();
}
