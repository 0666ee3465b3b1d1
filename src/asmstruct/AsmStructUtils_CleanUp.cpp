// Clean-up passes after an import: visualisation children, catalogs, V4 drawings and models, marked nodes,
// standalone models; and the safe handling of files named by the structure.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmPrepAccess.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
// Gates ProcessCatalogs and ProcessV4Drawings: for input that is no tsl file both only log a
// message and leave the structure as it is.
bool IsTslInput()
{
    return ZynStringTools::EndsWith(ZynOptionList::Text("InFile"), "tsl", true);
}

// Takes a node by its type or by the end of its name. The suffixes carry no dot, so "a.model" and
// "submodel" both match. The node must not be null, as its name is read here.
bool IsGeometryNode(const AsmNode* node)
{
    return AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PART) ||
           ZynStringTools::EndsWith(node->ExternalName(), "CATPart", false) ||
           ZynStringTools::EndsWith(node->ExternalName(), "model", false);
}

// The child goes with all its links when this is its only father; otherwise only this link goes.
void DropChild(AsmStruct* structure, AsmNode* father, AsmLink* link)
{
    AsmNode* child = link->GetChild();
    // Father links are counted, not distinct fathers. If one father links the child twice, the
    // first call drops only that link, and the second call finds a count of 1 and removes the
    // node.
    if (child->GetNumFatherLinks() == 1)
    {
        structure->RemoveNode(child, 0);
        return;
    }
    // The link is listed at both of its ends, so it has to leave the child's list and the father's
    // list; the child itself stays below its other fathers.
    child->RemoveFatherLink(link, 1);
    father->RemoveChildLink(link, 0);
}

// The path must already be in the unique form that GetUniquePath gives, because only the folder is
// converted here. A folder counts as inside itself.
bool Inside(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string base = ZynSystemTools::GetUniquePath(folder);
    // Trailing separators go so that the character at base.size() in a longer path is the
    // separator itself. The root folder "/" is kept by the size test.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The separator test keeps sibling folders apart: with base "/work/a" the path "/work/a/x.prt"
    // is inside, while "/work/ab/x.prt" has a 'b' at that place and is not. For base "/" that
    // place already holds the first letter of a name, hence the extra case.
    return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                            (base == "/" || path[base.size()] == '/'));
}

// The dumps of the unit's detailed log.
void TraceDump(const std::string& module, const std::string& text)
{
    if (!AsmStructUtils::IsTracing())
        return;
    gRoxLumen.DebugMessage(module, text);
    // The main structure is dumped, whichever structure the calling pass was given.
    AsmStruct::GetMainStruct()->Dump(1);
}

// A file is a node's while it is the current file of that node; a node's new name does not claim a file.
bool OwnedByNode(const std::string& path)
{
    const AsmStruct* main = AsmStruct::GetMainStruct();
    return main->GetNodeByUniquePath(path) || main->GetFileNodeByPath(path, 0);
}
} // namespace

