/*
 * Builds and parses the drawing lines of the sub-process info file and applies them to a
 * structure. A line is a tag followed by its fields, joined by FIELD_SEP, and the Make and Parse
 * methods have to agree on the order of the fields. The two reading methods get their lines from
 * TaggedLines; the association lines can add drawing nodes, the info lines set the TBSV attribute
 * of nodes that are already there. Drawings must therefore be added before their info lines are
 * read. A line that cannot be parsed is warned of and skipped, and the rest is still handled.
 */
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "ZynDRWTools.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynStringTools.h"
#include <vector>

namespace
{
const char* const kOrphansStandalone = "ToLeastCommonMultipleAndOrphansStandalone";

std::string Module(const char* operation)
{
    return std::string("ZynDRWTools::") + operation;
}

// Cuts a tagged line into its fields; false (with the warning) when the tag or fields are missing.
bool SplitLine(std::string line, const std::string& tag, size_t fieldCount, std::vector<std::string>& fields)
{
    // A file with Windows line ends leaves a carriage return, which would otherwise become part of
    // the last field.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The tag has to stand at the very start. compare cuts the length to that of the line, so a
    // line shorter than the tag is just unequal and needs no test of its own.
    if (line.compare(0, tag.size(), tag) != 0)
    {
        gRoxLumen.SevereWarning("Invalid token line >" + line + "<");
        return false;
    }
    std::vector<std::string> tokens = ZynStringTools::TokenizeToVector(line, ZynDRWTools::FIELD_SEP);
    // One token more than the fields is needed, for the tag. The info line "tag|%|a.prt|%|text"
    // gives three tokens for two fields, a.prt and text; tokens beyond the wanted ones are
    // ignored.
    if (tokens.size() < fieldCount + 1)
    {
        gRoxLumen.SevereWarning("Invalid too short token line >" + line + "<");
        return false;
    }
    // Starts behind the tag. fields is written on success alone, so the callers must not read it
    // after false.
    fields.assign(tokens.begin() + 1, tokens.begin() + 1 + static_cast<long>(fieldCount));
    return true;
}

// The node of the structure that stands for the file name, under its current or its new name.
AsmNode* FileNodeByName(const AsmStruct& structure, const std::string& name)
{
    AsmNode* node = structure.GetFileNodeByExtName(name, 0);
    return node ? node : structure.GetFileNodeByExtName(name, 1);
}

// The tagged lines of the sub-process info file, each once and in the order of their text; empty with the
// warning when the file is missing.
std::vector<std::string> TaggedLines(const std::string& tag, const std::string& lackText,
                                     const std::string& module, const std::string& intro,
                                     const std::string& prefix)
{
    // When the option gives no file name, the placeholder goes on to the existence test and shows
    // up in the warning.
    const std::string file = ZynOptionList::Text("RoxLumenLogSubProcInfoFile", "<unknown>");
    if (!ZynFileTools::Exists(file))
    {
        gRoxLumen.SevereWarning(lackText + file);
        return {};
    }
    gRoxLumen.DebugMessage(module,
                           intro + file + " with these " +
                               (tag == ZynDRWTools::DRW_INFO_TAG ? "DRW contents:" : "DRW assoc contents:"));
    ZynFileTools::AppendFileToLog(file, prefix, nullptr, tag);
    std::vector<std::string> lines;
    // The lines are the keys of the map, which is why repeats vanish and the order within the file
    // is lost. Code that handles the result must not rely on one line having been written before
    // another.
    for (const auto& [line, unused] : ZynFileTools::ReadLinesAsMap(file))
        if (line.compare(0, tag.size(), tag) == 0)
            lines.push_back(line);
    return lines;
}
} // namespace

// The fields are joined as they are, without escaping. A field that holds the separator or a line
// break would shift or cut the fields when the line is read back; the same goes for
// MakeDrwAssocLine.
std::string ZynDRWTools::MakeDrwInfoLine(const std::string& oldExtName, const std::string& tbsv)
{
    return DRW_INFO_TAG + FIELD_SEP + oldExtName + FIELD_SEP + tbsv;
}

// Reverses MakeDrwInfoLine. On a bad line the output strings keep their old values.
int ZynDRWTools::ParseDrwInfoLine(const std::string& line, std::string& oldExtName, std::string& tbsv)
{
    std::vector<std::string> fields;
    if (!SplitLine(line, DRW_INFO_TAG, 2, fields))
        return 1;
    oldExtName = fields[0];
    tbsv = fields[1];
    return 0;
}

// An empty reason still leaves its separator at the end, so the line holds four separators
// whatever the fields contain.
std::string ZynDRWTools::MakeDrwAssocLine(const std::string& oldExtName, const std::string& oldAssocName,
                                          const std::string& assoc, const std::string& reason)
{
    return DRW_ASSOC_TAG + FIELD_SEP + oldExtName + FIELD_SEP + oldAssocName + FIELD_SEP + assoc + FIELD_SEP +
           reason;
}

