#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXObject.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPartClassificator.h"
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
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The same for a line that is built for the purpose: it takes its line end and goes out in one write.
void FileLine(std::string&& text)
{
    text += '\n';
    gFileLog << ZynLog::Always << text;
}

// The lines of the file list, gathered and written to the log file in large pieces. A line is written in
// place into room at the end of the pending text, which keeps its full size between pieces so that the
// room is never filled twice. Whatever else may write to the log file while the list is made (a message
// of a part-type question) is preceded by a flush, so that the log keeps the order of a line-by-line write.
class ListWriter
{
public:
    ListWriter() { mPending.resize(kPiece + 1024); }
    ~ListWriter() { Flush(); }
    ListWriter(const ListWriter&) = delete;
    ListWriter& operator=(const ListWriter&) = delete;

    // Room for a line of at most count characters; EndLine takes the line up to where its writing ended.
    char* Room(size_t count)
    {
        if (mUsed + count + 1 > mPending.size())
            mPending.resize(std::max(2 * mPending.size(), mUsed + count + 1));
        return mPending.data() + mUsed;
    }
    void EndLine(char* end)
    {
        *end++ = '\n';
        mUsed = static_cast<size_t>(end - mPending.data());
        if (mUsed >= kPiece)
            Flush();
    }
    void Line(std::string_view line)
    {
        char* room = Room(line.size());
        std::memcpy(room, line.data(), line.size());
        EndLine(room + line.size());
    }
    void Flush()
    {
        if (mUsed == 0)
            return;
        const size_t size = mPending.size();
        mPending.resize(mUsed);
        gFileLog << ZynLog::Always << mPending;
        mPending.resize(size);
        mUsed = 0;
    }

private:
    static constexpr size_t kPiece = 64 * 1024;
    std::string mPending;
    size_t mUsed = 0;
};

// Writes the pieces of a line one after the other into the room a list writer gave for it.
class LineCursor
{
public:
    explicit LineCursor(char* at) : mAt(at) {}
    char* At() const { return mAt; }
    void Put(std::string_view text)
    {
        std::memcpy(mAt, text.data(), text.size());
        mAt += text.size();
    }
    void Put(char c) { *mAt++ = c; }
    void Repeat(char c, size_t count)
    {
        std::memset(mAt, c, count);
        mAt += count;
    }
    // Fills up with blanks until the text from start on is width long (as FillUp does to a text).
    void FillFrom(const char* start, int width)
    {
        const int length = static_cast<int>(mAt - start);
        if (length < width)
            Repeat(' ', static_cast<size_t>(width - length));
    }

private:
    char* mAt;
};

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

std::string PartTypeText(int type)
{
    char buffer[256] = {0};
    ZYNNXPartClassificator::GetPartTypeAsStringC(type, buffer);
    return buffer;
}

bool HasDelimiter(std::string_view name)
{
    return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos;
}

bool IsPlainName(std::string_view name)
{
    return !name.empty() && !HasDelimiter(name);
}

// The nodes a listed file's questions are answered from: the first node of its name in any case (part
// type), the first file node of exactly its name (root mark) and the first node of exactly its name (part
// number). Null where the structure holds none.
struct NodesOfName
{
    AsmNode* noCase = nullptr;
    AsmNode* exactFile = nullptr;
    AsmNode* exact = nullptr;
    // The root mark of the file node.
    bool exactFileIsOrigRoot = false;
    // The part type of the node of any case; null where the line asks the node itself.
    const std::string* type = nullptr;
};

// What the listed files need of the structure's nodes, gathered in one walk over the nodes in the
// structure's order, so that no node is asked again while the lines are written. Each node's name is
// looked up among the listed names in small letters, and the first fitting nodes of each file are noted
// with their root mark and part type.
class ListedNodes
{
public:
    // The listed names are the keys of the listed records, which stay where they are while the report lists
    // the files.
    explicit ListedNodes(const ZynRoxLumenStats::RecordList& listed) : mListed(listed)
    {
        mPlain.reserve(listed.size());
        for (const auto& entry : listed)
            mPlain.push_back(IsPlainName(entry.first));
    }
    ListedNodes(const ListedNodes&) = delete;
    ListedNodes& operator=(const ListedNodes&) = delete;

