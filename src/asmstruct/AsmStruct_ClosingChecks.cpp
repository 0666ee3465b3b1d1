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
#include <utility>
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

namespace
{
// Warns, node by node in list order, of part numbers that only differ by blanks. Keys point into the
// identifiers, which no warning changes; only an identifier with blanks needs a stripped copy of its own.
class BlanksCheck
{
public:
    // The nodes are added as they stand in the list, each in its turn.
    explicit BlanksCheck(const std::vector<AsmNode*>& nodes, bool on)
        : mNodes(nodes), mKeys(on ? nodes.size() : 0)
    {
    }

    void Add(AsmNode* node)
    {
        const std::string& identifier = node->ProductIdentifier();
        std::string_view key = identifier;
        if (identifier.find(' ') != std::string::npos)
            key = mStripped.emplace_back(ZynStringTools::ReplaceSubString(identifier, " ", ""));
        const size_t previous = mKeys.Add(key);
        AsmNode* seen = previous == AsmKeyChains::kNone ? nullptr : mNodes[previous];
        if (seen && seen->ProductIdentifier() != identifier)
            gRoxLumen.SevereWarning("Found two part numbers >" + seen->GetProductIdentifier() + "< and >" +
                                        node->GetProductIdentifier() +
                                        "<, which only differ by blanks (files " + seen->GetExternalName() +
                                        "," + node->GetExternalName() + ").",
                                    "This may for example cause trouble in DSDZ handling.");
    }

private:
    const std::vector<AsmNode*>& mNodes;
    std::deque<std::string> mStripped;
    AsmKeyChains mKeys;
};

// Every pair of NX products A before B that share an identifier, in the order of A, then B: each product
// points to the next one of its identifier, so only the pairs that warn are visited.
class IdenticalCheck
{
public:
    static bool TakesPart(const AsmNode* node)
    {
        return AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_ASSEMBLY) && !node->IsArtificialRoot();
    }

    explicit IdenticalCheck(std::vector<AsmNode*> products) : mProducts(std::move(products)) {}

    void Report() const
    {
        constexpr size_t kNone = SIZE_MAX;
        std::vector<size_t> next(mProducts.size(), kNone);
        AsmKeyChains identifiers(mProducts.size());
        for (size_t i = 0; i < mProducts.size(); ++i)
            if (const size_t previous = identifiers.Add(mProducts[i]->ProductIdentifier());
                previous != AsmKeyChains::kNone)
                next[previous] = i;
        for (size_t i = 0; i < mProducts.size(); ++i)
            for (size_t j = next[i]; j != kNone; j = next[j])
                gRoxLumen.SevereWarning(
                    "Detected two nodes with identical part number >" + mProducts[i]->GetProductIdentifier() +
                        "<. Files: >" + mProducts[i]->GetExternalName() + "< and >" +
                        mProducts[j]->GetExternalName() + "<",
                    "You may want to check the part number sources in the log file, search for "
                    "[Partnumber Source]");
    }

private:
    std::vector<AsmNode*> mProducts;
};
} // namespace

void AsmStruct::CheckPartNumbersDifferingByBlanks()
{
    if (gRoxLumen.GetCustMode() != 1)
        return;
    BlanksCheck blanks(GetNodes(), true);
    for (AsmNode* node : GetNodes())
        blanks.Add(node);
}

void AsmStruct::CheckIdenticalPartNumbers()
{
    std::vector<AsmNode*> products;
    for (AsmNode* node : GetNodes())
        if (IdenticalCheck::TakesPart(node))
            products.push_back(node);
    IdenticalCheck(std::move(products)).Report();
}

// The identical part numbers are reported after the blanks, as the second check would report them; no
// warning of the first check changes what the second one reads. Two part numbers differ only by blanks where
// one of them holds a blank: without any blank in the list the first check finds nothing, and its table of
// every part number is not made.
void AsmStruct::CheckPartNumbers()
{
    const std::vector<AsmNode*>& nodes = GetNodes();
    std::vector<AsmNode*> products;
    bool blank = false;
    for (size_t at = 0; at < nodes.size(); ++at)
    {
        AsmNode* node = nodes[at];
        blank = blank || node->ProductIdentifier().find(' ') != std::string::npos;
        if (IdenticalCheck::TakesPart(node))
            products.push_back(node);
    }
    if (blank)
        CheckPartNumbersDifferingByBlanks();
    IdenticalCheck(std::move(products)).Report();
}
