#include "ZynOptionC.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionR.h"
#include "ZynRoxLumen.h"
#include <algorithm>
#include <charconv>

namespace
{
struct NamedColour
{
    const char* name;
    double red, green, blue;
};
const NamedColour kColours[] = {
    {"black", 0, 0, 0},  {"green", 0, 1, 0},   {"blue", 0, 0, 1},
    {"yellow", 1, 1, 0}, {"red", 1, 0, 0},     {"white", 1, 1, 1},
    {"cyan", 0, 1, 1},   {"magenta", 1, 0, 1}, {"Orvane Default", 0.498, 0, 0.8862},
};

std::string StripBlanks(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    // For "  red " first is 2 and the last letter is at 4, so 4 - 2 + 1 = 3 characters are kept.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TwoDecimals(double value)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    // to_chars writes no terminating zero, so the end pointer bounds the string; 0.498 gives
    // "0.50".
    return std::string(text, result.ptr);
}
} // namespace

ZynOptionC::ZynOptionC(const std::string& name, const std::string& shortName, const std::string& description,
                       bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
                       int position)
    : ZynOption(name, shortName, description, optional, listed, mask, KIND_C, group, position)
{
    SetValueAndSaved(defaultText);
    mSavedValueText = defaultText;
    // SetValue raised the flag, but a default does not count as given.
    mSpecified = false;
}

ZynOptionC::~ZynOptionC() = default;

std::string ZynOptionC::GetValueString()
{
    if (mNamed)
        return mValueText;
    return "Red: " + TwoDecimals(mRed) + " Green: " + TwoDecimals(mGreen) + " Blue: " + TwoDecimals(mBlue);
}

bool ZynOptionC::SetColour(double red, double green, double blue)
{
    if (mLocked)
    {
        LogLockedChange("", false);
        return true;
    }
    mRed = red;
    mGreen = green;
    mBlue = blue;
    mSpecified = true;
    return true;
}

bool ZynOptionC::SetValue(const std::string& text)
{
    if (mLocked)
    {
        LogLockedChange(text, true);
        return true;
    }
    mValueText = StripBlanks(text);
    mSpecified = true;
    // Cleared before the search so that an earlier name does not outlive a change to numbers.
    mNamed = false;
    for (const NamedColour& colour : kColours)
    {
        if (KeywordEquals(mValueText, colour.name))
        {
            SetColour(colour.red, colour.green, colour.blue);
            mNamed = true;
            return true;
        }
    }
    if (SetFromNumbers(mValueText))
        return true;
    mRed = mGreen = mBlue = 1;
    return false;
}

bool ZynOptionC::SetFromNumbers(const std::string& text)
{
    size_t firstComma = text.find(',');
    if (firstComma == std::string::npos)
        return false;
    size_t secondComma = text.find(',', firstComma + 1);
    if (secondComma == std::string::npos)
        return false;
    size_t thirdComma = text.find(',', secondComma + 1);
    // A fourth field is ignored: "0.2,0.5,3,9" splits into 0.2, 0.5 and 3, and the clamp below
    // turns the 3 into 1.
    const std::string fields[3] = {
        text.substr(0, firstComma), text.substr(firstComma + 1, secondComma - firstComma - 1),
        text.substr(secondComma + 1,
                    thirdComma == std::string::npos ? std::string::npos : thirdComma - secondComma - 1)};
    // Collected apart so that a bad field cannot leave a half-changed colour.
    double values[3];
    for (int i = 0; i < 3; ++i)
    {
        if (!ZynOptionR::ReadLeadingNumber(fields[i], values[i]))
            return false;
        values[i] = std::clamp(values[i], 0.0, 1.0);
    }
    mRed = values[0];
    mGreen = values[1];
    mBlue = values[2];
    return true;
}