    // Finds the nodes of each listed name.
    void Gather(const AsmStruct& structure)
    {
        // The first listed name of each name in small letters, and the listed names of one such name chained
        // by their places; these serve the walk only. The keys are the listed names themselves, compared in
        // small letters, so that no node's name is copied to be looked up.
        constexpr size_t kNone = SIZE_MAX;
        std::unordered_map<std::string_view, size_t, FoldedHash, FoldedEqual> firstOfName;
        firstOfName.reserve(mListed.size());
        std::vector<size_t> next(mListed.size(), kNone);
        for (size_t i = 0; i < mListed.size(); ++i)
        {
            const auto [first, added] = firstOfName.try_emplace(Name(i), i);
            if (!added)
            {
                next[i] = first->second;
                first->second = i;
            }
        }
        mNodes.assign(mListed.size(), NodesOfName{});
        for (AsmNode* node : structure.GetNodes())
        {
            if (!node)
                continue;
            const auto found = firstOfName.find(node->ExternalName());
            if (found != firstOfName.end())
                for (size_t index = found->second; index != kNone; index = next[index])
                    Note(node, index);
        }
    }

    // The nodes of the i-th name.
    const NodesOfName& operator[](size_t i) const { return mNodes[i]; }
    std::string_view Name(size_t i) const { return mListed[i].first; }
    // Whether the i-th name is a file name without a directory.
    bool Plain(size_t i) const { return mPlain[i] != 0; }

private:
    static char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
    // The hash of a name's copy in small letters, made in a text the hash keeps for the next name.
    struct FoldedHash
    {
        size_t operator()(std::string_view name) const
        {
            folded.resize(name.size());
            std::transform(name.begin(), name.end(), folded.begin(), Folded);
            return std::hash<std::string>{}(folded);
        }
        mutable std::string folded;
    };
    struct FoldedEqual
    {
        bool operator()(std::string_view a, std::string_view b) const
        {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                      [](char x, char y) { return Folded(x) == Folded(y); });
        }
    };

    // Notes the node for the listed name when it is the first node of a kind for it.
    void Note(AsmNode* node, size_t index)
    {
        const std::string_view name = Name(index);
        NodesOfName& nodes = mNodes[index];
        const bool exact = node->ExternalName() == name;
        if (!nodes.noCase && (exact || ZynStringTools::EqualsNoCase(node->ExternalName(), name)))
        {
            nodes.noCase = node;
            if (mPlain[index] && name != kArtificialRoot)
                nodes.type = TypeOf(*node);
        }
        if (exact && !nodes.exact)
            nodes.exact = node;
        if (exact && !nodes.exactFile && node->GetIsComp() == 0)
        {
            nodes.exactFile = node;
            nodes.exactFileIsOrigRoot = node->GetIsOrigRoot() != 0;
        }
    }

    // The node's part type, when the node answers it without a word: a node of no NX kind may warn and
    // is asked in its line.
    const std::string* TypeOf(AsmNode& node)
    {
        const int openType = node.GetNXOpenType();
        if (openType == 0)
            return nullptr;
        if (node.HoldsNXPart())
            return Known(node.GetNXPartTypeString());
        // A node without its part is of the type it opens as: the text of each open type is made once.
        const auto [known, added] = mOpenTypes.try_emplace(openType, nullptr);
        if (added)
            known->second = Known(PartTypeText(openType));
        return known->second;
    }
    // The report's one copy of a part type text.
    const std::string* Known(const std::string& type) { return &*mTypes.insert(type).first; }

    const ZynRoxLumenStats::RecordList& mListed;
    std::vector<uint8_t> mPlain;
    std::vector<NodesOfName> mNodes;
    std::set<std::string> mTypes;
    std::map<int, const std::string*> mOpenTypes;
};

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
    bool longChanges = false;
    // The flag of each letter, in the order of the letters.
    std::array<ZynRoxLumenStats::Flag, std::size(kLetters)> flags{};
    // The letters whose values were recorded in the run, in their order: no record carries the flag of
    // another.
    std::vector<size_t> letters;
    // Whether the wrapper library holds any part: without one no part is found by path.
    bool partsLoaded = true;
};

