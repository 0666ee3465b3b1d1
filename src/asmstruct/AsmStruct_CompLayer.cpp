/*
 * Reshapes the node graph of an AsmStruct in two independent ways, each switched by options. One
 * removes components that have no children and follows the removals upward, since a father can
 * become childless in turn. The other puts an extra node between a geometry node and those of its
 * fathers whose product identifier does not fit the child's, by redirecting the existing father
 * links to the new node. Both iterate over a copy of the node list, because they add or remove
 * nodes in the structure's own list as they go.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <functional>
#include <queue>
#include <set>
#include <unordered_map>

namespace
{
bool IsLeafComponent(const AsmNode* node)
{
    return node->GetIsComp() && node->GetNumChildLinks() == 0;
}

// The node that carries the candidate links of child into father's storage (a component) or into a product
// file of its own.
AsmNode* MakeLayerNode(AsmStruct& structure, AsmNode* father, AsmNode* child, bool productLayer)
{
    const std::string key = child->GetExternalName();
    AsmNode* layer = new AsmNodeNXProd(father->GetFilename());
    // Joins the list of the structure here but has no links yet; AddCompLayer connects it to
    // father and child.
    structure.AddNode(layer);
    if (productLayer)
    {
        layer->SetIsComp(0);
        layer->SetId("added_CP_for_" + key);
        layer->SetFilename(child->GetFilename());
        layer->SetLocalname(child->GetLocalname());
    }
    else
    {
        layer->SetIsComp(1);
        layer->SetId("Component_for_" + key);
        layer->SetFilename(father->GetFilename());
        layer->SetLocalname(father->GetLocalname());
        layer->SetExternalName(father->GetExternalName(), 0);
        layer->SetExternalPath(father->GetExternalPath(), 0);
    }
    layer->SetMetaDataEncoding(child->GetMetaDataEncoding());
    layer->SetProductIdentifier(child->GetProductIdentifier());
    if (layer->GetMetaDataEncoding() != 0) // a label needs its encoding; without one the child has none
        layer->SetProductLabel(child->GetProductLabel());
    layer->SetProductRevision(child->GetProductRevision());
    layer->SetProductDefinition(child->GetProductDefinition());
    layer->SetProductDescription(child->GetProductDescription());
    if (productLayer)
    {
        // The product file is named after the identifier, so "P7" gives "P7.prt"; a child without
        // one falls back on the layer's id, which was set above.
        const std::string base =
            layer->GetProductIdentifier().empty() ? layer->GetId() : layer->GetProductIdentifier();
        layer->SetExternalName(base + ".prt", 0);
        layer->SetExternalPath(child->GetExternalPath(), 0);
    }
    // Copied only now, when both variants have their final external name and path.
    layer->SetExternalNameNew(layer->GetExternalName(), 0);
    layer->SetExternalPathNew(layer->GetExternalPath(), 0);
    if (productLayer)
        layer->AdjustFileNames(1);
    return layer;
}

// With father "AB1", child "AB1-02" needs no layer and child "X9" does. A matching child is still
// taken if the switch made of "Haldorize" and its own identifier is set, or the one that enforces
// layers for all children.
bool IsLayerCandidate(const AsmNode* child, const AsmNode* father)
{
    const std::string childId = child->GetProductIdentifier();
    if (!ZynStringTools::StartsWith(childId, father->GetProductIdentifier()))
        return true;
    return ZynSystemTools::TestSwitchIsSetTo("Haldorize" + childId) ||
           ZynSystemTools::TestSwitchIsSetTo("AsmStructAddCompLayerEnforce");
}

void TraceCandidate(const AsmNode* child, const AsmNode* father)
{
    gRoxLumen.InfoMessage("Found a haldor candidate, child: " + child->GetAddressString() + " | " +
                          child->GetExternalName());
    gRoxLumen.InfoMessage("                         father: " + father->GetAddressString() + " | " +
                          father->GetExternalName());
    gRoxLumen.InfoMessage("Child ProdId >" + child->GetProductIdentifier() +
                          "< starts NOT with Father ProdId >" + father->GetProductIdentifier() + "<");
}
} // namespace

// A scan restarted after each removal removes, each time, the first childless component in list order; only
// the fathers of a removed node can become one. A queue ordered by list position gives the same removals.
void AsmStruct::OmitLeafComponents()
{
    if (!ZynOptionList::Bool("RoxLumenOmitLeafComponents", true))
        return;
    // The comparator std::greater puts the smallest list position on top; the default order would
    // hand out the largest first.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> candidates;
    {
        // Finding candidates changes nothing: the list is read in place, and copied only for removals.
        const std::vector<AsmNode*>& listed = GetNodes();
        for (size_t i = 0; i < listed.size(); ++i)
            if (listed[i] && IsLeafComponent(listed[i]))
                candidates.push(i);
    }
    if (candidates.empty())
        return;
    // Positions in the queue index this copy, so they keep naming the same nodes while RemoveNode
    // changes the list.
    const std::vector<AsmNode*> nodes = GetNodes();
    // Fathers of removed nodes are looked up by their place in the list.
    std::unordered_map<const AsmNode*, size_t> positions;
    positions.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i])
            positions[nodes[i]] = i;
    // A father can be met several times, through several links or several removed children, but is
    // queued once.
    std::set<size_t> queued;
    while (!candidates.empty())
    {
        AsmNode* node = nodes[candidates.top()];
        candidates.pop();
        // Membership is tested first, so that a node no longer in the structure is not read.
        if (!Contains(node) || !IsLeafComponent(node))
            continue;
        // Collected before the removal, because the links are read from the node itself.
        std::vector<AsmNode*> fathers;
        for (const AsmLink* link : node->FatherLinks())
            fathers.push_back(link->GetFather());
        gRoxLumen.InfoMessage("Removing component node >" + node->GetProductIdentifier() +
                              "< without children");
        RemoveNode(node, 0);
        for (AsmNode* father : fathers)
        {
            // A father with other children left is not queued; it gets another chance when a later
            // removal takes its last child. With leaves at positions 2 and 5 and the father of the
            // first at position 1, the removals run 2, 1, 5.
            auto it = positions.find(father);
            if (it != positions.end() && IsLeafComponent(father) && queued.insert(it->second).second)
                candidates.push(it->second);
        }
    }
}

// Layer nodes are keyed by the child node: two children of one external name get a layer each, so neither is
// left without a father.
void AsmStruct::AddCompLayer()
{
    const int mode = gRoxLumen.GetCustMode();
    if ((mode != 1 && mode != 4) || !ZynOptionList::Bool("RoxLumenHaldorMethodology"))
        return;
    gRoxLumen.InfoMessage("Adding component layer. (This is done for specific scenarios only!)");
    const bool productLayer = ZynSystemTools::TestSwitchIsSetTo("AsmStructAddCompLayerUseProds");
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("AsmStructAddCompLayer");
    if (trace)
    {
        gRoxLumen.InfoMessage("AsmStruct before AddCompLayer");
        Dump(1);
    }
    // Layers go between existing nodes, so the number of roots must be the same at the end; it is
    // compared there.
    const int rootCount = GetNumRootNodes();
    // MakeLayerNode appends to the structure's list. The copy keeps this loop valid and leaves the
    // new layers out of it.
    const std::vector<AsmNode*> nodes = GetNodes();
    std::unordered_map<const AsmNode*, AsmNode*> layers;
    for (AsmNode* child : nodes)
    {
        if (!child || !AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_GEOMETRY))
            continue;
        // Slots of father links that now belong to the layer. Their removal waits until the loop
        // is over, so that k keeps matching the child's links.
        std::vector<int> moved;
        const int fatherCount = child->GetNumFatherLinks();
        for (int k = 0; k < fatherCount; ++k)
        {
            AsmLink* link = child->GetFatherLink(k);
            AsmNode* father = link->GetFather();
            if (!IsLayerCandidate(child, father))
                continue;
            if (trace)
                TraceCandidate(child, father);
            // The first father that needs a layer creates it and gives it its storage; later ones
            // share it. With three such fathers, k = 0 creates the layer, k = 1 and 2 only
            // redirect their links, and moved ends as {1, 2}.
            auto found = layers.find(child);
            AsmNode* layer = found == layers.end() ? nullptr : found->second;
            const bool fresh = !layer;
            if (fresh)
                layer = layers[child] = MakeLayerNode(*this, father, child, productLayer);
            // The father keeps its link object; only the child end changes, and the layer records
            // the link as one of its father links.
            link->SetChild(layer);
            layer->AddFatherLink(link);
            if (fresh)
            {
                AsmLink* own = new AsmLink(layer, child, 0);
                own->SetInstanceName(child->GetExternalName());
                layer->AddChildLink(own);
                // The link from the layer takes over slot k, so the count of father links stays
                // the same during the loop.
                child->SetFatherLink(k, own);
            }
            else
                moved.push_back(k);
            if (trace)
            {
                gFileLog << ZynLog::Always << "AsmStruct in AddCompLayer, ifthr = " << k << std::endl
                         << std::endl
                         << "Note that these dumps are not 100% okay" << std::endl
                         << "because the deletion of node1's fathers is not yet done" << std::endl;
                Dump(1);
                gFileLog << ZynLog::Always << std::endl << "All the nodes " << std::endl;
                DumpNodeVec();
            }
        }
        // Highest slot first: removing slot 1 before slot 2 would shift the latter. The child
        // keeps the link from its layer and those from fathers that needed none.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            child->RemoveFather(*it, 1);
    }
    layers.clear();
    const int newRootCount = GetNumRootNodes();
    // A different count means a node lost its fathers or a layer was left without one, so the run
    // does not go on with this structure.
    if (newRootCount != rootCount)
        gRoxLumen.Abort("Internal error in AsmStruct::AddCompLayer - number of root nodes has changed to " +
                            std::to_string(newRootCount),
                        1);
    if (trace)
    {
        gRoxLumen.InfoMessage("AsmStruct after AddCompLayer");
        Dump(1);
    }
}
