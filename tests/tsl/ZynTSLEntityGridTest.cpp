#include "TslTestSupport.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <unordered_set>

namespace
{
// The grid as a plain walk gives it: each id leads to the entity last added under it, an end is upper-cased
// and loses its "ID", the relations come in the order they were first added, each once, and an entity's lists
// are those of its id when the grid is completed.
class PlainGrid
{
public:
    void Add(ZynTSLEntity* entity)
    {
        mById[entity->GetId()] = entity;
        if (entity->IsRelEntity())
            mRelations.push_back(entity);
    }

    void Complete()
    {
        std::vector<ZynTSLEntity*> firstAdded;
        std::unordered_set<const ZynTSLEntity*> seen;
        for (ZynTSLEntity* relation : mRelations)
            if (seen.insert(relation).second)
                firstAdded.push_back(relation);
        for (ZynTSLEntity* relation : firstAdded)
        {
            ZynTSLEntity* left = ByPrefixedId(relation->GetLeftId());
            ZynTSLEntity* right = ByPrefixedId(relation->GetRightId());
            if (!left || !right)
                continue;
            mFathers[right->GetId()].push_back(relation);
            mChildren[left->GetId()].push_back(relation);
        }
    }

    ZynTSLEntity* ById(const std::string& id) const
    {
        auto it = mById.find(id);
        return it == mById.end() ? nullptr : it->second;
    }
    ZynTSLEntity* ByPrefixedId(const std::string& prefixedId) const
    {
        const std::string upper = ZynStringTools::ToUpper(prefixedId);
        return upper.compare(0, 2, "ID") == 0 ? ById(upper.substr(2)) : nullptr;
    }
    std::vector<ZynTSLEntity*> Fathers(const ZynTSLEntity* entity) const { return ListOf(mFathers, entity); }
    std::vector<ZynTSLEntity*> Children(const ZynTSLEntity* entity) const
    {
        return ListOf(mChildren, entity);
    }

private:
    using Lists = std::map<std::string, std::vector<ZynTSLEntity*>>;
    static std::vector<ZynTSLEntity*> ListOf(const Lists& lists, const ZynTSLEntity* entity)
    {
        auto it = lists.find(entity->GetId());
        return it == lists.end() ? std::vector<ZynTSLEntity*>() : it->second;
    }
    std::map<std::string, ZynTSLEntity*> mById;
    std::vector<ZynTSLEntity*> mRelations;
    Lists mFathers;
    Lists mChildren;
};

class ZynTSLEntityGridTest : public TslTest
{
protected:
    ZynTSLEntity* Make(const std::string& type, const std::string& id)
    {
        made.push_back(
            std::make_unique<ZynTSLEntity>(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INFILE));
        made.back()->SetId("ID" + id, 0);
        return made.back().get();
    }
    std::vector<std::unique_ptr<ZynTSLEntity>> made;
};
} // namespace

