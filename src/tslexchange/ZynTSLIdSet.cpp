#include "ZynTSLIdSet.h"
#include <algorithm>

namespace
{
// Ids at or above this value go to the hashed set, so that one odd id cannot make the bits large.
constexpr long kDenseLimit = 1L << 24;
} // namespace

long ZynTSLIdSet::DenseIndex(const std::string& id)
{
    if (id.empty() || id.size() > 8 || (id[0] == '0' && id.size() > 1))
        return -1;
    long value = 0;
    for (char c : id)
    {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value < kDenseLimit ? value : -1;
}

bool ZynTSLIdSet::Insert(const std::string& id)
{
    const long index = DenseIndex(id);
    if (index < 0)
        return mOthers.insert(id).second;
    if (static_cast<std::size_t>(index) >= mDense.size())
        mDense.resize(std::max(static_cast<std::size_t>(index) + 1, mDense.size() * 2));
    if (mDense[index])
        return false;
    mDense[index] = true;
    Touch(static_cast<std::size_t>(index));
    return true;
}

bool ZynTSLIdSet::InsertOutside(int id)
{
    if (id < 0 || id >= kDenseLimit)
        return Insert(std::to_string(id));
    const auto index = static_cast<std::size_t>(id);
    if (index >= mDense.size())
        mDense.resize(std::max(index + 1, mDense.size() * 2));
    if (mDense[index])
        return false;
    mDense[index] = true;
    Touch(index);
    return true;
}

bool ZynTSLIdSet::Contains(const std::string& id) const
{
    const long index = DenseIndex(id);
    if (index < 0)
        return mOthers.count(id) != 0;
    return static_cast<std::size_t>(index) < mDense.size() && mDense[index];
}

bool ZynTSLIdSet::ContainsOutside(int id) const
{
    if (id < 0 || id >= kDenseLimit)
        return Contains(std::to_string(id));
    const auto index = static_cast<std::size_t>(id);
    return index < mDense.size() && mDense[index];
}

void ZynTSLIdSet::Clear()
{
    // The bits keep their room: the next file hands out ids of the same range, which then need not grow the
    // bits again from nothing.
    if (mLowest <= mHighest)
        std::fill(mDense.begin() + static_cast<std::ptrdiff_t>(mLowest),
                  mDense.begin() + static_cast<std::ptrdiff_t>(mHighest) + 1, false);
    mLowest = SIZE_MAX;
    mHighest = 0;
    mOthers.clear();
}
