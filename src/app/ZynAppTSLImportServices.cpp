#include "ZynAppTSLImportServices.h"
#include "ZynNXKinMgr.h"
#include "ZynTSLImportServices.h"

namespace
{
class ImportServices final : public ZynTSLImportServices
{
public:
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
