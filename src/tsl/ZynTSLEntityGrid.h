#pragma once
#include <map>
#include <string>
#include <unordered_map>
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
    void Complete();
    ZynTSLEntity* GetEntityById(const std::string& id) const;
    ZynTSLEntity* GetEntityByPrefixedId(const std::string& prefixedId) const;
    std::vector<ZynTSLEntity*> GetFatherRelEntities(const ZynTSLEntity* entity) const;
    std::vector<ZynTSLEntity*> GetChildRelEntities(const ZynTSLEntity* entity) const;

    // Forgets every entity; used only by tests.
    static void ResetForTests();

private:
    ZynTSLEntityGrid();

    // Looked up only, never walked: hashed.
    std::unordered_map<std::string, ZynTSLEntity*> mEntitiesById;
    std::unordered_map<std::string, ZynTSLEntity*> mEntitiesByPrefixedId;
    // Walked in this order when the grid is completed.
    std::map<const ZynTSLEntity*, std::string> mRelEntities;
    std::unordered_map<std::string, std::vector<ZynTSLEntity*>> mFatherRels;
    std::unordered_map<std::string, std::vector<ZynTSLEntity*>> mChildRels;
    int mDebug = 0;
    int mCompleted = 0;
};