// The comparable path of a name in the working directory. A plain file name needs no normalising of its own.
std::string InWorkingDir(const Layout& layout, const std::string& name)
{
    if (!HasDelimiter(name) && name != "." && name != "..")
        return layout.workingDir + name;
    return gRoxLumen.InWorkingDir(name);
}

// One listed file: its key, its record and the nodes of its name. The path in the working directory and
// texts the line cannot take from elsewhere are made only when a question needs them.
struct FileQuery
{
    const Layout& layout;
    const std::string& key;
    // The key's text, as the line reads it.
    std::string_view name;
    const ZynRoxLumenFileStat* record;
    const NodesOfName& nodes;
    // The part type of the node of any case as the walk over the nodes found it; null: the node is asked.
    const std::string* nodeType;
    ListWriter& out;
    // Whether the key is a file name without a directory.
    bool plain = false;
    std::optional<std::string> oldPath;
    // The part type or new name of the line when it is made for it alone.
    std::string ownType;
    std::string ownNewName;

    const std::string& OldPath()
    {
        if (!oldPath)
            oldPath = InWorkingDir(layout, key);
        return *oldPath;
    }
};

// The part type by name, as the NX tools give it; a plain name of a node is answered from the report's index.
std::string BestType(FileQuery& file)
{
    if (file.plain && file.key != kArtificialRoot)
        if (AsmNode* node = file.nodes.noCase)
            return file.nodeType ? *file.nodeType : node->GetNXPartTypeString();
    return ZynNXPDMTools::GetBestType(file.OldPath());
}

// The root mark of the structure's utilities for a file; a plain name of a file node from the report's index.
bool IsOrigRoot(const FileQuery& file)
{
    if (file.plain)
        if (file.nodes.exactFile)
            return file.nodes.exactFileIsOrigRoot;
    file.out.Flush();
    return AsmStructUtils::IsOrigRoot(file.key) != 0;
}

// The part type of the file's line: the walk's text where it answers, else a text of the file's own.
std::string_view PartType(FileQuery& file, const std::string& newName)
{
    std::string_view type;
    if (!file.layout.partsLoaded && file.nodeType && file.plain && file.nodes.noCase &&
        file.name != kArtificialRoot)
        type = *file.nodeType;
    else
    {
        // Only a part found by path and a type the walk found ask nothing that may write to the log.
        if (!file.nodeType)
            file.out.Flush();
        // With no part loaded the wrapper library knows none by path.
        ZYNNXPart* part = file.layout.partsLoaded
                              ? ZYNNXObjectManager::GetInstance().GetC(file.OldPath().c_str(), 2)
                              : nullptr;
        file.ownType = part ? ZynNXPDMTools::GetBestTypeAsString(part) : BestType(file);
        type = file.ownType;
    }
    constexpr std::string_view kUndefined = "[UNDEFINED PARTTYPE]";
    constexpr std::string_view kNotRetrievable = "<PARTTYPE : NOT_RETRIEVABLE>";
    if (type != kUndefined && type != kNotRetrievable)
        return type;
    file.out.Flush();
    const std::string& key = file.key;
    if (ZynFileTools::IsXLSFile(key))
        return "DT";
    const std::string& oldPath = file.OldPath();
    if (ZynFileTools::Exists(oldPath))
    {
        gRoxLumen.InfoMessage("Part type cannot be determined even though >" + key + "< exists", "");
        return "???";
    }
    const std::string newPath = InWorkingDir(file.layout, newName);
    if (newPath != oldPath && ZynFileTools::Exists(newPath))
    {
        gRoxLumen.Message("Part type cannot be determined even though (new) >" + newName + "< exists");
        return "???";
    }
    return "N/A";
}

