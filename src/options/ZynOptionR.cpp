/*
 * Holds a real number together with its text. SetValue turns decimal commas into points, lets
 * ReadLeadingNumber parse the result and changes number and text only if that is accepted.
 */
#include "ZynOptionR.h"
#include <cctype>
#include <charconv>

ZynOptionR::ZynOptionR(const std::string& name, const std::string& shortName, const std::string& description,
                       bool optional, bool listed, uint32_t mask, double defaultValue, int group,
                       int position)
    : ZynOption(name, shortName, description, optional, listed, mask, KIND_R, group, position),
      mValue(defaultValue)
{
    char text[64];
    // Writes six decimals whatever the locale, so 0.5 becomes "0.500000".
    auto result = std::to_chars(text, text + sizeof text, defaultValue, std::chars_format::fixed, 6);
    mValueText.assign(text, result.ptr);
    mSavedValueText = mValueText;
}

ZynOptionR::~ZynOptionR() = default;

bool ZynOptionR::ReadLeadingNumber(const std::string& text, double& value, bool* blankOnly)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (blankOnly)
        *blankOnly = start == text.size();
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-'))
    {
        negative = *first == '-';
        ++first;
    }
    // The sign was consumed above because from_chars knows no plus; a second sign, as in "+-5", is
    // refused here.
    if (first == last || *first == '+' || *first == '-')
        return false;
    double number = 0;
    // Stops at the first character that does not fit, so "2.5mm" gives 2.5.
    auto result = std::from_chars(first, last, number, std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    value = negative ? -number : number;
    return true;
}

bool ZynOptionR::SetValue(const std::string& text)
{
    if (mLocked)
    {
        LogLockedChange(text, true);
        return true;
    }
    std::string copy = text;
    for (char& c : copy)
        if (c == ',')
            c = '.';
    bool blankOnly = false;
    // Starts from the current value, so a blank text is accepted and leaves the number as it was.
    double number = mValue;
    if (!ReadLeadingNumber(copy, number, &blankOnly) && !blankOnly)
        return false;
    mValue = number;
    mValueText = copy;
    mSpecified = true;
    return true;
}
