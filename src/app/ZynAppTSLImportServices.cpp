/*
 * Routes the steps of a TSL import to their owners: JT renames and clones, kinematics, TBSVXML
 * files, product files and DSDZ data. The adapter holds no state and hands the structures and
 * entities it is given straight on. Register must have run before an import for its steps to land
 * here.
 */
#include "ZynAppTSLImportServices.h"
#include "ZynAppDsdzAccess.h"
#include "ZynDRWTools.h"
#include "ZynJtCloneMgr.h"
#include "ZynNXKinMgr.h"
#include "ZynRoxLumenUtils.h"
#include "ZynTSLFile.h"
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
    void ProcessTBSVXMLFiles(AsmStruct& structure) override { ZynDRWTools::ProcessTBSVXMLFiles(structure); }
    // The parked files' relations become entities of the TSL file itself.
    void AddParkedProductRelations(const std::vector<ZynTSLEntity*>&) override
    {
        // The list passed in is const and cannot take new entities, so it is ignored and the TSL
        // file's own list for update is used.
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
    void ProcessDSDZTslExport(ZynTSLFile* file) override { ZynAppDsdzAccess::ProcessTslExport(file); }
};

ImportServices gServices;
} // namespace

void ZynAppTSLImportServices::Register()
{
    ZynTSLImportServices::Register(&gServices);
}
