/*
 * Keeps an ordered list of name and value pairs behind one pointer that stays null until a key
 * exists. Copies are deep, and the accessors treat a null pointer as an empty list.
 */
#include "ZYNNXTeamcenterKeys.h"
#include <algorithm>

ZYNNXTeamcenterKeys::ZYNNXTeamcenterKeys(std::initializer_list<Key> keys)
{
    if (keys.size() != 0)
        mKeys = std::make_unique<std::vector<Key>>(keys);
}

ZYNNXTeamcenterKeys::ZYNNXTeamcenterKeys(const ZYNNXTeamcenterKeys& other)
{
    *this = other;
}

ZYNNXTeamcenterKeys& ZYNNXTeamcenterKeys::operator=(const ZYNNXTeamcenterKeys& other)
{
    if (this != &other)
        mKeys = other.empty() ? nullptr : std::make_unique<std::vector<Key>>(*other.mKeys);
    return *this;
}

void ZYNNXTeamcenterKeys::emplace_back(std::string name, std::string value)
{
    if (!mKeys)
        mKeys = std::make_unique<std::vector<Key>>();
    mKeys->emplace_back(std::move(name), std::move(value));
}

bool operator==(const ZYNNXTeamcenterKeys& a, const ZYNNXTeamcenterKeys& b)
{
    // Order counts: the same pairs in another order are unequal, while two empty holders compare
    // equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
