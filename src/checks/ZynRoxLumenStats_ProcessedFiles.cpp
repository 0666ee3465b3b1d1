#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXObject.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXSysUtils.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

namespace
{
// One update-type letter: its value and, when it has one, its legend position and line.
struct Letter
{
    const char* letter;
    ROXL_STATS_VAL value;
    int legend; // 0: no legend line
    const char* line;
};

// In the order of the flags string.
const Letter kLetters[] = {
    {"p", ROXL_STATS_WAS_PERSISTIFIED, 16, "@@     p - Part persistification     was  performed"},
    {"A", ROXL_STATS_ATTR_CHANGED, 1, "@@     A - Attribute(s)              were effectively changed"},
    {"a", ROXL_STATS_ATTRINST_CHANGED, 2, "@@     a - Instance name(s)          were effectively changed"},
    {"M", ROXL_STATS_MD_ATTR_CHANGED, 3, "@@     M - MD    Attribute(s)        were effectively changed"},
    {"D", ROXL_STATS_DRW_ATTR_CHANGED, 4, "@@     D - Drwg  Attribute(s)        were effectively changed"},
    {"Z", ROXL_STATS_DSDZ_ATTR_CHANGED, 5, "@@     Z - DSDZ  Attribute(s)        were effectively changed"},
    {"F", ROXL_STATS_RF_ATTR_CHANGED, 0, nullptr},
    {"L", ROXL_STATS_ASSOC_CHANGED, 6, "@@     L - File  Link/Assoc(s)       were effectively changed"},
    {"!", ROXL_STATS_VEK_INVALID, 15, "@@     ! - Tessal-Invalidities      were detected"},
    {"f", ROXL_STATS_IS_FAMILY_PART, 14, "@@     f - 'Family part' attribute   was  detected/erased"},
    {"T", ROXL_STATS_C_TRAFO_CHANGED, 7, "@@     T - Child trafo(s)            were effectively changed"},
    {"I", ROXL_STATS_C_STRUCT_CHANGED_ADD, 8, "@@     I - Child instance(s)         were effectively added"},
    {"i", ROXL_STATS_C_STRUCT_CHANGED_ADD_COMP, 0, nullptr},
    {"R", ROXL_STATS_C_STRUCT_CHANGED_REM, 9,
     "@@     R - Child instance(s)         were effectively removed"},
    {"r", ROXL_STATS_C_STRUCT_CHANGED_REM_COMP, 0, nullptr},
    {"B", ROXL_STATS_C_STRUCT_CHANGED_REM_BROKEN, 11,
     "@@     B - Broken Child instance(s)  were effectively removed"},
    {"C", ROXL_STATS_HAS_INVALID_CST, 12, "@@     C - Broken Assembly CST(s)    were effectively removed"},
    {"S", ROXL_STATS_HAS_SUPP_CST, 13, "@@     S - Assembly CST(s)           were effectively suppressed"},
    {"X", ROXL_STATS_C_STRUCT_CHANGED_REPL, 10,
     "@@     X - Child instance(s)         were effectively replaced"},
    {"x", ROXL_STATS_WAS_EXTRACTED, 18, "@@     x - Part extraction           was  performed"},
    {"t", ROXL_STATS_WAS_TRANSIENTIFIED, 17, "@@     t - Part transientification   was  performed"},
};

const std::string kRuler = "@@ " + std::string(76, '=');
const std::string kDashes = "@@ " + std::string(62, '-');
const std::string kArtificialRoot = "ARR00000000.prt";

// A line of the report on the log file, shown whatever the verbosity. The report flushes once, at its end.
void FileLine(const std::string& text)
{
    gFileLog << ZynLog::Always << text << '\n';
}

// The wrapper library logs only warnings while the report asks it for part types.
class QuietWrapperLog
{
public:
    QuietWrapperLog() : mLevel(ZYNNXSysUtils_GetLogLevel())
    {
        ZYNNXObject::SetWarnOnRemovedObject(0);
        ZYNNXSysUtils_SetLogLevel("Warning");
    }
    ~QuietWrapperLog() { ZYNNXSysUtils_SetLogLevel(mLevel); }
    QuietWrapperLog(const QuietWrapperLog&) = delete;
    QuietWrapperLog& operator=(const QuietWrapperLog&) = delete;

private:
    int mLevel;
};

bool NewNameLayout()
{
    if (ZynOptionList::Bool("RoxLumenRenameBySaveAs"))
        return true;
    return gRoxLumen.GetFilesRenamed() == 1 && ZynOptionList::Bool("RoxLumenActivateSendTo") &&
           !ZynOptionList::Bool("RoxLumenRecoverUUIDImport");
}

std::string RootName()
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    if (structure->HasArtificialRoot())
        if (AsmNode* root = structure->GetRootNode())
            return root->GetExternalName();
    return kArtificialRoot;
}

// What the report holds while it lists the files.
struct Layout
{
    bool reverse = false;
    bool newNames = false;
    int width = 12;
    std::string root;
    // The working directory in its comparable form, with a trailing delimiter.
    std::string workingDir;
};

