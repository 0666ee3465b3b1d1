#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmSubAssAccess.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
// The answers of one pass are kept on the nodes as walk marks: 1 when the node or anything below it is
// suppressed, 0 when not. A node whose mark another walk took over is simply asked again.
struct SuppressedBelow
{
    uint64_t walk = AsmNode::NewWalk();
};

// Whether the node or anything below it is suppressed; a sub-tree without any gives no line and no change.
bool HasSuppressed(const AsmNode* node, const SuppressedBelow& known)
{
    if (node->GetWalkMark() == known.walk)
        return node->GetWalkValue() != 0;
    bool found = node->GetIsSuppr() != 0;
    for (const AsmLink* link : node->ChildLinks())
        found = HasSuppressed(link->GetChild(), known) || found;
    node->SetWalk(known.walk, found ? 1 : 0);
    return found;
}

void ReportSuppressedNode(const AsmNode* node)
{
    const std::string name = node->GetExternalName();
    if (node->IsRoot())
        gRoxLumen.InfoMessage(
            "Root CATProduct is suppressed, but will not be removed from the master structure : " + name);
    else if (ZynStringTools::EndsWith(name, "CATProduct", true))
        gRoxLumen.InfoMessage(
            "CATProduct is suppressed, but it will not be removed from the master structure : " + name);
    else if (node->GetNumChildLinks() == 0)
        gRoxLumen.InfoMessage("File is suppressed, but it will not be removed from the master structure : " +
                              name);
    else
        gRoxLumen.InfoMessage(
            "File is suppressed, but it will not be removed from the master structure, as it "
            "has non-suppressed child(ren):",
            name);
}

// A product with a suppressed child must be a file of its own: the suppression is kept in the product file.
void KeepSuppressionInFile(AsmNode* node)
{
    std::string text = ">" + node->GetExternalName();
    std::string detail = "[OMIT-IN-DIFF] (Addr=" + node->GetAddressString() + ")";
    if (node->GetIsComp())
    {
        text += "|" + node->GetProductIdentifier();
        detail = "COMPONENT HANDLING : Do not use a component here.";
        node->SetIsComp(0);
    }
    gRoxLumen.InfoMessage(text + "< has at least one suppressed child", detail);
    if (ZynFileTools::Exists(node->GetExternalFullPath()))
        return;
    gRoxLumen.InfoMessage(">" + node->GetExternalName() + "< does not exist, retrieve a product template",
                          "which will be deleted in the very end");
    AsmSubAssAccess::Get().RetrieveDummyProduct(node);
}

// Children first; a node reached through several fathers is handled once per father link.
void HandleBelow(AsmNode* node, const SuppressedBelow& known)
{
    if (!HasSuppressed(node, known))
        return;
    for (const AsmLink* link : std::vector<AsmLink*>(node->ChildLinks()))
        HandleBelow(link->GetChild(), known);
    if (node->GetIsSuppr())
        ReportSuppressedNode(node);
    for (const AsmLink* link : node->ChildLinks())
        if (link->GetChild()->GetIsSuppr())
        {
            KeepSuppressionInFile(node);
            break;
        }
}

// Few structures hold a suppressed node at all: a look at each node of the list spares the walk through
// every link then.
bool AnySuppressed(const std::vector<AsmNode*>& nodes)
{
    for (const AsmNode* node : nodes)
        if (node && node->GetIsSuppr())
            return true;
    return false;
}

void DumpMainStruct(const char* text)
{
    gFileLog << ZynLog::Always << text << std::endl;
    AsmStruct::GetMainStruct()->Dump(1);
}
} // namespace

int AsmStruct::HandleSuppressedNodes(AsmNode* node)
{
    const bool dump = node->IsRoot() && ZynSystemTools::TestSwitchIsSetTo("AsmStructHandleSuppressedNodes");
    if (dump)
        DumpMainStruct("AsmStruct before HandleSuppressedNodes");
    // A node below is a node of the structure: without any suppressed one there is nothing to handle.
    if (AnySuppressed(GetNodes()))
    {
        const SuppressedBelow known;
        HandleBelow(node, known);
    }
    if (dump)
        DumpMainStruct("AsmStruct after HandleSuppressedNodes");
    return 0;
}
