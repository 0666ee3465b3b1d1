// The DS/DZ manager's reading of a TSL file (ZynDSDZManager::ProcessTslExport: its feature-data notes, its
// feature and assignment entities, then the AssignedFeatures texts of the nodes), switched on as only this
// target and the tests can. Input: the TSL file; every part version gets a product node.
// Promised: a file the reader or the manager refuses ends the run with the engine's error; otherwise every
// item of the data set holds a feature entity of a DS/DZ class, and every attached item's relation joins that
// feature to the version of the node it is attached to.
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "FuzzSupport.h"
#include "ZynDSDZManager.h"
#include "ZynError.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"
#include "ZynTSLTypeUtils.h"

// The switch of the manager, which the program never turns on.
class ZynDSDZManagerTestAccess
{
public:
    static ZynDSDZManager& Activate()
    {
        ZynDSDZManager::smActivityForTests = 1;
        return ZynDSDZManager::GetInstance();
    }
    static const ZynDSDZDataMap& DataSet() { return ZynDSDZManager::GetInstance().mDataSet; }
};

namespace
{
bool ReadFile(const std::string& path, ZynTSLFile*& file)
{
    try
    {
        file = ZynTSLFile::GetInstance();
        file->Init(path, "");
        file->ScanInFile();
        return file->IsScanned() != 0;
    }
    catch (const ZynError&)
    {
        return false;
    }
}

void AddVersionNodes(ZynTSLFile& file)
{
    for (ZynTSLEntity* version : file.GetEntitiesByType({{"j0PrtVer", ""}}))
    {
        auto* node = new AsmNodeNXProd("/fuzz/" + version->GetId() + ".prt");
        node->SetProductIdentifier(version->GetOptAttrVal("Partnumber"));
        node->SetTslVersionEntity(version, 0);
        AsmStruct::GetMainStruct()->AddNode(node);
    }
}

void CheckItems()
{
    for (const auto& [data, unused] : ZynDSDZManagerTestAccess::DataSet())
    {
        ZynTSLEntity* feature = data->GetTSLNodeEntity();
        FUZZ_CHECK(feature != nullptr, "item without feature entity");
        const std::string cls = feature->GetClass();
        FUZZ_CHECK(cls == "j0DSFetr" || cls == "j0DZFetr", fuzz::Show(cls));
    }
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
        for (const auto& [data, unused] : ZynDSDZManager::GetInstance().GetAsmNodeDsdzData(node))
        {
            ZynTSLEntity* relation = data->GetTSLRelEntity();
            FUZZ_CHECK(relation != nullptr, "attached item without relation");
            FUZZ_CHECK(relation->GetRightId() == node->GetTslVersionEntity()->GetPrefixedId(),
                       fuzz::Show(relation->GetRightId()));
            FUZZ_CHECK(relation->GetLeftId() == data->GetPrefixedTSLNodeId(),
                       fuzz::Show(relation->GetLeftId()));
            FUZZ_CHECK(data->GetOwningPartNumber() == node->GetProductIdentifier(),
                       fuzz::Show(data->GetOwningPartNumber()));
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Scope scope;
    ZynDSDZManager& manager = ZynDSDZManagerTestAccess::Activate();
    AsmStruct::GetMainStruct()->Clear();
    ZynTSLFile::ResetModelForTests();
    ZynTSLTypeUtils::ResetForTests();
    ZynTSLTypeUtils::RegisterAllTypes();
    ZynTSLFile* file = nullptr;
    if (ReadFile(fuzz::WriteScratchFile("in.tsl", std::string(reinterpret_cast<const char*>(data), size)),
                 file))
    {
        AddVersionNodes(*file);
        try
        {
            manager.ProcessTslExport(*file);
            CheckItems();
        }
        catch (const ZynError&)
        {
            // refused: a relation without its feature, a version with two nodes, a feature of a foreign class
        }
    }
    manager.Clear();
    AsmStruct::GetMainStruct()->Clear();
    ZynTSLFile::ResetModelForTests();
    return 0;
}
