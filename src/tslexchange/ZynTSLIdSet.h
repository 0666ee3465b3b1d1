#pragma once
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
    // Insert of the id's decimal text, without making the text for a small one.
    bool Insert(int id);
    bool Contains(const std::string& id) const;
    // Contains of the id's decimal text, without making the text for a small one.
    bool Contains(int id) const;
    void Clear();

private:
    // The value of a decimal id without leading zeros and below the bit limit, or -1.
    static long DenseIndex(const std::string& id);

    std::vector<bool> mDense;
    std::unordered_set<std::string> mOthers;
};