// On random sets of entities the grid gives what the plain walk gives: look-ups by id and prefixed id, and
// each entity's father and child relations in order. The ids are small and large numbers (in the table and
// hashed), numbers with leading zeros, texts, texts in lower case; ends spelled in lower case or leading
// nowhere; ids used twice; relations added twice and in any order; ids changed after their entity was added,
// before and after the grid was completed.
TEST_F(ZynTSLEntityGridTest, ListsAndLookUpsAreThoseOfAPlainWalk)
{
    std::mt19937 random(5821);
    const auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        ZynTSLEntityGrid::ResetForTests();
        ZynTSLEntity::ResetForTests();
        made.clear();
        std::vector<std::string> ids;
        const std::size_t objects = 1 + pick(round % 4 == 0 ? 3000 : 200);
        for (std::size_t n = 0; n < objects; ++n)
        {
            const std::size_t kind = pick(10);
            const std::string number =
                std::to_string(kind == 0 ? 4000000000u + pick(1000) : 1 + pick(objects * 2));
            ids.push_back(kind == 1   ? "0" + number
                          : kind == 2 ? "X" + number
                          : kind == 3 ? "ab" + number
                                      : number);
        }
        std::vector<ZynTSLEntity*> entities;
        for (const std::string& id : ids)
            entities.push_back(Make(pick(2) ? "j0PrtMst" : "j0PrtVer", id));
        const auto end = [&]
        {
            if (pick(20) == 0)
                return std::string("ID777777777");
            std::string end = "ID" + ids[pick(ids.size())];
            if (pick(4) == 0)
                end = ZynStringTools::ToLower(end);
            return end;
        };
        const std::size_t relationCount = pick(3 * objects + 1);
        for (std::size_t n = 0; n < relationCount; ++n)
        {
            // Some relations have relations at their ends, or ids of objects.
            ZynTSLEntity* relation =
                Make("j2pPrdSt", pick(10) == 0 ? ids[pick(ids.size())] : std::to_string(900000 + n));
            relation->SetLeftId(end());
            relation->SetRightId(end());
            entities.push_back(relation);
            ids.push_back(relation->GetId());
        }
        std::vector<ZynTSLEntity*> added = entities;
        std::shuffle(added.begin(), added.end(), random);
        for (std::size_t n = 0; n < added.size() / 20; ++n)
            added.push_back(added[pick(added.size())]);
        if (round % 3 == 0)
            std::sort(added.begin(), added.end(), std::less<ZynTSLEntity*>());
        ZynTSLEntityGrid& grid = *ZynTSLEntityGrid::GetInstance();
        PlainGrid plain;
        for (std::size_t n = 0; n < added.size(); ++n)
        {
            grid.AddEntity(added[n]);
            plain.Add(added[n]);
            if (n % 50 == 7)
            {
                added[n]->SetId("ID" + ids[pick(ids.size())] + (pick(2) ? "1" : ""), 0);
                ids.push_back(added[n]->GetId());
            }
        }
        grid.Complete();
        plain.Complete();
        for (std::size_t n = 0; n < entities.size(); n += 13)
        {
            entities[n]->SetId("ID" + ids[pick(ids.size())], 0);
            ids.push_back(entities[n]->GetId());
        }
        for (const ZynTSLEntity* entity : entities)
        {
            SCOPED_TRACE(entity->GetId());
            EXPECT_EQ(grid.GetFatherRelEntities(entity), plain.Fathers(entity));
            EXPECT_EQ(grid.GetChildRelEntities(entity), plain.Children(entity));
        }
        for (const std::string& id : ids)
        {
            SCOPED_TRACE(id);
            EXPECT_EQ(grid.GetEntityById(id), plain.ById(id));
            EXPECT_EQ(grid.GetEntityByPrefixedId("ID" + id), plain.ByPrefixedId("ID" + id));
            EXPECT_EQ(grid.GetEntityByPrefixedId("id" + id), plain.ByPrefixedId("id" + id));
        }
    }
}

// Before the grid is completed no entity has relations, and an empty grid completes with none.
TEST_F(ZynTSLEntityGridTest, NoListsBeforeCompletionOrWithoutRelations)
{
    ZynTSLEntity* master = Make("j0PrtMst", "1");
    ZynTSLEntity* relation = Make("j2pPrdSt", "2");
    relation->SetLeftId("ID1");
    relation->SetRightId("ID1");
    ZynTSLEntityGrid& grid = *ZynTSLEntityGrid::GetInstance();
    grid.AddEntity(master);
    grid.AddEntity(relation);
    EXPECT_TRUE(grid.GetFatherRelEntities(master).empty());
    EXPECT_TRUE(grid.GetChildRelEntities(master).empty());
    grid.Complete();
    EXPECT_EQ(grid.GetFatherRelEntities(master), std::vector<ZynTSLEntity*>{relation});
    EXPECT_EQ(grid.GetChildRelEntities(master), std::vector<ZynTSLEntity*>{relation});
    ZynTSLEntityGrid::ResetForTests();
    ZynTSLEntityGrid& empty = *ZynTSLEntityGrid::GetInstance();
    empty.Complete();
    EXPECT_TRUE(empty.GetFatherRelEntities(master).empty());
    EXPECT_EQ(empty.GetEntityById("1"), nullptr);
}