// Resolves each geometry node that has children. An active node loses its children; an inactive
// one loses them too if none is active, is replaced by its child if exactly one is active, and
// aborts the run if more are.
void AsmStructUtils::ProcessVisuFiles(AsmStruct* structure)
{
    const std::string module = "AsmStructUtils::ProcessVisuFiles";
    if (!structure || gRoxLumen.GetTslProcessKind() == 1)
        return;
    TraceDump(module, "AsmStruct before ProcessVisuFiles");
    // A handled geometry node is left without child links or leaves the structure, and no node before it
    // gains children, so one walk over the nodes as listed handles them in the order of walks that start
    // again from the first node after each change.
    // Until the first geometry node with children nothing changes: the list is read in place up to there,
    // and the rest of the walk goes over a copy of it as it stood then, which is the list as it stood before.
    const std::vector<AsmNode*>* walked = &structure->GetNodes();
    std::vector<AsmNode*> held;
    // Departures count the nodes that leave the structure. While the number is unchanged, the walk
    // needs no Contains look-up per node.
    const uint64_t departures = structure->GetDepartures();
    for (size_t at = 0; at < walked->size(); ++at)
    {
        AsmNode* node = (*walked)[at];
        // A pointer in the copied list may belong to a node that an earlier step removed, so
        // Contains has to be asked before anything is read through it. The order of these
        // conditions matters.
        if (!node || (structure->GetDepartures() != departures && !structure->Contains(node)) ||
            node->GetNumChildLinks() == 0 || !IsGeometryNode(node))
            continue;
        if (walked != &held)
        {
            // The copy is taken just before the first change, because removals alter the list that
            // was read in place until now. Both lists have the same order, so the index stays
            // valid.
            held = *walked;
            walked = &held;
        }
        const std::string name = node->GetExternalName();
        if (AsmPrepAccess::ActiveAndSelected(node))
        {
            gRoxLumen.DebugMessage(module, "Geo Node " + name + " is active, delete visu children (if any)");
            RemoveAllChildren(structure, node, "visualization", nullptr);
            continue;
        }
        gRoxLumen.DebugMessage(module, "Geo Node " + name + " is not active, analyze visu children (if any)");
        int count = 0;
        AsmNode* active = nullptr;
        // Links are counted here, so a single active child that is linked twice gives 2 and ends
        // in the abort below.
        for (AsmLink* link : node->ChildLinks())
            if (AsmPrepAccess::ActiveAndSelected(link->GetChild()))
            {
                ++count;
                active = link->GetChild();
            }
        gRoxLumen.DebugMessage(module, "Geo Node " + name + " has " + std::to_string(count) +
                                           " active visu child(ren) : ");
        if (count >= 2)
        {
            gRoxLumen.AbortWithCode(300, "Found more than one active visu child nodes for node " + name, 1);
            return;
        }
        if (count == 0)
        {
            gRoxLumen.DebugMessage(module, "Geo Node " + name + " - delete all visu children");
            RemoveAllChildren(structure, node, "visualization", nullptr);
            continue;
        }
        gRoxLumen.DebugMessage(module,
                               "Geo Node " + name + " - delete all visu children except the active one");
        RemoveAllChildren(structure, node, "visualization", active);
        // One active link was counted and all other children are gone, so exactly one link must be
        // left. The replacement below relies on it when it reads child link 0.
        if (node->GetNumChildLinks() != 1)
        {
            gRoxLumen.Abort("Internal error in " + module);
            return;
        }
        gRoxLumen.DebugMessage(module, "Geo Node " + name + " - replace by it's unique visu child " +
                                           active->GetExternalName());
        // The fathers keep their placements; the placement below the geometry node is dropped.
        const std::vector<AsmLink*> fathers = node->FatherLinks();
        // The loop runs over a copy, since RemoveFatherLink changes the node's own list on each
        // turn. The link objects are reused: with fathers P and Q above the node, both links end
        // up pointing to the active child.
        for (AsmLink* link : fathers)
        {
            link->SetChild(active);
            active->AddFatherLink(link);
            node->RemoveFatherLink(link, 1);
        }
        // The last link between the two nodes is taken out at both ends. The node then has neither
        // fathers nor children, so removing it cannot affect the child that took its place.
        AsmLink* below = node->GetChildLink(0);
        active->RemoveFatherLink(below, 1);
        node->RemoveChildLink(below, 0);
        gRoxLumen.DebugMessage(module, "Node " + name + " - delete it");
        structure->RemoveNode(node, 1);
    }
    TraceDump(module, "AsmStruct after ProcessVisuFiles");
}

