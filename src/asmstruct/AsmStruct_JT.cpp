/*
 * Two passes over the JT nodes of the structure. The wrapper pass rewrites file entities in place;
 * the mirror pass gets rid of father links that place a node mirrored, by removing them or by
 * rerouting them to a newly created mirrored node. Each pass checks its options, then stops if
 * BeginPass returns true, and calls EndPass once its loop is done. Both walk a copy of the node
 * list, so nodes can be added and removed meanwhile. ExamineJTMirrors handles one node, and its
 * result tells the mirror scan whether to treat that node as gone.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZYNNXTransform.h"
#include "ZynEffObidMgr.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <vector>

namespace
{
const char* const kWrapperPass = "AsmStruct::ScanForJTWrapper";
const char* const kMirrorPass = "AsmStruct::ScanForJTMirrorParts";
const char* const kWrapperClass = "j0NXPrt";

// Adds no directory itself: a base name of bolt gives bolt_VEK_MIRRORED.jt.
std::string DefaultMirrorName(const std::string& path)
{
    return ZynFileTools::GetBaseName(path) + "_VEK_MIRRORED" + ".jt";
}

// ExamineJTMirrors takes this matrix out of each link it reroutes, because the mirrored node then
// stands for the reflection that the link carried before.
ZYNNXTransform DefaultMirrorMatrix()
{
    ZYNNXTransform mirror;
    mirror.Set(2, 2, -1.0);
    return mirror;
}

// The links are collected before anything is changed: removing or rerouting one alters the node's
// father links, and an index running over them would then miss some.
std::vector<AsmLink*> MirrorLinks(AsmNode* node)
{
    std::vector<AsmLink*> links;
    for (int i = 0; i < node->GetNumFatherLinks(); ++i)
        if (node->GetFatherLink(i)->IsMirror())
        {
            links.push_back(node->GetFatherLink(i));
            gRoxLumen.DebugMessage(kMirrorPass, "Found a mirror trafo pointing to >" +
                                                    node->GetExternalName() +
                                                    "<, idx = " + std::to_string(i));
        }
    return links;
}
} // namespace

// Returns true when the caller must treat the node as gone: with removal set, if at least one
// RemoveLink call returned 1; otherwise, if the mirrored links were the node's only father links
// and the node was removed.
bool AsmStructPrep::ExamineJTMirrors(AsmStruct& structure, AsmNode* node, bool removal)
{
    const std::vector<AsmLink*> mirrors = MirrorLinks(node);
    if (mirrors.empty())
        return false;
    // Names and paths are made only for a node placed mirrored.
    const std::string oldPath = node->GetExternalFullPath();
    const std::string newPath = node->GetExternalFullPathNew();
    const std::string name = node->GetExternalName();
    // Taken before any rerouting, since the later comparison needs the original number. With 2
    // mirrored links out of 3 the node stays for the third; with 2 out of 2 it is deleted.
    const int fatherCount = node->GetNumFatherLinks();
    if (removal)
    {
        for (AsmLink* link : mirrors)
            if (!link->GetFather()->HasMarker("ASM-NODE-IS-PARKED-PRODUCT"))
                gRoxLumen.Message("Found a mirror trafo pointing from NON-TRANSIENT||NON-PARKED >" +
                                  link->GetFather()->GetExternalName() + "< to >" + name + "<.");
        bool removed = false;
        for (AsmLink* link : mirrors)
        {
            gRoxLumen.InfoMessage("Found a mirror trafo pointing from >" +
                                  link->GetFather()->GetExternalName() + "< to >" + name +
                                  "<. Remove this instance (this may affect higher-level MML)");
            // The call stands left of the || so that it runs for each link; the other way round,
            // the first result of 1 would keep the remaining links from being removed.
            removed = structure.RemoveLink(link, 0) == 1 || removed;
        }
        return removed;
    }
    if (AsmStructPrep::GetJtCloneWorkaroundMethod() != 0)
        AsmStructPrep::SetJtCloneWorkaroundMethod(0);
    const std::string oldMirror = DefaultMirrorName(oldPath);
    const std::string newMirror = DefaultMirrorName(newPath);
    gRoxLumen.DebugMessage(kMirrorPass,
                           "'Un-mirrorize' the JT asm node >" + name + "< to >" + oldMirror + "<");
    // Without a file at the old path no file is mirrored, but the node and its links are still
    // converted.
    if (ZynFileTools::Exists(oldPath))
        AsmStructPrep::MirrorJtFile(oldPath);
    // One mirrored node serves all the mirrored links. The scan walks a list copied earlier, so it
    // does not examine this new node.
    AsmNode* mirrored = mirrors.front()->GetChild()->Create(false);
    structure.AddNode(mirrored);
    mirrored->SetIsNewFile(1);
    mirrored->ClearTslEntities();
    mirrored->Rename(ZynFileTools::GetBaseName(newMirror), oldMirror, newMirror, {{"J0originalfilename", 1}});
    AsmStructPrep::CreateDefaultEntities(mirrored);
    if (node->GetTslFileEntity() && mirrored->GetTslFileEntity())
        ZynEffObidMgr::GetInstance()->CopyEffObid(node->GetTslFileEntity(), mirrored->GetTslFileEntity());
    for (AsmLink* link : mirrors)
    {
        link->RerouteToChild(mirrored);
        // Rerouting changes the child, so the mirror part has to be taken out of the placement
        // separately; any result but 0 counts as failure.
        if (link->SubtractNXTransform(DefaultMirrorMatrix()) != 0)
            gRoxLumen.AbortWithCode(270, "Failed to correct a mirror transformation to >" + oldMirror + "<",
                                    1);
        if (!link->GetTslEntity())
            gRoxLumen.Abort(
                std::string("Internal error in ") + kMirrorPass + " --- " + "Missing tsl entity on link", 1);
        else if (ZynTSLEntity* file = mirrored->GetTslFileEntity())
            link->GetTslEntity()->SetAttrVal("Right-r", file->GetPrefixedId(), 2);
        else
            gRoxLumen.DebugMessage(kMirrorPass, "[DBGWARNING] No file entity on >" + newMirror +
                                                    "<, the relation keeps its right side");
    }
    if (static_cast<int>(mirrors.size()) != fatherCount)
        return false;
    if (node->GetNumFatherLinks() != 0)
        gRoxLumen.AbortWithCode(270,
                                std::string("Internal error in ") + kMirrorPass + " --- " + ">" + name +
                                    "< still has >" + std::to_string(node->GetNumFatherLinks()) + "< fathers",
                                1);
    // Has to come before RemoveNode, because the entity is reached through the node.
    if (ZynTSLEntity* file = node->GetTslFileEntity())
        file->SetOutputActivation(0);
    gRoxLumen.DebugMessage(kMirrorPass, "Delete the original JT asm node >" + name + "<");
    structure.RemoveNode(node, 0);
    std::string path;
    // Works with the copy of the name made at the start, as the node has already been removed
    // here.
    if (AsmStructUtils::StructureFilePath(gRoxLumen.GetWorkingDir(0), name, path))
        gRoxLumen.AddDeleteCandidate(ZynSystemTools::GetUniquePath(path), "DELETE_EVENTUALLY");
    return true;
}

void AsmStruct::ScanForJTWrapper()
{
    if (!ZynOptionList::Bool("RoxLumenTslExport") ||
        ZynOptionList::Text("RoxLumenJTInstantiation") != "JtAsWrapper")
        return;
    if (AsmStructPrep::BeginPass(kWrapperPass))
        return;
    const std::vector<AsmNode*> nodes = GetNodes();
    for (AsmNode* node : nodes)
    {
        if (!node || !AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT))
            continue;
        ZynTSLEntity* entity = node->GetTslFileEntity();
        // Entities that already have the wrapper class are left as they are.
        if (!entity || entity->GetClass() == kWrapperClass)
            continue;
        gRoxLumen.DebugMessage(kWrapperPass, "'Wrapperize' the JT asm node >" + node->GetExternalName() +
                                                 "< by adapting it's file entity " + entity->GetPrefixedId());
        entity->SetType(kWrapperClass);
        // The path attributes below follow the new class: part/bolt.jt becomes part/bolt_jt.prt.
        entity->SetAttrVal(ZynTSLEntity::GetInflationClassAttrName(), kWrapperClass, 2);
        // A missing path attribute stays missing: a placeholder would be written as a path.
        for (const char* name : {"Relativepath", "Workingrelativepath"})
            if (entity->HasAttr(name))
                entity->SetAttrVal(
                    name,
                    ZynStringTools::ReplaceTrailingSubString(entity->GetAttrVal(name), ".jt", "_jt.prt"), 2);
        for (const char* name : {"J0jtversion", "Obid", "J0objecthandle", "Nodeid"})
            if (entity->HasAttr(name))
                entity->SetActivationAttr(name, 0);
        AsmStructPrep::SetArtificialAttributes(entity, node->GetProductIdentifier(), node->GetExternalName());
        ZynEffObidMgr::GetInstance()->MinorizeEffObid(entity);
    }
    AsmStructPrep::EndPass(kWrapperPass);
}

// One walk over the node list in place of repeated scans: a node that leaves the structure lets the scan
// step over the entry behind it, which the next scan examines; only such entries are looked at again, in
// list order, so nodes, messages and aborts come as the repeated scans give them.
void AsmStruct::ScanForJTMirrorParts()
{
    // Links are removed only if the export option is off and the process kind is not 3; in the
    // other cases mirrored nodes are created.
    const bool removal = !ZynOptionList::Bool("RoxLumenTslExport") && gRoxLumen.GetTslProcessKind() != 3;
    if (ZynOptionList::Text("RoxLumenJTMirrorMethod") != "FileCopy")
        return;
    if (AsmStructPrep::BeginPass(kMirrorPass))
        return;
    const std::vector<AsmNode*> order = GetNodes();
    const size_t count = order.size();
    // The entries whose nodes left: the entry a scan steps over is the first one after the leaving node
    // that is still there. Removals are few, so a bit per entry is all the pass keeps of the list.
    std::vector<bool> left(count, false);
    // Returns count if no later entry is left, which matches no pending entry.
    const auto nextStaying = [&](size_t entry)
    {
        size_t next = entry + 1;
        while (next < count && left[next])
            ++next;
        return next;
    };
    // Indices into order, ascending; the stepping over below relies on that.
    std::vector<size_t> pending;
    for (size_t i = 0; i < count; ++i)
        if (order[i] && AsmStructUtils::NodeIsA(order[i], ASMNODE_TYPE_NX_JT))
            pending.push_back(i);
    while (!pending.empty())
    {
        std::vector<size_t> stepped;
        // SIZE_MAX matches no entry, so the first pending entry of a round is always examined.
        // Each round therefore hands on a shorter list and the loop ends.
        size_t stepOver = SIZE_MAX;
        for (size_t entry : pending)
        {
            // With 1, 2 and 3 pending, if 1 leaves, 2 is postponed and 3 is examined. If 3 leaves
            // too, the next round holds only 2, and should 2 leave, the search passes over 3 and
            // yields 4.
            if (entry == stepOver)
            {
                stepped.push_back(entry);
                continue;
            }
            if (!AsmStructPrep::ExamineJTMirrors(*this, order[entry], removal))
                continue;
            // This may be an entry that is not pending, such as a node of another type; then
            // nothing is postponed.
            stepOver = nextStaying(entry);
            left[entry] = true;
        }
        pending.swap(stepped);
    }
    AsmStructPrep::EndPass(kMirrorPass);
}
