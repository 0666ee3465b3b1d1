#pragma once
#include "ZynDSDZData.h"
#include <string>

class AsmNode;

// Writes the "AssignedFeatures" document of one assembly node from the items attached to it. The writer
// changes only the items' visited flags, and clears them all when it is done.
class ZynDSDZXMLWriter
{
public:
    // A null node or an empty map ends the run.
    ZynDSDZXMLWriter(AsmNode* node, ZynDSDZDataMap& dataMap);
    ~ZynDSDZXMLWriter();

    // "" for an empty map or a document that had to be abandoned.
    std::string GetResult();
    void Dump(int indent) const;

protected:
    std::string GetResultInternally();
    void AddDZObjects(const std::string& featureName, const std::string& regulationGroup, std::string& out);

private:
    ZynDSDZXMLWriter(const ZynDSDZXMLWriter&) = delete;
    ZynDSDZXMLWriter& operator=(const ZynDSDZXMLWriter&) = delete;

    // Appends the DS or DZ elements of one pass; false when the document must be abandoned.
    bool WritePass(ZYN_DSDZDATATYPE type, std::string& out);
    // The checks every item must pass before it is written; false when the document must be abandoned.
    bool CheckItem(ZynDSDZData* item) const;
    void AddDS(ZynDSDZData* item, std::string& out) const;
    void AddDZGroup(ZynDSDZData* first, std::string& out);
    void ClearVisited();

    AsmNode* mpNode;
    ZynDSDZDataMap& mpDataMap;
};