// The comparable path of a name in the working directory. A plain file name needs no normalising of its own.
std::string InWorkingDir(const Layout& layout, const std::string& name)
{
    if (name.find_first_of("/\\") == std::string::npos && name != "." && name != "..")
        return layout.workingDir + name;
    return ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir(0) + ZynSystemTools::PathDelimStr() + name);
}

std::string PartType(const Layout& layout, const std::string& key, const std::string& oldPath,
                     const std::string& newName)
{
    ZYNNXPart* part = ZYNNXObjectManager::GetInstance().GetC(oldPath.c_str(), 2);
    std::string type = part ? ZynNXPDMTools::GetBestTypeAsString(part) : ZynNXPDMTools::GetBestType(oldPath);
    if (type != "[UNDEFINED PARTTYPE]" && type != "<PARTTYPE : NOT_RETRIEVABLE>")
        return type;
    if (ZynFileTools::IsXLSFile(key))
        return "DT";
    if (ZynFileTools::Exists(oldPath))
    {
        gRoxLumen.InfoMessage("Part type cannot be determined even though >" + key + "< exists", "");
        return "???";
    }
    const std::string newPath = InWorkingDir(layout, newName);
    if (newPath != oldPath && ZynFileTools::Exists(newPath))
    {
        gRoxLumen.Message("Part type cannot be determined even though (new) >" + newName + "< exists");
        return "???";
    }
    return "N/A";
}

// The part-number column of the reverse layout.
std::string PartNumberColumn(const std::string& key, const std::string& type)
{
    AsmNode* node = AsmStruct::GetMainStruct()->GetNodeByExtName(key, 0, 1);
    if (!node || node->IsArtificialRoot())
        return "";
    if (type != "PRODUCT" && !node->HasMarker("ASM-NODE-IS-DRW-ORPHAN") &&
        !node->HasMarker("ASM-NODE-IS-GEO-ORPHAN"))
        return "";
    std::string source;
    if (!node->GetMarker("ASM-NODE-PARTNUM-CHOICE", source))
        return "";
    std::string partNumber = "[";
    partNumber += node->GetProductIdentifier();
    partNumber += "]";
    return ZynStringTools::FillUp(partNumber, 26) + " [" + source + "]";
}

// The pass of the file list that takes the key: 1 products, 2 parts, JT and assembly files, 3 design tables,
// 0 none.
int PassOf(const std::string& key)
{
    using ST = ZynStringTools;
    if (ST::EndsWith(key, "CATProduct", true) || ST::EndsWith(key, "prt", true))
        return 1;
    if (ST::EndsWith(key, "CATPart", true) || ST::EndsWith(key, "jt", true) || ST::EndsWith(key, "asm", true))
        return 2;
    return ZynFileTools::IsXLSFile(key) ? 3 : 0;
}

// The new name of a key in the report; empty when the key is itself a new name and not listed.
std::string NewName(const Layout& layout, const std::string& key)
{
    std::string name = key;
    if (layout.newNames)
    {
        if (AsmStructUtils::IsOldSendtoName(key, 0))
            name = AsmStructUtils::GetNewSendtoName(key);
        else if (AsmStructUtils::IsNewSendtoName(key, 0))
            return "";
        else
            name = "<unknown>";
    }
    return name == key ? "<identical>" : name;
}

void WriteHead(const Layout& layout, const std::vector<const Letter*>& legend)
{
    const std::string programName = ZynProcessorInfo::GetInstance().GetProgramName();
    FileLine("@@ " + programName + " processed the following file(s)");
    FileLine(kRuler);
    if (!layout.reverse)
    {
        FileLine("@@ N - (N)on-exist.file or (N)ew file was created");
        FileLine("@@ U - Existing file/instance of file was (U)pdated - UpdateTypes:");
        for (const Letter* letter : legend)
            FileLine(letter->line);
        FileLine("@@");
    }
    FileLine("@@ (**)  denotes the root prt(s)");
    FileLine("@@ (***) denotes an artificial root prt (if any)");
    FileLine(kRuler);
    const std::string heading = ZynStringTools::FillUp("@@ Filename", layout.width);
    if (layout.reverse)
        FileLine(heading + "          [PrtType] [Derived Partnumber]       [Partnumber Source]");
    else
        FileLine(heading + "          PrtType   N/U  " + "UpdateTypes " +
                 (layout.newNames ? " New Filename" : ""));
    FileLine(kRuler);
}
// One file's line and its long changes, when the file is listed.
void WriteFileLine(ZynRoxLumenStats& stats, const Layout& layout, const std::string& key, int pass)
{
    // The root marks belong to the product files of the first pass.
    int rootMark = 0;
    if (pass == 1)
        rootMark = key == layout.root ? 3 : (AsmStructUtils::IsOrigRoot(key) ? 2 : 0);
    const std::string newName = NewName(layout, key);
    if (newName.empty())
        return;
    const std::string oldPath = InWorkingDir(layout, key);
    const ZynRoxLumenFileStat* record = stats.GetFileStat(key);
    // The record of the key is the record of the old path: its transience flags decide at once.
    const bool transience =
        record && record->file_exists && (record->was_transientified || record->was_persistified);
    if (!transience && layout.newNames && !ZynFileTools::Exists(oldPath) && newName != "<identical>" &&
        newName != "<instance part>" && !ZynFileTools::Exists(InWorkingDir(layout, newName)))
        return;

    const std::string type = PartType(layout, key, oldPath, newName);
    const std::string nameText = rootMark ? key + " (" + std::string(rootMark, '*') + ") " : key;
    std::string line = "@@ " + ZynStringTools::FillUp(nameText, layout.width + 7) +
                       ZynStringTools::FillUp("[" + type + "]", 10);
    if (layout.reverse)
    {
        FileLine(line + PartNumberColumn(key, type));
        return;
    }
    std::string flags;
    std::string longChanges;
    for (const Letter& letter : kLetters)
        if (record && ZynRoxLumenStats::FlagIsSet(*record, letter.value))
        {
            flags += letter.letter;
            stats.AppendLongChanges(key, letter.value, letter.letter, layout.width + 13, longChanges);
        }
    if (record && ZynSystemTools::TestSwitchIsSetTo("DumpLocks"))
        flags += " OC=" + std::to_string(record->open_count) + " LU=" + std::to_string(record->lock_count);
    if (layout.newNames)
        flags = ZynStringTools::FillUp(flags, 12) + " " + newName;
    FileLine(line + (record && record->file_exists ? "U" : "N") + "    " + flags);
    if (!longChanges.empty())
        FileLine(longChanges);
}

} // namespace

