#pragma once
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

class ZynXMLEntity;

// The entity store of the generic reader: every entity in the order it was added, and the roots among them.
// The store owns every entity and deletes them all in Clear; the entities it makes itself, and their lists,
// take their memory from the store's, which is given back all at once.
class ZynXMLFileGeneric
{
public:
    ZynXMLFileGeneric() = default;
    ~ZynXMLFileGeneric();
    ZynXMLFileGeneric(const ZynXMLFileGeneric&) = delete;
    ZynXMLFileGeneric& operator=(const ZynXMLFileGeneric&) = delete;

    // A root that already has a father ends the run.
    void AddEntity(ZynXMLEntity* entity, int root);
    // A new entity on the store's arena, not yet added; the store's Clear destroys it once added.
    ZynXMLEntity* NewEntity(std::string_view name);
    const std::vector<ZynXMLEntity*>& GetRoots() const { return mRoots; }
    const std::vector<ZynXMLEntity*>& GetAllEntities() const { return mEntities; }
    void Clear();

    void LogEntities(int indent) const;
    // Gives every entity its line number in the separate-lines listing, writing nothing.
    void DumpEntities();
    // Writes every root tree to the file, as the listing (oneLine 0) or as XML without declaration.
    void WriteEntities(const std::string& fileName, int oneLine);

private:
    std::vector<ZynXMLEntity*> mRoots;
    std::vector<ZynXMLEntity*> mEntities;
    // Holds the entities of NewEntity; Clear destroys them before it gives the memory back.
    std::pmr::monotonic_buffer_resource mMemory;
};
