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
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string_view>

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

// The structure's nodes by external name, gathered once per report in the structure's order, so that the
// questions the report asks per file (root mark, part type, part number) cost one look-up each. A chain
// holds every node whose name equals the key but for case; the structure's own look-ups decide what is
// not found here. The table is open: one slot per name with its hash, no allocation per node.
class NodeNames
{
public:
    explicit NodeNames(const AsmStruct& structure)
    {
        for (int c = 0; c < 256; ++c)
            mFold[c] = static_cast<unsigned char>(std::tolower(c));
        const std::vector<AsmNode*>& nodes = structure.GetNodes();
        size_t size = 16;
        while (size < 2 * nodes.size())
            size *= 2;
        mSlots.resize(size);
        mChain.reserve(nodes.size());
        for (AsmNode* node : nodes)
            if (node)
                Add(node);
    }

    // The first node of the name, case ignored (the structure's GetNodeByExtName(name, 0, 0)).
    AsmNode* FirstNoCase(const std::string& name) const
    {
        return First(name, [&name](const AsmNode* node)
                     { return ZynStringTools::EqualsNoCase(node->ExternalName(), name); });
    }
    // The first node of exactly the name; with fileOnly the first that is no component.
    AsmNode* FirstExact(const std::string& name, bool fileOnly) const
    {
        return First(name, [&name, fileOnly](const AsmNode* node)
                     { return node->ExternalName() == name && (!fileOnly || node->GetIsComp() == 0); });
    }

private:
    static constexpr uint32_t kEnd = UINT32_MAX;
    struct Link
    {
        AsmNode* node;
        uint32_t next;
    };
    struct Slot
    {
        uint64_t hash = 0; // 0: empty
        uint32_t first = kEnd;
        uint32_t last = kEnd;
    };

    // Never 0, equal for names that are equal but for case.
    uint64_t Hash(std::string_view text) const
    {
        uint64_t hash = 14695981039346656037ull;
        for (char c : text)
            hash = (hash ^ mFold[static_cast<unsigned char>(c)]) * 1099511628211ull;
        return hash | 1;
    }
    bool SameButCase(std::string_view a, std::string_view b) const
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                  [this](char x, char y) {
                                                      return mFold[static_cast<unsigned char>(x)] ==
                                                             mFold[static_cast<unsigned char>(y)];
                                                  });
    }
    // The slot of the name: its own, or the empty one where it would go.
    const Slot& SlotOf(std::string_view name, uint64_t hash) const
    {
        const size_t mask = mSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
        {
            const Slot& slot = mSlots[i];
            if (slot.hash == 0 ||
                (slot.hash == hash && SameButCase(mChain[slot.first].node->ExternalName(), name)))
                return slot;
        }
    }
    void Add(AsmNode* node)
    {
        const std::string& name = node->ExternalName();
        const uint64_t hash = Hash(name);
        Slot& slot = const_cast<Slot&>(SlotOf(name, hash));
        const uint32_t index = static_cast<uint32_t>(mChain.size());
        mChain.push_back({node, kEnd});
        if (slot.hash == 0)
            slot = Slot{hash, index, index};
        else
        {
            mChain[slot.last].next = index;
            slot.last = index;
        }
    }

    template <typename Test> AsmNode* First(const std::string& name, Test test) const
    {
        for (uint32_t index = SlotOf(name, Hash(name)).first; index != kEnd; index = mChain[index].next)
            if (test(mChain[index].node))
                return mChain[index].node;
        return nullptr;
    }

    std::array<unsigned char, 256> mFold{};
    std::vector<Slot> mSlots;
    std::vector<Link> mChain;
};

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos;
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
    bool dumpLocks = false;
    std::unique_ptr<NodeNames> nodes;
};

// The comparable path of a name in the working directory. A plain file name needs no normalising of its own.
std::string InWorkingDir(const Layout& layout, const std::string& name)
{
    if (name.find_first_of("/\\") == std::string::npos && name != "." && name != "..")
        return layout.workingDir + name;
    return ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir(0) + ZynSystemTools::PathDelimStr() + name);
}

// The part type by name, as the NX tools give it; a plain name of a node is answered from the report's index.
std::string BestType(const Layout& layout, const std::string& key, const std::string& oldPath)
{
    if (IsPlainName(key) && key != kArtificialRoot)
        if (AsmNode* node = layout.nodes->FirstNoCase(key))
            return node->GetNXPartTypeString();
    return ZynNXPDMTools::GetBestType(oldPath);
}

// The root mark of the structure's utilities for a file; a plain name of a file node from the report's index.
bool IsOrigRoot(const Layout& layout, const std::string& key)
{
    if (IsPlainName(key))
        if (AsmNode* node = layout.nodes->FirstExact(key, true))
            return node->GetIsOrigRoot() != 0;
    return AsmStructUtils::IsOrigRoot(key) != 0;
}

std::string PartType(const Layout& layout, const std::string& key, const std::string& oldPath,
                     const std::string& newName)
{
    ZYNNXPart* part = ZYNNXObjectManager::GetInstance().GetC(oldPath.c_str(), 2);
    std::string type = part ? ZynNXPDMTools::GetBestTypeAsString(part) : BestType(layout, key, oldPath);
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
std::string PartNumberColumn(const Layout& layout, const std::string& key, const std::string& type)
{
    AsmNode* node = layout.nodes->FirstExact(key, false);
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
void WriteFileLine(ZynRoxLumenStats& stats, const Layout& layout, const std::string& key,
                   const ZynRoxLumenFileStat* record, int pass)
{
    // The root marks belong to the product files of the first pass.
    int rootMark = 0;
    if (pass == 1)
        rootMark = key == layout.root ? 3 : (IsOrigRoot(layout, key) ? 2 : 0);
    const std::string newName = NewName(layout, key);
    if (newName.empty())
        return;
    const std::string oldPath = InWorkingDir(layout, key);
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
        FileLine(line + PartNumberColumn(layout, key, type));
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
    if (record && layout.dumpLocks)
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
    const RecordList records = GetRecords();
    for (const auto& entry : records)
        layout.width = std::max(layout.width, static_cast<int>(entry.first->size()));
    layout.root = RootName();
    layout.workingDir = ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir(0));
    if (layout.workingDir.empty() || layout.workingDir.back() != '/')
        layout.workingDir += ZynSystemTools::PathDelimStr();

    FileLine("");
    FileLine(kRuler);
    if (records.empty())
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
    layout.dumpLocks = ZynSystemTools::TestSwitchIsSetTo("DumpLocks") != 0;
    layout.nodes = std::make_unique<NodeNames>(*AsmStruct::GetMainStruct());
    std::vector<int> passes;
    passes.reserve(records.size());
    for (const auto& entry : records)
        passes.push_back(PassOf(*entry.first));
    for (int pass = 1; pass <= 3; ++pass)
        for (size_t i = 0; i < records.size(); ++i)
            if (passes[i] == pass)
                WriteFileLine(*this, layout, *records[i].first, records[i].second, pass);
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
