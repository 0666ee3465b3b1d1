#pragma once
#include "ZynDSDZData.h"
#include <string>

class AsmNode;
class ZynTSLEntity;
class ZynXMLEntity;

// The static links between DS/DZ items and the TSL file (entity types, note titles, note entities, the
// preparation of an item's entities for output) and the mapping of "AssignedFeatures" elements to items.
class ZynDSDZXMLUtils
{
public:
    // The general attribute of a node that holds its "AssignedFeatures" text.
    static constexpr const char* PROD_DSDZ_ATTR = "AsmNodeGenAttr_PROD_DSDZ";
    static constexpr const char* NOTE_TITLE_PREFIX = "FeatureData for [";
    static constexpr const char* NOTE_TITLE_SUFFIX = "]";

    ~ZynDSDZXMLUtils();

    // "DS" -> "j0DSFetr" / "j2DSFPrt", "DZ" -> "j0DZFetr" / "j2DZFPrt"; anything else ends the run (291).
    static std::string GetTSLNodeEntityTypeFromAssignmentType(const std::string& type);
    static std::string GetTSLRelEntityTypeFromAssignmentType(const std::string& type);

    // "FeatureData for [" + part number + "]" and back; "" when the text is no note title.
    static std::string AssembleNotetitle(const std::string& partNumber);
    static std::string DisAssembleNotetitle(const std::string& title);

    // The "J0note" entity carrying the node's "AssignedFeatures" text; null (and no id used up) when the
    // node has none. The caller owns the entity.
    static ZynTSLEntity* CreateDSDZNoteEntity(AsmNode* node);

    // Gives the item's entities new ids and ties the relation to the node's version entity. False for a node
    // without version entity (after a severe warning): the entities stay as they are and are not written.
    static bool PrepareDSDZEntitiesForTsl(ZynDSDZData* item, AsmNode* node);

    static int GetNumberOfData(const ZynDSDZDataMap& map, ZYN_DSDZDATATYPE type);

    // The items of one "DS" or "DZ" element of an "AssignedFeatures" document whose owning part is the
    // given <Part> element. New items with new entities, owned by the caller. Faults end the run (291).
    static ZynDSDZDataMap MapDSDZResult(ZynXMLEntity* feature, ZynXMLEntity* part);

private:
    ZynDSDZXMLUtils() = default;

    static ZynDSDZData* MapDSResult(ZynXMLEntity* ds, ZynXMLEntity* part);
    static ZynDSDZDataMap MapDZResult(ZynXMLEntity* dz, ZynXMLEntity* part);
};

// An attribute of a DS, DZ or DZObject element: the XML attribute of that name, else the "value" of the
// first <Attribute> child of that "name", else "".
std::string GetDSDZAttribute(ZynXMLEntity* element, const std::string& name);
