#include "AsmKeyChains.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstdint>
#include <deque>
#include <map>
#include <string_view>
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
    const std::vector<AsmNode*>& nodes = GetNodes();
    // Keys point into the identifiers, which no warning changes; only an identifier with blanks needs a
    // stripped copy of its own.
    std::deque<std::string> stripped;
    AsmKeyChains keys(nodes.size());
    for (AsmNode* node : nodes)
    {
        const std::string& identifier = node->ProductIdentifier();
        std::string_view key = identifier;
        if (identifier.find(' ') != std::string::npos)
            key = stripped.emplace_back(ZynStringTools::ReplaceSubString(identifier, " ", ""));
        const size_t previous = keys.Add(key);
        AsmNode* seen = previous == AsmKeyChains::kNone ? nullptr : nodes[previous];
        if (seen && seen->ProductIdentifier() != identifier)
            gRoxLumen.SevereWarning("Found two part numbers >" + seen->GetProductIdentifier() + "< and >" +
                                        node->GetProductIdentifier() +
                                        "<, which only differ by blanks (files " + seen->GetExternalName() +
                                        "," + node->GetExternalName() + ").",
                                    "This may for example cause trouble in DSDZ handling.");
    }
}

// Every pair of NX products A before B that share an identifier, in the order of A, then B: each product
// points to the next one of its identifier, so only the pairs that warn are visited.
void AsmStruct::CheckIdenticalPartNumbers()
{
    std::vector<AsmNode*> products;
    for (AsmNode* node : GetNodes())
        if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_ASSEMBLY) && !node->IsArtificialRoot())
            products.push_back(node);
    constexpr size_t kNone = SIZE_MAX;
    std::vector<size_t> next(products.size(), kNone);
    AsmKeyChains identifiers(products.size());
    for (size_t i = 0; i < products.size(); ++i)
        if (const size_t previous = identifiers.Add(products[i]->ProductIdentifier());
            previous != AsmKeyChains::kNone)
            next[previous] = i;
    for (size_t i = 0; i < products.size(); ++i)
        for (size_t j = next[i]; j != kNone; j = next[j])
            gRoxLumen.SevereWarning(
                "Detected two nodes with identical part number >" + products[i]->GetProductIdentifier() +
                    "<. Files: >" + products[i]->GetExternalName() + "< and >" +
                    products[j]->GetExternalName() + "<",
                "You may want to check the part number sources in the log file, search for "
                "[Partnumber Source]");
}
