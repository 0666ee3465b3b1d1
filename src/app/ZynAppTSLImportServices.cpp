#include "ZynAppTSLImportServices.h"
#include "ZynDRWTools.h"
#include "ZynRoxLumenUtils.h"
#include "ZynTSLFile.h"
#include "ZynTSLImportServices.h"

namespace
{
class ImportServices final : public ZynTSLImportServices
{
public:
    void ProcessTBSVXMLFiles(AsmStruct& structure) override { ZynDRWTools::ProcessTBSVXMLFiles(structure); }
    // The parked files' relations become entities of the TSL file itself.
    void AddParkedProductRelations(const std::vector<ZynTSLEntity*>&) override
    {
        ZynRoxLumenUtils::AddParkedProductRelations(ZynTSLFile::GetInstance()->GetEntitiesForUpdate());
    }
    void CreateMissingProductFiles(const std::vector<ZynTSLEntity*>& entities) override
    {
        ZynRoxLumenUtils::CreateMissingProductFiles(entities);
    }
    void CreateMissingProductFiles(AsmStruct& structure) override
    {
        ZynRoxLumenUtils::CreateMissingProductFiles(&structure);
    }
};

ImportServices gServices;
} // namespace

void ZynAppTSLImportServices::Register()
{
    ZynTSLImportServices::Register(&gServices);
}
