/*
 * Numbers entities by id and, once completed, answers which relations have an entity as their
 * right end (father relations) or left end (child relations). Numbers count from 1 so that 0 can
 * mean "none", and the tables are indexed by number minus 1. Entities are added first; Complete
 * then resolves the ends of the collected relations and builds both sets of lists. After that,
 * further adding or completing aborts, while a list asked for before Complete comes back empty.
 */
#include "ZynTSLEntityGrid.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace
{
// Hands out the owning pointer itself, so that GetInstance can fill it and ResetForTests can empty
// it.
std::unique_ptr<ZynTSLEntityGrid>& Instance()
{
    static std::unique_ptr<ZynTSLEntityGrid> grid;
    return grid;
}

const std::string kStep = "setting up the entity grid";

// Whether upper case leaves the text as it is: no ASCII lower-case letter and no byte above ASCII.
bool HasNoLowerCase(std::string_view text)
{
    // Bytes from 0x80 up count as possibly lower case, because this test cannot tell what
    // upper-casing would do to them.
    return std::none_of(text.begin(), text.end(),
                        [](char c)
                        { return (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80; });
}

// A relation whose ends both lead to entities, with the numbers its lists are kept under.
struct LinkedRelation
{
    ZynTSLEntity* relation;
    std::size_t left;
    std::size_t right;
};

// The lists of the relations by the number of one end, each in the order of the relations: the list of each
// number is made once with room for all of its relations.
void MakeLists(const std::vector<LinkedRelation>& linked, std::size_t LinkedRelation::*end,
               std::size_t numbers, std::vector<std::size_t>& listOf,
               std::vector<std::vector<ZynTSLEntity*>>& lists)
{
    // Every end number must lie in 1..numbers, and lists must come in empty, since the resize
    // below would keep old contents. With numbers = 5 and ends 4, 2, 4, listOf becomes {0, 2, 0,
    // 1, 0} and sizes {2, 1}: list 1 takes the first and third relation, list 2 the second.
    listOf.assign(numbers, 0);
    std::vector<std::size_t> sizes;
    for (const LinkedRelation& relation : linked)
    {
        std::size_t& list = listOf[relation.*end - 1];
        if (!list)
        {
            sizes.push_back(0);
            list = sizes.size();
        }
        ++sizes[list - 1];
    }
    lists.resize(sizes.size());
    for (std::size_t list = 0; list < sizes.size(); ++list)
        lists[list].reserve(sizes[list]);
    for (const LinkedRelation& relation : linked)
        lists[listOf[relation.*end - 1] - 1].push_back(relation.relation);
}

} // namespace

ZynTSLEntityGrid::ZynTSLEntityGrid()
{
    // The switches are read once per grid, so a change takes effect only in a grid made after
    // ResetForTests.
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
    // Destroys the grid, so pointers from GetInstance and list references into it must not be used
    // afterwards.
    Instance().reset();
}

void ZynTSLEntityGrid::Reserve(std::size_t more)
{
    // Only makes room on top of what is held; no numbers are given out.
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
    // A new id yields 0 here and gets the next number in the else branch. A known id keeps its
    // number and the later entity takes over the slot.
    if (std::size_t& number = mNumberById[id])
        mEntityByNumber[number - 1] = entity;
    else
    {
        mEntityByNumber.push_back(entity);
        number = mEntityByNumber.size();
    }
    if (entity->IsRelEntity())
    {
        if (mDebug)
            gRoxLumen.DebugMessage(method, "Adding relation entity >" + id + "<");
        // Every add is recorded, even of a relation already in the list; AddedOrder sorts out the
        // repeats. The id is moved away, so this must stay its last use.
        mRelEntities.emplace_back(entity, std::move(id));
    }
    else if (mDebug)
        gRoxLumen.DebugMessage(method, "Adding object   entity >" + id + "<");
}

// Gives one position in mRelEntities per distinct relation: relations are ordered by their first
// add, but the position is that of their last add, whose id is then used in messages. Adding A, B,
// A gives {2, 1}.
std::vector<std::size_t> ZynTSLEntityGrid::AddedOrder() const
{
    std::unordered_map<const ZynTSLEntity*, std::size_t> lastPlace;
    lastPlace.reserve(mRelEntities.size());
    for (std::size_t added = 0; added < mRelEntities.size(); ++added)
        lastPlace[mRelEntities[added].first] = added;
    std::vector<std::size_t> order;
    order.reserve(lastPlace.size());
    for (const auto& [relation, id] : mRelEntities)
        if (auto it = lastPlace.find(relation); it != lastPlace.end())
        {
            order.push_back(it->second);
            // Erasing the relation makes its later occurrences find nothing, so it is listed once.
            lastPlace.erase(it);
        }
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
    const std::vector<std::size_t> order = AddedOrder();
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
            // The two views are in use together, so each end needs its own buffer.
            leftId = RelationEndView(*relation, true, leftMade);
            rightId = RelationEndView(*relation, false, rightMade);
        }
        const std::size_t leftNumber = FindNumberByPrefixedId(leftId);
        if (!leftNumber)
            gRoxLumen.DebugMessage(
                method, "For relation entity >" + id +
                            "< , no 'left entity' was found (left-id = " + std::string(leftId) + ")");
        const std::size_t rightNumber = FindNumberByPrefixedId(rightId);
        if (!rightNumber)
            gRoxLumen.DebugMessage(
                method, "For relation entity >" + id +
                            "< , no 'right entity' was found (right-id = " + std::string(rightId) + ")");
        // A relation missing either end goes into neither set of lists.
        if (!leftNumber || !rightNumber)
            continue;
        if (mDebug)
        {
            gRoxLumen.DebugMessage(method, "Adding father relation >" + id + "< for 'right' object entity >" +
                                               std::string(rightId) + "<");
            gRoxLumen.DebugMessage(method, "Adding child  relation >" + id + "< for 'left'  object entity >" +
                                               std::string(leftId) + "<");
        }
        // ListNumberOf may grow mEntityByNumber, which is harmless to its argument: the reference
        // is to the entity, not to its slot in the vector.
        linked.push_back({relation, ListNumberOf(*mEntityByNumber[leftNumber - 1], leftId, leftNumber),
                          ListNumberOf(*mEntityByNumber[rightNumber - 1], rightId, rightNumber)});
    }
    // The table size is taken only now, because the loop may have added numbers. Grouping by the
    // right end gives the father lists, by the left end the child lists.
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
    static const std::array<std::string, 2> ends = {"Left-r", "Right-r"};
    static const ZynTSLEntity::LastingNames names(ends);
    std::array<const ZynTSLAttrValue*, 2> values{};
    if (relation.IsRelEntity() && !ZynTSLEntity::TracesAttrAccess())
        relation.FindLastingAttrVals(names, values);
    return values;
}
} // namespace

