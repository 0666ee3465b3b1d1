/*
 * Holds the rules that decide where a master data attribute may go. IsSynchAttr turns an entity
 * type and attribute name into a code from one of three maps, GetSynchCode gives the code a target
 * entity accepts, and an attribute fits a target when the two are equal. GetSynchEntity goes the
 * other way, from a code to an entity of a node, and GetMappedAttrName gives the name to write
 * under. The maps sit in the shared ZynMDManagerState and are only read here.
 */
#include "ZynMDManager.h"
#include "ZynMDManagerState.h"

#include "AsmNode.h"
#include "AsmStructUtils.h"
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

#include <vector>

namespace
{
void Debug(const std::string& op, const std::string& text)
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage("ZynMDManager::" + op, text);
}

// Reads the leading digits only: "7" gives 7, "7x" also gives 7, and a missing name or a value
// starting with another character gives 0. GetSynchCode does not return 0, so such an attribute
// matches no target.
int CodeIn(const ZynMDManager::AttrMap& map, const std::string& tslName, const std::string& op)
{
    Debug(op, "attrname = " + tslName);
    auto it = map.find(tslName);
    if (it == map.end())
        return 0;
    int value = 0;
    for (char c : it->second)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool OneOf(const std::string& type, const std::vector<const char*>& names)
{
    for (const char* name : names)
        if (type == ZynTSLTypeUtils::Tslify(name))
            return true;
    return false;
}
} // namespace

int ZynMDManager::IsSynchAttrProd(const std::string& tslName)
{
    return CodeIn(ZynMDManagerState::Get().productCodes, tslName, "IsSynchAttrProd");
}

int ZynMDManager::IsSynchAttrPart(const std::string& tslName)
{
    return CodeIn(ZynMDManagerState::Get().partCodes, tslName, "IsSynchAttrPart");
}

int ZynMDManager::IsSynchAttrDraw(const std::string& tslName)
{
    return CodeIn(ZynMDManagerState::Get().drawingCodes, tslName, "IsSynchAttrDraw");
}

int ZynMDManager::IsSynchAttr(const std::string& entityType, const std::string& tslName)
{
    // Entity types are held in TSL form; compare the registered names in the same form.
    const std::string type = ZynTSLTypeUtils::Tslify(entityType);
    Debug("IsSynchAttr", "entclass = " + type);
    if (OneOf(type, {"j0CatPrd", "j0NXAsm", "j0CdiAss", "ItemRev", "j2DPVRev"}))
        return IsSynchAttrProd(tslName);
    if (OneOf(type, {"j0CatPrt", "j0NXPrt", "j0Cdi3D"}))
        return IsSynchAttrPart(tslName);
    if (OneOf(type, {"j0CatDrw", "j0NXDrw", "j0Cdi2D"}))
        return IsSynchAttrDraw(tslName);
    gRoxLumen.Message("Called ZynMDManager::IsSynchAttr for unhandled enttype = " + entityType);
    return 0;
}

// The overwriting flag picks the second code of a kind. For an attribute of code 7
// IsOverwriteSynchCode gives 1, so a version entity answers 7, a match, and a file entity answers
// 8, no match. Folders (3) and item revisions (5) have one code whatever the flag.
int ZynMDManager::GetSynchCode(ZynTSLEntity* entity, int overwriting)
{
    if (entity)
    {
        if (entity->IsMasterEntity())
            return overwriting ? 6 : 1;
        if (entity->IsVersionEntity())
            return overwriting ? 7 : 2;
        if (entity->IsFolderEntity())
            return 3;
        if (entity->IsFileEntity())
            return overwriting ? 8 : 4;
        const std::string type = entity->GetType();
        if (type == ZynTSLTypeUtils::Tslify("ItemRev") || type == ZynTSLTypeUtils::Tslify("j2DPVRev"))
            return 5;
    }
    gRoxLumen.Abort("Internal error in GetSynchCode");
    return -1;
}

int ZynMDManager::IsOverwriteSynchCode(int value)
{
    return value == 6 || value == 7 || value == 8 ? 1 : 0;
}

ZynTSLEntity* ZynMDManager::GetSynchEntity(int value, AsmNode* node, AsmNode* partFather)
{
    if (!node)
    {
        gRoxLumen.Abort("Internal error in GetSynchEntity - node == NULL");
        return nullptr;
    }
    AsmNode* holder = node;
    // An NX part takes its master, version, folder and item revision entities from the father
    // given by the caller. That father is required even for code 4, where the file entity still
    // comes from the node itself.
    if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PART))
    {
        if (!partFather)
        {
            gRoxLumen.Abort("Internal error in GetSynchEntity - no Part father node");
            return nullptr;
        }
        holder = partFather;
    }
    switch (value)
    {
    case 1:
        return holder->GetTslMasterEntity();
    case 2:
    case 7:
        return holder->GetTslVersionEntity();
    case 3:
        gRoxLumen.Message("ZynMDManager::GetSynchEntity always return the primary folder");
        return holder->GetTslPrimFolderEntity();
    case 4:
        return node->GetTslFileEntity();
    case 5:
        return holder->GetTslItemrevEntity();
    default:
        gRoxLumen.Abort("Internal error in GetSynchEntity, synchCode = " + std::to_string(value));
        return nullptr;
    }
}

std::string ZynMDManager::GetMappedAttrName(const std::string& tslName, ZynTSLEntity* source,
                                            ZynTSLEntity* target)
{
    const int mode = GetTslMode();
    // The rename needs all these conditions at once, and null entities are ruled out before they
    // are used. A source with its own Revision keeps J0revseq, as otherwise two source attributes
    // would land on the same target name.
    if ((mode != IMPORT_CREATE && mode != IMPORT_PATCH) || tslName != "J0revseq" || !source || !target ||
        !source->IsFileEntity() || !target->IsVersionEntity() || source->HasAttr("Revision"))
        return tslName;
    const std::string result = "Revision";
    gRoxLumen.DebugMessage("ZynMDManager::GetMappedAttrName",
                           "Writing the source (" + source->GetAddressAsString() + "|" +
                               source->GetPrefixedId() + ") attribute >" + tslName + "< into the target (" +
                               target->GetAddressAsString() + "|" + target->GetPrefixedId() +
                               ") attribute >" + result + "<");
    return result;
}
