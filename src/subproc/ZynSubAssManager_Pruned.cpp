#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynRoxLumen.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"

namespace
{
const char* const kModule = "ZynSubAssManager::CreatePrunedRoofAsm";

void Trace(const std::string& message)
{
    if (ZynSubAssManager::GetState().mDebug)
        gRoxLumen.DebugMessage(kModule, message);
}

// Prunes below the first classified node of the copy that was not pruned yet; false when none is left.
// Pruning removes nodes from the list, so the caller scans again from the start after every success.
bool PruneNextClassified(AsmStruct* copy)
{
    std::set<std::string>& pruned = ZynSubAssManager::GetState().mPrunedClassifiedNodes;
    for (int i = 0; i < copy->GetNumNodes(); ++i)
    {
        AsmNode* node = copy->GetNode(i);
        const std::string address = node->GetAddressString();
        Trace("Traverse of node " + address);
        if (!node->IsClassified())
        {
            Trace("node is not classified : " + address);
            continue;
        }
        if (!pruned.insert(address).second)
        {
            Trace("Subsequent traverse of classified node " + address);
            continue;
        }
        Trace("1st traverse of classified node " + address);
        if (node->GetNumChildLinks() > 0)
        {
            copy->PruneSubTree(node, 1, 1);
            return true;
        }
    }
    return false;
}
} // namespace

int ZynSubAssManager::CreatePrunedRoofAsm(AsmStruct* copy)
{
    const bool debug = UpdateDebug() != 0;
    if (debug && ZynSystemTools::TestSwitchIsSetTo("DebugCreatePrunedRoofAsm"))
    {
        gRoxLumen.DebugMessage(kModule, "Entering with asm:");
        VerticalAsmDump(copy->GetRootNode(), 1, 0);
    }
    if (AsmStruct::GetMainStruct()->GetNumRootNodes() != 1)
    {
        gRoxLumen.SevereWarning("Called " + std::string(kModule) + " with a multi-root asm");
        return 1;
    }
    // Addresses of an earlier, deleted copy may be reused by this one: every call starts afresh.
    GetState().mPrunedClassifiedNodes.clear();
    while (PruneNextClassified(copy))
    {
    }
    if (debug)
    {
        gRoxLumen.DebugMessage(kModule, "Asm after prune of classified root node subtress (sac = TRUE)");
        VerticalAsmDump(copy->GetRootNode(), 1, 1);
        gRoxLumen.DebugMessage(kModule, "Asm after prune of classified root node subtress (sac = FALSE)");
        VerticalAsmDump(copy->GetRootNode(), 1, 0);
    }
    return 0;
}
