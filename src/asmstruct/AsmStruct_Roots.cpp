// The single top node above the product roots, the views below it, and the standalone-node pass.
#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmPrepAccess.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace
{
const std::string kArtificialId = "ARR00000000";
const std::string kUuidId = "UUID0000000";
const std::string kDummyLink = "Dummy link";
const std::string kNoRoot = "Internal assembly struct does not have a root node";

AsmLink* DummyLink(AsmNode* father, AsmNode* child)
{
    auto* link = new AsmLink(father, child, 1);
    link->SetRelCount(1);
    link->SetInstanceName(kDummyLink);
    return link;
}

AsmLink* IdentityLink(AsmNode* father, AsmNode* child)
{
    const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double translation[3] = {0, 0, 0};
    return new AsmLink(father, child, rotation, translation, 1.0, 1);
}

void DebugDump(bool on, const std::string& module, const std::string& text)
{
    if (!on)
        return;
    gRoxLumen.DebugMessage(module, text);
    AsmStruct::GetMainStruct()->Dump(1);
}

// Whether a node bears the top node's file name in any letter case. A plain walk: the first look-up by name
// would build every name and path index of the structure for a question asked once or twice.
bool HasNodeNamedLikeTopNoCase(const AsmStruct& structure)
{
    const std::string name = kArtificialId + ".prt";
    const std::vector<AsmNode*>& nodes = structure.GetNodes();
    return std::any_of(nodes.begin(), nodes.end(),
                       [&name](const AsmNode* node)
                       { return node && ZynStringTools::EqualsNoCase(node->ExternalName(), name); });
}

std::vector<AsmNode*> Fatherless(const AsmStruct& structure)
{
    std::vector<AsmNode*> fatherless;
    for (AsmNode* node : structure.GetNodes())
        if (node && node->GetNumFatherLinks() == 0)
            fatherless.push_back(node);
    return fatherless;
}

// Sets each node's orig-root flag from its fathers and gives the nodes without a father, in list order. A
// childless node that has its flag already, or a flagged node asked to drop it, would not change: its type
// (the question a drawing needs) is then not asked. Traced runs report every node.
std::vector<AsmNode*> MarkOrigRootFlags(const AsmStruct& structure)
{
    const bool traced = ZynSystemTools::TestSwitchIsSetTo("AsmNode::SetOrigRoot") != 0;
    std::vector<AsmNode*> fatherless;
    for (AsmNode* node : structure.GetNodes())
    {
        if (!node)
            continue;
        const int value = node->GetNumFatherLinks() == 0 ? 1 : 0;
        if (value)
            fatherless.push_back(node);
        const int flag = node->GetIsOrigRoot();
        if ((flag && !value) || (!traced && flag == value && node->GetNumChildLinks() == 0))
            continue;
        node->SetOrigRoot(value);
    }
    return fatherless;
}

// The artificial root is to be the one root of the structure.
void CheckArtificialRoot(AsmStruct& structure, const std::vector<AsmNode*>& roots)
{
    if (roots.size() != 1)
    {
        gRoxLumen.SevereWarning("Internal AsmStruct has an artificial root, but more than one roots");
        structure.Dump(1);
    }
    // The first root is at hand; only without roots does the search itself give its message.
    if ((roots.empty() ? structure.GetFirstRootNode() : roots.front()) != AsmStruct::GetArtificialRoot())
    {
        gRoxLumen.SevereWarning("Internal AsmStruct has an artificial root, but it is not really the root");
        structure.Dump(1);
    }
}

// Both to the console and to the log file, at the level that is always written.
void WriteBoth(const std::string& line)
{
    gConsoleLog << ZynLog::Error << line << std::endl;
    gFileLog << ZynLog::Error << line << std::endl;
}
} // namespace