// Removes the children of the node except the one to keep; with a null keep all of them go. The
// result is 1 if at least one child was removed and 0 otherwise, not a count.
int AsmStructUtils::RemoveAllChildren(AsmStruct* structure, AsmNode* node, const std::string& kind,
                                      AsmNode* keep)
{
    if (!structure || !node)
        return 0;
    int removed = 0;
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
    {
        AsmLink* link = node->GetChildLink(i);
        AsmNode* child = link->GetChild();
        if (child == keep)
            continue;
        removed = 1;
        // Short names are padded to a common width so that the messages line up: "a.model" takes 9
        // characters with its brackets and gets 18 blanks.
        std::string bracketed = ">" + child->GetExternalName() + "<";
        if (bracketed.size() < 27)
            bracketed.resize(27, ' ');
        // The message comes before the removal because it needs the child's name, and DropChild
        // may remove the child from the structure.
        gRoxLumen.InfoMessage("The " + (kind.empty() ? std::string() : kind + " ") + "child " + bracketed +
                              " of " + node->GetExternalName() + " will be removed");
        DropChild(structure, node, link);
        // The removal shortens the list being walked, so the search starts again; the loop's
        // increment turns -1 into 0. A kept child is simply passed over each time.
        i = -1;
    }
    return removed;
}

// Finds catalog parts among the nodes and notes their object handle on them. No node is added or
// removed, so the node list can be walked in place.
void AsmStructUtils::ProcessCatalogs(AsmStruct* structure)
{
    const std::string module = "AsmStructUtils::ProcessCatalogs";
    if (!structure)
        return;
    if (!IsTslInput())
    {
        gRoxLumen.DebugMessage(module, "Detection of catalogs is not done elsewhere...");
        return;
    }
    TraceDump(module, "AsmStruct before ProcessCatalogs");
    // A handle containing this text stands for an attribute that could not be read, and is treated
    // like an empty one.
    const std::string unknown = ZynProcessorInfo::GetInstance().GetProgramName() + ": unknown attrval";
    for (AsmNode* node : structure->GetNodes())
    {
        if (!node)
            continue;
        if (IsTracing())
            gRoxLumen.DebugMessage(module, "Start    for " + node->GetExternalName());
        // All conditions must hold: the node is of the asked type, is no component, has a tsl
        // entity, and that entity has the catalog attribute set to exactly "true". The entity is
        // tested before its attributes are read.
        if (!NodeIsA(node, ASMNODE_TYPE_NOT_CATPRODUCT) || node->GetIsComp() || !node->GetTslFileEntity() ||
            node->GetTslFileEntityOptAttr("Is_catalogpart") != "true")
            continue;
        const std::string handle = node->GetTslFileEntityAttr("J0objecthandle");
        if (handle.empty() || handle.find(unknown) != std::string::npos)
            continue;
        gRoxLumen.InfoMessage(">" + node->GetExternalName() + "< appears to be a catalog " + "NX product",
                              "Prepare to add >" + handle + "< to the " + "NX" + " file");
        // The handle is only stored as a general attribute of the node here; nothing is written to
        // a file.
        node->SetGeneralAttribute("AsmNodeGenAttr_ObjectHandle", handle);
    }
    TraceDump(module, "AsmStruct after  ProcessCatalogs");
}

void AsmStructUtils::ProcessV4Drawings(AsmStruct* structure)
{
    const std::string module = "AsmStructUtils::ProcessV4Drawings";
    if (!structure)
        return;
    if (!IsTslInput())
    {
        gRoxLumen.Message("Detection of V4 drawings only works with tsl import",
                          "All V4 drawing in the master structure will be kept");
        return;
    }
    TraceDump(module, "AsmStruct before ProcessV4Drawings");
    // Walks are repeated until one removes nothing. With drawings at indexes 3 and 4, removing the
    // first moves the second to 3 while the walk goes on at 4, so the second walk takes it.
    for (bool changed = true; changed;)
    {
        changed = false;
        // The walk goes on with the next index after a removal; a node that moved into the freed index is
        // caught by the next walk.
        for (int i = 0; i < structure->GetNumNodes(); ++i)
        {
            AsmNode* node = structure->GetNode(i);
            if (!node || !NodeIsA(node, "V4model_drawing", false))
                continue;
            const std::string name = node->GetExternalName();
            gRoxLumen.InfoMessage("Node >" + name + "< is a V4 drawing, remove it from the master structure");
            structure->RemoveNode(node, 0);
            changed = true;
            if (ZynFileTools::Exists(node->GetExternalFullPath()) && node->GetExternalNameNew() != name)
            {
                gRoxLumen.InfoMessage("'Manually' rename >" + name + "< to >" + node->GetExternalNameNew() +
                                      "<");
                MoveStructureFile(node->GetExternalPath(), name, node->GetExternalPathNew(),
                                  node->GetExternalNameNew());
            }
            TraceDump(module, "AsmStruct after  removal of " + name);
        }
    }
    TraceDump(module, "AsmStruct after  ProcessV4Drawings");
}

