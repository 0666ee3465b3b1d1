/*
 * Keeps each id in one of three stores: a growing bit run, a hash set of numbers or a hash set of
 * texts. Text that NumberOf can read is passed to the number overloads, so "12" and 12 are the
 * same member. Negative numbers go the other way as text, which NumberOf refuses, so the overloads
 * don't call each other endlessly.
 */
#include "ZynTSLIdSet.h"
#include <algorithm>
#include <charconv>

int ZynTSLIdSet::NumberOf(std::string_view id)
{
    // "0" is a number, but "007" stays a text and so differs from 7.
    if (id.empty() || (id[0] == '0' && id.size() > 1))
        return -1;
    int value = -1;
    const char* const end = id.data() + id.size();
    const auto [stop, error] = std::from_chars(id.data(), end, value);
    // Trailing characters as in "12a", or a value too large for int, also leave the id a text.
    return error == std::errc() && stop == end && value >= 0 ? value : -1;
}

bool ZynTSLIdSet::Insert(int id)
{
    if (id < 0)
        return Insert(std::to_string(id));
    if (!mStarted)
    {
        mStarted = true;
        // The first non-negative number fixes the start of the run until Clear; smaller ones go to
        // mNumbers.
        mFirst = id;
    }
    if (!InRun(id))
        return mNumbers.insert(id).second;
    const std::size_t offset = Offset(id);
    // Doubling keeps repeated growth cheap: with 8 bits, offset 8 gives max(9, 16) = 16, the new
    // ones false.
    if (offset >= mRun.size())
        mRun.resize(std::max(offset + 1, 2 * mRun.size()), false);
    if (mRun[offset])
        return false;
    mRun[offset] = true;
    return true;
}

bool ZynTSLIdSet::Contains(int id) const
{
    if (id < 0)
        return Contains(std::to_string(id));
    if (!InRun(id))
        return mNumbers.count(id) != 0;
    const std::size_t offset = Offset(id);
    return offset < mRun.size() && mRun[offset];
}

bool ZynTSLIdSet::Insert(std::string_view id)
{
    if (const int number = NumberOf(id); number >= 0)
        return Insert(number);
    if (mOthers.find(id) != mOthers.end())
        return false;
    mOthers.emplace(id);
    return true;
}

bool ZynTSLIdSet::Contains(std::string_view id) const
{
    if (const int number = NumberOf(id); number >= 0)
        return Contains(number);
    return mOthers.find(id) != mOthers.end();
}

void ZynTSLIdSet::Clear()
{
    mStarted = false;
    mRun.clear();
    mNumbers.clear();
    mOthers.clear();
}
