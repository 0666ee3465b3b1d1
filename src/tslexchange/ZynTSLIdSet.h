#pragma once
#include "ZynTSLTextHash.h"
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

// A set of entity id texts; an id given by its number is the number's decimal text. The ids the exporter
// hands out are decimal numbers: those are kept by their value, any other text as it is.
class ZynTSLIdSet
{
public:
    // True when the id was not in the set yet.
    bool Insert(std::string_view id);
    bool Insert(int id) { return id >= 0 ? mNumbers.insert(id).second : Insert(std::to_string(id)); }
    bool Contains(std::string_view id) const;
    bool Contains(int id) const { return id >= 0 ? mNumbers.count(id) != 0 : Contains(std::to_string(id)); }
    void Clear()
    {
        mNumbers.clear();
        mOthers.clear();
    }

private:
    // The value of a decimal id as an int writes it (no sign, no leading zero), or -1.
    static int NumberOf(std::string_view id);

    std::unordered_set<int> mNumbers;
    std::unordered_set<std::string, ZynTSLTextHash, std::equal_to<>> mOthers;
};