// Fills the line up with blanks until the text from start on is width long (as FillUp does to a text).
void FillFrom(std::string& line, size_t start, int width)
{
    static const std::string kBlanks(128, ' ');
    const int length = static_cast<int>(line.size() - start);
    if (length >= width)
        return;
    const size_t count = static_cast<size_t>(width - length);
    if (count <= kBlanks.size())
        line.append(kBlanks.data(), count);
    else
        line.append(count, ' ');
}

// The part-number column of the reverse layout.
std::string PartNumberColumn(const FileQuery& file, std::string_view type)
{
    AsmNode* node = file.nodes.exact;
    if (!node || node->IsArtificialRoot())
        return "";
    if (type != "PRODUCT" && !node->HasMarker("ASM-NODE-IS-DRW-ORPHAN") &&
        !node->HasMarker("ASM-NODE-IS-GEO-ORPHAN"))
        return "";
    std::string source;
    if (!node->GetMarker("ASM-NODE-PARTNUM-CHOICE", source))
        return "";
    std::string column = "[";
    column += node->GetProductIdentifier();
    column += ']';
    FillFrom(column, 0, 26);
    column += " [";
    column += source;
    column += ']';
    return column;
}

// The pass of the file list that takes the key: 1 products, 2 parts, JT and assembly files, 3 design tables,
// 0 none.
int PassOf(std::string_view name)
{
    if (name.ends_with("CATProduct") || name.ends_with("prt"))
        return 1;
    if (name.ends_with("CATPart") || name.ends_with("jt") || name.ends_with("asm"))
        return 2;
    return ZynFileTools::IsXLSFile(std::string(name)) ? 3 : 0;
}

