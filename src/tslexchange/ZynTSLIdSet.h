#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// A set of entity id texts. The ids the exporter hands out are small decimal numbers: those are kept as bits
// indexed by their value, any other text in a hashed set.
class ZynTSLIdSet
{
public:
    // True when the id was not in the set yet.
    bool Insert(const std::string& id);
    // Insert of the id's decimal text, without making the text for a small one. Asked for nearly every
    // written entity: an id within the bits is settled here.
    bool Insert(int id)
    {
        const auto index = static_cast<std::size_t>(id);
        if (id < 0 || index >= mDense.size())
            return InsertOutside(id);
        auto bit = mDense[index];
        if (bit)
            return false;
        bit = true;
        Touch(index);
        return true;
    }
    bool Contains(const std::string& id) const;
    // Contains of the id's decimal text, without making the text for a small one. Asked for the ends of
    // nearly every relation: in place.
    bool Contains(int id) const
    {
        const auto index = static_cast<std::size_t>(id);
        if (id >= 0 && index < mDense.size())
            return mDense[index];
        return ContainsOutside(id);
    }
    void Clear();

private:
    // Widens the stretch of bits that may be set to the index.
    void Touch(std::size_t index)
    {
        mLowest = index < mLowest ? index : mLowest;
        mHighest = index > mHighest ? index : mHighest;
    }
    // Insert and Contains of an id the bits do not reach yet.
    bool InsertOutside(int id);
    bool ContainsOutside(int id) const;
    // The value of a decimal id without leading zeros and below the bit limit, or -1.
    static long DenseIndex(const std::string& id);

    std::vector<bool> mDense;
    // The bits outside this stretch are all clear: ids of a file lie close together, and a set kept for the
    // next file clears only them.
    std::size_t mLowest = SIZE_MAX;
    std::size_t mHighest = 0;
    std::unordered_set<std::string> mOthers;
};
