#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"

int ZynTSLEntityUsesGrid();

ZynTSLEntity* ZynTSLEntity::GetEntityByPrefixedId(const std::vector<ZynTSLEntity*>& entities,
                                                  const std::string& prefixedId)
{
    const std::string module = "ZynTSLEntity::GetEntityByPrefixedId";
    if (ZynTSLEntity* cached = FindRegisteredPrefixedId(prefixedId))
        return cached;
    if (ZynTSLEntityUsesGrid() == 1)
        if (ZynTSLEntity* found = ZynTSLEntityGrid::GetInstance()->GetEntityByPrefixedId(prefixedId))
            return found;
    ZynTSLEntity* result = nullptr;
    for (ZynTSLEntity* entity : entities)
        if (entity && entity->GetPrefixedId() == prefixedId)
        {
            result = entity;
            break;
        }
    if (!result)
    {
        gRoxLumen.InfoMessage("No result from GetEntityByPrefixedId for " + prefixedId + " (first pass)");
        for (ZynTSLEntity* entity : entities)
            if (entity && entity->GetLowerPrefixedId() == prefixedId)
                result = entity;
        if (!result)
            gRoxLumen.Message("No result from GetEntityByPrefixedId for " + prefixedId, "",
                              ZynRoxLumen::MSG_WARNING);
    }
    // Only canonical entities are kept under their id; a miss is not remembered, so an entity added later
    // is still found.
    if (result && result->mCanonical && prefixedId == result->GetPrefixedId())
        RegisterPrefixedId(prefixedId, result);
    return result;
}

ZynTSLEntity* ZynTSLEntity::GetRelChildEntity(const std::vector<ZynTSLEntity*>& entities)
{
    const std::string id = GetRightId();
    return id.empty() ? nullptr : GetEntityByPrefixedId(entities, id);
}

ZynTSLEntity* ZynTSLEntity::GetRelFatherEntity(const std::vector<ZynTSLEntity*>& entities)
{
    const std::string id = GetLeftId();
    return id.empty() ? nullptr : GetEntityByPrefixedId(entities, id);
}
