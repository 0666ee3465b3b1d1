/*
 * Links the DS/DZ manager, a single shared instance, with the road, the master-data reader and the
 * TSL import and export. Two adapters forward the calls of the road and the reader once
 * RegisterAll has run, while the static methods below it are called directly. Data read or
 * processed on the way in gathers in the manager, from which WriteNodeDSDZ fetches a node's items
 * for output.
 */
#include "ZynAppDsdzAccess.h"
#include "ZynDSDZManager.h"
#include "ZynDSDZXMLUtils.h"
#include "ZynMDDsdzAccess.h"
#include "ZynRoadServices.h"
#include "ZynSTLTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"

#include <memory>
#include <ostream>

namespace
{
class RoadDsdz final : public ZynRoadDsdz
{
public:
    // The patch road reads the input file's entities, then its notes.
    void ReadDSDZFromTSLFile() override
    {
        ZynTSLFile& file = *ZynTSLFile::GetInstance();
        ZynDSDZManager::GetInstance().ReadDSDZFromTSLFile(file);
        ZynDSDZManager::GetInstance().ReadDSDZFromTSLFileNotes(file);
    }
    bool HasDSDZData() override { return ZynDSDZManager::GetInstance().HasDSDZData() != 0; }
    void SetDSDZPropagationMode(int mode) override
    {
        // The cast does not check the number, so callers have to pass a value of the propagation
        // enumeration.
        ZynDSDZManager::GetInstance().SetPropagationMode(static_cast<ZYN_DSDZ_PROPAGATION_MODE>(mode));
    }
    void ClearDSDZData() override { ZynDSDZManager::GetInstance().Clear(); }
};

// The master-data reader hands over the DS/DZ texts of scanned NX products.
class MasterDataDsdz final : public ZynMDDsdzAccess
{
public:
    int GetPropagationMode() override { return ZynDSDZManager::GetInstance().GetPropagationMode(); }
    void ProcessTslWrite(AsmNode* product, const std::string& text) override
    {
        ZynDSDZManager::GetInstance().ProcessTslWrite(product, text);
    }
};

RoadDsdz gRoad;
MasterDataDsdz gMasterData;
} // namespace

void ZynAppDsdzAccess::RegisterAll()
{
    ZynRoadServices::RegisterDsdz(&gRoad);
    ZynMDDsdzAccess::Register(&gMasterData);
}

void ZynAppDsdzAccess::ProcessTslExport(ZynTSLFile* file)
{
    // A null file is ignored, so the import may call this without an input file.
    if (file)
        ZynDSDZManager::GetInstance().ProcessTslExport(*file);
}

void ZynAppDsdzAccess::WriteNodeDSDZ(AsmNode* node, std::ostream& out)
{
    const ZynDSDZDataMap& attached = ZynDSDZManager::GetInstance().GetAsmNodeDsdzData(node);
    for (ZynDSDZData* data : ZynSTLTools::SortMap(attached))
    {
        // A node without version gives its items no relation end: they are not written.
        if (!ZynDSDZXMLUtils::PrepareDSDZEntitiesForTsl(data, node))
            continue;
        // The entities are fetched only after the preparation above has succeeded for this node.
        // Either may be null and is then left out; the item's own entity precedes its relation.
        if (ZynTSLEntity* entity = data->GetTSLNodeEntity())
            entity->Serialize(out);
        if (ZynTSLEntity* entity = data->GetTSLRelEntity())
            entity->Serialize(out);
    }
    // The note is created for this call, so the unique pointer deletes it after writing; a null
    // result means there is nothing to write.
    if (std::unique_ptr<ZynTSLEntity> note{ZynDSDZXMLUtils::CreateDSDZNoteEntity(node)})
        note->Serialize(out);
}
