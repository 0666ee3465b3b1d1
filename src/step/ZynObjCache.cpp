/*
 * Maps instance numbers to wrapper pointers with two parallel sorted arrays for numbers that
 * arrive in ascending order and a tree for the late ones. A number lives in only one of the two
 * places, so Find can try the arrays first and Entries can merge them without duplicates.
 */
#include "ZynObjCache.h"

#include <algorithm>

std::size_t ZynObjCache::SortedPosition(std::uint32_t instance) const
{
    // The newest entry is asked for most often.
    if (!mKeys.empty() && mKeys.back() == instance)
        return mKeys.size() - 1;
    const auto found = std::lower_bound(mKeys.begin(), mKeys.end(), instance);
    return found != mKeys.end() && *found == instance ? static_cast<std::size_t>(found - mKeys.begin())
                                                      : mKeys.size();
}

Obj* ZynObjCache::Find(std::uint32_t instance) const
{
    const std::size_t position = SortedPosition(instance);
    if (position < mKeys.size())
        return mObjects[position];
    const auto other = mOthers.find(instance);
    return other == mOthers.end() ? nullptr : other->second;
}

void ZynObjCache::Set(std::uint32_t instance, Obj* object)
{
    // Setting 5, 9, 7 and 9 again leaves 5 and 9 in the arrays and 7 in the tree, with the second
    // 9 overwriting the first.
    const std::size_t position = SortedPosition(instance);
    if (position < mKeys.size())
        mObjects[position] = object;
    else if (mKeys.empty() || mKeys.back() < instance)
    {
        mKeys.push_back(instance);
        mObjects.push_back(object);
    }
    else
        mOthers[instance] = object;
}

void ZynObjCache::Clear()
{
    mKeys = {};
    mObjects = {};
    mOthers.clear();
}

std::vector<std::pair<std::uint32_t, Obj*>> ZynObjCache::Entries() const
{
    std::vector<std::pair<std::uint32_t, Obj*>> entries;
    entries.reserve(mKeys.size() + mOthers.size());
    for (std::size_t i = 0; i < mKeys.size(); ++i)
        entries.emplace_back(mKeys[i], mObjects[i]);
    entries.insert(entries.end(), mOthers.begin(), mOthers.end());
    // Both halves are already in number order and share no number, so the merge never has to
    // compare the object pointers.
    std::inplace_merge(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(mKeys.size()),
                       entries.end());
    return entries;
}