// The result may point into made, so it holds only until made is changed or destroyed.
std::string_view ZynTSLEntityGrid::RelationEndView(const ZynTSLEntity& relation, bool left, std::string& made)
{
    if (const ZynTSLAttrValue* value = EndValues(relation)[left ? 0 : 1])
        return value->View();
    made = left ? relation.GetLeftId() : relation.GetRightId();
    return made;
}

// On false neither output is touched, even if one end was found, and the caller must read the ends
// singly.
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

// Takes the id without prefix and matches it exactly, with no upper-casing.
ZynTSLEntity* ZynTSLEntityGrid::GetEntityById(const std::string& id) const
{
    const std::size_t* number = mNumberById.Find(id);
    return number ? mEntityByNumber[*number - 1] : nullptr;
}

ZynTSLEntity* ZynTSLEntityGrid::GetEntityByPrefixedId(const std::string& prefixedId) const
{
    return FindByPrefixedId(prefixedId);
}

ZynTSLEntity* ZynTSLEntityGrid::FindByPrefixedId(std::string_view prefixedId) const
{
    const std::size_t number = FindNumberByPrefixedId(prefixedId);
    return number ? mEntityByNumber[number - 1] : nullptr;
}

std::size_t ZynTSLEntityGrid::FindNumberByPrefixedId(std::string_view prefixedId) const
{
    // Ids mostly come in capitals and digits already: those are looked up as they are, without a copy.
    std::string upper;
    std::string_view key = prefixedId;
    if (!HasNoLowerCase(key))
    {
        upper = ZynStringTools::ToUpper(std::string(prefixedId));
        key = upper;
    }
    // The prefix is tested after upper-casing, so "id12ab" is looked up as "12AB".
    if (!key.starts_with("ID"))
        return 0;
    const std::size_t* number = mNumberById.Find(key.substr(2));
    // A number whose slot is null was made by ListNumberOf only to hold lists, and counts as not
    // found.
    return number && mEntityByNumber[*number - 1] ? *number : 0;
}

// Picks the number under which ListOf will later look, which goes by the entity's present id. The
// caller must have found endId already, which guarantees the two prefix characters cut off below.
std::size_t ZynTSLEntityGrid::ListNumberOf(const ZynTSLEntity& entity, std::string_view endId,
                                           std::size_t foundNumber)
{
    // The entity was found under the id it was added with; only one whose id changed since is kept under
    // another number, that of its id now.
    const std::string id = entity.GetId();
    // An end id with lower-case letters was found by its upper-case form, so comparing its raw
    // text would prove nothing about foundNumber.
    if (HasNoLowerCase(endId) && endId.substr(2) == id)
        return foundNumber;
    if (const std::size_t* number = mNumberById.Find(id); number && *number == foundNumber)
        return foundNumber;
    std::size_t& number = mNumberById[id];
    if (!number)
    {
        // The null slot keeps numbers and slots in step without making the entity findable by this
        // id. If an entity found as number 3 now has an unknown id and 5 slots exist, its lists go
        // under number 6.
        mEntityByNumber.push_back(nullptr);
        number = mEntityByNumber.size();
    }
    return number;
}

const std::vector<ZynTSLEntity*>&
ZynTSLEntityGrid::ListOf(const ZynTSLEntity* entity, const std::vector<std::size_t>& listOf,
                         const std::vector<std::vector<ZynTSLEntity*>>& lists) const
{
    // Lasting, so that the returned reference stays valid when there is no list.
    static const std::vector<ZynTSLEntity*> none;
    const std::size_t* number = mNumberById.Find(entity->GetId());
    // Before Complete listOf is empty, so the size test also catches every known id then.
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
