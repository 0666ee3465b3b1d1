/*
 * Builds a default relation entity for an assembly link: picks a relation class, finds the left
 * and right entities, and fills a new ZynTSLEntity with their ids, classes and, for some classes,
 * the placement. With a link, both ends are looked up on its father and child nodes and replace
 * whatever the caller passed; without one, the caller's two entities are used.
 * AttachDefaultRelEntity also stores the result on the link.
 */
#include "ZynMDManager.h"

#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStructUtils.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

namespace
{
const char* const kModule = "ZynMDManager::CreateDefaultRelEntity";

void Debug(const std::string& text)
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage(kModule, text);
}

bool HasPlacement(const std::string& relClass)
{
    return relClass == "j2Attach" || relClass == "j2PbiDti" || relClass == "j2pPrdSt";
}

// The link's placement as a 4x4 matrix: rotation rows with 0, then translation and scale.
void SetPlacement(ZynTSLEntity& entity, AsmLink* link)
{
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};
    double s = 1;
    if (link)
        link->GetTransformation(r, t, s);
    // Translation fills the fourth row, so t goes to Tmatrix41 to Tmatrix43 and s to Tmatrix44. A
    // null link gives the identity.
    const double m[4][4] = {{r[0][0], r[0][1], r[0][2], 0},
                            {r[1][0], r[1][1], r[1][2], 0},
                            {r[2][0], r[2][1], r[2][2], 0},
                            {t[0], t[1], t[2], s}};
    static const std::string format = "%5.16f";
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            entity.SetAttrVal("Tmatrix" + std::to_string(i + 1) + std::to_string(j + 1),
                              std::string(ZynSystemTools::Ftoa(m[i][j], &format)));
}
} // namespace

ZynTSLEntity* ZynMDManager::CreateDefaultRelEntity(AsmLink* link, ZynTSLEntity* left, ZynTSLEntity* right)
{
    Debug("Entering");
    std::string relClass;
    AsmNode* father = link ? link->GetFather() : nullptr;
    AsmNode* child = link ? link->GetChild() : nullptr;
    // A product child is tied by its master entity to the father's version entity; folders and
    // files play no part here.
    if (child && (AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_PRODUCT) ||
                  AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_CATPRODUCT)))
    {
        left = father ? father->GetTslVersionEntity() : nullptr;
        right = child->GetTslMasterEntity();
        relClass = "j2pPrdSt";
    }
    else
    {
        bool folderMissing = false;
        if (link)
            left = father ? father->GetTslPrimFolderEntity() : nullptr;
        // Without a folder the father's version entity takes its place, which also changes the
        // class below. A null link with a null left finds no substitute and ends in the warning
        // further down.
        if (!left)
        {
            gRoxLumen.DebugMessage(
                kModule,
                "no left folder entity present, cannot create j2attach. This is okay for post-121 input.");
            folderMissing = true;
            if (link)
                left = father ? father->GetTslVersionEntity() : nullptr;
        }
        if (link)
            right = child ? child->GetTslFileEntity() : nullptr;
        relClass = "j2Attach";
        if (folderMissing)
            relClass = "j2PbiDti";
        // These tests run in order and the last match wins: a folder on the right gives j2PProDc
        // even if the left folder was missing, and a version left with a file right gives j2PbiDti
        // even when the caller supplied both.
        if (right && right->IsFolderEntity())
            relClass = "j2PProDc";
        if (left && left->IsVersionEntity() && right && right->IsFileEntity())
            relClass = "j2PbiDti";
    }
    // Both ends are checked before the allocation, so an early return leaves nothing to free.
    // Callers must expect nullptr.
    if (!left)
    {
        gRoxLumen.SevereWarning(std::string(kModule) + " - no left entity present, cannot create tsl entity",
                                "");
        return nullptr;
    }
    if (!right)
    {
        gRoxLumen.SevereWarning(std::string(kModule) + " - no right entity present, cannot create tsl entity",
                                "");
        return nullptr;
    }
    const std::string registered = ZynTSLTypeUtils::GetRegisteredRelType(relClass, 1);
    const std::string tslType = ZynTSLTypeUtils::GetRegisteredRelType(relClass, 0);
    auto* entity = new ZynTSLEntity(tslType, TSL_ENTITY_SOURCE_INTERNAL);
    entity->SetArtificialIDs();
    entity->SetAttrVal("Class", registered);
    entity->SetAttrVal("Left-r", left->GetPrefixedId());
    entity->SetAttrVal("Right-r", right->GetPrefixedId());
    entity->SetLeftClass(ZynTSLTypeUtils::GetRegisteredNodeType(left->GetClass(), 1));
    entity->SetRightClass(ZynTSLTypeUtils::GetRegisteredNodeType(right->GetClass(), 1));
    if (HasPlacement(registered))
        SetPlacement(*entity, link);
    entity->SetAttrVal("J0documenttype", "j0BTBP");
    if (DetailedLog())
    {
        Debug("Exiting with :");
        entity->Dump();
    }
    return entity;
}

void ZynMDManager::AttachDefaultRelEntity(AsmLink* link)
{
    if (link)
        link->SetTslEntity(CreateDefaultRelEntity(link, nullptr, nullptr));
}
