/*
 * Connects DS/DZ items with the two forms they are stored in. One direction maps elements of an
 * AssignedFeatures document to new items, each made of a node entity and a relation entity. The
 * other prepares these entities for the TSL file by giving them ids and pointing the relation at
 * the version entity of an assembly node. The note entity that carries the whole document text is
 * built here too, with a title from which the part number can be read back. No function keeps
 * state between calls.
 */
#include "ZynDSDZXMLUtils.h"
#include "AsmNode.h"
#include "ZynMDManager.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLTypeUtils.h"
#include "ZynXMLEntity.h"

namespace
{
constexpr int kDsdzAbortCode = 291;

struct TypeNames
{
    const char* assignment;
    const char* node;
    const char* relation;
};

// The order counts: MapDSResult takes entry 0 and MapDZResult entry 1 by index, while FindType
// searches by name.
constexpr TypeNames kTypes[] = {{"DS", "j0DSFetr", "j2DSFPrt"}, {"DZ", "j0DZFetr", "j2DZFPrt"}};

// The comparison is exact, so "ds" is as unknown as any other text and gives null.
const TypeNames* FindType(const std::string& assignmentType)
{
    for (const TypeNames& names : kTypes)
        if (assignmentType == names.assignment)
            return &names;
    return nullptr;
}

std::string EntityTypeFor(const std::string& assignmentType, bool node)
{
    const TypeNames* names = FindType(assignmentType);
    if (!names)
    {
        gRoxLumen.AbortWithCode(kDsdzAbortCode, "Unknown DSDZ type >" + assignmentType +
                                                    "< from QUOR-FSTITF::getFeatureType()");
        return "";
    }
    return node ? names->node : names->relation;
}

// The line is a parameter because __LINE__ written in here would be the same for every fault.
void MappingError(const char* operation, int line, const std::string& detail)
{
    gRoxLumen.AbortWithCode(kDsdzAbortCode,
                            ZynRoxLumen::InternalErrorText(operation, line, __FILE__, detail));
}

// The source mark tells entities made by the program from those read from the input file;
// SuppressInputNotes relies on the same mark to leave new notes alone.
ZynTSLEntity* NewEntity(const char* type)
{
    return new ZynTSLEntity(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INTERNAL);
}

// Copies the XML value under its TSL name, marked UTF-8 as the mapping has always done.
void CopyValue(ZynXMLEntity* from, const char* xmlName, ZynTSLEntity* to, const char* tslName)
{
    // A value missing in the XML is passed on as "" and not skipped.
    to->SetAttrVal(tslName, GetDSDZAttribute(from, xmlName), TSL_ENCODING_UTF8);
}

// The two references give the caller the same entities the item was built with, so the caller
// fills the item's data through them.
ZynDSDZData* NewItem(const TypeNames& names, ZynXMLEntity* part, ZynTSLEntity*& node, ZynTSLEntity*& relation)
{
    node = NewEntity(names.node);
    relation = NewEntity(names.relation);
    auto* item = new ZynDSDZData(node, relation);
    item->SetOwningPartNumber(part->GetAttrVal("partnumber", 0));
    return item;
}
} // namespace

std::string GetDSDZAttribute(ZynXMLEntity* element, const std::string& name)
{
    if (!element)
    {
        MappingError("GetDSDZAttribute", __LINE__, "NULL input");
        return "";
    }
    // An attribute that is present wins even when its value is empty; the children are then not
    // looked at.
    if (element->HasAttr(name))
        return element->GetAttrVal(name, 0);
    // Only direct children are searched, and the name must match in case: a child named
    // j0FeatureID is not found when j0FeatureId is asked for.
    for (ZynXMLEntity* child : element->GetChildren())
        if (child->GetName() == "Attribute" && child->HasAttr("name") && child->GetAttrVal("name", 1) == name)
            return child->GetAttrVal("value", 0);
    return "";
}

