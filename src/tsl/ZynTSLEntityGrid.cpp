#include "ZynTSLEntityGrid.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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

// A relation whose ends both lead to entities, with the numbers its lists are kept under.
struct LinkedRelation
{
    ZynTSLEntity* relation;
    uint32_t left;
    uint32_t right;
};

// The lists of the relations by the number of one end, each in the order of the relations: the list of each
// number is made once with room for all of its relations.
void MakeLists(const std::vector<LinkedRelation>& linked, uint32_t LinkedRelation::*end, std::size_t numbers,
               std::vector<uint32_t>& listOf, std::vector<std::vector<ZynTSLEntity*>>& lists)
{
    listOf.assign(numbers, 0);
    std::vector<uint32_t> sizes;
    for (const LinkedRelation& relation : linked)
    {
        uint32_t& list = listOf[relation.*end - 1];
        if (!list)
        {
            sizes.push_back(0);
            list = static_cast<uint32_t>(sizes.size());
        }
        ++sizes[list - 1];
    }
    lists.resize(sizes.size());
    for (std::size_t list = 0; list < sizes.size(); ++list)
        lists[list].reserve(sizes[list]);
    for (const LinkedRelation& relation : linked)
        lists[listOf[relation.*end - 1] - 1].push_back(relation.relation);
}

// Sorts the keys by their bits above the low ones, of which bits are in use, a digit at a time from the
// lowest: keys of equal high bits keep their order.
void SortByDistance(std::vector<uint64_t>& keys, unsigned lowBits, int bits)
{
    constexpr int kDigitBits = 11;
    std::vector<uint64_t> sorted(keys.size());
    for (int digit = 0; digit < bits; digit += kDigitBits)
    {
        std::array<std::size_t, (1u << kDigitBits) + 1> starts{};
        const auto digitOf = [&](uint64_t key)
        { return (key >> (lowBits + digit)) & ((1u << kDigitBits) - 1); };
        for (uint64_t key : keys)
            ++starts[digitOf(key) + 1];
        for (std::size_t n = 1; n < starts.size(); ++n)
            starts[n] += starts[n - 1];
        for (uint64_t key : keys)
            sorted[starts[digitOf(key)]++] = key;
        keys.swap(sorted);
    }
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
    mNumberById.Reserve(mNumberById.Size() + more);
    mEntityByNumber.reserve(mEntityByNumber.size() + more);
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
    if (uint32_t& number = mNumberById[id])
        mEntityByNumber[number - 1] = entity;
    else
    {
        mEntityByNumber.push_back(entity);
        number = static_cast<uint32_t>(mEntityByNumber.size());
    }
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
    if (PackedAddressOrder(order))
        return order;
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

bool ZynTSLEntityGrid::PackedAddressOrder(std::vector<std::size_t>& order) const
{
    // A relation's distance from the lowest one, less the zero bits every distance ends with, and its place
    // fit one word for any list of a file's relations: sorting the words by distance, places of equal
    // distances kept in order, costs a few walks over them instead of comparing pairs.
    constexpr unsigned kPlaceBits = 24;
    constexpr uint64_t kPlaces = uint64_t{1} << kPlaceBits;
    if (mRelEntities.empty() || mRelEntities.size() > kPlaces)
        return false;
    const auto address = [](const ZynTSLEntity* entity) { return reinterpret_cast<std::uintptr_t>(entity); };
    std::uintptr_t low = address(mRelEntities.front().first);
    std::uintptr_t high = low;
    for (const auto& relation : mRelEntities)
    {
        low = std::min(low, address(relation.first));
        high = std::max(high, address(relation.first));
    }
    uint64_t allBits = 0;
    for (const auto& relation : mRelEntities)
        allBits |= address(relation.first) - low;
    const int shift = allBits ? std::countr_zero(allBits) : 0;
    const int distanceBits = std::bit_width(uint64_t{high - low} >> shift);
    if (distanceBits > 64 - static_cast<int>(kPlaceBits))
        return false;
    std::vector<uint64_t> keys;
    keys.reserve(mRelEntities.size());
    for (std::size_t added = 0; added < mRelEntities.size(); ++added)
        keys.push_back((uint64_t{address(mRelEntities[added].first) - low} >> shift << kPlaceBits) | added);
    SortByDistance(keys, kPlaceBits, distanceBits);
    // The last place of a relation added more than once is the last of its keys.
    for (std::size_t n = 0; n < keys.size(); ++n)
        if (n + 1 == keys.size() || keys[n + 1] >> kPlaceBits != keys[n] >> kPlaceBits)
            order.push_back(keys[n] & (kPlaces - 1));
    return true;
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
    std::vector<LinkedRelation> linked;
    linked.reserve(order.size());
    for (std::size_t index = 0; index < order.size(); ++index)
    {
        const auto& [relation, id] = mRelEntities[order[index]];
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
        const uint32_t leftNumber = FindNumberByPrefixedId(leftId);
        if (!leftNumber)
            gRoxLumen.DebugMessage(
                method, "For relation entity >" + id +
                            "< , no 'left entity' was found (left-id = " + std::string(leftId) + ")");
        const uint32_t rightNumber = FindNumberByPrefixedId(rightId);
        if (!rightNumber)
            gRoxLumen.DebugMessage(
                method, "For relation entity >" + id +
                            "< , no 'right entity' was found (right-id = " + std::string(rightId) + ")");
        if (!leftNumber || !rightNumber)
            continue;
        if (mDebug)
        {
            gRoxLumen.DebugMessage(method, "Adding father relation >" + id + "< for 'right' object entity >" +
                                               std::string(rightId) + "<");
            gRoxLumen.DebugMessage(method, "Adding child  relation >" + id + "< for 'left'  object entity >" +
                                               std::string(leftId) + "<");
        }
        linked.push_back({relation, ListNumberOf(*mEntityByNumber[leftNumber - 1], leftId, leftNumber),
                          ListNumberOf(*mEntityByNumber[rightNumber - 1], rightId, rightNumber)});
    }
    MakeLists(linked, &LinkedRelation::right, mEntityByNumber.size(), mFatherListOf, mFatherLists);
    MakeLists(linked, &LinkedRelation::left, mEntityByNumber.size(), mChildListOf, mChildLists);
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
    const uint32_t* number = mNumberById.Find(id);
    return number ? mEntityByNumber[*number - 1] : nullptr;
}

ZynTSLEntity* ZynTSLEntityGrid::GetEntityByPrefixedId(const std::string& prefixedId) const
{
    return FindByPrefixedId(prefixedId);
}

ZynTSLEntity* ZynTSLEntityGrid::FindByPrefixedId(std::string_view prefixedId) const
{
    const uint32_t number = FindNumberByPrefixedId(prefixedId);
    return number ? mEntityByNumber[number - 1] : nullptr;
}

uint32_t ZynTSLEntityGrid::FindNumberByPrefixedId(std::string_view prefixedId) const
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
        return 0;
    const uint32_t* number = mNumberById.Find(key.substr(2));
    return number && mEntityByNumber[*number - 1] ? *number : 0;
}

