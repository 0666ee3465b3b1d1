#include "ZynOrphanManager.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "ZynFolderTools.h"
#include "ZynNXScanWrapper.h"
#include "ZynNXStructSteps.h"
#include "ZynRoxLumen.h"
#include <vector>

namespace
{
constexpr int kImportPatch = 3;
constexpr int kIso8859 = 1;
ZynOrphanManager::DefaultEntities gDefaultEntities = nullptr;
} // namespace

ZynOrphanManager& ZynOrphanManager::GetInstance()
{
    static ZynOrphanManager* instance = new ZynOrphanManager();
    return *instance;
}

void ZynOrphanManager::RegisterDefaultEntities(DefaultEntities make)
{
    gDefaultEntities = make;
}

AsmNode* ZynOrphanManager::GetCollectorNode(const std::string& style, const std::string& prefix,
                                            const std::string& name)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    std::vector<AsmNode*> found;
    for (AsmNode* node : main->GetNodes())
        if (node && node->HasMarker(style))
            found.push_back(node);
    if (!found.empty())
    {
        if (found.size() > 1)
            gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(
                "ZynOrphanManager::GetCollectorNode", __LINE__, __FILE__,
                "More than one orphan collector node of style >" + style + "<, using the first one"));
        return found.front();
    }
    const std::string id = name.empty() ? prefix : prefix.empty() ? name : prefix + "[" + name + "]";
    auto* node = new AsmNodeNXProd(ZynFolderTools::GetOutFileDir() + id);
    node->SetMetaDataEncoding(kIso8859);
    node->SetProductIdentifier(id);
    node->SetProductLabel(name);
    node->SetExternalName(name + ".prt", 0);
    node->SetExternalNameNew(node->GetExternalName(), 0);
    node->SetIsComp(1);
    node->SetMarker(style, prefix);
    if (ZynNXScanWrapper::GetTslMode() == kImportPatch)
    {
        if (gDefaultEntities)
            gDefaultEntities(node);
        else
        {
            delete node;
            ZynNXStructSteps::NotAvailable("The default TSL entities of an orphan collector");
            return nullptr;
        }
    }
    node->SetMarker("ASM-NODE-IS-COLLECTOR", "Created in ZynOrphanManager::GetCollectorNode");
    main->AddNode(node);
    return node;
}
