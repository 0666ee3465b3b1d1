#pragma once
#include "ZynAttrMatch.h"
#include "ZynComparator.h"
#include <vector>

// Accepts an XML entity when every condition is met by at least one of its attributes (name and value).
class ZynXMLAttributeComparator : public ZynComparator
{
public:
    ZynXMLAttributeComparator(const std::string& name, const std::string& value, int nameMatchType,
                              int valueMatchType);
    // No conditions: matches every entity.
    ZynXMLAttributeComparator() = default;

    void AddCondition(const std::string& name, const std::string& value, int nameMatchType,
                      int valueMatchType);
    bool IsFullMatch(ZynComparable* object) override;
    std::string Dump(int indent, int oneLine) override;

private:
    std::vector<ZynAttrMatch> mConditions;
};
