#pragma once
#include "ZynComparator.h"
#include "ZynPath.h"
#include <string>
#include <vector>

class ZynXMLEntity;

// Accepts an XML entity by its path of element names from the root, or by its own name only.
class ZynXMLPathComparator : public ZynComparator
{
public:
    ZynXMLPathComparator(const std::string& path, int matchType, bool nameOnly);

    void SetPath(const std::string& path);
    bool IsFullMatch(ZynComparable* object) override;
    std::string Dump(int indent, int oneLine) override;
    // An element name against a path element under the two whole-name match types, without upper-case copies.
    static bool SameName(const std::string& element, const std::string& name, int matchType);

private:
    // The entity's names from the root down against the path's elements, without making its path text.
    bool MatchesAncestry(const ZynXMLEntity* entity) const;

    ZynPath mPath;
    std::vector<std::string> mElements;
    int mMatchType;
    bool mNameOnly;
};

// The XML entity a comparator was given; ends the run for a null object or any other kind of object.
ZynXMLEntity* ZynXMLComparedEntity(ZynComparable* object, const char* operation);
