/*
 * Accepts a text only when all of it is one 32-bit integer. SetValue parses into a local first, so
 * a refused text leaves value, text and flags unchanged.
 */
#include "ZynOptionI.h"
#include <charconv>

namespace
{
bool ParseInteger(const std::string& text, int32_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    // from_chars takes a minus sign but no plus, so the plus is skipped here.
    if (first < last && *first == '+')
        ++first;
    if (first == last)
        return false;
    auto [end, error] = std::from_chars(first, last, value);
    // "12x" stops before the end and "2147483648" reports an overflow, so both are refused.
    return error == std::errc() && end == last;
}
} // namespace

ZynOptionI::ZynOptionI(const std::string& name, const std::string& shortName, const std::string& description,
                       bool optional, bool listed, uint32_t mask, int32_t defaultValue, int group,
                       int position)
    : ZynOption(name, shortName, description, optional, listed, mask, KIND_I, group, position),
      mValue(defaultValue)
{
    mValueText = std::to_string(defaultValue);
    mSavedValueText = mValueText;
    Mirror();
}

ZynOptionI::~ZynOptionI() = default;

bool ZynOptionI::SetValue(const std::string& text)
{
    if (mLocked)
    {
        LogLockedChange(text, false);
        return true;
    }
    int32_t value = 0;
    // A text such as "abc" must not silently mean 0 (for a time-out: none at all).
    if (!ParseInteger(text, value))
        return false;
    mValue = value;
    // Kept as typed: " 7 " stays the text while mValue is 7.
    mValueText = text;
    mSpecified = true;
    Mirror();
    return true;
}
