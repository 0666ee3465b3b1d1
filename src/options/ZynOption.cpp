/*
 * Holds the switching logic that the option kinds share. SwitchValue and SetValueAndSaved hand
 * their text to the kind's own SetValue, while SwitchBack replays mSavedValueText through it. The
 * flags mSpecified, mSwitched and mState record how the value in force came about.
 */
#include "ZynOption.h"
#include "ZYNNXOptionManager.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <iostream>

ZynOption::ZynOption(const std::string& name, const std::string& shortName, const std::string& description,
                     bool optional, bool listed, uint32_t mask, int kind, int group, int position)
    : mName(name), mShortName(shortName), mDescription(description), mOptional(optional), mListed(listed),
      mMask(mask), mKind(kind), mGroup(group), mPosition(position)
{
}

ZynOption::~ZynOption() = default;

void ZynOption::Print()
{
    std::cout << "ZynOption: " << mName << " (" << mShortName << ")" << std::endl;
}

bool ZynOption::SetValueAndSaved(const std::string& text)
{
    // A refused text never becomes the value that SwitchBack restores.
    bool accepted = SetValue(text);
    if (accepted)
        mSavedValueText = text;
    return accepted;
}

bool ZynOption::SwitchValue(const std::string& text)
{
    // Both are copied first because SetValue overwrites the text and raises mSpecified; read
    // afterwards, a default option would look set.
    const std::string before = mValueText;
    const bool specified = mSpecified;
    // A refused text leaves the option as it was, not switched.
    if (!SetValue(text))
        return false;
    mState = specified ? STATE_SET_AND_SWITCHED : STATE_SWITCHED;
    if (before != text)
        gRoxLumen.DebugMessage("ZynOption::SwitchValue",
                               "Switching " + ZynStringTools::FillUp(">" + mName + "<", 35) + " from " +
                                   ZynStringTools::FillUp(">" + before + "<", 10) + " to >" + text + "<");
    mSwitched = 1;
    return true;
}

// Returns to the last saved text, which is not necessarily the one in force just before the
// switch.
void ZynOption::SwitchBack()
{
    // A value given by plain SetValue is not in mSavedValueText, so restoring without a switch
    // would discard it.
    if (!mSwitched)
        return;
    bool specified = mSpecified;
    SetValue(mSavedValueText);
    mSpecified = specified;
    mSwitched = 0;
    if (mState == STATE_SWITCHED)
        mState = STATE_DEFAULT;
    else if (mState == STATE_SET_AND_SWITCHED)
        mState = STATE_SET;
}

// Removes only the set half of the state and keeps the value: 2 becomes 1, 4 becomes 3.
void ZynOption::ResetSpecified()
{
    mSpecified = false;
    if (mState == STATE_SET)
        mState = STATE_DEFAULT;
    else if (mState == STATE_SET_AND_SWITCHED)
        mState = STATE_SWITCHED;
}

void ZynOption::Mirror()
{
    ZYNNXOptionManager::GetInstance().SetC(mName.c_str(), mValueText.c_str());
}

void ZynOption::LogLockedChange(const std::string& text, bool withValues)
{
    std::string message = "Cannot set locked option >" + mName + "<";
    if (withValues)
        message += " from >" + mValueText + "< to >" + text + "<";
    gRoxLumen.DebugMessage("ZynOption::SetValue", message);
}