// Reverses MakeDrwAssocLine, with its four fields in the same order; on failure the output strings
// are left alone.
int ZynDRWTools::ParseDrwAssocLine(const std::string& line, std::string& oldExtName,
                                   std::string& oldAssocName, std::string& assoc, std::string& reason)
{
    std::vector<std::string> fields;
    if (!SplitLine(line, DRW_ASSOC_TAG, 4, fields))
        return 1;
    oldExtName = fields[0];
    oldAssocName = fields[1];
    assoc = fields[2];
    reason = fields[3];
    return 0;
}

// Adds the drawings that a child run reported but the structure lacks. Each line ends in one of
// these ways: skipped as unassigned, added below its father, passed over because the drawing is
// already there, or warned of because the father is not found.
void ZynDRWTools::GetDrawingAssocInfoFromFile(AsmStruct& structure)
{
    const std::string module = Module("GetDrawingAssocInfoFromFile");
    // Name and fallback must match those AssignDrawingToNode uses for the same option, because the
    // forced case below counts on both coming to the same decision.
    const bool orphansStandalone =
        ZynOptionList::Text("RoxLumenDrawingAssignments", kOrphansStandalone) == kOrphansStandalone;
    for (const std::string& line :
         TaggedLines(DRW_ASSOC_TAG, "Cannot properly pick up Drawing assoc info, I lack ", module,
                     "Picking up drawing assoc info from the file ", "[INFOFILE-DRA]"))
    {
        if (DebugOn())
            gRoxLumen.DebugMessage(module, "current line  = >" + line + "<");
        std::string extName, assocName, assoc, reason;
        if (ParseDrwAssocLine(line, extName, assocName, assoc, reason) != 0)
        {
            gRoxLumen.SevereWarning("Cannot parse DRW information from line", ">" + line + "<");
            continue;
        }
        if (DebugOn())
        {
            gRoxLumen.DebugMessage(module, "current oldassocname = " + assocName);
            gRoxLumen.DebugMessage(module, "current oldextname   = " + extName);
        }
        const bool noAssoc = assocName == NO_ASSOC;
        // Counted before the line may be skipped, so an unassigned drawing of a child run reaches
        // the parent's statistics under every option.
        if (noAssoc)
            gRoxLumenStats.AddStats(extName, ROXL_STATS_NONASSOC_DRAW, reason.empty() ? nullptr : &reason);
        if (noAssoc && !orphansStandalone)
            continue;
        // The line can carry a full path, but the search goes by file name; the folder is set on
        // the new node separately.
        const std::string name = ZynFileTools::GetFileName(extName);
        AsmNode* father = FileNodeByName(structure, assocName);
        AsmNode* existing = FileNodeByName(structure, name);
        int forced = 0;
        // Reached with orphans standalone alone. The root serves to pass the father test below;
        // since forced is 1, AssignDrawingToNode then replaces it by the orphan collector.
        if (noAssoc)
        {
            forced = 1;
            father = AsmStruct::GetMainStruct()->GetFirstRootNode();
        }
        // A drawing that is already present keeps its place without a message. If two lines name
        // the same drawing, the first in text order adds it and the later one finds it existing.
        if (father && !existing)
        {
            gRoxLumen.DebugMessage(
                module, "Drawing document >" + name + "< was read from file with assoc >" + assocName + "<",
                "and will be added to the assembly master structure (at node : " + father->GetExternalName() +
                    ")");
            auto* node = new AsmLeafNXDrw(name);
            node->SetExternalPath(ZynFileTools::GetDirectoryPath(extName), 0);
            structure.AddNode(node);
            // Without a stream no new line is written for a drawing that was itself read from such
            // a line.
            AssignDrawingToNode(node, father, forced, assoc, nullptr);
        }
        else if (!noAssoc && !father)
            gRoxLumen.SevereWarning("Cannot get node matching >" + assocName +
                                    "<, drawing associativity info may be incomplete");
    }
}

// Sets the TBSV text on the drawings named by the info lines. It adds no nodes, so a drawing not
// found under its current or new name is warned of and its text dropped.
void ZynDRWTools::GetDrawingInfoFromFile(AsmStruct& structure)
{
    const std::string module = Module("GetDrawingInfoFromFile");
    for (const std::string& line :
         TaggedLines(DRW_INFO_TAG, "Cannot properly pick up Drawing info, I lack ", module,
                     "Picking up drawing info from the file ", "[INFOFILE-DRI]"))
    {
        if (DebugOn())
            gRoxLumen.DebugMessage(module, "current line  = >" + line + "<");
        std::string extName, tbsv;
        if (ParseDrwInfoLine(line, extName, tbsv) != 0)
        {
            gRoxLumen.SevereWarning("Cannot parse DRW information from line", ">" + line + "<");
            continue;
        }
        if (DebugOn())
            gRoxLumen.DebugMessage(module, "current oldextname   = " + extName);
        AsmNode* node = FileNodeByName(structure, extName);
        if (!node)
        {
            gRoxLumen.SevereWarning("Cannot get node matching >" + extName +
                                    "<, drawing info may be incomplete");
            continue;
        }
        gRoxLumen.DebugMessage(
            module, "Drawing document >" + extName + "< was read from file with tbsv attrval >" + tbsv + "<",
            "and will be added to the assembly master structure (at node : " + node->GetExternalName() + ")");
        SetDrawingTBSV(node, tbsv);
    }
}