void ZynRoxLumenStats::WriteProcessedFilesReport()
{
    QuietWrapperLog quiet;
    Layout layout;
    layout.reverse = gRoxLumen.IsReverse();
    if (layout.reverse)
    {
        WriteWarningSummary();
        if (ZynSystemTools::TestSwitchIsSetTo("ROXProbeStats"))
            WriteCheckReport();
    }
    layout.newNames = NewNameLayout();
    const std::vector<std::string> keys = GetKeys();
    for (const std::string& key : keys)
        layout.width = std::max(layout.width, static_cast<int>(key.size()));
    layout.root = RootName();
    layout.workingDir = ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir(0));
    if (layout.workingDir.empty() || layout.workingDir.back() != '/')
        layout.workingDir += ZynSystemTools::PathDelimStr();

    FileLine("");
    FileLine(kRuler);
    if (keys.empty())
    {
        FileLine("@@ " + ZynProcessorInfo::GetInstance().GetProgramName() + " processed no files");
        FileLine(kRuler);
        gFileLog << std::flush;
        return;
    }
    std::vector<const Letter*> legend;
    for (const Letter& letter : kLetters)
        if (letter.legend > 0 && WasRecorded(letter.value))
            legend.push_back(&letter);
    std::sort(legend.begin(), legend.end(),
              [](const Letter* a, const Letter* b) { return a->legend < b->legend; });
    WriteHead(layout, legend);
    for (int pass = 1; pass <= 3; ++pass)
        for (const std::string& key : keys)
            if (PassOf(key) == pass)
                WriteFileLine(*this, layout, key, pass);
    FileLine(kRuler);
    FileLine("@@");
    gFileLog << std::flush;
}

void ZynRoxLumenStats::AppendLongChanges(const std::string& key, ROXL_STATS_VAL value,
                                         const std::string& letter, int indent, std::string& text)
{
    if (!ZynSystemTools::TestSwitchIsSetTo("AppendLongChanges"))
        return;
    const std::string prefix = "@@" + std::string(indent > 0 ? indent : 0, ' ') + "(" + letter + ") ";
    StringList details = GetDetails(key, value);
    details.sort();
    details.unique();
    for (const std::string& detail : details)
    {
        if (!text.empty())
            text += "\n";
        text += prefix + detail;
    }
}

void ZynRoxLumenStats::WriteWarningSummary()
{
    bool heading = false;
    bool wrote = false;
    for (ROXL_STATS_VAL value : warning_categories)
    {
        if (!heading)
        {
            gConsoleLog << ZynLog::Always;
            WriteEndl(true);
            WriteLn(kDashes, true);
            WriteLn("@@ WARNING SUMMARY:", true);
            WriteLn(kDashes, true);
            heading = true;
        }
        wrote = WriteWarningBlock(value, true) || wrote;
    }
    if (wrote)
        gRoxLumen.UpdateRunStatus(ZynRoxLumen::MSG_WARNING);
    else
        WriteLn(gRoxLumen.GetRunStatus() == 3 ? "@@  <No Warnings>" : "@@  <Please check the output above>",
                true);
    if (heading)
    {
        WriteLn(kDashes, true);
        WriteEndl(true);
    }
}

bool ZynRoxLumenStats::WriteWarningBlock(ROXL_STATS_VAL value, bool toConsole)
{
    bool title = false;
    for (const std::string& key : MatchStats(value))
    {
        if (!title)
        {
            WriteLn("@@ " + GetWarningDescription(value), toConsole);
            title = true;
        }
        WriteLn("@@   " + key, toConsole);
    }
    return title;
}
