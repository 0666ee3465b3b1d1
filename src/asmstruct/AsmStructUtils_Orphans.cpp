/*
 * Brings files that no assembly refers to into the main structure, and cuts that structure down to
 * one sub-tree on request. CreateOrphansAsm turns the paths of two maps into nodes, marks them as
 * geometry or drawing orphans and can then hang them below collector nodes found by part number.
 * The markers are the only link between those two steps: the second one scans the whole node list
 * for them. PruneSubTree works on the same main structure and also uses a marker, to tell the
 * nodes it keeps from those it removes.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZYNNXPart.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <vector>

namespace
{
const char* const kGeoOrphan = "ASM-NODE-IS-GEO-ORPHAN";
const char* const kDrwOrphan = "ASM-NODE-IS-DRW-ORPHAN";
// Set on the nodes that PruneSubTree keeps; a node without it is removed.
const char* const kPrunedMarker = "ASM-NODE-IS-IN-PRUNED-SECTION";
const int kStatsFileExists = 0;

// What differs between the geometry and the drawing run of AddOrphans. The marker has to be one of
// the two that HangOrphansBelowCollectors tests, or the new nodes get no collector.
struct OrphanKind
{
    const char* label;
    const char* adding;
    const char* marker;
    bool drawing;
};

// Only the keys of the map, the paths, are used. Nodes are matched by file name without directory,
// so a path is skipped when a node of that name is already known from another directory.
void AddOrphans(const std::map<std::string, std::string>& files, const OrphanKind& kind)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    for (const auto& [path, unused] : files)
    {
        const std::string name = ZynFileTools::GetFileName(path);
        if (main->GetNodeByExtName(name, 0, 0))
        {
            gRoxLumen.DebugMessage("AsmStructUtils::CreateOrphansAsm",
                                   std::string(kind.label) + " >" + name +
                                       "< is already contained in the internal "
                                       "assembly structure");
            continue;
        }
        gRoxLumen.InfoMessage(std::string(kind.adding) + " >" + name +
                              "< to the internal assembly structure");
        AsmNode* node = nullptr;
        int partType = 1;
        // The map a file came from decides on a drawing, not its suffix; the suffix only separates
        // parts from JT files.
        if (kind.drawing)
        {
            node = new AsmLeafNXDrw(path);
            partType = 4;
        }
        else if (ZynStringTools::EndsWith(name, ".prt", true))
            node = new AsmLeafNXPart(path);
        else
            node = new AsmLeafNXJT(path);
        // JT nodes are not opened. When a part or drawing can't be opened, its node is still
        // marked and added, just without the data of the file.
        if (kind.drawing || node->IsClass(AsmNode::ASMNODE_LEAF_NXPART))
            if (ZYNNXPart* part =
                    ZYNNXPart::Open(path.c_str(), nullptr, 0, 0,
                                    AsmStructPrep::GetClassificationAndValidation(), nullptr, partType))
            {
                node->SynchFrom(part, nullptr);
                node->SetNXPart(part);
            }
        node->SetMarker(kind.marker, "");
        main->AddNode(node);
        ZynEngineServices::AddStats(gRoxLumen.InWorkingDir(name), kStatsFileExists);
    }
}

void HangOrphansBelowCollectors(bool emptyAtStart)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    // A copy of the list, so that nodes added while the collectors are fetched cannot disturb the
    // loop.
    const std::vector<AsmNode*> nodes = main->GetNodes();
    for (AsmNode* node : nodes)
    {
        if (!node->HasMarker(kGeoOrphan) && !node->HasMarker(kDrwOrphan))
            continue;
        // Worked out before the identifier is filled, because it is derived from that identifier.
        // An existing identifier stays as it is, even where the collector gets the shortened
        // number.
        const std::string partNumber = AsmStructUtils::GetOrphanPartNumber(node);
        if (node->GetProductIdentifier().empty())
            node->SetProductIdentifier(partNumber);
        // For part number P100 the collector is asked for as "NON-ASSIGNABLE FILE(s) FOR P100", or
        // as plain "P100" when the structure was empty at the start or the switch is set.
        std::string prefix = emptyAtStart ? "" : "NON-ASSIGNABLE FILE(s) FOR ";
        if (ZynSystemTools::TestSwitchIsSetTo("OnlyUsePartNumberForOrphans"))
            prefix.clear();
        AsmNode* collector = AsmStructPrep::GetOrphanCollectorNode(prefix + partNumber, prefix, partNumber);
        new AsmLink(collector, node, 1);
    }
}
} // namespace

void AsmStructUtils::CreateOrphansAsm(std::map<std::string, std::string>& geoFiles,
                                      std::map<std::string, std::string>& drwFiles)
{
    const std::string value = ZynOptionList::Text("RoxLumenScanOrphans");
    if (value == "No" || value.empty())
        return;
    gRoxLumen.DebugMessage("", "Start    AsmStructUtils::CreateOrphansAsm");
    // Taken before any orphan is added, since the orphans themselves would make the count
    // non-zero.
    const bool emptyAtStart = AsmStruct::GetMainStruct()->GetNumNodes() == 0;
    if (ZynStringTools::Contains(value, "Geo"))
        AddOrphans(geoFiles, {"Geo part", "Adding the orphan geo part", kGeoOrphan, false});
    if (ZynStringTools::Contains(value, "Drw"))
        AddOrphans(drwFiles, {"DRW part", "Adding the orphan drawing", kDrwOrphan, true});
    if (gRoxLumen.GetCustMode() == 1 || ZynSystemTools::TestSwitchIsSetTo("AddOrphanCollectorNodes"))
        HangOrphansBelowCollectors(emptyAtStart);
    if (Trace())
        AsmStruct::GetMainStruct()->Dump(1);
    gRoxLumen.DebugMessage("", "Finished AsmStructUtils::CreateOrphansAsm");
}

std::string AsmStructUtils::GetOrphanPartNumber(AsmNode* node)
{
    const char* const module = "AsmStructUtils::GetOrphanPartNumber";
    std::string number = node->GetProductIdentifier();
    gRoxLumen.DebugMessage(module, "geo-partnumber (I)  = >" + number + "<");
    // The suffixes are taken off one after the other in this order: "a.prt.CATDrawing" becomes
    // "a.prt" and then "a", while "a.CATDrawing.prt" ends as "a.CATDrawing".
    for (const char* suffix : {".CATDrawing", ".prt", ".tif", ".tiff"})
        number = ZynStringTools::ReplaceTrailingSubString(number, suffix, "");
    if (number.empty())
        number = ZynFileTools::GetBaseName(node->GetExternalName());
    gRoxLumen.DebugMessage(module, "geo-partnumber (II) = >" + number + "<");
    std::string base;
    std::string counter;
    const bool split = ZynStringTools::SplitTrailingNumber(number, base, counter);
    gRoxLumen.DebugMessage(module,
                           "asm-partnumber      = >" + base + "<, isVelmoraPN = " + (split ? "1" : "0"));
    // Without a trailing counter, or when nothing would be left in front of it, the whole number
    // is the part number.
    if (!split || base.empty())
        return number;
    std::string choice;
    // The note is appended to the marker's present text, so each further call that gets this far
    // appends it again.
    if (node->GetMarker("ASM-NODE-PARTNUM-CHOICE", choice))
        node->SetMarker("ASM-NODE-PARTNUM-CHOICE", choice + " (minus geo counter >" + counter + "<)");
    return base;
}

void AsmStructUtils::PruneSubTree()
{
    const std::string value = ZynOptionList::Text("RoxLumenPruneSubTree");
    if (value.empty())
        return;
    AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* top = main->GetNodeByExtName(value, 0, 0);
    if (!top)
    {
        gRoxLumen.Message("Cannot prune Asm at non-existing >" + value + "< (check -PruneSubTree)");
        return;
    }
    // Each node of the kept sub-tree once, also where it is used several times.
    const uint64_t walk = AsmNode::NewWalk();
    std::vector<AsmNode*> stack{top};
    top->SetWalk(walk, 1);
    while (!stack.empty())
    {
        AsmNode* node = stack.back();
        stack.pop_back();
        node->SetMarker(kPrunedMarker, "");
        for (AsmLink* link : node->ChildLinks())
            if (link->GetChild()->GetWalkMark() != walk)
            {
                // Marked when pushed, not when popped: a child with two fathers would otherwise be
                // on the stack twice, and a loop of links would never end.
                link->GetChild()->SetWalk(walk, 1);
                stack.push_back(link->GetChild());
            }
    }
    // Removing every unmarked node in list order leaves what removing the first one and starting again does.
    const std::vector<AsmNode*> nodes = main->GetNodes();
    // The loop runs over a copy, because RemoveNode changes the structure's own list.
    for (AsmNode* node : nodes)
        if (!node->HasMarker(kPrunedMarker))
            main->RemoveNode(node, 0);
    gRoxLumen.InfoMessage("AsmStructUtils::PruneSubTree - Asm in the end");
    main->Dump(1);
}