uint32_t ZynTSLEntityGrid::ListNumberOf(const ZynTSLEntity& entity, std::string_view endId,
                                        uint32_t foundNumber)
{
    // The entity was found under the id it was added with; only one whose id changed since is kept under
    // another number, that of its id now.
    const std::string id = entity.GetId();
    if (HasNoLowerCase(endId) && endId.substr(2) == id)
        return foundNumber;
    if (const uint32_t* number = mNumberById.Find(id); number && *number == foundNumber)
        return foundNumber;
    uint32_t& number = mNumberById[id];
    if (!number)
    {
        mEntityByNumber.push_back(nullptr);
        number = static_cast<uint32_t>(mEntityByNumber.size());
    }
    return number;
}

const std::vector<ZynTSLEntity*>&
ZynTSLEntityGrid::ListOf(const ZynTSLEntity* entity, const std::vector<uint32_t>& listOf,
                         const std::vector<std::vector<ZynTSLEntity*>>& lists) const
{
    static const std::vector<ZynTSLEntity*> none;
    const uint32_t* number = mNumberById.Find(entity->GetId());
    if (!number || *number > listOf.size() || !listOf[*number - 1])
        return none;
    return lists[listOf[*number - 1] - 1];
}

const std::vector<ZynTSLEntity*>& ZynTSLEntityGrid::GetFatherRelEntities(const ZynTSLEntity* entity) const
{
    return ListOf(entity, mFatherListOf, mFatherLists);
}

const std::vector<ZynTSLEntity*>& ZynTSLEntityGrid::GetChildRelEntities(const ZynTSLEntity* entity) const
{
    return ListOf(entity, mChildListOf, mChildLists);
}
