// Drawings between the two forms of the structure: below their masters (exchange file) or above them (NX).
#include "AsmFolderListings.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmPrepAccess.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include <algorithm>
#include <vector>

namespace
{
// Also the name of the debug switch of the scan and, with "Omit" put before it, of the switch that
// turns the scan off: changing the text changes both switches.
const std::string kModule = "AsmStruct::ScanForDrawingNodes";
// A drawing with this marker is expected to lack its usual neighbours: the messages about a lone
// extra father and about a missing child are left out for it.
const std::string kOrphan = "ASM-NODE-IS-DRW-ORPHAN";
const std::string kHierarchy = "Most likely this is due to an invalid hierarchy ASM-PRT => DWG-PRT";
constexpr int kStatsFileExists = 0;

// Either test is enough. HandleDrawingsOnlyStruct asks for the first one alone, so the two may
// judge the same node differently.
bool IsDrawing(const AsmNode* node)
{
    return AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_DRAWING) ||
           AsmStructUtils::NodeIsA(node, "CATDrawing", false);
}

// The drawings of the list, in list order. Moving a drawing changes links only, no node's kind or name nor
// the list, so the drawings are known before the first moves.
std::vector<AsmNode*> DrawingsOf(const std::vector<AsmNode*>& nodes)
{
    std::vector<AsmNode*> drawings;
    for (AsmNode* node : nodes)
        if (node && IsDrawing(node))
            drawings.push_back(node);
    return drawings;
}

// Name for messages, with the new name added only where it is set and differs: "a" renamed to "b"
// gives "a|b", while an empty or equal new name gives "a".
std::string Label(const AsmNode* node)
{
    const std::string& name = node->ExternalName();
    const std::string renamed = node->GetExternalNameNew();
    return !renamed.empty() && renamed != name ? name + "|" + renamed : name;
}

// The new path is asked only where it may name another file than the current one. With the name and the path
// kept, the two differ at most in the separators that end the folder, which a stat reads as one. The pass
// creates no file: a folder found missing stays so for every drawing below it.
bool FileExists(const AsmNode* node, AsmFolderListings& files)
{
    if (files.ExistsUnlisted(node->GetExternalFullPath()))
        return true;
    // Reached only when the current path has no file. An empty new name ends the search even if
    // the new folder differs; a changed name, or the same name in another folder, leads to the
    // second look-up.
    if (node->ExternalNameNew().empty() || (node->ExternalNameNew() == node->ExternalName() &&
                                            node->GetExternalPathNew() == node->GetExternalPath()))
        return false;
    return files.ExistsUnlisted(node->GetExternalFullPathNew());
}

// Takes the link out of both of its ends. The link is still read after the first removal, so it
// has to outlive that call; callers fetch what they need from it, such as its entity, beforehand.
void Unlink(AsmLink* link)
{
    link->GetChild()->RemoveFatherLink(link, 1);
    link->GetFather()->RemoveChildLink(link, 0);
}

// Only warns, the move goes on. The replacement link is built from its two ends and given the old
// entity, but the old transformation is not handed to it.
void WarnIfPlaced(const AsmLink* link, const std::string& label, const char* how)
{
    if (!link->IsIdentity())
        gRoxLumen.SevereWarning("Drawing >" + label + how);
}

// Dumps the main structure, even when the scan runs on another one.
void DebugDump(const std::string& detail)
{
    gRoxLumen.ForcedInfo(kModule, detail);
    AsmStruct::GetMainStruct()->Dump(1);
}
} // namespace

