#pragma once
#include "ZynTSLEntityComparator.h"

class ZynComparator;

// Lets the TSL entity look-up use an XML comparator: each entity is tested through its XML mirror.
// The comparator is not owned and must outlive this wrapper.
class ZynXMLTSLEntityComparator : public ZynTSLEntityComparator
{
public:
    explicit ZynXMLTSLEntityComparator(ZynComparator& comparator) : mComparator(comparator) {}
    virtual ~ZynXMLTSLEntityComparator() = default;

    int IsFullMatch(ZynTSLEntity* entity) const override;
    // The long form logs the comparator tree; the short form logs its one line.
    void Dump(int indent, int shortForm) const override;

private:
    ZynComparator& mComparator;
};