// Looks for products that have both V5 parts and V4 models as direct children and passes each of
// them to the overload below, which removes the V4 ones. Products with only one kind are left
// alone.
void AsmStructUtils::DeleteInhomV4Children(AsmStruct* structure)
{
    if (!structure)
        return;
    // Removing V4 children makes no product mixed, so one walk finds the mixed products in the order of walks
    // that start again after each of them.
    const std::vector<AsmNode*> nodes = structure->GetNodes();
    // As in ProcessVisuFiles, the counter spares the Contains look-up until a first node has left.
    // The list is a copy, so removed nodes may still be in it.
    const uint64_t departures = structure->GetDepartures();
    for (AsmNode* node : nodes)
    {
        if (!node || (structure->GetDepartures() != departures && !structure->Contains(node)) ||
            !ZynStringTools::EndsWith(node->ExternalName(), "CATProduct", false))
            continue;
        bool v5 = false;
        bool v4 = false;
        for (AsmLink* link : node->ChildLinks())
        {
            // The reference to the child's name is good for this loop only because nothing is
            // removed until the loop has ended.
            const std::string& child = link->GetChild()->ExternalName();
            if (ZynStringTools::EndsWith(child, "CATPart", false))
                v5 = true;
            else if (ZynStringTools::EndsWith(child, "model", false))
                v4 = true;
            if (v4 && v5)
                break;
        }
        if (!(v4 && v5))
            continue;
        gRoxLumen.Message("Master structure for " + node->GetProductIdentifier() +
                              " shows mixed V4/V5 model files,",
                          "the V4 child(ren) will be removed");
        DeleteInhomV4Children(structure, node);
    }
}

// Removes every direct child whose name ends in "model". It does not check that the product is
// mixed; that is the caller's part. A model that has further fathers stays in the structure below
// them.
void AsmStructUtils::DeleteInhomV4Children(AsmStruct* structure, AsmNode* product)
{
    if (!structure || !product)
        return;
    for (int i = 0; i < product->GetNumChildLinks(); ++i)
    {
        AsmLink* link = product->GetChildLink(i);
        const std::string child = link->GetChild()->GetExternalName();
        if (!ZynStringTools::EndsWith(child, "model", false))
            continue;
        gRoxLumen.Message("The V4 child  " + child + " of " + product->GetProductIdentifier() +
                          " will be removed");
        DropChild(structure, product, link);
        // The child list has changed, so the search begins again at index 0 after the increment.
        i = -1;
    }
}

void AsmStructUtils::DeleteMarkedNodes(AsmStruct* structure, const std::string& marker)
{
    if (!structure)
        return;
    // A removal changes no other node's markers: one forward walk removes what the restarting walks would.
    for (int i = 0; i < structure->GetNumNodes();)
    {
        AsmNode* node = structure->GetNode(i);
        if (!node || !node->HasMarker(marker))
        {
            // The index advances only past nodes that stay. After a removal the next node has
            // moved into the same index: with marked nodes at 2 and 3, both are removed at index
            // 2.
            ++i;
            continue;
        }
        gRoxLumen.DebugMessage("", "Delete node >" + node->GetExternalName() + "< being marked as " + marker);
        structure->RemoveNode(node, 0);
    }
}

