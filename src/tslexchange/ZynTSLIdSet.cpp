#include "ZynTSLIdSet.h"
#include <charconv>

int ZynTSLIdSet::NumberOf(std::string_view id)
{
    if (id.empty() || (id[0] == '0' && id.size() > 1))
        return -1;
    int value = -1;
    const char* const end = id.data() + id.size();
    const auto [stop, error] = std::from_chars(id.data(), end, value);
    return error == std::errc() && stop == end && value >= 0 ? value : -1;
}

bool ZynTSLIdSet::Insert(std::string_view id)
{
    if (const int number = NumberOf(id); number >= 0)
        return mNumbers.insert(number).second;
    if (mOthers.find(id) != mOthers.end())
        return false;
    mOthers.emplace(id);
    return true;
}

bool ZynTSLIdSet::Contains(std::string_view id) const
{
    if (const int number = NumberOf(id); number >= 0)
        return mNumbers.count(number) != 0;
    return mOthers.find(id) != mOthers.end();
}
