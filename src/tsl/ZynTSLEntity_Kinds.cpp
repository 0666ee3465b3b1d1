/*
 * Answers what an entity is: the ends and classes of a relation, the node kind from its flags, and
 * the relation kinds worked out from the type or from an end entity. Several type-based answers
 * pass through two caches, first the entity's own field and then a table shared by type, which is
 * renewed when the type registry's generation changes. Answers that need an end entity are kept
 * once that end is found. HasNodeCategory() and HasRelCategory() turn a category number into the
 * fitting query, which is how the navigation methods filter.
 */
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTextHash.h"
#include "ZynTSLTypeUtils.h"
#include <functional>
#include <string_view>
#include <unordered_map>

namespace
{
// What its type alone tells of an entity, asked of every entity of a read: kept per type while the type
// registry stays as it is. -1 until asked.
struct TypeKinds
{
    // Registry generation the answers belong to; KindsOfType() drops them all when it differs.
    uint64_t generation = 0;
    int8_t exportCollection = -1;
    int8_t fileToVisu = -1;
    int8_t folderToFile = -1;
    int8_t kemRel = -1;
};

// Returns the shared record, which the caller fills in where a field is still -1. The reference
// stays valid when the map grows, as an unordered_map does not move its elements on rehash, but a
// later call for the type resets the record's contents if the generation has moved on.
TypeKinds& KindsOfType(const std::string& type)
{
    static std::unordered_map<std::string, TypeKinds, ZynTSLTextHash, std::equal_to<>> kinds;
    auto it = kinds.find(type);
    if (it == kinds.end())
        it = kinds.emplace(type, TypeKinds{}).first;
    TypeKinds& kept = it->second;
    const uint64_t generation = ZynTSLTypeUtils::Generation();
    // The other fields fall back to their default of -1, so each answer is worked out anew. A
    // registry at generation 0 matches a fresh entry, whose fields are all -1 anyway.
    if (kept.generation != generation)
        kept = TypeKinds{generation};
    return kept;
}
} // namespace

// For an entity that is no relation the result is empty after a warning; what is just the name
// used in that message.
std::string ZynTSLEntity::RelEnd(const char* attr, const char* what) const
{
    if (mIsRel)
        return GetAttrVal(attr);
    gRoxLumen.Message(std::string("Accessing ") + what +
                          " for a non relation type entity, id = " + GetPrefixedId(),
                      "", ZynRoxLumen::MSG_WARNING);
    return "";
}

void ZynTSLEntity::SetRelEnd(const char* attr, const char* what, const std::string& value)
{
    if (mIsRel)
        SetAttrVal(attr, value);
    else
        gRoxLumen.Message(std::string("Accessing ") + what +
                              " for a non relation type entity, id = " + GetPrefixedId(),
                          "", ZynRoxLumen::MSG_WARNING);
}

std::string ZynTSLEntity::GetLeftId() const
{
    return RelEnd("Left-r", "leftId");
}
std::string ZynTSLEntity::GetRightId() const
{
    return RelEnd("Right-r", "rightId");
}
std::string ZynTSLEntity::GetLeftClass() const
{
    return RelEnd("Class1", "leftClass");
}
std::string ZynTSLEntity::GetRightClass() const
{
    return RelEnd("Class2", "rightClass");
}
void ZynTSLEntity::SetLeftId(const std::string& id)
{
    SetRelEnd("Left-r", "leftId", id);
}
void ZynTSLEntity::SetRightId(const std::string& id)
{
    SetRelEnd("Right-r", "rightId", id);
}

// The class is stored in the form GetTypeForTslType() gives, whereas the ids are stored as passed.
void ZynTSLEntity::SetLeftClass(const std::string& className)
{
    SetRelEnd("Class1", "leftClass", ZynTSLTypeUtils::GetTypeForTslType(className));
}

void ZynTSLEntity::SetRightClass(const std::string& className)
{
    SetRelEnd("Class2", "rightClass", ZynTSLTypeUtils::GetTypeForTslType(className));
}

