#include "ZynTSLEntityGrid.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<ZynTSLEntityGrid>& Instance()
{
    static std::unique_ptr<ZynTSLEntityGrid> grid;
    return grid;
}

const std::string kStep = "setting up the entity grid";

// Whether upper case leaves the text as it is: no ASCII lower-case letter and no byte above ASCII.
bool HasNoLowerCase(std::string_view text)
{
    return std::none_of(text.begin(), text.end(),
                        [](char c)
                        { return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80; });
}
} // namespace

ZynTSLEntityGrid::ZynTSLEntityGrid()
{
    mDebug = (ZynSystemTools::TestSwitchIsSetTo("ZynTSLEntityGrid") ||
              ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG"))
                 ? 1
                 : 0;
}

ZynTSLEntityGrid* ZynTSLEntityGrid::GetInstance()
{
    if (!Instance())
        Instance().reset(new ZynTSLEntityGrid());
    return Instance().get();
}

void ZynTSLEntityGrid::ResetForTests()
{
    Instance().reset();
}

void ZynTSLEntityGrid::Reserve(std::size_t more)
{
    mEntitiesById.Reserve(mEntitiesById.Size() + more);
}

void ZynTSLEntityGrid::AddEntity(ZynTSLEntity* entity)
{
    // Asked for every entity a read keeps: the name is made once.
    static const std::string method = "ZynTSLEntityGrid::AddEntity";
    if (!entity)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(method, __LINE__, __FILE__, "NULL entity"));
        return;
    }
    if (mCompleted)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(method, __LINE__, __FILE__,
                                                       "Cannot add entities to a completed grid!"));
        return;
    }
    std::string id = entity->GetId();
    mEntitiesById[id] = entity;
    if (entity->IsRelEntity())
    {
        if (mDebug)
            gRoxLumen.DebugMessage(method, "Adding relation entity >" + id + "<");
        mRelEntities.emplace_back(entity, std::move(id));
    }
    else if (mDebug)
        gRoxLumen.DebugMessage(method, "Adding object   entity >" + id + "<");
}

void ZynTSLEntityGrid::Complete()
{
    const std::string method = "ZynTSLEntityGrid::Complete";
    if (mCompleted)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(method, __LINE__, __FILE__,
                                                       "Cannot complete an already completed grid!"));
        return;
    }
    gRoxLumen.ForcedInfo("Start    " + kStep);
    ZynSystemTools::TrackMemoryUsage("Before " + kStep);
    // By address, each relation once under the id it was last added with.
    std::stable_sort(mRelEntities.begin(), mRelEntities.end(),
                     [](const auto& a, const auto& b)
                     { return std::less<const ZynTSLEntity*>()(a.first, b.first); });
    auto last = std::unique(mRelEntities.rbegin(), mRelEntities.rend(),
                            [](const auto& a, const auto& b) { return a.first == b.first; });
    mRelEntities.erase(mRelEntities.begin(), last.base());
    int counter = 0;
    for (std::size_t index = 0; index < mRelEntities.size(); ++index)
    {
        const auto& [relation, id] = mRelEntities[index];
        // The relations lie apart in memory: the ends of the next ones are asked for ahead of their use.
        if (index + 2 < mRelEntities.size())
            __builtin_prefetch(mRelEntities[index + 2].first);
        if (index + 1 < mRelEntities.size())
            mRelEntities[index + 1].first->PrefetchAttrs(false);
        if (++counter % 100 == 0)
            gRoxLumen.ForcedInfo("Finished " + kStep + " for the first " + std::to_string(counter) +
                                 " relations");
        const std::string leftId = relation->GetLeftId();
        const std::string rightId = relation->GetRightId();
        ZynTSLEntity* left = GetEntityByPrefixedId(leftId);
        if (!left)
            gRoxLumen.DebugMessage(method, "For relation entity >" + id +
                                               "< , no 'left entity' was found (left-id = " + leftId + ")");
        ZynTSLEntity* right = GetEntityByPrefixedId(rightId);
        if (!right)
            gRoxLumen.DebugMessage(method, "For relation entity >" + id +
                                               "< , no 'right entity' was found (right-id = " + rightId +
                                               ")");
        if (!left || !right)
            continue;
        if (mDebug)
        {
            gRoxLumen.DebugMessage(method, "Adding father relation >" + id + "< for 'right' object entity >" +
                                               rightId + "<");
            gRoxLumen.DebugMessage(method, "Adding child  relation >" + id + "< for 'left'  object entity >" +
                                               leftId + "<");
        }
        mFatherRels[right->GetPrefixedId()].push_back(relation);
        mChildRels[left->GetPrefixedId()].push_back(relation);
    }
    // A completed grid takes no more entities: the list of relations is not needed again.
    std::vector<std::pair<ZynTSLEntity*, std::string>>().swap(mRelEntities);
    gRoxLumen.ForcedInfo("Finished " + kStep);
    ZynSystemTools::TrackMemoryUsage("After  " + kStep);
    mCompleted = 1;
}

ZynTSLEntity* ZynTSLEntityGrid::GetEntityById(const std::string& id) const
{
    ZynTSLEntity* const* found = mEntitiesById.Find(id);
    return found ? *found : nullptr;
}

ZynTSLEntity* ZynTSLEntityGrid::GetEntityByPrefixedId(const std::string& prefixedId) const
{
    // Ids mostly come in capitals and digits already: those are looked up as they are, without a copy.
    std::string upper;
    std::string_view key = prefixedId;
    if (!HasNoLowerCase(key))
    {
        upper = ZynStringTools::ToUpper(prefixedId);
        key = upper;
    }
    if (!key.starts_with("ID"))
        return nullptr;
    ZynTSLEntity* const* found = mEntitiesById.Find(key.substr(2));
    return found ? *found : nullptr;
}

const std::vector<ZynTSLEntity*>& ZynTSLEntityGrid::GetFatherRelEntities(const ZynTSLEntity* entity) const
{
    static const std::vector<ZynTSLEntity*> none;
    const std::vector<ZynTSLEntity*>* found = mFatherRels.Find(entity->GetPrefixedId());
    return found ? *found : none;
}

const std::vector<ZynTSLEntity*>& ZynTSLEntityGrid::GetChildRelEntities(const ZynTSLEntity* entity) const
{
    static const std::vector<ZynTSLEntity*> none;
    const std::vector<ZynTSLEntity*>* found = mChildRels.Find(entity->GetPrefixedId());
    return found ? *found : none;
}
