// The first preparation pass: unsupported file types, root LU and VXR products, complete names.
#include "AsmFolderListings.h"
#include "AsmLink.h"
#include "AsmNameSet.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynKeptOption.h"
#include "ZynLog.h"
#include "ZynOption.h"
#include "ZynOptionB.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace
{
// Ids of the nodes the root LU walk has met, kept when a node leaves the structure; empty outside the pass.
AsmNameSet gVisitedIds;

struct VisitedIds
{
    void Visit(const AsmNode* node) { gVisitedIds.Insert(node->Id()); }
    bool Visited(const AsmNode* node) const { return gVisitedIds.Contains(node->Id()); }
};
VisitedIds gVisited;

const std::string kNoName = "/NULL";

// Whether an item of the "+"-separated suffix option names the suffix; logs the match.
bool SuffixListed(const std::string& option, AsmNode* node, const std::string& suffix, bool is3D)
{
    const std::string value = ZynOptionList::Text(option);
    bool listed = false;
    for (const std::string& item : ZynStringTools::TokenizeToVector(value, "+"))
        if (ZynStringTools::Matches(suffix, item, 2))
        {
            listed = true;
            gRoxLumen.DebugMessage("AsmStruct::MorphOrIgnoreBySuffix",
                                   "Node >" + node->GetExternalName() + "< has a suffix >" + suffix +
                                       "< matching -" + option + "=" + value,
                                   std::string("and it is ") + (is3D ? "a " : "NOT a ") + "<3DPart>");
        }
    return listed;
}

// ZynOptionList::Bool("RoxLumenTslExport") for every product a walk absorbs, without a look-up by name each
// time.
bool TslExport()
{
    static ZynKeptOption tslExport("RoxLumenTslExport");
    ZynOption* option = tslExport.Get();
    if (const auto* boolean = dynamic_cast<const ZynOptionB*>(option))
        return boolean->GetValue();
    return option && ZynOptionList::Bool("RoxLumenTslExport");
}
} // namespace

void AsmStruct::ScanForRoxLumenNodes(int handleLU)
{
    if (!gRoxLumen.IsActive())
        return;
    AsmStruct* main = GetMainStruct();
    if (ZynEngineOptions::TestSwitch("ScanForRoxLumenNodes"))
    {
        gRoxLumen.DebugMessage("AsmStruct::ScanForRoxLumenNodes",
                               "Asm in the beginning of ScanForRoxLumenNodes");
        main->Dump(1);
    }
    // Every id starts unvisited.
    gVisitedIds.Clear();
    gRoxLumen.CheckDuplicateFileNames(main);
    const std::vector<AsmNode*>& listed = GetNodes();
    const std::string invalidChars = AsmNode::InvalidProdIdChars();
    for (AsmNode* node : listed)
        if (node)
            node->ExportifyProdId(invalidChars);
    gVisitedIds.Reserve(listed.size());
    {
        // The walk touches no file: the folder checks of the names it takes over answer from listings.
        AsmFolderListings listings;
        const AsmNodePaths::FolderCheckInUse folderCheck([&listings](const std::string& path)
                                                         { return listings.IsDirectory(path); });
        HandleRootLUProducts(GetRootNode(), handleLU);
    }
    gVisitedIds.Clear();
    const std::string inFileDir = ZynFolderTools::GetInFileDir();
    for (AsmNode* node : GetNodes())
        if (node)
            CompleteNodeNames(node, inFileDir);
}

void AsmStruct::CompleteNodeNames(AsmNode* node, const std::string& inFileDir)
{
    if (node->ExternalName().empty() || node->ExternalName() == kNoName)
    {
        node->SetExternalName(node->GetProductIdentifier() + ".prt", 0);
        node->SetExternalNameNew(node->GetExternalName(), 0);
        node->SetExternalPath(inFileDir, 0);
        node->SetExternalPathNew(inFileDir, 0);
    }
    node->SetIsExternal(1, 0);
    // The full path ends as the name does: a separator stands between the two.
    if (std::string_view(node->ExternalName()).ends_with("CATProduct"))
        node->SetCreateFile(ZynFileTools::Exists(node->GetExternalFullPath()) ? 1 : 0);
    if (!node->HasExternalPath())
        node->SetExternalPath(inFileDir, 0);
    if (!node->HasExternalPathNew())
        node->SetExternalPathNew(inFileDir, 0);
    if (node->ExternalNameNew().empty())
        node->SetExternalNameNew(node->GetExternalName(), 0);
}

