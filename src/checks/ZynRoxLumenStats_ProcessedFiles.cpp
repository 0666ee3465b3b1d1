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

// A line of the report on the log file, shown whatever the verbosity.
void FileLine(const std::string& text)
{
    gFileLog << ZynLog::Always << text << std::endl;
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
};

std::string InWorkingDir(const std::string& name)
{
    return ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir(0) + ZynSystemTools::PathDelimStr() + name);
}

std::string PartType(const std::string& key, const std::string& oldPath, const std::string& newName,
                     const std::string& newPath)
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
    return ZynStringTools::FillUp("[" + node->GetProductIdentifier() + "]", 26) + " [" + source + "]";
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
    const std::string programName = ZynProcessorInfo::GetInstance().GetProgramName();

    FileLine("");
    FileLine(kRuler);
    if (keys.empty())
    {
        FileLine("@@ " + programName + " processed no files");
        FileLine(kRuler);
        return;
    }
    FileLine("@@ " + programName + " processed the following file(s)");
    FileLine(kRuler);
    if (!layout.reverse)
    {
        FileLine("@@ N - (N)on-exist.file or (N)ew file was created");
        FileLine("@@ U - Existing file/instance of file was (U)pdated - UpdateTypes:");
        std::vector<const Letter*> legend;
        for (const Letter& letter : kLetters)
            if (letter.legend > 0 && WasRecorded(letter.value))
                legend.push_back(&letter);
        std::sort(legend.begin(), legend.end(),
                  [](const Letter* a, const Letter* b) { return a->legend < b->legend; });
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

    auto pass = [&keys](int number)
    {
        std::vector<std::string> taken;
        for (const std::string& key : keys)
        {
            bool take = false;
            if (number == 1)
                take = ZynStringTools::EndsWith(key, "CATProduct", true) ||
                       ZynStringTools::EndsWith(key, "prt", true);
            else if (number == 2)
                take = ZynStringTools::EndsWith(key, "CATPart", true) ||
                       ZynStringTools::EndsWith(key, "jt", true) ||
                       ZynStringTools::EndsWith(key, "asm", true);
            else
                take = ZynFileTools::IsXLSFile(key) != 0;
            if (take)
                taken.push_back(key);
        }
        return taken;
    };
    for (int number = 1; number <= 3; ++number)
        for (const std::string& key : pass(number))
        {
            // The root marks belong to the product files of the first pass.
            int rootMark = 0;
            if (number == 1)
                rootMark = key == layout.root ? 3 : (AsmStructUtils::IsOrigRoot(key) ? 2 : 0);

            std::string newName = key;
            if (layout.newNames)
            {
                if (AsmStructUtils::IsOldSendtoName(key, 0))
                    newName = AsmStructUtils::GetNewSendtoName(key);
                else if (AsmStructUtils::IsNewSendtoName(key, 0))
                    continue;
                else
                    newName = "<unknown>";
            }
            if (newName == key)
                newName = "<identical>";

            const std::string oldPath = InWorkingDir(key);
            const std::string newPath = InWorkingDir(newName);
            const bool transience = HasFileStat(ROXL_STATS_WAS_TRANSIENTIFIED, oldPath) ||
                                    HasFileStat(ROXL_STATS_WAS_PERSISTIFIED, oldPath);
            if (!transience && layout.newNames && !ZynFileTools::Exists(oldPath) &&
                newName != "<identical>" && newName != "<instance part>" && !ZynFileTools::Exists(newPath))
                continue;

            const std::string type = PartType(key, oldPath, newName, newPath);
            const std::string partNumber = layout.reverse ? PartNumberColumn(key, type) : "";
            const std::string typeColumn = ZynStringTools::FillUp("[" + type + "]", 10);
            const ZynRoxLumenFileStat* record = GetFileStat(key);
            const std::string mark = record && record->file_exists ? "U" : "N";

            std::string flags;
            std::string longChanges;
            for (const Letter& letter : kLetters)
                if (record && FlagIsSet(*record, letter.value))
                {
                    flags += letter.letter;
                    AppendLongChanges(key, letter.value, letter.letter, layout.width + 13, longChanges);
                }
            if (record && ZynSystemTools::TestSwitchIsSetTo("DumpLocks"))
                flags +=
                    " OC=" + std::to_string(record->open_count) + " LU=" + std::to_string(record->lock_count);
            const std::string nameText = rootMark ? key + " (" + std::string(rootMark, '*') + ") " : key;
            if (layout.newNames)
                flags = ZynStringTools::FillUp(flags, 12);

            const std::string line = "@@ " + ZynStringTools::FillUp(nameText, layout.width + 7) + typeColumn;
            if (layout.reverse)
            {
                FileLine(line + partNumber);
                continue;
            }
            FileLine(line + mark + "    " + flags + (layout.newNames ? " " + newName : ""));
            if (!longChanges.empty())
                FileLine(longChanges);
        }
    FileLine(kRuler);
    FileLine("@@");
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
