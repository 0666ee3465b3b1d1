#include "ZynTSLIdSet.h"
#include <array>
#include <charconv>

namespace
{
// Room for the digits and sign of any int.
using Digits = std::array<char, 16>;

std::string_view TextOf(int id, Digits& digits)
{
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), id).ptr;
    return {digits.data(), static_cast<std::size_t>(end - digits.data())};
}
} // namespace

bool ZynTSLIdSet::Insert(std::string_view id)
{
    if (mIds.find(id) != mIds.end())
        return false;
    mIds.emplace(id);
    return true;
}

bool ZynTSLIdSet::Insert(int id)
{
    Digits digits;
    return Insert(TextOf(id, digits));
}

bool ZynTSLIdSet::Contains(std::string_view id) const
{
    return mIds.find(id) != mIds.end();
}

bool ZynTSLIdSet::Contains(int id) const
{
    Digits digits;
    return Contains(TextOf(id, digits));
}
