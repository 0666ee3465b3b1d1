#include "ZynAppTSLExportServices.h"
#include "ZynAppDsdzAccess.h"
#include "ZynJtCloneMgr.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLTypeUtils.h"

namespace
{
class ExportServices final : public ZynTSLExportServices
{
public:
    // Only the file entity carries the earlier-name record.
    void RevertJtCloneChanges(AsmNode* node, ZynTSLEntity* entity) override
    {
        if (entity && ZynTSLTypeUtils::IsFileType(entity->GetClass()))
            ZynJtCloneMgr::GetInstance().RevertTslChanges(node, entity);
    }
    // The revert asks the entity's class first: an entity without a Class attribute warns there, so it is
    // left to the copy the revert is given.
    bool RevertLeavesEntity(AsmNode* node, const ZynTSLEntity& entity) override
    {
        return entity.HasAttr("Class") && ZynJtCloneMgr::RevertLeavesNode(node);
    }
    void WriteNodeDSDZ(AsmNode* node, std::ostream& out) override { ZynAppDsdzAccess::WriteNodeDSDZ(node, out); }
};

ExportServices gServices;
} // namespace

void ZynAppTSLExportServices::Register()
{
    ZynTSLExportServices::Register(&gServices);
}
