#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <map>
#include <unordered_map>
#include <vector>

void AsmStruct::HandleDummyRetrievedNodes(int all)
{
    for (const auto& [path, unused] : gRoxLumen.GetNewlyCreatedFiles())
    {
        if (!ZynFileTools::Exists(path))
        {
            if (gRoxLumen.GetTslProcessKind() != 3)
                gRoxLumen.SevereWarning(path + " pretends to be dummy-retrieved, but does not exist");
            continue;
        }
        if (!all)
        {
            if (GetNodeByUniquePath(ZynSystemTools::GetUniquePath(path)))
                continue;
            gRoxLumen.InfoMessage("Did not find a master node for >" + ZynFileTools::GetFileName(path) +
                                  "<, add to delete candidates");
        }
        gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
    }
}

void AsmStruct::UnsetTslMirrorAttributes()
{
    if (!ZynOptionList::Bool("RoxLumenTslExport"))
        return;
    for (AsmNode* node : GetNodes())
        AsmStructPrep::SetOrUnsetTslMirrorAttribute(node, 0, "");
}

void AsmStruct::CheckPartNumbersDifferingByBlanks()
{
    if (gRoxLumen.GetCustMode() != 1)
        return;
    std::unordered_map<std::string, AsmNode*> latest;
    for (AsmNode* node : GetNodes())
    {
        AsmNode*& seen = latest[ZynStringTools::ReplaceSubString(node->GetProductIdentifier(), " ", "")];
        if (seen && seen->GetProductIdentifier() != node->GetProductIdentifier())
            gRoxLumen.SevereWarning("Found two part numbers >" + seen->GetProductIdentifier() + "< and >" +
                                        node->GetProductIdentifier() +
                                        "<, which only differ by blanks (files " + seen->GetExternalName() +
                                        "," + node->GetExternalName() + ").",
                                    "This may for example cause trouble in DSDZ handling.");
        seen = node;
    }
}

// Every pair of NX products A before B that share an identifier, in the order of A, then B: the products are
// grouped by identifier, so only the pairs that warn are visited.
void AsmStruct::CheckIdenticalPartNumbers()
{
    std::vector<AsmNode*> products;
    std::unordered_map<std::string, std::vector<size_t>> byIdentifier;
    for (AsmNode* node : GetNodes())
        if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_ASSEMBLY) && !node->IsArtificialRoot())
        {
            byIdentifier[node->GetProductIdentifier()].push_back(products.size());
            products.push_back(node);
        }
    std::vector<size_t> rank(products.size());
    for (const auto& [identifier, group] : byIdentifier)
        for (size_t k = 0; k < group.size(); ++k)
            rank[group[k]] = k;
    for (size_t i = 0; i < products.size(); ++i)
    {
        const std::vector<size_t>& group = byIdentifier[products[i]->GetProductIdentifier()];
        for (size_t k = rank[i] + 1; k < group.size(); ++k)
            gRoxLumen.SevereWarning(
                "Detected two nodes with identical part number >" + products[i]->GetProductIdentifier() +
                    "<. Files: >" + products[i]->GetExternalName() + "< and >" +
                    products[group[k]]->GetExternalName() + "<",
                "You may want to check the part number sources in the log file, search for "
                "[Partnumber Source]");
    }
}