// The new name of the file in the report; empty when the key is itself a new name and not listed.
const std::string& NewName(FileQuery& file)
{
    static const std::string kIdentical = "<identical>";
    static const std::string kNotListed;
    if (!file.layout.newNames)
        return kIdentical;
    const std::string& key = file.key;
    std::string name = "<unknown>";
    if (AsmStructUtils::IsOldSendtoName(key, 0))
        name = AsmStructUtils::GetNewSendtoName(key);
    else if (AsmStructUtils::IsNewSendtoName(key, 0))
        return kNotListed;
    if (name == key)
        return kIdentical;
    file.ownNewName = std::move(name);
    return file.ownNewName;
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
// One file's line and its long changes, when the file is listed. The line is built in place in the list's
// pending text.
void WriteFileLine(ZynRoxLumenStats& stats, FileQuery& file, int pass)
{
    const Layout& layout = file.layout;
    const std::string& key = file.key;
    const ZynRoxLumenFileStat* record = file.record;
    // New names and long changes are asked of others, who may write to the log.
    if (layout.newNames || layout.longChanges)
        file.out.Flush();
    // The root marks belong to the product files of the first pass.
    int rootMark = 0;
    if (pass == 1)
        rootMark = file.name == layout.root ? 3 : (IsOrigRoot(file) ? 2 : 0);
    const std::string& newName = NewName(file);
    if (newName.empty())
        return;
    // The record of the key is the record of the old path: its transience flags decide at once.
    const bool transience =
        record && record->file_exists && (record->was_transientified || record->was_persistified);
    if (!transience && layout.newNames && !ZynFileTools::Exists(file.OldPath()) && newName != "<identical>" &&
        newName != "<instance part>" && !ZynFileTools::Exists(InWorkingDir(layout, newName)))
        return;

    const std::string_view type = PartType(file, newName);
    // The texts of the line's end that are made for it: the part-number column of the reverse layout, the
    // counters under their switch.
    std::string column;
    if (layout.reverse)
        column = PartNumberColumn(file, type);
    else if (record && layout.dumpLocks)
        column = " OC=" + std::to_string(record->open_count) + " LU=" + std::to_string(record->lock_count);
    const size_t nameWidth = file.name.size() + 7 + static_cast<size_t>(layout.width) + 7;
    const size_t typeWidth = std::max<size_t>(type.size() + 2, 10);
    const size_t endWidth =
        5 + std::size(kLetters) + column.size() + 13 + (layout.newNames ? newName.size() : 0);
    LineCursor line(file.out.Room(3 + nameWidth + typeWidth + endWidth));
    line.Put("@@ ");
    const char* nameStart = line.At();
    line.Put(file.name);
    if (rootMark)
    {
        line.Put(" (");
        line.Repeat('*', static_cast<size_t>(rootMark));
        line.Put(") ");
    }
    line.FillFrom(nameStart, layout.width + 7);
    const char* typeStart = line.At();
    line.Put('[');
    line.Put(type);
    line.Put(']');
    line.FillFrom(typeStart, 10);
    if (layout.reverse)
    {
        line.Put(column);
        file.out.EndLine(line.At());
        return;
    }
    line.Put(record && record->file_exists ? 'U' : 'N');
    line.Repeat(' ', 4);
    const char* flagsStart = line.At();
    std::string longChanges;
    if (record)
        for (const size_t i : layout.letters)
            if (layout.flags[i](*record))
            {
                const Letter& letter = kLetters[i];
                line.Put(letter.letter[0]);
                if (layout.longChanges)
                    stats.AppendLongChanges(key, letter.value, letter.letter, layout.width + 13, longChanges);
            }
    line.Put(column);
    if (layout.newNames)
    {
        line.FillFrom(flagsStart, 12);
        line.Put(' ');
        line.Put(newName);
    }
    file.out.EndLine(line.At());
    if (!longChanges.empty())
        file.out.Line(longChanges);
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
    // The width of the name column (over every key) and the files the report lists (those a pass lists:
    // the keys of instances take no room) in ascending order of their keys, with their passes; the sorted
    // list of every key is not made for them. Keys and records stay where they are while the report is
    // written, even if a question on the way records something.
    size_t widest = 0;
    size_t recordCount = 0;
    const RecordList listedRecords =
        GetRecordsWhere([](const std::string& key) { return PassOf(key) != 0; }, widest, recordCount);
    const bool noRecords = recordCount == 0;
    layout.width = std::max(layout.width, static_cast<int>(widest));
    std::vector<uint8_t> passes;
    passes.reserve(listedRecords.size());
    for (const auto& entry : listedRecords)
        passes.push_back(static_cast<uint8_t>(PassOf(entry.first)));
    ListedNodes nodes(listedRecords);
    layout.root = RootName();
    layout.workingDir = ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir(0));
    if (layout.workingDir.empty() || layout.workingDir.back() != '/')
        layout.workingDir += ZynSystemTools::PathDelimStr();

    FileLine("");
    FileLine(kRuler);
    if (noRecords)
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
    layout.longChanges = ZynSystemTools::TestSwitchIsSetTo("AppendLongChanges") != 0;
    for (size_t i = 0; i < std::size(kLetters); ++i)
    {
        layout.flags[i] = FlagOf(kLetters[i].value);
        if (layout.flags[i] && WasRecorded(kLetters[i].value))
            layout.letters.push_back(i);
    }
    layout.partsLoaded = !ZYNNXObjectManager::GetInstance().LoadedParts().empty();
    nodes.Gather(*AsmStruct::GetMainStruct());
    // The listed files (by their place among the listed keys) in the order they are listed.
    std::vector<size_t> listed;
    listed.reserve(listedRecords.size());
    for (int pass = 1; pass <= 3; ++pass)
        for (size_t n = 0; n < listedRecords.size(); ++n)
            if (passes[n] == pass)
                listed.push_back(n);
    ListWriter out;
    for (const size_t n : listed)
    {
        const auto& [keyText, record] = listedRecords[n];
        const std::string key(keyText);
        const NodesOfName& nodesOfFile = nodes[n];
        FileQuery file{
            layout, key, nodes.Name(n), record, nodesOfFile, nodesOfFile.type, out, nodes.Plain(n), {},
            {},     {}};
        WriteFileLine(*this, file, passes[n]);
    }
    out.Flush();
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