void AsmStruct::HandleRootLUProducts(AsmNode* node, int handleLU)
{
    if (!node)
        return;
    AsmStruct* main = GetMainStruct();
    gVisited.Visit(node);
    RemoveUnsupportedChildren(node);
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
        if (RemoveUnsupportedChildren(node->GetChildLink(i)->GetChild()) > 0)
            i = -1;

    if (handleLU && node->GetNumChildLinks() > 0)
    {
        std::string luId;
        std::string vxrId;
        int luCount = 0;
        int vxrCount = 0;
        for (const AsmLink* link : node->ChildLinks())
        {
            const AsmNode* child = link->GetChild();
            if (child->GetIsLU() == 1)
            {
                if (luCount > 0)
                    gRoxLumen.Abort("Found more than one (old) root LU product within SNR " +
                                    node->GetProductIdentifier());
                luId = child->GetId();
                ++luCount;
            }
            if (child->GetIsVxr())
            {
                if (vxrCount > 0)
                    gRoxLumen.AbortWithCode(261, "Found more than one root VXR product within SNR " +
                                                     node->GetProductIdentifier());
                vxrId = child->GetId();
                ++vxrCount;
            }
        }
        // Backwards, the index held below the current count: children leave during the scan.
        for (int i = node->GetNumChildLinks() - 1; i >= 0; --i)
        {
            i = std::min(i, node->GetNumChildLinks() - 1);
            if (i < 0)
                break;
            AsmNode* child = node->GetChildLink(i)->GetChild();
            const std::string& id = child->Id(); // not read once the child is removed
            const bool childless = child->GetNumChildLinks() == 0;
            if (luCount == 1 && id != luId && !(vxrCount > 0 && id == vxrId) &&
                ZynFileTools::GetSuffix(child->ExternalName()) != "CATDrawing" && childless)
            {
                gFileLog << ZynLog::Always
                         << "@@ WARNING : node within LU extent gets removed, extname = " +
                                child->GetExternalName()
                         << std::endl;
                main->RemoveNode(child, 0);
            }
            // Else a named childless product whose id the walk has not met is taken over where the LU rules
            // let it.
            else if (childless && AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_PRODUCT) &&
                     child->ExternalName() != kNoName && !gVisited.Visited(child) &&
                     (luCount == 0 || (luCount == 1 && vxrCount > 0 && id == vxrId)))
                AbsorbChild(node, child, node->GetChildLink(i));
        }
    }
    for (int i = node->GetNumChildLinks() - 1; i >= 0; --i)
    {
        i = std::min(i, node->GetNumChildLinks() - 1);
        if (i < 0)
            break;
        AsmNode* child = node->GetChildLink(i)->GetChild();
        HandleRootLUProducts(child, handleLU);
    }
}

void AsmStruct::AbsorbChild(AsmNode* node, AsmNode* child, AsmLink* link)
{
    node->SetExternalNames(child->ExternalName(), child->GetExternalPath(), child->ExternalNameNew(),
                           child->GetExternalPathNew());
    node->AdjustFileNames(1);
    node->SetIsSuppr(child->GetIsSuppr());
    node->CopyGeneralAttributes(child);
    node->SetTslFileEntity(child->GetTslFileEntity(), 0);
    node->SetTslFolderToFileEntity(link->GetTslEntity(), 1);
    node->CopyMarkers(child);
    // Outside the TSL export the synchronisation does nothing.
    if (TslExport())
        node->SynchExtNamesWProdId();
    GetMainStruct()->RemoveNode(child, 0);
}

int AsmStruct::RemoveUnsupportedChildren(AsmNode* node)
{
    AsmStruct* main = GetMainStruct();
    const bool xpdm = gRoxLumen.GetCustMode() == 7;
    int removed = 0;
    for (int i = node->GetNumChildLinks() - 1; i >= 0; --i)
    {
        i = std::min(i, node->GetNumChildLinks() - 1);
        if (i < 0)
            break;
        AsmNode* child = node->GetChildLink(i)->GetChild();
        if (AsmStructUtils::HasSupportedSuffix(child->ExternalName()))
            continue;
        const std::string suffix = ZynFileTools::GetSuffix(child->ExternalName());
        int remove = xpdm ? 0 : 1;
        if (xpdm)
            MorphOrIgnoreBySuffix(child, remove);
        if (child->GetNumChildLinks() > 0 || child->GetIsComp())
            remove = 0;
        if (!remove)
            continue;
        gRoxLumen.DebugMessage("AsmNode::RemoveUnsupportedChildren",
                               "Node with extname >" + child->GetExternalName() +
                                   "< has an unsupported type (suffix = " + suffix +
                                   ") and gets removed from the processing list");
        main->RemoveNode(child, 0);
        ++removed;
    }
    if (xpdm && node->GetNumFatherLinks() == 0)
    {
        int remove = 0;
        MorphOrIgnoreBySuffix(node, remove);
        if (remove)
        {
            gRoxLumen.DebugMessage("AsmNode::RemoveUnsupportedChildren",
                                   "Node with extname >" + node->GetExternalName() +
                                       "< has an unsupported type and gets removed from the processing list");
            main->RemoveNode(node, 0);
            ++removed;
        }
    }
    return removed;
}

void AsmStruct::MorphOrIgnoreBySuffix(AsmNode* node, int& remove)
{
    const std::string suffix = ZynFileTools::GetSuffix(node->GetExternalName());
    const bool is3D = node->HasMarker("<3DPart>") != 0;
    const bool morph = SuffixListed("RoxLumenMorphToProduct", node, suffix, is3D);
    const bool ignore = SuffixListed("RoxLumenIgnoreRep3D", node, suffix, is3D);
    if (!morph && !ignore)
        return;
    if (is3D || !morph)
    {
        remove = 1;
        return;
    }
    const std::string productId = node->GetProductIdentifier();
    AsmNode* owner = GetMainStruct()->GetNodeByProductId(productId, ASMNODE_TYPE_ANY, 0);
    if (owner == node)
    {
        gRoxLumen.InfoMessage("Node >" + node->GetExternalName() + "< will be morphed into >" + productId +
                              ".CATProduct" + "<");
        node->SetExternalName(productId + ".CATProduct", 0);
        node->SetExternalNameNew(productId + ".CATProduct", 0);
        remove = 0;
    }
    else if (owner)
    {
        gRoxLumen.Message("Another CATProduct node with product id >" + productId +
                          "< already exists, remove the >" + suffix + "< node");
        remove = 1;
    }
}
