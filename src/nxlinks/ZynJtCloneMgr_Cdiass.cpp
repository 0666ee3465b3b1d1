/*
 * Gives newly created products that hold only JT children a name built on their original part
 * number, in a copy-collection repair run. ModifyAsmForMissingCdiass walks the nodes of the main
 * structure and asks DetectOriginalPartNumber for the number; an answer equal to the product
 * identifier means there is nothing to rename. Otherwise the node's name, the file in the working
 * directory, the list of newly created files and the original numbers of the JT children are
 * changed together, so that they keep agreeing.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXSession.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynJtCloneMgr.h"
#include "ZynNXExport.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
constexpr const char* kModule = "ZynJtCloneMgr::ModifyAsmForMissingCdiass";
constexpr int kCopyCollectionRepair = 3;
constexpr int kStatsWasTransientified = 76;

std::string RemoveAll(const std::string& text, const std::string& part)
{
    return ZynStringTools::ReplaceSubString(text, part, "");
}
} // namespace

void ZynJtCloneMgr::ModifyAsmForMissingCdiass()
{
    if (gRoxLumen.GetTslProcessKind() != kCopyCollectionRepair ||
        ZynSystemTools::TestSwitchIsSetTo("OmitTransientLoading") || !ZYNNXSession::MultiCADIsEnabled())
        return;
    const std::vector<AsmNode*> nodes = AsmStruct::GetMainStruct()->GetNodes();
    for (AsmNode* node : nodes)
    {
        if (!node)
            continue;
        const std::string productId = node->GetProductIdentifier();
        const std::string ext = node->GetExternalName();
        // Done for each renamed NX product before the JT-only test below, so a product skipped
        // there still carries its earlier name without .prt as original number.
        if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) && ext != node->GetExternalNameNew())
            node->SetOriginalSNR(RemoveAll(ext, ".prt"));
        // Read before SetExternalName, so the existence test further down still looks for the file
        // under its old name.
        const std::string oldPath = node->GetUniqueExternalFullPath();
        if (!ZynNXExport::IsJtOnlyNXProduct(node) || !gRoxLumen.IsNewlyCreatedFile(oldPath))
            continue;
        const std::string orig = DetectOriginalPartNumber(node);
        if (orig == productId)
            continue;
        // With ext P200.prt, product identifier P200 and detected number P100, the new name is
        // P100.prt.
        const std::string newExt = ZynStringTools::ReplaceSubString(ext, productId, orig);
        // Checked before the rename, so a refused name leaves the node's external name and its
        // file as they were.
        if (!PlainFileName(newExt))
        {
            RefuseName(newExt);
            continue;
        }
        gRoxLumen.DebugMessage(
            kModule, ext + " exists (via prior creation), but another original part number >" + orig +
                         "< was 'detected'. Modify the node according to this rename scheme.");
        gRoxLumen.DebugMessage(kModule, "=> modify 'original name' from >" + ext + "< to >" + newExt + "<");
        node->SetExternalName(newExt, 0);
        if (ZynFileTools::Exists(oldPath))
        {
            gRoxLumen.DebugMessage(kModule, "=> move file >" + ext + "< to >" + newExt + "<");
            ZynFileTools::ZynCopyFileInWorkDir(ext, newExt, 1);
            // The list has to follow the file, because IsNewlyCreatedFile decides by path whether
            // a product is handled here.
            gRoxLumen.RemoveNewlyCreatedFile(gRoxLumen.InWorkingDir(ext));
            gRoxLumen.AddNewlyCreatedFile(gRoxLumen.InWorkingDir(newExt));
            ZynEngineServices::AddStats(newExt, kStatsWasTransientified);
        }
        else
            gRoxLumen.SevereWarning("Unexpected flow in " + std::string(kModule) + ", >" + ext +
                                    "< does not exist");
        // Replaces the number that a renamed product was given at the top of the loop.
        node->SetOriginalSNR(orig);
        for (int i = 0; i < node->GetNumChildLinks(); ++i)
        {
            AsmNode* child = node->GetChildLink(i)->GetChild();
            if (IsJtNode(child))
                child->SetOriginalSNR(RemoveAll(child->GetExternalName(), ".jt"));
        }
    }
}

// Takes the first source that answers: the i4OriginalSnr attribute, then the first JT child, then
// the product identifier.
std::string ZynJtCloneMgr::DetectOriginalPartNumber(AsmNode* node)
{
    const std::string productId = node->GetProductIdentifier();
    const std::string attr = node->GetTslVersionEntityAttr("i4OriginalSnr");
    if (!attr.empty())
    {
        if (attr != productId)
            gRoxLumen.DebugMessage("ZynJtCloneMgr::DetectOriginalPartNumber",
                                   "Node >" + productId + "< shows i4OriginalSnr = >" + attr +
                                       "<, which is different from >" + productId + "<");
        return attr;
    }
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
    {
        AsmNode* child = node->GetChildLink(i)->GetChild();
        if (!IsJtNode(child))
            continue;
        // Only the first JT child counts.
        const std::string name = child->GetExternalName();
        if (name == child->GetExternalNameNew())
            return productId;
        // The cut at the last underscore also drops the extension: P100_A_2.jt gives P100_A.
        const size_t cut = name.rfind('_');
        if (cut == std::string::npos)
        {
            gRoxLumen.Message("Suspicious jt child name >" + name + "<");
            return productId;
        }
        return name.substr(0, cut);
    }
    return productId;
}
