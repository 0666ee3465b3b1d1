#pragma once
#include "ZynTSLTextHash.h"
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// A set of entity id texts; an id given by its number is the number's decimal text. The ids the exporter
// hands out are decimal numbers: those are kept by their value, any other text as it is.
class ZynTSLIdSet
{
public:
    // True when the id was not in the set yet.
    bool Insert(std::string_view id);
    bool Insert(int id);
    bool Contains(std::string_view id) const;
    bool Contains(int id) const;
    void Clear();

private:
    // The value of a decimal id as an int writes it (no sign, no leading zero), or -1.
    static int NumberOf(std::string_view id);

    // The ids of one write are drawn one after the other: a number from the first one kept on, within
    // kMostRun of it, is a bit of the run; any other number is in mNumbers.
    static constexpr std::size_t kMostRun = std::size_t{1} << 24;
    bool InRun(int number) const { return mStarted && number >= mFirst && Offset(number) < kMostRun; }
    std::size_t Offset(int number) const { return static_cast<std::size_t>(number - mFirst); }

    bool mStarted = false;
    int mFirst = 0;
    std::vector<bool> mRun;
    std::unordered_set<int> mNumbers;
    std::unordered_set<std::string, ZynTSLTextHash, std::equal_to<>> mOthers;
};
