/*
 * Keeps one collector node per style in the main assembly structure. GetCollectorNode searches the
 * nodes for the style marker and returns the first hit; otherwise it builds a node, marks it with
 * the style and adds it to the structure. That marker is what lets the next call find the node
 * again, so no list is kept here. A main structure must exist before the call.
 */
#include "ZynOrphanManager.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "ZynFolderTools.h"
#include "ZynNXScanWrapper.h"
#include "ZynRoxLumen.h"
#include "ZynTSLFile.h"
#include <vector>

namespace
{
constexpr int kImportPatch = 3;
constexpr int kIso8859 = 1;
} // namespace

ZynOrphanManager& ZynOrphanManager::GetInstance()
{
    static ZynOrphanManager* instance = new ZynOrphanManager();
    return *instance;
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
    // Prefix "P" and name "N" give "P[N]"; when one of them is empty, the other stands alone
    // without brackets.
    const std::string id = name.empty() ? prefix : prefix.empty() ? name : prefix + "[" + name + "]";
    auto* node = new AsmNodeNXProd(ZynFolderTools::GetOutFileDir() + id);
    node->SetMetaDataEncoding(kIso8859);
    node->SetProductIdentifier(id);
    node->SetProductLabel(name);
    node->SetExternalName(name + ".prt", 0);
    node->SetExternalNameNew(node->GetExternalName(), 0);
    node->SetIsComp(1);
    node->SetMarker(style, prefix);
    // Only in this TSL mode does the new node get its default and additional entities.
    if (ZynNXScanWrapper::GetTslMode() == kImportPatch)
    {
        AsmStructPrep::CreateDefaultEntities(node);
        ZynTSLFile::GetInstance()->AddAddtlEntities(node);
    }
    node->SetMarker("ASM-NODE-IS-COLLECTOR", "Created in ZynOrphanManager::GetCollectorNode");
    main->AddNode(node);
    return node;
}
