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
    void WriteNodeDSDZ(AsmNode* node, std::ostream& out) override { ZynAppDsdzAccess::WriteNodeDSDZ(node, out); }
};

ExportServices gServices;
} // namespace

void ZynAppTSLExportServices::Register()
{
    ZynTSLExportServices::Register(&gServices);
}
