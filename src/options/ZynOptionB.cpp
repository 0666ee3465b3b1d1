/*
 * Reads yes/no texts into a bool and writes the option's own wording back as its value text. The
 * constructor and SetValue both derive mValueText from mValue and then mirror it.
 */
#include "ZynOptionB.h"
#include "ZynGlobalFunctions.h"

ZynOptionB::ZynOptionB(const std::string& name, const std::string& shortName, const std::string& description,
                       bool optional, bool listed, uint32_t mask, bool defaultValue,
                       const std::string& trueText, const std::string& falseText, int group, int position)
    : ZynOption(name, shortName, description, optional, listed, mask, KIND_B, group, position),
      mDefault(defaultValue), mValue(defaultValue), mTrueText(trueText), mFalseText(falseText)
{
    mValueText = mValue ? mTrueText : mFalseText;
    // SwitchBack feeds this to SetValue, so the wording must be one of its keywords.
    mSavedValueText = mValueText;
    Mirror();
}

ZynOptionB::~ZynOptionB() = default;

bool ZynOptionB::SetValue(const std::string& text)
{
    if (mLocked)
    {
        LogLockedChange(text, true);
        return true;
    }
    if (KeywordEquals(text, "true") || KeywordEquals(text, "Yes"))
        mValue = true;
    else if (KeywordEquals(text, "false") || KeywordEquals(text, "No"))
        mValue = false;
    else
        return false;
    // The stored text is the configured wording, not the input: with mTrueText "Yes", the input
    // "true" is kept as "Yes".
    mValueText = mValue ? mTrueText : mFalseText;
    mSpecified = true;
    // The NX side sees every change, not only the default.
    Mirror();
    return true;
}