void AsmStruct::MarkOrigRoots()
{
    if (GetMainStruct()->HasArtificialRoot())
        return;
    const int subProcMode = ZynEngineOptions::SubProcMode();
    if (subProcMode == 6 || subProcMode == 8)
    {
        AsmNode* root = GetRootNode();
        if (root && root->GetProductIdentifier() == kArtificialId)
        {
            MarkArtificialRoot();
            for (AsmLink* link : root->ChildLinks())
                link->GetChild()->SetOrigRoot(1);
            return;
        }
    }
    MarkOrigRootFlags(*this);
}

AsmNode* AsmStruct::CreateArtificialTopNode(AsmNode* child, int uuidVariant, int bundleIndex)
{
    AsmStruct* main = GetMainStruct();
    std::string suffix;
    if (bundleIndex >= 0)
        suffix = std::string("_").append(std::to_string(bundleIndex));
    else if (HasNodeNamedLikeTopNoCase(*main))
        suffix = "_" + child->GetAddressString();
    const std::string productId = (uuidVariant ? kUuidId : kArtificialId) + suffix;
    const std::string filePath = gRoxLumen.InWorkingDir(productId + ".prt");
    if (bundleIndex < 0 && !suffix.empty())
        gRoxLumen.AddDeleteCandidate(filePath, "DELETE_EVENTUALLY");

    AsmNode* node = new AsmNodeNXProd(filePath);
    main->AddNode(node);
    node->SetFilename(gRoxLumen.InWorkingDir(productId));
    node->SetId("Artificial_top_node-ID" + suffix);
    node->SetMetaDataEncoding(1);
    node->SetProductIdentifier(productId);
    node->SetProductLabel("dummy top node" + suffix);
    node->SetProductRevision(productId + " - NO revision");
    node->SetExternalName(ZynFileTools::AppendToBaseName(kArtificialId + ".prt", suffix), 0);
    if (uuidVariant)
        node->SetExternalName(ZynFileTools::AppendToBaseName(kUuidId + ".prt", suffix), 0);
    node->SetExternalPath(gRoxLumen.GetWorkingDir(1), 0);
    node->SetExternalNameNew(node->GetExternalName(), 0);
    node->SetExternalPathNew(node->GetExternalPath(), 0);
    node->SetStepHandle(AsmNode::STEP_SHAPE_REP, 0);
    node->SetStepHandle(AsmNode::STEP_PROD_DEF, 0);
    node->SetArtificialRoot(1);
    auto* link = new AsmLink(node, child, 1);
    link->SetRelCount(1);
    link->SetInstanceName(productId);
    return node;
}

void AsmStruct::CreateArtificialRoot()
{
    const std::string module = "AsmStruct::CreateArtificialRoot";
    const bool debug = ZynEngineOptions::TestSwitch("CreateArtificialRoot");
    if (ZynOptionList::Int("RoxLumenPerRootBundle", 1) > 1)
        CreateArtificialRoots();
    DebugDump(debug, module, "Asm before CreateArtificialRoot");
    AsmStruct* main = GetMainStruct();
    const int subProcMode = ZynEngineOptions::SubProcMode();
    // The nodes without a father, in list order, as the walk that checks the top node or sets the flags
    // finds them: nothing after it changes a link before they are linked.
    std::vector<AsmNode*> tops;
    if (mArtificialRoot && main == this)
    {
        CheckArtificialRoot(*this, GetRootNodes());
        tops = Fatherless(*this);
    }
    else if (!mArtificialRoot && subProcMode != 6 && subProcMode != 8)
        tops = MarkOrigRootFlags(*this);
    else
    {
        if (!main->HasArtificialRoot())
            MarkOrigRoots();
        tops = Fatherless(*this);
    }
    const int roots = static_cast<int>(tops.size());
    if (roots == 0 && AsmPrepAccess::TslSubMode() != 1)
    {
        if (!ZynEngineOptions::TestSwitch("ScanAllSubDirs"))
            gRoxLumen.AbortWithCode(260, kNoRoot);
        return;
    }
    if (roots <= 1)
        return;
    gRoxLumen.InfoMessage("Internal assembly struct does have " + std::to_string(roots) + " root nodes",
                          "Creating an artificial root node atop of them");
    // One forward walk links what the repeated scans from the first node would: every node before the
    // current one already has a father when the current one is reached. Linking a node gives no other node a
    // father, and the new top node is none to link.
    for (AsmNode* node : tops)
    {
        if (node == mArtificialRoot)
            continue;
        if (!mArtificialRoot)
        {
            mArtificialRoot = CreateArtificialTopNode(node, 0, -1);
            if (debug)
                gRoxLumen.DebugMessage(module, "CreateArtificialRoot for the first root node " +
                                                   node->GetExternalName());
        }
        else
        {
            DummyLink(mArtificialRoot, node);
            if (debug)
                gRoxLumen.DebugMessage(module, "CreateArtificialRoot for a subsequent root node " +
                                                   node->GetExternalName());
        }
        if (node->GetNumFatherLinks() != 1)
            gRoxLumen.Abort("Internal error in Asm::CreateArtificialRoot");
    }
    DebugDump(debug, module, "Asm after CreateArtificialRoot");
}

