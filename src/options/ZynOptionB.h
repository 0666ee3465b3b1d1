/*
 * Pairs a bool with the two texts that stand for it, so typed callers use GetValue and text
 * callers the base interface.
 */
#pragma once
#include "ZynOption.h"

// A yes/no option.
class ZynOptionB : public ZynOption
{
public:
    ZynOptionB(const std::string& name, const std::string& shortName, const std::string& description,
               bool optional, bool listed, uint32_t mask, bool defaultValue, const std::string& trueText,
               const std::string& falseText, int group, int position);
    ~ZynOptionB() override;
    std::string GetValueHint() override { return ">Yes< >No<"; }
    bool SetValue(const std::string& text) override;
    bool GetValue() const { return mValue; }
    bool GetDefault() const { return mDefault; }

private:
    // Fixed at construction, so it still tells the default after mValue has changed.
    bool mDefault;
    bool mValue;
    std::string mTrueText;
    std::string mFalseText;
};