std::string ZynTSLEntity::GetSourceAsString() const
{
    switch (mSource)
    {
    case TSL_ENTITY_SOURCE_UNKNOWN:
        return "<unknown source>";
    case TSL_ENTITY_SOURCE_INFILE:
        return "<from infile>";
    case TSL_ENTITY_SOURCE_INTERNAL:
        return "<internal>";
    case TSL_ENTITY_SOURCE_SPECIAL:
        return "<special>";
    default:
        return "<unset source>";
    }
}

// The first match wins, with the flags asked before the type-based queries; an entity that fits
// none gives an empty string.
std::string ZynTSLEntity::GetCategoryAsString()
{
    if (mIsRel)
        return "<relation>";
    if (mIsMaster)
        return "<master>";
    if (mIsVersion)
        return "<version>";
    if (mIsFolder)
        return "<folder>";
    if (mIsFile)
        return "<file>";
    if (IsExportCollectionEntity())
        return "<export collection>";
    if (IsJ0NoteEntity())
        return "<j0Note>";
    return "";
}

// Decides a relation kind from one end: with left set the left end must be a master, otherwise the
// right end must be a folder. The other end is not looked at.
int ZynTSLEntity::KindFromEnd(int8_t& cache, const std::vector<ZynTSLEntity*>& entities, bool left,
                              const char* module)
{
    if (cache >= 0)
        return cache;
    const std::string endId = left ? GetLeftId() : GetRightId();
    ZynTSLEntity* end = endId.empty() ? nullptr : GetEntityByPrefixedId(entities, endId);
    if (!end)
    {
        gRoxLumen.DebugMessage(module, std::string("[DBGWARNING] Cannot get ") + (left ? "left" : "right") +
                                           " entity for relation entity " + GetPrefixedId() +
                                           " , return FALSE");
        // The cache stays at -1 here, so the question is asked again later, when the missing end
        // may have been registered; caching 0 would make this answer final.
        return 0;
    }
    cache = static_cast<int8_t>(left ? end->IsMasterEntity() : end->IsFolderEntity());
    return cache;
}

int ZynTSLEntity::IsMasterToVersionRelEntity(const std::vector<ZynTSLEntity*>& entities)
{
    return KindFromEnd(mMasterToVersion, entities, true, "ZynTSLEntity::IsMasterToVersionRelEntity");
}

int ZynTSLEntity::IsVersionToFolderRelEntity(const std::vector<ZynTSLEntity*>& entities)
{
    return KindFromEnd(mVersionToFolder, entities, false, "ZynTSLEntity::IsVersionToFolderRelEntity");
}

int ZynTSLEntity::IsVersionToFileRelEntity()
{
    // Asked several times of every relation of a read: a class kept already is compared where it lies.
    if (mClass)
        return *mClass == "j2PbiDti";
    return GetClass() == "j2PbiDti";
}

// Looks in the entity's own field, then in the record of its type, and asks the registry when both
// are below 0. Of 1000 new relations of one type the first asks the registry and the other 999
// copy its answer, as long as the generation stays the same.
int ZynTSLEntity::IsFolderToFileRelEntity()
{
    if (mFolderToFile < 0)
    {
        TypeKinds& kinds = KindsOfType(*mType);
        if (kinds.folderToFile < 0)
            kinds.folderToFile = ZynTSLTypeUtils::HasTslSpelling(*mType, "j2Attach") ? 1 : 0;
        mFolderToFile = kinds.folderToFile;
    }
    return mFolderToFile;
}

int ZynTSLEntity::IsFileToVisuFileRelEntity()
{
    if (mFileToVisu < 0)
    {
        TypeKinds& kinds = KindsOfType(*mType);
        if (kinds.fileToVisu < 0)
            kinds.fileToVisu = static_cast<int8_t>(ZynTSLTypeUtils::IsItmToVisRelType(*mType));
        mFileToVisu = kinds.fileToVisu;
    }
    return mFileToVisu;
}

int ZynTSLEntity::IsKEMRelEntity()
{
    // Asked of every entity a read keeps: the type's answer is kept with the type.
    if (mKEMRel < 0)
    {
        TypeKinds& kinds = KindsOfType(*mType);
        if (kinds.kemRel < 0)
            kinds.kemRel = static_cast<int8_t>(ZynTSLTypeUtils::IsKEMRelType(*mType));
        mKEMRel = kinds.kemRel;
    }
    return mKEMRel;
}