void AsmStruct::CreateArtificialRoots()
{
    const std::string module = "AsmStruct::CreateArtificialRoots";
    const bool debug = ZynEngineOptions::TestSwitch("CreateArtificialRoots");
    DebugDump(debug, module, "Asm before CreateArtificialRoots");
    const int bundle = ZynOptionList::Int("RoxLumenPerRootBundle", 1);
    const int roots = GetNumRootNodes();
    if (bundle <= 1)
        return;
    if (roots == 0 && AsmPrepAccess::TslSubMode() != 1)
    {
        gRoxLumen.AbortWithCode(260, kNoRoot);
        return;
    }
    if (roots < bundle)
        return;
    gRoxLumen.InfoMessage("Internal assembly struct does have " + std::to_string(roots) + " root nodes",
                          "Creating artificial roots for each set of [" + std::to_string(bundle) +
                              "] of them");
    int handled = 0;
    int bundleIndex = 0;
    AsmNode* bundleRoot = nullptr;
    for (int i = 0; i < GetNumNodes(); ++i)
    {
        AsmNode* node = GetNode(i);
        if (!node || node->GetNumFatherLinks() > 0 ||
            ZynStringTools::StartsWith(node->GetProductIdentifier(), kArtificialId + "_"))
            continue;
        if (handled % bundle == 0)
        {
            bundleRoot = CreateArtificialTopNode(node, 0, bundleIndex++);
            bundleRoot->SetArtificialRoot(0);
            bundleRoot->SetOrigRoot(1);
            if (debug)
                gRoxLumen.DebugMessage(module, "CreateArtificialRoots for the first root node " +
                                                   node->GetExternalName());
            AsmSubAssAccess::Get().RetrieveDummyProduct(bundleRoot);
        }
        else
        {
            DummyLink(bundleRoot, node);
            if (debug)
                gRoxLumen.DebugMessage(module, "CreateArtificialRoots for a subsequent root node " +
                                                   node->GetExternalName());
            node->SetOrigRoot(0);
        }
        ++handled;
    }
    DebugDump(debug, module, "Asm after CreateArtificialRoots");
}

void AsmStruct::MarkArtificialRoot()
{
    AsmNode* root = GetRootNode();
    mArtificialRoot = root;
    if (!root)
        gRoxLumen.Message("MarkArtificialRoot - root is NULL");
    else
        root->SetArtificialRoot(1);
}

int AsmStruct::HasArtificialRoot()
{
    if (!mArtificialRoot)
        return 0;
    CheckArtificialRoot(*this, GetRootNodes());
    return 1;
}

