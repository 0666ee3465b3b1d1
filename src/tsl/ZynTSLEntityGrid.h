#pragma once
#include "ZynTSLIdMap.h"
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ZynTSLEntity;

// The process-wide index of the run's TSL entities: by id, and the father and child relations of each
// entity once the grid is completed.
class ZynTSLEntityGrid
{
public:
    static ZynTSLEntityGrid* GetInstance();
    virtual ~ZynTSLEntityGrid() = default;

    void AddEntity(ZynTSLEntity* entity);
    // Room for that many more entities in the look-up by id.
    void Reserve(std::size_t more);
    void Complete();
    ZynTSLEntity* GetEntityById(const std::string& id) const;
    ZynTSLEntity* GetEntityByPrefixedId(const std::string& prefixedId) const;
    // The relations whose right (father) or left (child) end is the entity; valid while the grid lives.
    const std::vector<ZynTSLEntity*>& GetFatherRelEntities(const ZynTSLEntity* entity) const;
    const std::vector<ZynTSLEntity*>& GetChildRelEntities(const ZynTSLEntity* entity) const;

    // The left or right id of a relation as GetLeftId and GetRightId give it, read where it lies when reading
    // it says nothing (a relation that has it, no trace of reads); otherwise made into made, with what the
    // read says. Valid while the relation and made stay as they are.
    static std::string_view RelationEndView(const ZynTSLEntity& relation, bool left, std::string& made);
    // Both ids of a relation where they lie, found in one walk, when reading them says nothing (as above, for
    // a relation that has both); false otherwise, and the caller reads them as GetLeftId and GetRightId do.
    static bool RelationEndViews(const ZynTSLEntity& relation, std::string_view& left,
                                 std::string_view& right);

    // Forgets every entity; used only by tests.
    static void ResetForTests();

private:
    ZynTSLEntityGrid();
    ZynTSLEntity* FindByPrefixedId(std::string_view prefixedId) const;
    // The number of the entity an id leads to as FindByPrefixedId finds it; 0 for none.
    std::size_t FindNumberByPrefixedId(std::string_view prefixedId) const;
    // The number an entity's relations are kept under, that of its id as it is now; the entity was found by
    // the end id under the number found.
    std::size_t ListNumberOf(const ZynTSLEntity& entity, std::string_view endId, std::size_t foundNumber);
    // The places in the list of relations in the order the relations were first added, each relation once
    // under the place it was last added at.
    std::vector<std::size_t> AddedOrder() const;
    const std::vector<ZynTSLEntity*>& ListOf(const ZynTSLEntity* entity,
                                             const std::vector<std::size_t>& listOf,
                                             const std::vector<std::vector<ZynTSLEntity*>>& lists) const;

    // Each id is given a number as it is first added, from 1; the entity is the one last added under it (none
    // for an id only an entity's changed id gave). Looked up only, never walked; ids looked up as views
    // without a copy of the text. A prefixed id is "ID" and the id, so one index serves both.
    ZynTSLIdMap<std::size_t> mNumberById{""};
    std::vector<ZynTSLEntity*> mEntityByNumber;
    // In the order they were added; walked in the order of their addresses when the grid is completed.
    std::vector<std::pair<ZynTSLEntity*, std::string>> mRelEntities;
    // By the number of the end's id less one: the place of its list plus one, 0 for none. The lists are
    // made once, when the grid is completed, each in the order of the relations' addresses.
    std::vector<std::size_t> mFatherListOf;
    std::vector<std::size_t> mChildListOf;
    std::vector<std::vector<ZynTSLEntity*>> mFatherLists;
    std::vector<std::vector<ZynTSLEntity*>> mChildLists;
    int mDebug = 0;
    int mCompleted = 0;
};
