// Repairs of an imported structure: geometry of the root split off, external STEP assemblies expanded,
// "dummy" TBSV nodes dropped, shared leaves wrapped into products.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmPrepAccess.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynImportFactory.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

// Shared by all calls of WrapLeafInProduct, so numbers go on counting across structures.
int AsmStruct::smWrapCounter = 0;

namespace
{
constexpr int kStepImport = 1;
const std::string kDummyTbsv = "ASM-NODE-IS-INVALID-DUMMY-TBSV";

// Links child under father with a unit rotation and zero translation, so the child keeps its
// father's position.
AsmLink* IdentityLink(AsmNode* father, AsmNode* child)
{
    const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double translation[3] = {0, 0, 0};
    return new AsmLink(father, child, rotation, translation, 1.0, 1);
}
} // namespace

// Walks the node list by index while it grows and shrinks, and carries along for each node the
// chain of files that led to it. Input A naming B, B naming C and C naming B again gives the chain
// A, B, C; the second B is found in it and the run ends with an error.
void AsmStruct::ExpandExternalStepAssemblies()
{
    // The files each node was reached through, the input first: a file met again on its own way down is a
    // reference cycle, which would otherwise expand without end.
    const std::string input = ZynFileTools::GetPathTail(ZynOptionList::Text("InFile"));
    std::unordered_map<const AsmNode*, std::vector<std::string>> reachedThrough;
    // The node that stands for each file taken: a file referenced from several places is read once and
    // is one node with several fathers.
    std::unordered_map<std::string, AsmNode*> standsFor;
    // Chains follow one way down only, so once nodes were merged the finished graph needs its own
    // cycle check.
    bool merged = false;
    // Nodes appended while expanding are visited later in the same walk.
    for (int i = 0; i < GetNumNodes(); ++i)
    {
        AsmNode* node = GetNode(i);
        if (!node || !node->GetIsExternal() || node->GetIsExternalImported())
            continue;
        const std::string& name = node->GetExternalName();
        if (ZynImportFactory::GetInstance().FindImportType(ZynFolderTools::GetInFileDir() + name) !=
            kStepImport)
            continue;
        const auto known = reachedThrough.find(node);
        // A node without a recorded chain was not added by an expansion here, so its chain starts
        // with the input file alone.
        std::vector<std::string> way =
            known == reachedThrough.end() ? std::vector<std::string>{input} : known->second;
        if (std::find(way.begin(), way.end(), name) != way.end())
            throw ZynError("Cyclic reference between STEP files: >" + way.back() + "< references >" + name +
                           "<, which references it again");
        // Looked up after the cycle test, because a file on its own way down is also in this map
        // and would otherwise be merged instead of reported.
        const auto first = standsFor.find(name);
        if (first != standsFor.end())
        {
            // Fathers move to the first node before this one is removed. If B and C both reference
            // D, the second D goes and both end up linked to the first. The list is copied because
            // rerouting may change it.
            for (AsmLink* link : std::vector<AsmLink*>(node->FatherLinks()))
                link->RerouteToChild(first->second);
            RemoveNode(node, 0);
            // The next node has moved into this slot; stepping back keeps the loop from skipping
            // it.
            --i;
            merged = true;
            continue;
        }
        way.push_back(name);
        // Nodes from this index on are the ones the expansion appended, and they inherit the chain
        // including this file.
        const int before = GetNumNodes();
        AsmPrepAccess::ExpandStepNode(GetMainStruct(), node);
        // The slot is read again, so the map holds the node that stands there after the expansion.
        standsFor.emplace(name, GetNode(i));
        for (int added = before; added < GetNumNodes(); ++added)
            reachedThrough[GetNode(added)] = way;
    }
    // Files met again on different ways down may still close a loop between them.
    if (merged && GetRootNode() && IsCyclic(GetRootNode()))
        throw ZynError("Cyclic reference between STEP files: the files of >" + input +
                       "< reference each other");
}

void AsmStruct::SplitGeometryFromRoot()
{
    if (GetNumNodes() == 1)
        return;
    AsmNode* root = GetRootNode();
    // Only a root that has both children and geometry of its own is split.
    if (!root || root->GetNumChildLinks() == 0 || root->GetProdDefGeometryCount() == 0)
        return;
    AsmNode* geometry = root->Create(false);
    const std::string name = ZynFileTools::AppendToBaseName(root->GetFilename(), "_geoFromRoot");
    geometry->SetFilename(name);
    geometry->SetLocalname(name);
    // The new node sits directly under the root without any offset, so its geometry would not
    // shift.
    IdentityLink(root, geometry);
    GetMainStruct()->AddNode(geometry);
}

void AsmStruct::DeleteInvalidDummyTBSVNodes()
{
    const int count = AsmStructUtils::GetNumNodesWithMarker(*this, kDummyTbsv);
    // A single marked node is tolerated and stays; from two on, the warning is given and the
    // marked nodes are deleted.
    if (count < 2)
        return;
    gRoxLumen.SevereWarning(
        "Asm contains " + std::to_string(count) + " nodes referring 'dummy' TBSV xml files",
        "This results in erroneous TBSV handling; omit propagation of the TBSV to the CAD files");
    AsmStructUtils::DeleteMarkedNodes(this, kDummyTbsv);
}

// Puts a new product in the leaf's place and hangs child below it. Pass a nonzero addChild when
// child is not yet in the main structure's node list.
void AsmStruct::WrapLeafInProduct(int addChild, AsmNode* child, AsmNode* leaf)
{
    const std::string number = "_" + std::to_string(++smWrapCounter);
    AsmNode* product = new AsmNodeProdV5(leaf->GetFilename(), leaf->GetLocalname());
    product->SetFilename(
        ZynStringTools::ExportifyFileName(ZynFileTools::AppendToBaseName(leaf->GetFilename(), number)));
    product->SetLocalname(
        ZynStringTools::ExportifyFileName(ZynFileTools::AppendToBaseName(leaf->GetLocalname(), number)));
    product->SetId(ZynStringTools::Exportify(leaf->GetId() + "_CATProduct"));
    // The external name takes the CATProduct suffix but not the counter, unlike the file name and
    // local name above.
    const std::string name =
        ZynStringTools::ExportifyFileName(ZynFileTools::ReplaceSuffix(leaf->GetExternalName(), "CATProduct"));
    product->SetExternalName(name, 0);
    product->SetExternalPath(leaf->GetExternalPath(), 0);
    product->SetMetaDataEncoding(leaf->GetMetaDataEncoding());
    product->SetProductIdentifier(leaf->GetProductIdentifier());
    product->SetProductLabel(leaf->GetProductLabel());
    product->SetProductRevision(leaf->GetProductRevision());
    product->SetProductDefinition(leaf->GetProductDefinition());
    product->SetProductDescription(leaf->GetProductDescription());
    // Old and new external names and paths are set alike, so the wrapper does not count as
    // renamed.
    product->SetExternalNameNew(name, 0);
    product->SetExternalPathNew(leaf->GetExternalPath(), 0);
    AsmNode* place = GetMainStruct()->ReplaceSubTree(leaf, product);
    // On failure the product is still owned here and must be freed before the throw.
    if (!place)
    {
        delete product;
        throw ZynError("Error repairing the structure");
    }
    if (addChild)
        GetMainStruct()->AddNode(child);
    // The link starts at the node ReplaceSubTree returned, which need not be the product built
    // above. A child with identifier "Bolt" gets the instance name "Bolt.1".
    IdentityLink(place, child)->SetInstanceName(child->GetProductIdentifier() + ".1");
}