void AsmStruct::DeleteArtificialRoot()
{
    const std::string module = "AsmStruct::DeleteArtificialRoot";
    const bool debug = ZynEngineOptions::TestSwitch("DeleteArtificialRoot");
    AsmStruct* main = GetMainStruct();
    AsmNode* candidate = mArtificialRoot;
    if (!candidate)
    {
        const std::vector<AsmNode*> roots = main->GetRootNodes();
        if (roots.size() == 1 && roots.front()->GetExternalName() == kArtificialId + ".prt")
            candidate = roots.front();
    }
    if (!candidate)
    {
        gRoxLumen.DebugMessage(module, "No artificial root is present...");
        return;
    }
    gRoxLumen.DebugMessage(module, "An artificial root is present, deleting...");
    DebugDump(debug, module, "Asm before DeleteArtificialRoot");
    main->RemoveNode(candidate, 0);
    mArtificialRoot = nullptr;
    DebugDump(debug, module, "Asm after DeleteArtificialRoot");
}

// --- views below the artificial root

std::vector<AsmNode*> AsmStruct::GetHiddenSecondLevelRootNodes()
{
    if (!HasArtificialRoot())
        gRoxLumen.InfoMessage(
            "[DBGWARNING] Called GetHiddenSecondLevelRootNodes for a non-artificial struct");
    std::vector<AsmNode*> children;
    if (AsmNode* root = GetRootNode())
        for (AsmLink* link : root->ChildLinks())
            children.push_back(link->GetChild());
    return children;
}

std::vector<AsmNode*> AsmStruct::GetOriginalRootNodes()
{
    return GetMainStruct()->HasArtificialRoot() ? GetOrigRootFlaggedNodes() : GetRootNodes();
}

std::vector<AsmNode*> AsmStruct::GetNonArtificialRootNodes()
{
    return HasArtificialRoot() ? GetHiddenSecondLevelRootNodes() : GetRootNodes();
}

// --- standalone nodes

void AsmStruct::HandleStandaloneNodes()
{
    if (GetNumNodes() == 1)
        return;
    AsmNode* root = GetRootNode();
    AsmStruct* main = GetMainStruct();
    bool orphanReported = false;
    // A removal only takes away an isolated node and its connectors; every node before the current one is
    // linked or not isolated, so a forward walk decides as the walks that restart after each removal. The
    // same walk notes the other nodes without a father, in list order: the isolated nodes it links or removes
    // touch no other node's father links.
    std::vector<AsmNode*> furtherRoots;
    for (int i = 0; i < GetNumNodes();)
    {
        AsmNode* node = GetNode(i);
        if (!node || node == root || !root || !node->IsIsolated())
        {
            if (node && node != root && root && node->GetNumFatherLinks() == 0)
                furtherRoots.push_back(node);
            ++i;
            continue;
        }
        const std::vector<AsmConnector*> starting = AsmStructUtils::GetConnectors(main, node, 1, 0, 0, 0);
        const std::vector<AsmConnector*> ending = AsmStructUtils::GetConnectors(main, node, 2, 0, 0, 0);
        if (starting.empty() && ending.empty())
        {
            if (!orphanReported)
                gConsoleLog
                    << ZynLog::Error
                    << "@@ INFO    : Found orphan product node(s), trying to fix the product structure."
                    << std::endl;
            orphanReported = true;
            IdentityLink(root, node);
            ++i;
            continue;
        }
        WriteBoth("@@ INFO    : Found standalone node " + node->GetExternalName() + ", association :");
        for (AsmConnector* connector : starting)
            WriteBoth("@@       To   : " + connector->GetToName());
        for (AsmConnector* connector : ending)
            WriteBoth("@@       From : " + connector->GetFromName());
        WriteBoth("@@ INFO    : Node " + node->GetExternalName() + " will not be converted!");
        RemoveNode(node, 0);
    }
    bool aborted = false;
    for (AsmNode* node : furtherRoots)
    {
        if (!aborted)
            gRoxLumen.AbortWithCode(261, "Found more than one root product node, this is not supported", 1);
        aborted = true;
        IdentityLink(root, node);
    }
}