// Kept per entity and not in TypeKinds, so each entity asks the type utilities for itself.
int ZynTSLEntity::IsAssyRelEntity()
{
    if (mAssyRel < 0)
        mAssyRel = static_cast<int8_t>(ZynTSLTypeUtils::IsAssemblyRelTslType(*mType));
    return mAssyRel;
}

// One of the three spellings is enough; the test stops at the first that fits.
int ZynTSLEntity::IsExportCollectionEntity()
{
    if (mExportCollection < 0)
    {
        TypeKinds& kinds = KindsOfType(*mType);
        if (kinds.exportCollection < 0)
            kinds.exportCollection = (ZynTSLTypeUtils::HasTslSpelling(*mType, "I4sccol") ||
                                      ZynTSLTypeUtils::HasTslSpelling(*mType, "j0DspOrd") ||
                                      ZynTSLTypeUtils::HasTslSpelling(*mType, "I4secol"))
                                         ? 1
                                         : 0;
        mExportCollection = kinds.exportCollection;
    }
    return mExportCollection;
}

int ZynTSLEntity::IsProductClassEntity()
{
    const std::string c = GetClass();
    return c == "j0NXAsm" || c == "j0CdiAss" || c == "j0CatPrd" || c == "j0JTAsm";
}

// "j0CatPrd" counts as a part class too, as the class tables have it.
int ZynTSLEntity::IsPartClassEntity()
{
    const std::string c = GetClass();
    return c == "j0NXPrt" || c == "JT" || c == "j0Cdi3D" || c == "j0CatPrd";
}

int ZynTSLEntity::IsDrawingClassEntity()
{
    const std::string c = GetClass();
    return c == "j0NXDrw" || c == "j0Cdi2D" || c == "j0CatDrw" || c == "TIFF";
}

int ZynTSLEntity::IsFolderLevelEntity()
{
    return (mIsRel && ZynTSLTypeUtils::IsFolderRelType(GetClass())) || mIsFolder;
}

// UNDEF puts no condition on the entity, so relations pass as well. NODE_OTHER means any node,
// masters and files included, and not just the ones left over.
bool ZynTSLEntity::HasNodeCategory(int category)
{
    switch (category)
    {
    case UNDEF:
        return true;
    case NODE_MASTER:
        return mIsMaster;
    case NODE_VERSION:
        return mIsVersion;
    case NODE_FOLDER:
        return mIsFolder;
    case NODE_FILE:
        return mIsFile;
    case NODE_OTHER:
        return mIsNode;
    case NODE_CATALOG:
        gRoxLumen.Abort("ZynTSLEntity::HasNodeCategory is NYI for cat = " +
                        ZynTSLTypeUtils::GetCategoryName(category));
        return false;
    default:
        gRoxLumen.Abort("ZynTSLEntity::HasNodeCategory - called with unknown value cat = " +
                        std::to_string(category) + "/" + ZynTSLTypeUtils::GetCategoryName(category));
        return false;
    }
}

// The entities matter for the two kinds that look up an end, master to version and version to
// folder; there an end that cannot be found counts as no match. REL_OTHER takes any relation, also
// one that fits a more exact category, and UNDEF takes anything.
bool ZynTSLEntity::HasRelCategory(int category, const std::vector<ZynTSLEntity*>& entities)
{
    switch (category)
    {
    case UNDEF:
        return true;
    case REL_ASSY:
        return IsAssyRelEntity();
    case REL_MASTER_TO_VERSION:
        return IsMasterToVersionRelEntity(entities);
    case REL_VERSION_TO_FILE:
        return IsVersionToFileRelEntity();
    case REL_VERSION_TO_FOLDER:
        return IsVersionToFolderRelEntity(entities);
    case REL_FOLDER_TO_FILE:
        return IsFolderToFileRelEntity();
    case REL_FILE_TO_VISUFILE:
        return IsFileToVisuFileRelEntity();
    case REL_KEM:
        return IsKEMRelEntity();
    case REL_OTHER:
        return mIsRel;
    default:
        gRoxLumen.Abort("ZynTSLEntity::HasRelCategory - called with unknown value cat = " +
                        std::to_string(category) + "/" + ZynTSLTypeUtils::GetCategoryName(category));
        return false;
    }
}
