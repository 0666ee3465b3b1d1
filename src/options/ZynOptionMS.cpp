/*
 * Keeps a semicolon-separated option value both as the full text and as its parts. SetValue
 * rebuilds the parts on each accepted change, and Contains searches them.
 */
#include "ZynOptionMS.h"
#include <algorithm>

ZynOptionMS::ZynOptionMS(const std::string& name, const std::string& shortName,
                         const std::string& description, bool optional, bool listed, uint32_t mask,
                         const std::string& defaultText, int group, int position)
    : ZynOptionS(name, shortName, description, optional, listed, mask, defaultText, group, position, KIND_MS)
{
}

ZynOptionMS::~ZynOptionMS() = default;

bool ZynOptionMS::SetValue(const std::string& text)
{
    if (mLocked)
    {
        LogLockedChange(text, true);
        return true;
    }
    mParts.clear();
    size_t start = 0;
    // Empty pieces are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty part.
    for (size_t semicolon = text.find(';'); semicolon != std::string::npos; semicolon = text.find(';', start))
    {
        mParts.push_back(text.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    mParts.push_back(text.substr(start));
    mValueText = text;
    mSpecified = true;
    return true;
}

bool ZynOptionMS::Contains(const std::string& part) const
{
    // Compares whole parts, so "ab" is not found in "abc;d".
    return std::find(mParts.begin(), mParts.end(), part) != mParts.end();
}
