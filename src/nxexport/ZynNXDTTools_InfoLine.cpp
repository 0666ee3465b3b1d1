/*
 * Hands design tables from one process to another as tagged text lines. MakeDTInfoLine writes a
 * line, ParseDTInfoLine splits it again, and GetDesignTablesFromFile reads the info file and
 * records every line it can place through AddDesignTableToAsmNode. Writer and parser share the
 * tag, the separator and the field order, so a change on one side needs the same change on the
 * other. A malformed line, or one that matches no node, is reported and skipped while the rest of
 * the file is still read.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynNXDTTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <charconv>
#include <climits>
#include <vector>

namespace
{
constexpr const char* kTag = "<DT        INFO>";
constexpr const char* kSeparator = "|%|";

bool HasTag(const std::string& line)
{
    // Searching backwards from position 0 can match only at the start, so a tag further into the
    // line does not count.
    return line.rfind(kTag, 0) == 0;
}

// Leading blanks and a sign allowed; reading stops at the first non-digit; no digits give 0. Values
// beyond the int range are held at its ends.
int LeadingInteger(const std::string& text)
{
    const size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // from_chars accepts a minus but no plus, so the plus is stepped over here; "+7" gives 7,
    // while "+-7" stops at 0 instead of becoming -7.
    if (*first == '+' && ++first != last && *first == '-')
        return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // On overflow from_chars leaves value untouched, so the sign decides which end of the range is
    // returned.
    if (error == std::errc::result_out_of_range)
        return *first == '-' ? INT_MIN : INT_MAX;
    return error == std::errc() ? value : 0;
}
} // namespace

// For node a.prt, document t.prt, alias T and active 1 the result is "<DT
// INFO>|%|a.prt|%|t.prt|%|T|%|1".
std::string ZynNXDTTools::MakeDTInfoLine(const std::string& nodePath, const std::string& docPath,
                                         const std::string& alias, int active)
{
    std::string line = kTag;
    for (const std::string& field : {nodePath, docPath, alias, std::to_string(active)})
        line += kSeparator + field;
    return line;
}

int ZynNXDTTools::ParseDTInfoLine(const std::string& line, std::string& nodePath, std::string& docPath,
                                  std::string& alias, int& active)
{
    if (!HasTag(line))
    {
        gRoxLumen.SevereWarning("Invalid token line >" + line + "<");
        return 1;
    }
    const std::vector<std::string> pieces = ZynStringTools::TokenizeToVector(line, kSeparator, 0);
    // The tag is piece 0, so four fields make five pieces. The outputs are set only after this
    // check; a failed call leaves the caller's values as they were.
    if (pieces.size() < 5)
    {
        gRoxLumen.SevereWarning("Invalid too short token line >" + line + "<");
        return 1;
    }
    nodePath = pieces[1];
    docPath = pieces[2];
    alias = pieces[3];
    active = LeadingInteger(pieces[4]);
    return 0;
}

void ZynNXDTTools::GetDesignTablesFromFile(AsmStruct* structure, bool addOnlyDeps)
{
    const char* module = "ZynNXDTTools::GetDesignTablesFromFile";
    const std::string path = ZynOptionList::Text("RoxLumenLogSubProcInfoFile");
    if (path.empty() || !ZynFileTools::Exists(path))
    {
        gRoxLumen.SevereWarning("Cannot properly pick up DT info, I lack " + path);
        return;
    }
    gRoxLumen.DebugMessage(module,
                           "Picking up design table info from the file " + path + " with these DT contents:");
    ZynFileTools::AppendFileToLog(path, "[INFOFILE-DT]", nullptr, kTag);
    // Distinct lines in text order: two child runs writing the same line record it once.
    for (const auto& [line, unused] : ZynFileTools::ReadLinesAsMap(path))
    {
        if (!HasTag(line))
            continue;
        DebugLog(module, "current line  = >" + line + "<");
        std::string nodePath, docPath, alias;
        int active = 0;
        if (ParseDTInfoLine(line, nodePath, docPath, alias, active) != 0)
        {
            gRoxLumen.SevereWarning("Cannot parse DT information from line", ">" + line + "<");
            continue;
        }
        DebugLog(module, "current extname   = " + nodePath);
        // The lookup uses the bare file name: a line for /run1/a.prt is matched as a.prt, whatever
        // folder the child run worked in.
        AsmNode* node = structure->GetFileNodeByExtName(ZynFileTools::GetFileName(nodePath), 0);
        if (!node)
        {
            gRoxLumen.SevereWarning("Cannot get node matching >" + nodePath +
                                    "<, design table info may be incomplete");
            continue;
        }
        gRoxLumen.DebugMessage(
            module,
            "design table document >" + docPath + "< (new name) was read from file with activation (" +
                std::to_string(active) + ")",
            "and will be added to the assembly master structure (at node : " + node->GetExternalName() + ")");
        gRoxLumen.DebugMessage(module, "design table will be added with name >" + docPath + "<");
        AddDesignTableToAsmNode(structure, node, docPath, alias, active, addOnlyDeps);
    }
}