// Puts an artificial product above each model or cgr node that has no father. A second run finds
// nothing to do, since those nodes then have one.
void AsmStructUtils::HandleStandaloneModels(AsmStruct* structure)
{
    if (!structure)
        return;
    const std::string workDir = gRoxLumen.GetWorkingDir(0);
    int walk = 0;
    // Each father takes its model out of the standalone ones and is none itself, so one forward walk finds
    // the models in the order of the restarting walks.
    for (int i = 0; i < structure->GetNumNodes(); ++i)
    {
        AsmNode* node = structure->GetNode(i);
        if (!node || node->GetNumFatherLinks() > 0 ||
            !(ZynStringTools::EndsWith(node->ExternalName(), "model", false) ||
              ZynStringTools::EndsWith(node->ExternalName(), "cgr", false)))
            continue;
        // The number rises only for nodes that pass the test above, so the names run without gaps:
        // 1___TMP____FATHER.CATProduct, then 2___TMP____FATHER.CATProduct. The ending also keeps
        // the father from matching the suffix test when the walk reaches it.
        const std::string fatherName = std::to_string(++walk) + "___TMP____FATHER.CATProduct";
        gRoxLumen.DebugMessage("", "Detected a standalone model/cgr node >" + node->GetExternalName() +
                                       "<, create an art.father " + fatherName);
        // The father starts out from the model's node, so its id and both its old and new names
        // must be replaced before it joins the structure.
        auto* father = new AsmNode(*node, false);
        father->SetId(fatherName);
        father->SetExternalName(fatherName, 0);
        father->SetExternalNameNew(fatherName, 0);
        // A file of this name in the working directory belongs to the artificial father and is
        // registered as a candidate for deletion.
        gRoxLumen.AddDeleteCandidate(
            ZynSystemTools::GetUniquePath(workDir + ZynSystemTools::PathDelimStr() + fatherName),
            "DELETE_EVENTUALLY");
        new AsmLink(father, node, 1);
        structure->AddNode(father);
    }
}

void AsmStructUtils::AdjustFileNames(AsmStruct* structure)
{
    if (!structure)
        return;
    for (AsmNode* node : structure->GetNodes())
        if (node)
            node->AdjustFileNames(0);
}

// --- files named by the structure

bool AsmStructUtils::StructureFilePath(const std::string& folder, const std::string& name, std::string& path)
{
    std::string joined;
    // Two checks apply in turn. SafeJoin judges how folder and name combine; the resolved path
    // must then lie in the working or the input folder, since the folder itself also comes from
    // the structure and may point elsewhere.
    if (ZynFileTools::SafeJoin(folder, name, joined))
    {
        path = ZynSystemTools::GetUniquePath(joined);
        if (Inside(path, gRoxLumen.GetWorkingDir(0)) || Inside(path, ZynFolderTools::GetInFileDir()))
            return true;
    }
    gRoxLumen.SevereWarning("Refused the file name >" + name + "< in folder >" + folder +
                                "< of the structure",
                            "It is absolute, climbs out of its folder or lies outside the working and input "
                            "folders; no file is touched");
    // The result is emptied so that a caller never holds a refused path.
    path.clear();
    return false;
}

// Resolves both ends of a move and decides whether it may take place, without touching a file. If
// the source is refused, the target is not looked at and its output argument stays as it was.
// Equal paths pass the check.
bool AsmStructUtils::CheckStructureMove(const std::string& fromFolder, const std::string& fromName,
                                        const std::string& toFolder, const std::string& toName,
                                        std::string& from, std::string& to)
{
    if (!StructureFilePath(fromFolder, fromName, from) || !StructureFilePath(toFolder, toName, to))
        return false;
    // An existing target may be replaced only if it is the current file of some node in the main
    // structure. A free target or one equal to the source needs no owner.
    if (from != to && ZynFileTools::Exists(to) && !OwnedByNode(to))
    {
        gRoxLumen.SevereWarning("Refused to move >" + from + "< to >" + to + "<",
                                "The target exists and belongs to no node of the structure");
        return false;
    }
    return true;
}

// False covers both a refused move and one whose two paths are the same, so it does not by itself
// mean an error. Refusals have been reported by then.
bool AsmStructUtils::MoveStructureFile(const std::string& fromFolder, const std::string& fromName,
                                       const std::string& toFolder, const std::string& toName)
{
    std::string from;
    std::string to;
    if (!CheckStructureMove(fromFolder, fromName, toFolder, toName, from, to) || from == to)
        return false;
    ZynFileTools::ZynCopyFile(from, to, 1);
    return true;
}
