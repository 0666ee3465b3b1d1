#pragma once
#include "ZynComparator.h"
#include <map>

class ZynComparable;

// A flat conjunction of comparators, each mandatory (1) or optional. The list owns none of them; each is
// in the list once and the list visits them in the order they were created.
class ZynComparatorList
{
public:
    ZynComparatorList(ZynComparator* comparator, int mandatory, int compareType);
    ZynComparatorList() = default;
    virtual ~ZynComparatorList() = default;
    ZynComparatorList(const ZynComparatorList&) = delete;
    ZynComparatorList& operator=(const ZynComparatorList&) = delete;

    // Enters the comparator, or gives it the new mandatory flag.
    void AddComparator(ZynComparator* comparator, int mandatory);
    void Clear() { mComparators.clear(); }
    virtual void Negate() { mNot = true; }

    bool IsFullMatch(ZynComparable* object);
    void Dump(int indent);

private:
    struct ByCreation
    {
        bool operator()(const ZynComparator* a, const ZynComparator* b) const
        {
            return a->GetSerial() < b->GetSerial();
        }
    };

    bool mNot = false;
    std::map<ZynComparator*, int, ByCreation> mComparators;
    int mCompareType = -1;
};
