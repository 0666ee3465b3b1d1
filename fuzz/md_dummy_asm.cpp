// The dummy structure of a patch run (ZynMDManager::CreateDummyAsm) over the file entities of a TSL file.
// Input: the TSL file. Promised: the run either ends with the engine's error or gives nodes whose external
// names stay inside the input folder, each holding only entities of the file.
#include "AsmNode.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynEffObidMgr.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMDAccess.h"
#include "ZynMDManager.h"
#include "ZynMDUtils.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLFile.h"
#include "ZynTSLIdAccess.h"
#include "ZynTSLTypeUtils.h"
#include <set>

namespace
{
void Reset()
{
    AsmStruct::GetMainStruct()->Clear();
    ZynTSLFile::ResetModelForTests();
    ZynMDManager::ResetForTests();
    ZynMDUtils::ResetForTests();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    Reset();
    ZynTSLTypeUtils::ResetForTests();
    ZynTSLTypeUtils::RegisterAllTypes();
    ZynMDManager::RegisterAccess();
    const std::string path = fuzz::WriteScratchFile("in.tsl", fuzz::Text(data, size));
    fuzz::OptionList().SwitchOption("InFile", path);
    try
    {
        ZynMDManager::SetTslMode(3);
        ZynMDManager::Initialize();
        ZynTSLFile* file = ZynTSLFile::GetInstance();
        file->Init(path, "");
        file->ScanInFile();
        if (!file->IsScanned())
        {
            Reset();
            return 0;
        }
        const std::vector<ZynTSLEntity*>& entities = file->GetEntities();
        ZynMDManager::CreateDummyAsm(entities);
        const std::set<ZynTSLEntity*> known(entities.begin(), entities.end());
        const std::string inDir = ZynFolderTools::GetInFileDir();
        for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
        {
            std::string joined;
            const std::string name = node->GetExternalName();
            FUZZ_CHECK(name.empty() || ZynFileTools::SafeJoin(inDir, name, joined), fuzz::Show(name));
            for (ZynTSLEntity* entity : {node->GetTslFileEntity(), node->GetTslVersionEntity(),
                                         node->GetTslMasterEntity(), node->GetTslItemrevEntity()})
                FUZZ_CHECK(!entity || known.count(entity), fuzz::Show(name));
        }
    }
    catch (const ZynError&)
    {
    }
    Reset();
    return 0;
}