// A nonzero argument puts drawings above their masters, zero puts them below. Returns 1 if at
// least one drawing was moved, and 0 if none was or the scan was skipped.
int AsmStruct::ScanForDrawingNodes(int drawingsToTop)
{
    const bool debug = ZynEngineOptions::TestSwitch(kModule);
    if (debug)
    {
        gRoxLumen.ForcedInfo(kModule, "Asm in the beginning, mNXDrawingNodesStatus = " +
                                          std::to_string(mNXDrawingNodesStatus));
        DebugDump("                      drawingsToTop         = " + std::to_string(drawingsToTop));
    }
    // Leaves before the status is stored, so a later call with the switch off still does the work.
    if (ZynEngineOptions::TestSwitch("Omit" + kModule))
        return 0;
    if (drawingsToTop == mNXDrawingNodesStatus)
    {
        gRoxLumen.DebugMessage(kModule, "Skipping, mNXDrawingNodesStatus == drawingsToTop = " +
                                            std::to_string(drawingsToTop));
        return 0;
    }
    // Stored before the first move and whatever the outcome: a drawing passed over now, for
    // instance because its file is missing, is not tried again by a second call in the same
    // direction.
    mNXDrawingNodesStatus = drawingsToTop;
    const int artificial = HasArtificialRoot();
    const std::string form = drawingsToTop ? "tessal" : "internal";
    int moved = 0;
    AsmFolderListings files;
    for (AsmNode* drawing : DrawingsOf(GetNodes()))
    {
        const std::string label = Label(drawing);
        if (!FileExists(drawing, files))
        {
            // Most drawings of a fresh import have no file yet: the line is made only where a log shows it.
            gRoxLumen.LazyDebugMessage(kModule, [&label] { return "Do not handle missing >" + label + "<"; });
            continue;
        }
        const std::string text =
            "Found a suspicious drawing >" + label + "< in the " + form + " master struct";
        // Both counts are taken before any link changes, so the messages describe the drawing as
        // it was found.
        const int fathers = drawing->GetNumFatherLinks();
        const int children = drawing->GetNumChildLinks();
        const std::string coupled =
            ", #fathers = " + std::to_string(fathers) + " (most likely a 'coupled' file)";
        bool done = false;
        if (drawingsToTop)
        {
            // In this direction a drawing hangs below exactly one master. Several fathers are
            // reduced first, because DrawingToTop follows father link 0 only; with no father it
            // gives up and returns false.
            if (fathers != 1)
            {
                gRoxLumen.SevereWarning(text + coupled);
                SingularizeFathers(drawing);
            }
            if (children > 0)
            {
                gRoxLumen.SevereWarning(text + ", #children = " + std::to_string(children));
                continue;
            }
            done = DrawingToTop(drawing, artificial, label);
        }
        else
        {
            bool inBetween = false;
            // The artificial root counts as one father. With artificial 1, one father is the
            // normal case and two are skipped. With artificial 0, no father is normal, one means
            // the drawing sits between an assembly and its master, and two are skipped.
            if (fathers != artificial)
            {
                if (fathers != 1)
                {
                    gRoxLumen.SevereWarning(text + coupled);
                    continue;
                }
                inBetween = true;
                if (!drawing->HasMarker(kOrphan))
                    gRoxLumen.Message(text + coupled);
            }
            else if (children != 1)
            {
                gRoxLumen.SevereWarning(text + ", #children = " + std::to_string(children));
                continue;
            }
            done = DrawingBelowMaster(drawing, artificial, inBetween, label);
        }
        if (done)
        {
            moved = 1;
            if (debug)
                DebugDump("Asm after processing " + drawing->GetExternalName());
        }
    }
    if (debug)
        DebugDump("Asm in the end");
    return moved;
}

bool AsmStruct::DrawingToTop(AsmNode* drawing, int artificial, const std::string& label)
{
    if (drawing->GetNumFatherLinks() == 0)
    {
        gRoxLumen.SevereWarning("Internal error in " + kModule + " --- " + "Unexpected flow, drawing >" +
                                label + "< has no father. " + kHierarchy);
        return false;
    }
    AsmLink* link = drawing->GetFatherLink(0);
    AsmNode* master = link->GetFather();
    WarnIfPlaced(link, label, "< is instantiated with non-identity transformation!");
    // Fetched before the unlinking, so that the new link, which runs the other way, can carry the
    // same entity.
    auto* entity = link->GetTslEntity();
    Unlink(link);
    (new AsmLink(drawing, master, 1))->SetTslEntity(entity);
    // The drawing takes its place directly under the artificial root: root, master, drawing
    // becomes root, drawing, master.
    if (artificial && mArtificialRoot)
    {
        new AsmLink(mArtificialRoot, drawing, 1);
        if (master->GetIsOrigRoot() && master->GetNumFatherLinks() > 0)
            Unlink(master->GetFatherLink(0));
    }
    return true;
}

