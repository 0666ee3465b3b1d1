#pragma once
#include <string>

class ZynTSLEntity;

// What the look-up by attribute comparator needs of an XML comparator. The XML subsystem sits above the
// entities; it wraps its comparators in this interface (building its XML entity from the TSL entity).
class ZynTSLEntityComparator
{
public:
    // Non-zero when the entity's attributes match in full.
    virtual int IsFullMatch(ZynTSLEntity* entity) const = 0;
    // Writes the comparator tree as info lines, indented by the given number of blanks.
    virtual void Dump(int indent, int shortForm) const = 0;

protected:
    ~ZynTSLEntityComparator() = default;
};
