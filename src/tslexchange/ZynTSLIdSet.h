#pragma once
#include "ZynTSLTextHash.h"
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

// A set of entity id texts; an id given by its number is the number's decimal text.
class ZynTSLIdSet
{
public:
    // True when the id was not in the set yet.
    bool Insert(std::string_view id);
    bool Insert(int id);
    bool Contains(std::string_view id) const;
    bool Contains(int id) const;
    void Clear() { mIds.clear(); }

private:
    std::unordered_set<std::string, ZynTSLTextHash, std::equal_to<>> mIds;
};
