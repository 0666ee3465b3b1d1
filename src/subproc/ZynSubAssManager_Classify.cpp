/*
 * Picks the nodes of the assembly that are to be handled as sub-assemblies of their own and keeps
 * them, with the kind of choice, in the state from GetState. InitClassifiedRootNodes walks down
 * from the root in passes: IsClassifiedRootNode judges a node, RecordClassified stores a hit, and
 * the -1 it returns leads to a new pass, because sizes stop at classified nodes and so change with
 * a hit. In generic mode the walk follows the largest child, otherwise it tries each unclassified
 * child. At the end MarkRootVisibleNodes flags what the root still reaches without going below a
 * classified node.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include "ZynSubAssSizes.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <set>

namespace
{
const char* const kDecisionModule = "ZynSubAssManager::IsClassifiedRootNode";
const char* const kWalkModule = "ZynSubAssManager::InitClassifiedRootNodes";

// Without an installed option list the answer is false and the test switch is not looked up.
bool TestSwitch(const char* name)
{
    return ZynOptionList::GetIfInstalled() && ZynSystemTools::TestSwitchIsSetTo(name);
}

// In this mode the size limits count and the walk follows the largest child. In other modes a node
// can be classified by its TSL type alone.
bool IsGenericMode()
{
    return ZynOptionList::Text("RoxLumenSubAssHandling") == "PerGenericLDH";
}

int64_t SizeOption(const char* name, const char* fallback)
{
    return ZynSubAssThresholdValue(ZynOptionList::Text(name, fallback));
}

// Upper limit, 600.000.000 by default: a node classified by size must be below it and its father
// above it.
int64_t CriticalSize()
{
    return SizeOption("RoxLumenCritAssSizeRepair", "600000000");
}

// Lower limit, 5.000.000 by default, which keeps small nodes from being classified by size. The
// test by type does not look at it.
int64_t MinimalSize()
{
    return SizeOption("RoxLumenCritAssSizeRepairMin", "5000000");
}

int64_t SubAssSize(AsmNode* node)
{
    return AsmStructUtils::GetAssemblySize(node, 1, ASMNODE_TYPE_NX, 1, "");
}

std::string Grouped(int64_t size)
{
    return ZynStringTools::GroupDigits(std::to_string(size), ".", 3);
}

std::string NameWithoutSuffix(const AsmNode* node)
{
    std::string name = node->GetExternalName();
    return ZynFileTools::RemoveSuffix(name);
}

bool IsAssemblyOrDrawing(const AsmNode* node)
{
    return AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_DRAWING);
}

// Trace lines of the walk are indented one step per level.
class TraceIndent
{
public:
    explicit TraceIndent(bool on) : mOn(on)
    {
        if (mOn)
            ZynRoxLumen::IncreaseIndent();
    }
    // Undoes the step of the constructor on every way out of the scope, so the early returns need
    // no code for it.
    ~TraceIndent()
    {
        if (mOn)
            ZynRoxLumen::DecreaseIndent();
    }
    // A copy would decrease the indent a second time when it is destroyed.
    TraceIndent(const TraceIndent&) = delete;
    TraceIndent& operator=(const TraceIndent&) = delete;

private:
    bool mOn;
};

// Records a newly classified node; -1 asks for a new pass, 0 when it was classified before.
int RecordClassified(AsmNode* node, int kind)
{
    // This has to come before the product ID is read below, so that the ID entered is the one the
    // node has after the conversion.
    if (node->GetIsComp())
    {
        ZynSubAssManager::MakePhysical(node);
        ZynSubAssManager::RetrieveDummyProduct(node);
        // Its name and kind changed: any size that counted or searched through it may change.
        AsmStructUtils::ClearNodeSizes();
    }
    // The kind can stem from an earlier pass, since DecideClassification returns a stored kind
    // unchanged. Answering 0 lets the passes end; -1 would start another pass although nothing new
    // was found.
    if (node->IsClassified())
        return 0;
    ZynSubAssState& state = ZynSubAssManager::GetState();
    state.mClassifiedRootNodes.push_back(node);
    node->SetNodeClassification(kind);
    // The map holds one kind per product ID. emplace leaves an existing entry alone and reports
    // false, which is how a second node with the same ID is noticed.
    const std::string productId = node->GetProductIdentifier();
    if (!state.mClassifiedProductIds.emplace(productId, kind).second)
        gRoxLumen.Abort("Strangely, I found two classified nodes with the same product ID >" + productId +
                        "<, this would result in ambiguous artificial products for the classified nodes");
    return -1;
}
} // namespace

// Adds the null check and the trace lines around DecideClassification. It only judges: storing the
// node is left to RecordClassified. CLASSIF_ERROR differs from CLASSIF_NOT_DEFINED in that the
// walk gives up on an error but searches on below an undefined node.
int ZynSubAssManager::IsClassifiedRootNode(AsmNode* node, AsmLink* fatherLink)
{
    const bool trace = UpdateDebug() || TestSwitch("IsClassifiedRootNode");
    if (!node)
    {
        gRoxLumen.SevereWarning("Internal error IX in ZynSubAssManager::IsClassifiedRootNode");
        return CLASSIF_ERROR;
    }
    if (trace)
        gRoxLumen.DebugMessage(kDecisionModule, "Entering for " + node->GetAddressString());
    const int kind = DecideClassification(node, fatherLink, trace);
    if (trace)
    {
        const bool classified = kind != CLASSIF_ERROR && kind != CLASSIF_NOT_DEFINED;
        gRoxLumen.DebugMessage(
            kDecisionModule,
            "Node " + node->GetAddressString() + " is " + (classified ? "" : "not") +
                " classified as a root node for subassembly handling, ret = " + GetClassificationName(kind));
        gRoxLumen.DebugMessage(kDecisionModule, "Exiting for " + node->GetAddressString());
    }
    return kind;
}

// The order of the tests matters: a stored kind comes first, then the root and non-products are
// turned down, then the size is tried and the TSL type last. A node that fails by size can thus
// still be classified by type, and for a component the type is the only way.
int ZynSubAssManager::DecideClassification(AsmNode* node, AsmLink* fatherLink, bool trace)
{
    if (node->IsClassified())
    {
        if (trace)
            gRoxLumen.DebugMessage(kDecisionModule,
                                   "Node is already classified : " + node->GetAddressString());
        return node->GetNodeClassification();
    }
    // A classified root would leave nothing for the roof assembly, since the visible part ends at
    // classified nodes.
    if (node->IsRoot())
    {
        if (trace)
            gRoxLumen.DebugMessage(kDecisionModule,
                                   "Node is the root node, do not classify : " + node->GetAddressString());
        return CLASSIF_NOT_DEFINED;
    }
    if (!AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) || node->GetIsLU() != 0)
        return CLASSIF_NOT_DEFINED;
    const bool generic = IsGenericMode();
    // Outside generic mode the three values stay 0 and no measuring is done. Every later use of
    // them is guarded by generic.
    const int64_t critical = generic ? CriticalSize() : 0;
    const int64_t minimal = generic ? MinimalSize() : 0;
    const int64_t size = generic ? SubAssSize(node) : 0;
    if (trace && generic)
    {
        gRoxLumen.DebugMessage(kDecisionModule, "Current critthreshold = " + Grouped(critical));
        gRoxLumen.DebugMessage(kDecisionModule, "Current minthreshold  = " + Grouped(minimal));
        gRoxLumen.DebugMessage(kDecisionModule,
                               ZynStringTools::FillUp("Current subasssize (stopAtClassifieds) for", 59) +
                                   node->GetAddressString() + " = " + Grouped(size));
    }
    if (trace && generic)
    {
        gRoxLumen.DebugMessage(kDecisionModule, std::string("C4: subasssize < critthreshold : ") +
                                                    (size < critical ? "TRUE" : "FALSE"));
        gRoxLumen.DebugMessage(kDecisionModule, std::string("C8: subasssize > minthreshold  : ") +
                                                    (minimal < size ? "TRUE" : "FALSE"));
    }
    // Both limits are exclusive. With the defaults a node of 400.000.000 under a father of
    // 900.000.000 is classified. Under a father of 500.000.000 it is not, because the father as a
    // whole is still below the upper limit.
    if (generic && !node->GetIsComp() && minimal < size && size < critical)
    {
        AsmNode* father = fatherLink ? fatherLink->GetFather() : nullptr;
        // Without a father the node's own size stands in. It is known to be below the upper limit
        // here, so the test that follows fails.
        const int64_t fatherSize = father ? SubAssSize(father) : size;
        if (trace)
            gRoxLumen.DebugMessage(
                kDecisionModule,
                ZynStringTools::FillUp("Current maxfthrsubasssize (stopAtClassifieds) for", 59) +
                    node->GetAddressString() + " = " + Grouped(fatherSize));
        if (fatherSize > critical)
        {
            gRoxLumen.ForcedInfo(ZynStringTools::FillUp(">" + node->GetExternalName() + "<", 30) +
                                 " is classified as a root node for subassembly handling");
            gRoxLumen.InfoMessage("(via subassembly sizes " + Grouped(size) + " (node) / " +
                                  Grouped(fatherSize) + " (father)");
            return CLASSIF_BY_SIZE;
        }
    }
    if (trace)
        gRoxLumen.DebugMessage(kDecisionModule,
                               "Node " + node->GetAddressString() + " does NOT classify by size");
    ZynTSLEntity* version = node->GetTslVersionEntity();
    if (!version)
    {
        gRoxLumen.Message(std::string(kDecisionModule) + " - Node " + node->GetAddressString() +
                          " does not have a tsl version entity");
        return CLASSIF_NOT_DEFINED;
    }
    const std::string type = version->GetType();
    if (trace)
        gRoxLumen.DebugMessage(kDecisionModule, "Node " + node->GetAddressString() + " has type " + type);
    const std::string listed =
        ZynOptionList::Text("RoxLumenClassifiedRootTSLVersions", "(J0dismod)(J0sdsmod)");
    // The brackets force a match of the whole type: a type J0dis is looked up as (J0dis), which
    // does not occur in (J0dismod)(J0sdsmod).
    if (!ZynStringTools::Contains(listed, "(" + type + ")"))
        return CLASSIF_NOT_DEFINED;
    const std::string names = ">" + node->GetExternalName() + "</>" + node->GetProductIdentifier() + "<";
    // In generic mode a listed type does not lift the upper limit. The walk then continues below
    // this node to find something smaller. A size equal to the limit still passes.
    if (generic && size > critical)
    {
        gRoxLumen.InfoMessage("Node " + names + " would classify as a root node for subassembly handling",
                              "(via type " + type + "), but it's subass size " + Grouped(size) +
                                  " is beyond the threshold " + Grouped(critical));
        return CLASSIF_NOT_DEFINED;
    }
    gRoxLumen.ForcedInfo(names + " is classified as a root node for subassembly handling",
                         "(via type " + type + ")");
    return CLASSIF_BY_TYPE;
}

// Returns -1 when a node was newly classified and the sizes must be taken anew, 0 when there is
// nothing more to do here, and 1 on an internal error. The path is built up for the trace lines
// only.
int ZynSubAssManager::InitClassifiedRootNodes2(AsmNode* node, AsmLink* fatherLink, const std::string& path)
{
    const bool trace = TestSwitch("InitClassifiedRootNodes");
    const bool perChild = TestSwitch("InitClassifiedRootNodes2");
    if (!node)
    {
        gRoxLumen.SevereWarning("Internal error VII in ZynSubAssManager::InitClassifiedRootNodes");
        return 1;
    }
    // Parts and other kinds end the walk with 0. Drawings are let through although they cannot be
    // classified themselves, so that products below them are reached.
    if (!IsAssemblyOrDrawing(node))
        return 0;
    if (trace)
    {
        gRoxLumen.DebugMessage(kWalkModule, "Entering for " + node->GetExternalName() + "/" +
                                                node->GetAddressString() +
                                                (fatherLink ? "/" + fatherLink->GetAddressString() : "") +
                                                " #children : " + std::to_string(node->GetNumChildLinks()));
        gRoxLumen.DebugMessage(kWalkModule, "Entering for full path : " + path);
    }
    TraceIndent indent(trace);
    int result = 0;
    const int kind = IsClassifiedRootNode(node, fatherLink);
    if (kind == CLASSIF_BY_TYPE || kind == CLASSIF_BY_SIZE)
        result = RecordClassified(node, kind);
    else if (kind == CLASSIF_NOT_DEFINED)
    {
        if (IsGenericMode())
        {
            const int64_t size = SubAssSize(node);
            if (trace)
                gRoxLumen.DebugMessage(kWalkModule,
                                       "root  size (stopAtClass) " +
                                           ZynStringTools::FillUp(">" + node->GetExternalName() + "<", 30) +
                                           " = " + ZynStringTools::FillUp(Grouped(size), 14, true));
            // What is left here already fits under the upper limit, so nothing more is cut out of
            // it. For the root this is how the passes normally end: a rest of 450.000.000 against
            // 600.000.000 gives 0.
            if (size < CriticalSize())
            {
                if (trace)
                    gRoxLumen.DebugMessage(kWalkModule,
                                           "root  size is < crit, do not proceed classification here");
            }
            else
                result = VisitMaxUnclassifiedChild(node, path);
        }
        else
        {
            // Sizes play no part in this mode, so a hit in one child does not affect the judgement
            // of its siblings, and one pass can visit them all.
            for (int i = 0; i < node->GetNumChildLinks(); ++i)
            {
                AsmLink* link = node->GetChildLink(i);
                AsmNode* child = link ? link->GetChild() : nullptr;
                if (child && child->IsClassified())
                {
                    if (perChild)
                        gRoxLumen.DebugMessage(kWalkModule,
                                               "already classified   child : " + child->GetExternalName());
                    continue;
                }
                result = InitClassifiedRootNodes2(child, link,
                                                  path + "|" + (child ? NameWithoutSuffix(child) : ""));
            }
        }
    }
    else
    {
        gRoxLumen.Message("Cannot determine a consistent partinioning of the overall assembly,",
                          "handle it without subprocessing (Reason: internal error classifying node " +
                              node->GetExternalName() + ")");
        result = 1;
    }
    if (trace)
    {
        gRoxLumen.DebugMessage(kWalkModule, "ret                        : " + std::to_string(result));
        gRoxLumen.DebugMessage(kWalkModule, "Exiting  for " + node->GetExternalName() + "/" +
                                                node->GetAddressString() +
                                                (fatherLink ? "/" + fatherLink->GetAddressString() : ""));
    }
    return result;
}

// Measures the children and goes down into the largest unclassified product, so a pass in generic
// mode follows a single path. Of children with 300.000.000, 700.000.000 and 200.000.000 the second
// is visited. The others can get their turn in a later pass, when the sizes have changed.
int ZynSubAssManager::VisitMaxUnclassifiedChild(AsmNode* node, const std::string& path)
{
    const bool perChild = TestSwitch("InitClassifiedRootNodes2");
    std::set<AsmNode*> measured;
    AsmNode* winner = nullptr;
    AsmLink* winnerLink = nullptr;
    // Starting below zero lets a child of size 0 win. The comparison below is strict, so among
    // equal sizes the child met first is taken.
    int64_t maximum = -1;
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
    {
        AsmLink* link = node->GetChildLink(i);
        AsmNode* child = link ? link->GetChild() : nullptr;
        // A child that hangs under several links is measured once, and the first of these links
        // becomes its father link.
        if (!child || !measured.insert(child).second)
            continue;
        if (child->IsClassified())
        {
            if (perChild)
                gRoxLumen.DebugMessage(kWalkModule,
                                       "already classified   child    : " + child->GetExternalName());
            continue;
        }
        if (!AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_PRODUCT))
        {
            if (perChild)
                gRoxLumen.DebugMessage(kWalkModule,
                                       "not a Product        child    : " + child->GetExternalName());
            continue;
        }
        const int64_t size = SubAssSize(child);
        if (size > maximum)
        {
            maximum = size;
            winner = child;
            winnerLink = link;
        }
        if (perChild)
        {
            gRoxLumen.DebugMessage(kWalkModule,
                                   "pCurrentNonClassifiedMaxChild : " +
                                       (winner ? winner->GetExternalName() : std::string("NULL")));
            gRoxLumen.DebugMessage(kWalkModule, "currmaxsize                   : " + std::to_string(maximum));
        }
    }
    // No child qualifies, so the node stays in the roof assembly even if it is beyond the limit.
    if (!winner)
        return 0;
    TraceIndent indent(TestSwitch("InitClassifiedRootNodes"));
    return InitClassifiedRootNodes2(winner, winnerLink, path + "|" + NameWithoutSuffix(winner));
}

// Expects the flags to be cleared beforehand, because a child that is already flagged is not
// entered again. This handles shared children once and also ends the recursion on a cycle. A
// classified node is flagged itself, but what lies below it is not, unless another path leads
// there.
void ZynSubAssManager::MarkRootVisibleNodes(AsmNode* node)
{
    if (!node)
        return;
    node->SetRootVisible(1);
    if (node->IsClassified())
        return;
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
        if (AsmLink* link = node->GetChildLink(i))
            if (AsmNode* child = link->GetChild(); child && !child->IsRootVisible())
                MarkRootVisibleNodes(child);
}

int ZynSubAssManager::InitClassifiedRootNodes()
{
    UpdateDebug();
    AsmStruct* structure = AsmStruct::GetMainStruct();
    const int n = structure ? structure->GetNumNodes() : 0;
    gRoxLumen.ForcedInfo("Start    to look for a reasonable subprocess decomposition of the assembly",
                         "(if necessary or implied as per option -RoxLumenSubAssHandling)");
    // 0 stands for no task, so FinishTask is skipped at the end for small assemblies and other
    // modes.
    int task = 0;
    if (IsGenericMode() && n > 100)
    {
        task = ZynEngineServices::StartTask("ZynSubAssManager::InitClassifiedRootNodes");
        gRoxLumen.ForcedInfo("The assembly has [" + std::to_string(n) + "] nodes, please be patient",
                             "as the analysis effort grows with [#nodes]*[#nodes]");
    }
    AsmNode* root = structure ? structure->GetRootNode() : nullptr;
    int result = 0;
    for (int pass = 1;; ++pass)
    {
        // A pass that answers -1 has classified at least one node that was unclassified before.
        // With n nodes there can be n such passes and one final pass without a hit, so going
        // beyond n + 1 means the walk does not settle.
        if (pass > n + 1)
        {
            gRoxLumen.SevereWarning("Internal error VI in ZynSubAssManager::InitClassifiedRootNodes");
            result = 1;
            break;
        }
        const int r = InitClassifiedRootNodes2(root, nullptr, root ? NameWithoutSuffix(root) : "");
        // Any answer but -1 is final. Without a structure or a root the walk gets a null node and
        // answers 1 in the first pass.
        if (r != -1)
        {
            result = r;
            break;
        }
        if (TestSwitch("InitClassifiedRootNodes"))
            gRoxLumen.DebugMessage(kWalkModule, "Restarting");
        if (TestSwitch("IntermediateView"))
        {
            gRoxLumen.InfoMessage("Intermediate view " + std::to_string(pass) +
                                  " of [ISCLASSIFIED BY] sections (stop at classifieds):");
            VerticalAsmDump(root, 1, 1);
        }
    }
    if (structure && root)
    {
        // Old flags must go first, since MarkRootVisibleNodes does not enter flagged children.
        // This also runs after a failed walk, so the flags fit the classifications made until
        // then.
        for (int i = 0; i < structure->GetNumNodes(); ++i)
            if (AsmNode* node = structure->GetNode(i))
                node->SetRootVisible(0);
        MarkRootVisibleNodes(root);
    }
    gRoxLumen.InfoMessage("Finished to look for a reasonable subprocess decomposition of the assembly");
    if (task)
        ZynEngineServices::FinishTask(task, 1);
    return result;
}

void ZynSubAssManager::DumpClassifiedRootNodes()
{
    const std::vector<AsmNode*>& nodes = GetState().mClassifiedRootNodes;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        // The index follows the order in which the nodes were classified, starting at 0.
        gRoxLumen.DebugMessage("ZynSubAssManager::DumpClassifiedRootNodes",
                               "Classified node index " + std::to_string(i));
        nodes[i]->DumpInfo();
    }
}
