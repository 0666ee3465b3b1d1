#include "ZynTSLEntityGrid.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <array>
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

std::vector<std::size_t> ZynTSLEntityGrid::AddressOrder() const
{
    std::vector<std::size_t> order;
    order.reserve(mRelEntities.size());
    // Entities are carved from memory in the order a file is read: the list mostly lies in address order
    // already, each relation once, and is then taken as it is.
    const auto before = [](const auto& a, const auto& b)
    { return std::less<const ZynTSLEntity*>()(a.first, b.first); };
    if (std::adjacent_find(mRelEntities.begin(), mRelEntities.end(),
                           [&](const auto& a, const auto& b) { return !before(a, b); }) == mRelEntities.end())
    {
        for (std::size_t added = 0; added < mRelEntities.size(); ++added)
            order.push_back(added);
        return order;
    }
    // Each relation once under the id it was last added with: the places in the list are sorted, not the ids.
    std::vector<std::pair<const ZynTSLEntity*, std::size_t>> byAddress;
    byAddress.reserve(mRelEntities.size());
    for (std::size_t added = 0; added < mRelEntities.size(); ++added)
        byAddress.emplace_back(mRelEntities[added].first, added);
    std::sort(byAddress.begin(), byAddress.end(),
              [](const auto& a, const auto& b)
              {
                  return std::less<const ZynTSLEntity*>()(a.first, b.first) ||
                         (a.first == b.first && a.second < b.second);
              });
    for (std::size_t n = 0; n < byAddress.size(); ++n)
        if (n + 1 == byAddress.size() || byAddress[n + 1].first != byAddress[n].first)
            order.push_back(byAddress[n].second);
    return order;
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
    const std::vector<std::size_t> order = AddressOrder();
    int counter = 0;
    std::string leftMade;
    std::string rightMade;
    for (std::size_t index = 0; index < order.size(); ++index)
    {
        const auto& [relation, id] = mRelEntities[order[index]];
        // The relations lie apart in memory: the ends of the next ones are asked for ahead of their use.
        if (index + 2 < order.size())
            __builtin_prefetch(mRelEntities[order[index + 2]].first);
        if (index + 1 < order.size())
            mRelEntities[order[index + 1]].first->PrefetchAttrs(false);
        if (++counter % 100 == 0)
            gRoxLumen.ForcedInfo("Finished " + kStep + " for the first " + std::to_string(counter) +
                                 " relations");
        // The ends are looked up where they lie in the relation, both found in one walk, unless reading them
        // says something.
        std::string_view leftId;
        std::string_view rightId;
        if (!RelationEndViews(*relation, leftId, rightId))
        {
            leftId = RelationEndView(*relation, true, leftMade);
            rightId = RelationEndView(*relation, false, rightMade);
        }
        ZynTSLEntity* left = FindByPrefixedId(leftId);
        if (!left)
            gRoxLumen.DebugMessage(
                method, "For relation entity >" + id +
                            "< , no 'left entity' was found (left-id = " + std::string(leftId) + ")");
        ZynTSLEntity* right = FindByPrefixedId(rightId);
        if (!right)
            gRoxLumen.DebugMessage(
                method, "For relation entity >" + id +
                            "< , no 'right entity' was found (right-id = " + std::string(rightId) + ")");
        if (!left || !right)
            continue;
        if (mDebug)
        {
            gRoxLumen.DebugMessage(method, "Adding father relation >" + id + "< for 'right' object entity >" +
                                               std::string(rightId) + "<");
            gRoxLumen.DebugMessage(method, "Adding child  relation >" + id + "< for 'left'  object entity >" +
                                               std::string(leftId) + "<");
        }
        mFatherRels[right->GetId()].push_back(relation);
        mChildRels[left->GetId()].push_back(relation);
    }
    // A completed grid takes no more entities: the list of relations is not needed again.
    std::vector<std::pair<ZynTSLEntity*, std::string>>().swap(mRelEntities);
    gRoxLumen.ForcedInfo("Finished " + kStep);
    ZynSystemTools::TrackMemoryUsage("After  " + kStep);
    mCompleted = 1;
}

namespace
{
// The ends of a relation where they lie, found in one walk under one set of lasting names; both null when
// reading them would say something (a trace of reads) or the entity is no relation.
std::array<const ZynTSLAttrValue*, 2> EndValues(const ZynTSLEntity& relation)
{
    static const std::array<std::string, 2> names = {"Left-r", "Right-r"};
    std::array<const ZynTSLAttrValue*, 2> values{};
    if (relation.IsRelEntity() && !ZynTSLEntity::TracesAttrAccess())
        relation.FindLastingAttrVals(names, values);
    return values;
}
} // namespace

std::string_view ZynTSLEntityGrid::RelationEndView(const ZynTSLEntity& relation, bool left, std::string& made)
{
    if (const ZynTSLAttrValue* value = EndValues(relation)[left ? 0 : 1])
        return value->View();
    made = left ? relation.GetLeftId() : relation.GetRightId();
    return made;
}

bool ZynTSLEntityGrid::RelationEndViews(const ZynTSLEntity& relation, std::string_view& left,
                                        std::string_view& right)
{
    const auto values = EndValues(relation);
    if (!values[0] || !values[1])
        return false;
    left = values[0]->View();
    right = values[1]->View();
    return true;
}

ZynTSLEntity* ZynTSLEntityGrid::GetEntityById(const std::string& id) const
{
    ZynTSLEntity* const* found = mEntitiesById.Find(id);
    return found ? *found : nullptr;
}

ZynTSLEntity* ZynTSLEntityGrid::GetEntityByPrefixedId(const std::string& prefixedId) const
{
    return FindByPrefixedId(prefixedId);
}

ZynTSLEntity* ZynTSLEntityGrid::FindByPrefixedId(std::string_view prefixedId) const
{
    // Ids mostly come in capitals and digits already: those are looked up as they are, without a copy.
    std::string upper;
    std::string_view key = prefixedId;
    if (!HasNoLowerCase(key))
    {
        upper = ZynStringTools::ToUpper(std::string(prefixedId));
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
    const std::vector<ZynTSLEntity*>* found = mFatherRels.Find(entity->GetId());
    return found ? *found : none;
}

const std::vector<ZynTSLEntity*>& ZynTSLEntityGrid::GetChildRelEntities(const ZynTSLEntity* entity) const
{
    static const std::vector<ZynTSLEntity*> none;
    const std::vector<ZynTSLEntity*>* found = mChildRels.Find(entity->GetId());
    return found ? *found : none;
}