ZynDSDZXMLUtils::~ZynDSDZXMLUtils() = default;

std::string ZynDSDZXMLUtils::GetTSLNodeEntityTypeFromAssignmentType(const std::string& type)
{
    return EntityTypeFor(type, true);
}

std::string ZynDSDZXMLUtils::GetTSLRelEntityTypeFromAssignmentType(const std::string& type)
{
    return EntityTypeFor(type, false);
}

std::string ZynDSDZXMLUtils::AssembleNotetitle(const std::string& partNumber)
{
    return NOTE_TITLE_PREFIX + partNumber + NOTE_TITLE_SUFFIX;
}

std::string ZynDSDZXMLUtils::DisAssembleNotetitle(const std::string& title)
{
    const std::string prefix = NOTE_TITLE_PREFIX;
    const std::string suffix = NOTE_TITLE_SUFFIX;
    // The size test comes first so that no unsigned subtraction below can wrap. The prefix has 17
    // characters and the suffix one, so "FeatureData for [A1]" with its 20 characters gives the 2
    // characters from position 17, which are "A1".
    if (title.size() < prefix.size() + suffix.size() || title.compare(0, prefix.size(), prefix) != 0 ||
        title.compare(title.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "";
    return title.substr(prefix.size(), title.size() - prefix.size() - suffix.size());
}

ZynTSLEntity* ZynDSDZXMLUtils::CreateDSDZNoteEntity(AsmNode* node)
{
    // A null node counts as a node without text.
    const std::string text = node ? node->GetGeneralAttribute(PROD_DSDZ_ATTR) : "";
    if (text.empty())
        return nullptr;
    auto* note = new ZynTSLEntity("J0note", TSL_ENTITY_SOURCE_INTERNAL);
    note->SetArtificialIDs();
    // SuppressInputNotes finds a note by taking this title apart again, so the title must keep the
    // form that DisAssembleNotetitle accepts.
    note->SetAttrVal("Notetitle", AssembleNotetitle(node->GetProductIdentifier()));
    note->SetAttrVal("Notedata", text);
    return note;
}

bool ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(ZynDSDZData* item, AsmNode* node)
{
    static const char* const op = "ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl";
    item->Validate();
    ZynTSLEntity* nodeEntity = item->GetTSLNodeEntity();
    ZynTSLEntity* relEntity = item->GetTSLRelEntity();
    if (!nodeEntity || !relEntity)
        return false;
    std::string versionId = ZynTSLExport::GetTslVersionID(node, 1);
    std::string versionClass = ZynTSLExportUtils::GetNodeVersionType(node, 0);
    ZynTSLEntity* version = node->GetTslVersionEntity();
    // The test holds for all modes, although only the patch import reads from the version entity.
    // It stands before the first change to the item's entities.
    if (!version)
    {
        gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(op, __LINE__, __FILE__,
                                                               "AsmNode >" + node->GetProductIdentifier() +
                                                                   "< has no version entity attached"));
        return false;
    }
    const int mode = ZynMDManager::GetTslMode();
    // In a patch import the relation has to name the version entity the node already has, so its
    // own id and class replace the values from the export helpers.
    if (mode == ZynMDManager::IMPORT_PATCH)
    {
        versionId = version->GetPrefixedId();
        versionClass = version->GetClass();
    }
    // The shadow copies come before the ids and references are set; made later, they would be
    // taken from entities already changed.
    if (mode == ZynMDManager::EXPORT_REPAIR)
        for (ZynTSLEntity* entity : {nodeEntity, relEntity})
        {
            entity->CreateShadowCopy();
            entity->UseShadowCopyInMode(TSL_SERIALIZATION_FINAL_OUTPUT);
        }
    // New ids come first, since Left-r below takes the node entity's prefixed id and would
    // otherwise hold the old one.
    nodeEntity->SetArtificialIDs();
    relEntity->SetArtificialIDs();
    relEntity->SetLeftClass(nodeEntity->GetType());
    relEntity->SetRightClass(versionClass);
    relEntity->SetAttrVal("Left-r", nodeEntity->GetPrefixedId());
    relEntity->SetAttrVal("Right-r", versionId);
    return true;
}

int ZynDSDZXMLUtils::GetNumberOfData(const ZynDSDZDataMap& map, ZYN_DSDZDATATYPE type)
{
    int count = 0;
    for (const auto& [item, value] : map)
        if (item && item->GetType() == type)
            ++count;
    return count;
}

ZynDSDZDataMap ZynDSDZXMLUtils::MapDSDZResult(ZynXMLEntity* feature, ZynXMLEntity* part)
{
    static const char* const op = "ZynDSDZXMLUtils::MapDSDZResult";
    ZynDSDZDataMap result;
    if (!feature || !part)
    {
        MappingError(op, __LINE__, "NULL input");
        return result;
    }
    if (!part->HasAttr("partnumber"))
    {
        MappingError(op, __LINE__, "<Part> Entity does not have a 'partnumber'");
        return result;
    }
    const std::string name = feature->GetName();
    if (name == "DS")
    {
        ZynDSDZData* item = MapDSResult(feature, part);
        if (item)
            result[item] = 1;
        else
        {
            feature->Dump(2, 1);
            MappingError(op, __LINE__, "XML could not be mapped to a DS");
        }
    }
    else if (name == "DZ")
    {
        result = MapDZResult(feature, part);
        // A DZ element without any DZObject child yields no item, and that is a fault like an
        // unknown element name.
        if (result.empty())
            MappingError(op, __LINE__, "XML could not be mapped to at least one DZ/DZObject");
    }
    else
        MappingError(op, __LINE__, "Unknown DS/DZ feature type >" + name + "<");
    return result;
}

// The feature id goes to the node entity, while number, documents and free text go to the
// relation. Other values of the element, such as j0FeatureDesc, are not taken over.
ZynDSDZData* ZynDSDZXMLUtils::MapDSResult(ZynXMLEntity* ds, ZynXMLEntity* part)
{
    if (!ds || !part)
    {
        MappingError("ZynDSDZXMLUtils::MapDSResult", __LINE__, "NULL input");
        return nullptr;
    }
    ZynTSLEntity* node = nullptr;
    ZynTSLEntity* relation = nullptr;
    ZynDSDZData* item = NewItem(kTypes[0], part, node, relation);
    CopyValue(ds, "j0FeatureId", node, "j0FeatureID");
    CopyValue(ds, "j0FeatureNumber", relation, "j0FeatureNumber");
    CopyValue(ds, "j0ApplicableDocs", relation, "j0ApplicableDocs");
    CopyValue(ds, "j0FreeText", relation, "j0FreeText");
    return item;
}

ZynDSDZDataMap ZynDSDZXMLUtils::MapDZResult(ZynXMLEntity* dz, ZynXMLEntity* part)
{
    ZynDSDZDataMap result;
    if (!dz || !part)
    {
        MappingError("ZynDSDZXMLUtils::MapDZResult", __LINE__, "NULL input");
        return result;
    }
    // Each DZObject becomes an item of its own, and the values of the DZ are repeated in every
    // relation. A DZ with number 30 and objects 5001 and 5002 gives two items, both with number
    // 30.
    for (ZynXMLEntity* object : dz->GetChildren())
    {
        if (object->GetName() != "DZObject")
            continue;
        ZynTSLEntity* node = nullptr;
        ZynTSLEntity* relation = nullptr;
        ZynDSDZData* item = NewItem(kTypes[1], part, node, relation);
        CopyValue(object, "j0FeatureId", node, "j0FeatureID");
        CopyValue(dz, "j0FeatureNumber", relation, "j0FeatureNumber");
        CopyValue(dz, "j0AdditionalDesc", relation, "j0AdditionalDesc");
        result[item] = 1;
    }
    return result;
}
