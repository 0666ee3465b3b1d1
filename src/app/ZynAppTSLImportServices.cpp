#include "ZynAppTSLImportServices.h"
#include "ZynJtCloneMgr.h"
#include "ZynNXKinMgr.h"
#include "ZynTSLImportServices.h"

namespace
{
class ImportServices final : public ZynTSLImportServices
{
public:
    void StartupJTRenames(int mode) override { ZynJtCloneMgr::GetInstance().StartupJTRenames(mode); }
    void ModifyAsmForMissingCdiass() override { ZynJtCloneMgr::GetInstance().ModifyAsmForMissingCdiass(); }
    void PreProcessKinematics(AsmStruct& structure) override
    {
        ZynNXKinMgr::GetInstance().PreProcess(structure);
    }
};

ImportServices gServices;
} // namespace

void ZynAppTSLImportServices::Register()
{
    ZynTSLImportServices::Register(&gServices);
}