bool AsmStruct::DrawingBelowMaster(AsmNode* drawing, int artificial, bool inBetween, const std::string& label)
{
    if (drawing->GetNumChildLinks() == 0)
    {
        if (!drawing->HasMarker(kOrphan))
            gRoxLumen.SevereWarning("Internal error in " + kModule + " --- " + "Unexpected flow, drawing >" +
                                    label + "< has no child. " + kHierarchy);
        return false;
    }
    // Only the first child is treated as the master.
    AsmLink* link = drawing->GetChildLink(0);
    AsmNode* master = link->GetChild();
    WarnIfPlaced(link, label, "< has a child with non-identity transformation!");
    auto* entity = link->GetTslEntity();
    Unlink(link);
    (new AsmLink(master, drawing, 1))->SetTslEntity(entity);
    if (artificial && mArtificialRoot)
    {
        if (master->GetIsOrigRoot())
            new AsmLink(mArtificialRoot, master, 1);
        // The drawing has just gained its master as a father, so index 0 relies on the older link,
        // the one from above, still coming first.
        AsmLink* top = drawing->GetFatherLink(0);
        WarnIfPlaced(top, label, "< is instantiated with non-identity transformation!");
        Unlink(top);
    }
    else if (!artificial && inBetween)
    {
        AsmLink* above = drawing->GetFatherLink(0);
        WarnIfPlaced(above, label, "< is instantiated with non-identity transformation!");
        // The master takes over the drawing's place: assembly, drawing, master becomes assembly,
        // master, drawing. The upper father is read from the old link, so this has to come before
        // the unlinking.
        new AsmLink(above->GetFather(), master, 1);
        Unlink(above);
    }
    return true;
}

// Returns 1 if the structure holds nothing but drawings, otherwise 0, as for an empty structure or
// a reverse run. With process zero it only answers the question and touches no file.
int AsmStruct::HandleDrawingsOnlyStruct(int process)
{
    if (gRoxLumen.IsReverse() || GetNumNodes() == 0)
        return 0;
    // Null entries are passed over; a single node of another type ends the check.
    for (AsmNode* node : GetNodes())
        if (node && !AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_DRAWING))
            return 0;
    if (!process || ZynEngineOptions::TestSwitch("NoStandaloneDWGHandling"))
        return 1;
    gRoxLumen.InfoMessage("The synch structure contains *only* drawings (# = " +
                          std::to_string(GetNumNodes()) + "), process just meta data + file rename");
    const std::string workDir = gRoxLumen.GetWorkingDir(0);
    for (AsmNode* node : GetNodes())
    {
        if (!node)
            continue;
        const std::string path = node->GetExternalFullPath();
        if (!ZynFileTools::Exists(path))
        {
            gRoxLumen.InfoMessage(path + " does not exist, nothing to do");
            continue;
        }
        ZynEngineServices::AddStats(path, kStatsFileExists);
        // A failure here is reported, but the rename below is still tried.
        if (!AsmPrepAccess::MetaDataToDrawing(node, path))
            gRoxLumen.SevereWarning("Cannot open standalone drawing " + path);
        // Filled by the check below and not used afterwards; its return value decides. The rename
        // comes last, because the path above names the file by its current name.
        std::string from;
        std::string to;
        if (AsmStructUtils::CheckStructureMove(workDir, node->GetExternalName(), workDir,
                                               node->GetExternalNameNew(), from, to))
            ZynFileTools::RenameFile(workDir, node->GetExternalName(), node->GetExternalNameNew());
    }
    return 1;
}

int AsmStruct::HandleSingleNodeStruct(int)
{
    return 0;
}
