/*
 * Keeps the entities of a document in one list and its roots in a second, and writes or logs the
 * trees by starting from the roots. Entities come either from the store's own arena or from the
 * heap, and Clear must tell the two apart.
 */
#include "ZynXMLFileGeneric.h"
#include "ZynRoxLumen.h"
#include "ZynXMLEntity.h"
#include <fstream>
#include <new>

ZynXMLFileGeneric::~ZynXMLFileGeneric()
{
    Clear();
}

void ZynXMLFileGeneric::AddEntity(ZynXMLEntity* entity, int root)
{
    if (root && entity->GetFather())
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynXMLFileGeneric::AddEntity", __LINE__, __FILE__,
                                                       "Adding a 'root' entity with father"));
        // Reached only if the abort returns; the entity is then in neither list, so Clear will not
        // destroy it.
        return;
    }
    mEntities.push_back(entity);
    if (root)
        mRoots.push_back(entity);
}

ZynXMLEntity* ZynXMLFileGeneric::NewEntity(std::string_view name)
{
    void* place = mMemory.allocate(sizeof(ZynXMLEntity), alignof(ZynXMLEntity));
    return new (place) ZynXMLEntity(name, &mMemory);
}

void ZynXMLFileGeneric::Clear()
{
    for (ZynXMLEntity* entity : mEntities)
    {
        // An arena entity gets only its destructor call, since its memory was never allocated by a
        // plain new and delete on it would be undefined.
        if (entity->Memory() == &mMemory)
            entity->~ZynXMLEntity();
        else
            delete entity;
    }
    mEntities.clear();
    mRoots.clear();
    // Must follow the destructor calls, which still use this memory.
    mMemory.release();
}

void ZynXMLFileGeneric::LogEntities(int indent) const
{
    for (const ZynXMLEntity* root : mRoots)
        root->Dump(indent + 2, 1);
}

void ZynXMLFileGeneric::DumpEntities()
{
    // The line counter is shared by all entities, so each listing resets it first.
    ZynXMLEntity::ResetLineCounter();
    for (ZynXMLEntity* root : mRoots)
        root->WriteToStream(nullptr, 0, 0);
}

void ZynXMLFileGeneric::WriteEntities(const std::string& fileName, int oneLine)
{
    ZynXMLEntity::ResetLineCounter();
    std::ofstream out(fileName, std::ios::trunc);
    if (!out.is_open())
    {
        gRoxLumen.SevereWarning("Cannot initialize outstream to >" + fileName + "<");
        return;
    }
    for (ZynXMLEntity* root : mRoots)
        root->WriteToStream(&out, 0, oneLine);
}
