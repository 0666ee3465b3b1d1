/*
 * Runs one developer action chosen by options: open the newest file of a directory, compare it
 * with its reference, carry ignore markers from an old message file into a new one, or execute a
 * command. OddVlmHacks picks the action and calls the matching method, which checks its input
 * first and reports problems through gRoxLumen. The merge works on a separate .MERGED file and
 * overwrites the old message file only when no marked line failed.
 */
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <fstream>

namespace
{
const char* const kScanIgnore = "[SCAN::IGNORE]";
const char* const kRepairIgnore = "[REPAIR::IGNORE]";

// Callers pass their own __LINE__, because inside this helper the macro would give the helper's
// line.
std::string InternalErrorText(const std::string& operation, int line, const std::string& reason)
{
    return "Internal error in " + operation + ", line " + ZynSystemTools::Itoa(line) + " of file >" +
           ZynFileTools::GetFileName(__FILE__) + "<" + " --- " + reason;
}

// A word of the command line, quoted so that blanks stay inside it.
std::string Quoted(const std::string& word)
{
    return "\"" + word + "\"";
}

// The editor and the comparison tool are the user's settings; the usual tools are the defaults.
std::string Editor()
{
    // GetEnvVar returns the same empty text for an unset and an empty variable, so both lead to
    // the default.
    const std::string editor = ZynSystemTools::GetEnvVar("EDITOR");
    return editor.empty() ? "vi" : editor;
}

std::string DiffTool()
{
    const std::string tool = ZynSystemTools::GetEnvVar("ZYN_DIFF_TOOL");
    return tool.empty() ? "diff" : tool;
}

// Removes every occurrence of marker from line; true when there was one.
bool RemoveMarker(std::string& line, const std::string& marker)
{
    int count = 0;
    line = ZynStringTools::ReplaceSubString(line, marker, "", &count);
    return count > 0;
}
} // namespace

// The options are tried in a fixed order and the first non-empty one wins: with OpenLastFileOf and
// ExecuteCommand both set, only the file is opened. The result tells whether an action was chosen;
// what the action itself returned is dropped.
int ZynSystemTools::OddVlmHacks()
{
    const std::string lastFileOf = ZynOptionList::Text("OpenLastFileOf");
    const std::string lastFileType = ZynOptionList::Text("OpenLastFileOfType");
    if (!lastFileOf.empty())
    {
        OpenLastFileOf(lastFileOf, lastFileType);
        return 1;
    }
    const std::string diffLastFileOf = ZynOptionList::Text("DiffLastFileOf");
    if (!diffLastFileOf.empty())
    {
        DiffLastFileOf(diffLastFileOf);
        return 1;
    }
    const std::string messageFile = ZynOptionList::Text("MergeVEKMsgFile");
    if (!messageFile.empty())
    {
        MergeVEKMsgFile(messageFile);
        return 1;
    }
    const std::string command = ZynOptionList::Text("ExecuteCommand");
    if (!command.empty())
    {
        Execute(command, ZYN_SYS_WAIT, nullptr, nullptr);
        return 1;
    }
    return 0;
}

int ZynSystemTools::OpenLastFileOf(const std::string& directory, const std::string& pattern)
{
    if (!ZynFolderTools::IsDirectory(directory))
    {
        gRoxLumen.SevereWarning(directory + " is not an exisiting directory", "");
        return 0;
    }
    const std::string file = ZynFolderTools::GetLatestFile(directory, pattern);
    ExecuteBatch(Editor() + " " + Quoted(file), ZYN_SYS_NOWAIT);
    return 0;
}

// The reference is the newest file's name plus .REF: for run.log the tool gets run.log and
// run.log.REF, in that order.
int ZynSystemTools::DiffLastFileOf(const std::string& directory)
{
    if (!ZynFolderTools::IsDirectory(directory))
    {
        gRoxLumen.SevereWarning(directory + " is not an exisiting directory", "");
        return 0;
    }
    const std::string file = ZynFolderTools::GetLatestFile(directory, "*");
    const std::string reference = file + ".REF";
    if (ZynFileTools::Exists(reference))
        ExecuteBatch(DiffTool() + " " + Quoted(file) + " " + Quoted(reference), ZYN_SYS_NOWAIT);
    else
        gRoxLumen.SevereWarning(reference + " does not exist", "");
    return 0;
}

// Returns 1 when an input file is missing or cannot be opened. A partial merge still returns 0 and
// shows only in the warnings.
int ZynSystemTools::MergeVEKMsgFile(const std::string& file)
{
    const std::string newFile = file + ".NEW";
    if (!ZynFileTools::Exists(file))
    {
        gRoxLumen.SevereWarning(file + " does not exist", "");
        return 1;
    }
    if (!ZynFileTools::Exists(newFile))
    {
        gRoxLumen.SevereWarning(newFile + " does not exist", "");
        return 1;
    }
    const std::string merged = file + ".MERGED";
    // The result starts as a copy of the new file, so its content is the base and just the markers
    // come from the old one.
    ZynFileTools::RemoveFile(merged);
    ZynFileTools::ZynCopyFile(newFile, merged, 0);

    std::ifstream in(file);
    if (!in)
    {
        gRoxLumen.Abort(
            InternalErrorText("ZynSystemTools::MergeVEKMsgFile", __LINE__, "Cannot open >" + file + "<"));
        return 1;
    }
    int failures = 0;
    std::string line;
    while (std::getline(in, line) && line.size() <= 1022)
    {
        // getline drops only the line feed, so text with CR LF line ends would keep a carriage
        // return in the comparison below.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Two separate statements, not one joined by ||, so that the second marker is also removed
        // when the first was found.
        const bool scan = RemoveMarker(line, kScanIgnore);
        const bool repair = RemoveMarker(line, kRepairIgnore);
        line = ZynStringTools::Strip(line, " ", 2);
        if (!scan && !repair)
            continue;
        // Every equal line counts, repeats included: a repeated line cannot take the markers.
        const std::list<std::string> mergedLines = ZynFileTools::ReadLines(merged);
        // The merged file is read afresh for each marked line because ReplaceInFile changes it
        // within this loop. A count of 0 means the new file has no such line; with 2 or more it is
        // unclear which one is meant.
        const int count = static_cast<int>(std::count(mergedLines.begin(), mergedLines.end(), line));
        if (count == 1)
        {
            // One blank precedes the markers and none stands between them: abc with both becomes
            // abc [SCAN::IGNORE][REPAIR::IGNORE].
            const std::string marked = line + " " + (scan ? kScanIgnore : "") + (repair ? kRepairIgnore : "");
            gRoxLumen.ForcedInfo("    " + line, " => " + marked);
            ZynFileTools::ReplaceInFile(merged, line, marked);
        }
        else
        {
            gRoxLumen.SevereWarning("Line >" + line + "< is not uniquely contained in",
                                    ">" + merged + "< (ct = " + Itoa(count) + "), cannot merge!");
            ++failures;
        }
    }
    in.close();
    // A single failure keeps the old file and its markers as they were; the .MERGED file remains
    // in either case.
    if (failures != 0)
        gRoxLumen.SevereWarning("Partial merge result : >" + merged + "<", "");
    else
    {
        ZynFileTools::ZynCopyFile(merged, file, 1);
        gRoxLumen.ForcedInfo("Final merge result : >" + file + "<", "");
    }
    return 0;
}

void ZynSystemTools::DumpGenAttr(const std::string&, GenAttrBase*, int)
{
    gRoxLumen.Abort(InternalErrorText("ZynSystemTools::DumpGenAttr", __LINE__, "This is NYI"));
}
