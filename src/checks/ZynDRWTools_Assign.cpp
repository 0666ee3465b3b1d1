/*
 * Lists the TIFF files of a folder and places drawing nodes in the assembly structure: below the
 * node they document, below a collector for orphans, or without a father. AddTiffToAsm creates a
 * node, looks for its father by part number and leaves the linking to AssignDrawingToNode, while
 * AssignDRWViaPartnumber and GetCommonFather just determine a father. The option
 * RoxLumenDrawingAssignments, read through Assignments at the time of use, decides between the
 * targets and how loudly a failure is reported. Callers that pass an info stream can get
 * association lines, which a parent run reads back.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynDRWTools.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynOrphanManager.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <array>
#include <dirent.h>
#include <string_view>
#include <vector>

namespace
{
const char* const kLeastCommonMultiple = "ToLeastCommonMultiple";
const char* const kOrphansStandalone = "ToLeastCommonMultipleAndOrphansStandalone";
const char* const kArtificialRootName = "ARR00000000.prt";

std::string Assignments()
{
    return ZynOptionList::Text("RoxLumenDrawingAssignments", kOrphansStandalone);
}

// The part number a drawing file is looked up by; with the extended look-up only the part before the first
// "_", which the info message names.
std::string LookupNumber(const std::string& path, const char* kind)
{
    const std::string full = ZynFileTools::GetBaseName(path);
    if (!ZynSystemTools::TestSwitchIsSetTo("AssignDRWViaPartnumberExtended"))
        return full;
    // A base name 4711_2_A becomes 4711. Without a "_" find gives npos, substr keeps the whole
    // name and no message is written; a name that starts with "_" gives an empty number.
    const std::string shortened = full.substr(0, full.find('_'));
    if (shortened != full)
        gRoxLumen.InfoMessage(std::string(kind) + " assignment: looking for SNR >" + shortened +
                              "< instead of >" + full + "<");
    return shortened;
}

AsmNode* NodeByPartNumber(const AsmStruct& structure, const std::string& number)
{
    return structure.GetNodeByProductId(number, ASMNODE_TYPE_ANY, 0);
}

// Id, encodings, product identifier and label of a drawing node that is about to be placed.
void Complete(AsmNode* drawing, const std::string& labelAssoc)
{
    // The one local name serves as id, as product identifier and, unless the option asks for the
    // association, as the base of the label.
    const std::string local = drawing->GetLocalname();
    drawing->SetIsExternal(1, 0);
    drawing->SetId(local);
    drawing->SetMetaDataEncodingPerOption();
    drawing->SetFilenameEncodingPerOption();
    drawing->SetProductIdentifier(local);
    // Values other than "Assocs" and "Filename" fall through to the plain local name, the same as
    // "Basename".
    const std::string labels = ZynOptionList::Text("RoxLumenDrawingLabels", "Basename");
    if (labels == "Assocs")
        drawing->SetProductLabel("Associated to " + labelAssoc);
    else if (labels == "Filename")
        drawing->SetProductLabel(local + ".prt");
    else
        drawing->SetProductLabel(local);
}

void WriteAssocLine(std::ostream* info, const std::string& f1, const std::string& f2, const std::string& f3,
                    const std::string& f4)
{
    if (info)
        *info << ZynDRWTools::MakeDrwAssocLine(f1, f2, f3, f4) << "\n";
}

// For the part number 4711 the collector is named "NON-ASSIGNABLE FILE(s) FOR 4711", or just
// "4711" when the switch asks for bare numbers. The manager gets the joined name as well as its
// two parts.
AsmNode* OrphanCollectorFor(AsmNode* drawing)
{
    const std::string number = AsmStructUtils::GetOrphanPartNumber(drawing);
    const bool bare = ZynSystemTools::TestSwitchIsSetTo("OnlyUsePartNumberForOrphans") != 0;
    const std::string prefix = bare ? "" : "NON-ASSIGNABLE FILE(s) FOR ";
    return ZynOrphanManager::GetInstance().GetCollectorNode(prefix + number, prefix, number);
}

// A drawing placed without a father: its external name becomes a part file name of its own.
void Standalone(AsmNode* drawing, const std::string& assoc, std::ostream* info)
{
    Complete(drawing, assoc);
    // The renaming comes before the association line, so the line reports the path the node has
    // afterwards; AssignDrawingToNode writes its line before any renaming.
    drawing->SetExternalName(drawing->GetLocalname() + ".prt", 0);
    WriteAssocLine(info, drawing->GetExternalFullPath(), assoc, assoc, "");
}
} // namespace

// Appends to the list and leaves what it already holds in place. The names are grouped by ending
// and sorted within each group: a folder with b.tif, a.TIF and a.tif yields a.tif, b.tif, a.TIF.
void ZynDRWTools::GetTiffFiles(const std::string& dir, std::list<std::string>& files)
{
    // The endings in the order their files are listed, each in exact case; a name has at most one of them.
    static constexpr std::array<std::string_view, 4> kEndings = {"tif", "tiff", "TIF", "TIFF"};
    // A long directory name is warned of by each scan of the folder tools.
    if (dir.size() > 220)
    {
        // splice moves the result of each scan to the end of the list, which keeps the groups in
        // the order of kEndings, as in the single pass below.
        for (const std::string_view ending : kEndings)
            files.splice(files.end(), ZynFolderTools::ScanDir(dir, std::string(ending) + "$",
                                                              ZynFolderTools::SCAN_FILES, 0));
        return;
    }
    // One pass over the folder, which may hold every part of the assembly, in place of a scan per ending.
    const std::string statPrefix = dir.empty() ? std::string("./") : (dir.back() == '/' ? dir : dir + "/");
    // One bucket per ending, at the same index as in kEndings, so that one pass can still deliver
    // the names group by group.
    std::array<std::vector<std::string>, kEndings.size()> found;
    ZynFileSystem::VisitDir(
        dir,
        [&](const char* item, unsigned char type)
        {
            const std::string_view name(item);
            // The endings carry no dot, so a file named motif is listed too; AddTiffToAsm asks for
            // the dot itself.
            const auto ending = std::find_if(kEndings.begin(), kEndings.end(),
                                             [name](std::string_view e) { return name.ends_with(e); });
            if (ending == kEndings.end() || type == DT_DIR)
                return;
            // For a symbolic link, or where the file system reports no type, the entry itself must
            // be looked at: a link to a folder is dropped, a link to a file stays. Testing the
            // name first spares this look for entries that do not match.
            if ((type == DT_LNK || type == DT_UNKNOWN) && ZynFileSystem::IsDir(statPrefix + item))
                return;
            found[static_cast<size_t>(ending - kEndings.begin())].emplace_back(name);
        });
    // An empty dir gives bare names in the result; "./" serves the folder test above and does not
    // show up in the list.
    const std::string prefix = dir.empty() ? std::string() : dir + "/";
    for (std::vector<std::string>& names : found)
    {
        // The order in which a folder is read is not defined; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            files.push_back(prefix + name);
    }
}

int ZynDRWTools::AddTiffToAsm(AsmStruct& structure, const std::string& path, std::ostream* info)
{
    if (!ZynStringTools::EndsWith(path, ".tif", false) && !ZynStringTools::EndsWith(path, ".tiff", false))
        return 0;
    const std::string mode = ZynOptionList::Text("RoxLumenAddTiffs", "No");
    // The answer tells that the path is a TIFF file, not that it was added, so the caller does not
    // try it as another kind of file.
    if (mode == "No")
        return 1;
    auto* node = new AsmLeafNXDrw(path);
    gRoxLumen.InfoMessage("Adding >" + ZynFileTools::GetFileName(path) + "<");
    structure.AddNode(node);
    AsmNode* father = nullptr;
    // Forced unless the part number leads to an NX product or a CATProduct. A father of another
    // kind is still passed on, but as forced, so that with orphans standalone the drawing goes to
    // the collector instead. In modes other than "ToPartNumber" no father is looked for.
    int forced = 1;
    if (mode == "ToPartNumber")
    {
        father = NodeByPartNumber(structure, LookupNumber(path, "TIF"));
        if (father && (AsmStructUtils::NodeIsA(father, ASMNODE_TYPE_NX_PRODUCT) ||
                       AsmStructUtils::NodeIsA(father, ASMNODE_TYPE_CATPRODUCT)))
            forced = 0;
    }
    AssignDrawingToNode(node, father, forced, "", info);
    return 1;
}

// A father that is passed in is kept. The result 0 does not say that there is one: it comes with
// the given father, with one found by part number, and also with a null father when nothing may be
// enforced. Callers must look at father itself.
int ZynDRWTools::AssignDRWViaPartnumber(const std::string& path, AsmStruct& structure, AsmNode*& father)
{
    const std::string name = ZynFileTools::GetFileName(path);
    if (!father && !ZynSystemTools::TestSwitchIsSetTo("DontAssignDRWViaPartnumber"))
    {
        const std::string number = LookupNumber(path, "DRW");
        father = NodeByPartNumber(structure, number);
        if (father)
            gRoxLumen.InfoMessage("Enforce assignment of 'orphanized' >" + name +
                                  " to the node with the 'matching' partnumber >" + number + "<");
    }
    if (father)
        return 0;
    const std::string option = Assignments();
    if (!ZynSystemTools::TestSwitchIsSetTo("EnforceOrphanDrawingAssignments") && option != kOrphansStandalone)
        return 0;
    gRoxLumen.InfoMessage(
        "Enforce assignment of 'orphanized' >" + name +
        (option == kOrphansStandalone ? "< to a standalone part" : "< to the (first) Asm root node"));
    // The root comes from the main structure, whichever structure was searched above. With orphans
    // standalone it is not the final place: given the result 1 as forced, AssignDrawingToNode puts
    // the collector in its stead.
    father = AsmStruct::GetMainStruct()->GetFirstRootNode();
    return 1;
}

// Walks the father links and answers the father they share. The reason is filled just when null is
// answered; on success it keeps its old text.
AsmNode* ZynDRWTools::GetCommonFather(AsmNode* node, std::string& reason)
{
    const int count = node->GetNumFatherLinks();
    if (count == 0)
    {
        reason = "assoc.CATPart/model (" + node->GetExternalName() + ") has no fathers";
        return nullptr;
    }
    AsmNode* first = node->GetFatherLink(0)->GetFather();
    for (int i = 1; i < count; ++i)
    {
        AsmNode* other = node->GetFatherLink(i)->GetFather();
        // Fathers are compared by file path, not by pointer. A part used three times in one
        // assembly has three links but one common father, and two nodes for the same file count as
        // one.
        if (other->GetExternalFullPath() != first->GetExternalFullPath())
        {
            reason = "assoc.CATPart/model (" + node->GetExternalName() + ") has distinct fathers (" +
                     other->GetExternalName() + "/" + first->GetExternalName() + ")";
            return nullptr;
        }
    }
    return first;
}

void ZynDRWTools::ReportNonAssignableDrawing(const std::string& path, const std::string& message,
                                             const std::string& reason, std::ostream* info)
{
    const std::string detail = reason.empty() ? "" : "(REASON: " + reason + ")";
    // With the plain least-common-multiple option an unplaced drawing is a severe warning;
    // otherwise it is a plain message plus an entry in the statistics.
    if (Assignments() == kLeastCommonMultiple)
        gRoxLumen.Message(message, detail, ZynRoxLumen::MSG_SEVERE_WARNING);
    else
    {
        gRoxLumen.Message(message, detail);
        gRoxLumenStats.AddStats(path, ROXL_STATS_NONASSOC_DRAW, detail.empty() ? nullptr : &detail);
    }
    // The marker stands in the field by which GetDrawingAssocInfoFromFile recognises an unassigned
    // drawing, and the detail travels along in the reason field.
    WriteAssocLine(info, path, NO_ASSOC, NO_ASSOC, detail);
}

// Picks the target in steps that override each other: first the given father, then the first root
// if the option is "ToRoot", even for a father that was found, or the orphan collector for a
// forced drawing with orphans standalone. The drawing is completed in each of these cases and then
// linked, or left on its own when no target remains.
void ZynDRWTools::AssignDrawingToNode(AsmNode* drawing, AsmNode* father, int forced, const std::string& assoc,
                                      std::ostream* info)
{
    // Without a father and without force nothing may be decided here, so the drawing stays
    // untouched and no message is written.
    if (!drawing || (!father && forced == 0))
        return;
    Complete(drawing, assoc.empty() ? "?" : assoc);
    // Forced placements write no line. The line names the father that was found, even if "ToRoot"
    // moves the drawing elsewhere below.
    if (father && forced == 0)
        WriteAssocLine(info, drawing->GetExternalFullPath(), father->GetExternalName(), assoc, "");
    AsmNode* target = father;
    const std::string option = Assignments();
    AsmStruct* main = AsmStruct::GetMainStruct();
    if (option == "ToRoot")
    {
        if (main->GetNumRootNodes() > 1)
        {
            main->Dump(1);
            gRoxLumen.Message(
                "AsmStruct has multiple root nodes, all drawings will be assigned to the first one");
        }
        target = main->GetFirstRootNode();
    }
    drawing->SetMarker("ASM-NODE-PARTNUM-CHOICE", "Filename (without extension)");
    if (option == kOrphansStandalone && forced == 1)
        target = OrphanCollectorFor(drawing);
    // Without a target there is no node to link to: the drawing stays on its own.
    if (!target || target == drawing)
    {
        gRoxLumen.Message("Drawing >" + drawing->GetExternalName() +
                          "< has no node to be assigned to, it is added standalone");
        drawing->SetExternalName(drawing->GetLocalname() + ".prt", 0);
        return;
    }
    auto* link = new AsmLink(target, drawing, 1);
    link->SetRelCount(1);
    link->SetInstanceName("prt Dependency");
}

void ZynDRWTools::AddDrawingStandalone(AsmNode* drawing, const std::string& assoc, std::ostream* info)
{
    if (drawing)
        Standalone(drawing, assoc, info);
}

// Makes the drawing the root in place of the artificial one, and does so just when the present
// root bears the artificial name; a real root is left alone.
void ZynDRWTools::AddDrawingAsARR000(AsmNode* drawing, const std::string& assoc, std::ostream* info)
{
    if (!drawing)
        return;
    const char* const operation = "ZynDRWTools::AddDrawingAsARR000";
    AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* root = main->GetRootNode();
    if (!root)
    {
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText(operation, __LINE__, __FILE__, "No root node"));
        return;
    }
    if (root->GetExternalName() != kArtificialRootName)
    {
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText(operation, __LINE__, __FILE__, "No artificial root node"));
        return;
    }
    // Both tests on the root are done by now, so a refused drawing keeps its name and gets no
    // line. The drawing is completed and renamed before it becomes the root, so the structure
    // takes over a finished node.
    Standalone(drawing, assoc, info);
    gRoxLumen.InfoMessage("Replacing the artificial root node with >" + drawing->GetExternalName() + "<");
    main->ReplaceRoot(drawing);
}
