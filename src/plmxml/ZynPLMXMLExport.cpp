/*
 * Writes the main assembly structure into one PLMXML file per exporter object: OutOpen creates the
 * file and emits header and structure, and WriteAllFiles later finishes it. The structure goes out
 * by one of two routes, either as a copy whose nodes and links are given new ids, or in place with
 * the same ids kept in a side table, the Numbering. Both routes draw from one counter in the same
 * order, then mark nodes to be left out, then run EmitNodes. Marking has to come before EmitNodes,
 * which decides by those marks what it skips.
 */
#include "ZynPLMXMLExport.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptionList.h"
#include "ZynPLMXMLFile.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// Holds the reason a node is left out. The copy route sets it on the copied nodes, while the
// in-place route keeps the reason in the Numbering instead.
const std::string kSuppressedInOutput = "ASM-NODE-IS-SUPP-IN-PLMXML";
const std::string kSuppressedRoot = "ASM-NODE-IS-SUPPRESSED-ROOT";
const std::string kExclusiveRoot = "ASM-NODE-IS-EXCLUSIVE-ROOT";

// The process-wide id counter: one export per run, so ids stay unique within the file.
uint32_t gIdCounter = 0;

[[noreturn]] void RaiseError(const std::string& text)
{
    ErrorBreakpointHook();
    throw ZynError(text);
}

// Structures up to this many links keep the numbered copy.
constexpr size_t kLeastLinksInPlace = 500;
// A single child link with this marker sends the whole structure down the copy route.
const std::string kReversedLink = "ASM_LINK_GETS_REVERSED_IN_OUTPUT";

// Exactly MAX_NODES nodes still pass. Both routes call this before they draw the first id.
void CheckNodeLimit(size_t nodes)
{
    if (nodes > static_cast<size_t>(ZynPLMXMLExport::MAX_NODES))
        RaiseError("PLMXML Export: Number of assembly nodes exceeds maximum allowed number of " +
                   std::to_string(ZynPLMXMLExport::MAX_NODES));
}

// The limit applies to the child links of one node, not to the total over the structure.
void CheckInstanceLimit(const AsmNode* node)
{
    if (node->GetNumChildLinks() > ZynPLMXMLExport::MAX_INSTANCES)
        RaiseError("PLMXML Export: For node (" + node->GetExternalName() +
                   "), the number of instances exceeds the maximum allowed number of " +
                   std::to_string(ZynPLMXMLExport::MAX_INSTANCES));
}

// The kinds of node a structure copy makes (see AsmNode::Create).
bool IsCopiedKind(const AsmNode* node)
{
    // A class id that is not listed here gives false, and one such node is enough for
    // WritesInPlace to choose the copy.
    switch (node->GetClassId())
    {
    case AsmNode::ASMNODE:
    case AsmNode::ASMNODE_LEAFV4:
    case AsmNode::ASMNODE_LEAFV5:
    case AsmNode::ASMNODE_PRODV5:
    case AsmNode::ASMNODE_CGR:
    case AsmNode::ASMNODE_DRAWV5:
    case AsmNode::ASMNODE_OTHER:
    case AsmNode::ASMNODE_NXPROD:
    case AsmNode::ASMNODE_LEAF_NXPART:
    case AsmNode::ASMNODE_LEAF_NXDRW:
    case AsmNode::ASMNODE_LEAF_NX_JT:
    case AsmNode::ASMNODE_LEAF_NX_KIN_ARC:
        return true;
    default:
        return false;
    }
}

// Whether writing the structure lists its nodes in the log (AsmStruct::Dump): the list would show the
// copy's own names and addresses.
bool DumpListsNodes()
{
    // This switch is tested first and so wins over EnforceDumpAsm.
    if (ZynSystemTools::TestSwitchIsSetTo("NeverDumpAsm"))
        return false;
    const std::string verbosity = ZynOptionList::Text("RoxLumenVerbosity");
    const bool enforced = ZynSystemTools::TestSwitchIsSetTo("EnforceDumpAsm") != 0;
    if (verbosity != "Trace" && verbosity != "Info" && !enforced)
        return false;
    // Without enforcement, verbosity Info and 500 links give true and so the copy; 501 links give
    // false, which leaves the in-place route open.
    return enforced || AsmStructUtils::GetLinkCount(AsmStruct::GetMainStruct()) <= 500;
}

// The new external name a copy's node gets from the id (AsmNode::SetExternalNameNew).
std::string NodeIdAsSet(const std::string& id, const AsmNode* node)
{
    // The in-place route never renames the node, so a pending postfix has to be worked into the id
    // here. Without one, "id7" stays "id7".
    const std::string pending = node->GetPendingNewFileNamePostfix();
    return pending.empty() ? id : ZynFileTools::AppendToBaseName(id, pending);
}

// The Numbering parameter is unused; it gives this function the same signature as MarkInNumbering,
// so that the marking passes can take either.
void MarkNode(AsmNode* node, const std::string& reason, ZynPLMXMLFile::Numbering*)
{
    node->SetMarker(kSuppressedInOutput, reason);
}

// As AsmNode::SetMarker on the copy's node, message included.
void MarkInNumbering(AsmNode* node, const std::string& reason, ZynPLMXMLFile::Numbering* numbering)
{
    auto it = numbering->suppressed.find(node);
    if (it != numbering->suppressed.end() && it->second != reason)
        gRoxLumen.InfoMessage("Resetting marker on >" + node->GetExternalName() + "< from >" + it->second +
                                  "< to >" + reason + "<",
                              "", ZynRoxLumen::MSG_INFO);
    // The last reason wins: a skipped drawing that is also a suppressed root ends up with the
    // suppressed root text.
    numbering->suppressed[node] = reason;
}

// Gives true for a marker on the node itself or for an entry in the table. The copy route passes a
// null numbering, so there only the marker counts.
bool SuppressedIn(const AsmNode* node, const ZynPLMXMLFile::Numbering* numbering, std::string& reason)
{
    if (node->GetMarker(kSuppressedInOutput, reason))
        return true;
    if (!numbering)
        return false;
    const auto found = numbering->suppressed.find(node);
    if (found == numbering->suppressed.end())
        return false;
    reason = found->second;
    return true;
}

// The English locale for the export, given back when the export is over.
class EnglishLocale
{
public:
    // The decision is taken once and kept in mSwitched, so the destructor resets the locale
    // exactly when the constructor switched it, even if the option changes in between.
    EnglishLocale() : mSwitched(ZynOptionList::Text("RoxLumenExportLocale", "English") == "English")
    {
        if (mSwitched)
            ZynSystemTools::SetLocaleToEnglish();
    }
    ~EnglishLocale()
    {
        if (mSwitched)
            ZynSystemTools::ResetLocale();
    }
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;

private:
    bool mSwitched;
};
} // namespace

ZynPLMXMLExport::ZynPLMXMLExport() = default;

// The list owns the files. mCurrentFile only points to one of them and must not be deleted on its
// own.
ZynPLMXMLExport::~ZynPLMXMLExport()
{
    for (ZynCaxFile* file : mOutputFiles)
        delete file;
    mOutputFiles.clear();
    mCurrentFile = nullptr;
}

ZynSpecExport* ZynPLMXMLExport::Create()
{
    return new ZynPLMXMLExport();
}

bool ZynPLMXMLExport::IsPLMXMLFormat(const std::string& formatName)
{
    return KeywordEquals(formatName, "PLMXML");
}

void ZynPLMXMLExport::OutAddRefBegin(AsmLink*) {}

void ZynPLMXMLExport::OutAddRefEnd(AsmLink*) {}

std::string ZynPLMXMLExport::GetPLMXMLFileName()
{
    std::string name = ZynOptionList::Text("OutFile", "test.stp");
    // A name ending in a path delimiter names a folder.
    if (!name.empty() && (name.back() == '/' || name.back() == '\\'))
    {
        AsmNode* root = AsmStruct::GetMainStruct()->GetRootNode();
        name = root ? root->GetFilename() : std::string();
    }
    return ZynFileTools::ReplaceSuffix(name, "plmxml");
}

// Gives 2 only when RoxLumenEnableUTF8 is on and the test switch Mantis6506 is not set; either
// condition failing gives 1.
int ZynPLMXMLExport::ChooseEncoding()
{
    if (!ZynOptionList::Bool("RoxLumenEnableUTF8", true))
        return 1;
    return ZynSystemTools::TestSwitchIsSetTo("Mantis6506") ? 1 : 2;
}

// Both arguments are ignored, since it is the main structure that gets written. Once a file is in
// the list, further calls return 1 without writing anything.
int ZynPLMXMLExport::OutOpen(AsmNode*, const std::string&)
{
    // Lives until the function is left, so the locale also goes back when the export throws.
    const EnglishLocale locale;
    if (!mOutputFiles.empty())
        return 1;
    auto file = std::make_unique<ZynPLMXMLFile>(GetPLMXMLFileName());
    mCurrentFile = file.get();
    mOutputFiles.push_back(file.release());
    try
    {
        mCurrentFile->SetEncoding(ChooseEncoding());
        mCurrentFile->EmitXMLHeader();
        EmitAsmStruct(AsmStruct::GetMainStruct());
    }
    catch (...)
    {
        // A file that stops half-way never replaces an earlier one.
        mCurrentFile->Discard();
        throw;
    }
    return 1;
}

void ZynPLMXMLExport::WriteAllFiles()
{
    // An output that is not written is a failed run, never a success.
    if (mCurrentFile && !mCurrentFile->Finish())
        gRoxLumen.Abort("Could not save output file " + GetPLMXMLFileName());
}

void ZynPLMXMLExport::EmitAsmStruct(AsmStruct* structure)
{
    // A large structure is written as it stands when that gives the same file: its copy would cost more
    // than the writing.
    if (mCurrentFile && WritesInPlace(structure))
    {
        EmitInPlace(structure);
        return;
    }
    // The new ids and markers go onto this copy, so the original nodes keep their names. The copy
    // is freed on return or on a throw.
    std::unique_ptr<AsmStruct> copy(ModifyAsmStruct(structure));
    if (!copy)
        RaiseError("ZynPLMXMLExport: Cannot copy internal AsmStruct.");
    if (mCurrentFile)
        mCurrentFile->StartAsmStruct(copy.get());
    MarkSkippedDrawings(copy.get(), MarkNode, nullptr);
    MarkSuppressedSubTrees(copy.get(), MarkNode, nullptr);
    EmitNodes(copy.get(), nullptr);
}

void ZynPLMXMLExport::EmitNodes(AsmStruct* structure, const ZynPLMXMLFile::Numbering* numbering)
{
    for (AsmNode* node : structure->GetNodes())
    {
        std::string reason;
        if (SuppressedIn(node, numbering, reason))
        {
            gRoxLumen.DebugMessage("ZynPLMXMLExport::EmitAsmStruct",
                                   "Skipping node >" + node->GetExternalName() + "< in PLMXML output (" +
                                       reason + ")");
            continue;
        }
        if (!mCurrentFile)
            continue;
        mCurrentFile->WritePart(node);
        // An instance is written only when its child is written too; otherwise the file would hold
        // an instance of a part that was left out.
        for (AsmLink* link : node->ChildLinks())
            if (!SuppressedIn(link->GetChild(), numbering, reason))
                mCurrentFile->WriteInstance(link);
    }
    if (mCurrentFile)
        mCurrentFile->EndAsmStruct();
}

// Tells whether writing without a copy gives the same file. Any doubt answers false, which costs
// only the time of the copy.
bool ZynPLMXMLExport::WritesInPlace(AsmStruct* structure)
{
    if (structure != AsmStruct::GetMainStruct() || DumpListsNodes())
        return false;
    const std::vector<AsmNode*>& nodes = structure->GetNodes();
    size_t links = 0;
    // Serves two purposes: a key says that the node is listed, and its value says whether the walk
    // from the roots has reached it.
    std::unordered_map<const AsmNode*, bool> reached;
    reached.reserve(nodes.size());
    for (AsmNode* node : nodes)
    {
        // The copy makes nodes of these kinds only; a node listed twice would be copied twice.
        if (!node || !IsCopiedKind(node) || !reached.emplace(node, false).second)
            return false;
        links += node->ChildLinks().size();
        for (AsmLink* link : node->ChildLinks())
            if (link->HasMarker(kReversedLink))
                return false;
    }
    // Small structures keep the copy; it is cheap there.
    if (links <= kLeastLinksInPlace)
        return false;
    // The copy holds the links of the nodes a root reaches: every node must be reached, by links to
    // listed nodes only.
    std::vector<AsmNode*> pending;
    for (AsmNode* node : nodes)
        if (node->GetNumFatherLinks() == 0)
        {
            reached[node] = true;
            pending.push_back(node);
        }
    // Roots count as reached from the start. The flag is set before a node is pushed, so shared
    // children count once and a cycle cannot keep the loop running.
    size_t count = pending.size();
    while (!pending.empty())
    {
        AsmNode* node = pending.back();
        pending.pop_back();
        for (AsmLink* link : node->ChildLinks())
        {
            const auto child = reached.find(link->GetChild());
            if (child == reached.end())
                return false;
            if (!child->second)
            {
                child->second = true;
                ++count;
                pending.push_back(link->GetChild());
            }
        }
    }
    // Nodes in a cycle that no root leads to are never counted. With 600 nodes, two of them in
    // such a cycle, count ends at 598 and the copy is used.
    return count == nodes.size();
}

// Relies on WritesInPlace having ruled out null and duplicate nodes. Ids must be drawn just as in
// ModifyAsmStruct, all nodes first and then the links node by node, so a change of order there
// belongs here too. With the counter at 0 and three nodes, the nodes take 1 to 3 and the first
// link takes 4.
void ZynPLMXMLExport::EmitInPlace(AsmStruct* structure)
{
    ZynPLMXMLFile::Numbering numbering;
    const std::vector<AsmNode*>& nodes = structure->GetNodes();
    CheckNodeLimit(nodes.size());
    numbering.nodeIds.reserve(nodes.size());
    // The ids the copy's nodes and links would get, in the same order.
    for (AsmNode* node : nodes)
        numbering.nodeIds.emplace(node, NodeIdAsSet(NextId(), node));
    size_t links = 0;
    for (AsmNode* node : nodes)
        links += node->ChildLinks().size();
    numbering.linkIds.reserve(links);
    for (AsmNode* node : nodes)
    {
        CheckInstanceLimit(node);
        for (AsmLink* link : node->ChildLinks())
            numbering.linkIds.emplace(link, NextIdNumber());
    }
    // The file keeps a pointer to a local object, so it is cleared on both ways out, normal and by
    // exception, before numbering is destroyed.
    mCurrentFile->SetNumbering(&numbering);
    try
    {
        mCurrentFile->StartAsmStruct(structure);
        MarkSkippedDrawings(structure, MarkInNumbering, &numbering);
        MarkSuppressedSubTrees(structure, MarkInNumbering, &numbering);
        EmitNodes(structure, &numbering);
    }
    catch (...)
    {
        mCurrentFile->SetNumbering(nullptr);
        throw;
    }
    mCurrentFile->SetNumbering(nullptr);
}

void ZynPLMXMLExport::MarkSkippedDrawings(AsmStruct* copy, Mark mark, ZynPLMXMLFile::Numbering* numbering)
{
    const std::string skip = ZynOptionList::Text("RoxLumenPLMXMLSkipDRWs", "No");
    if (skip == "No")
        return;
    // "Yes" skips both kinds of drawing, "prt" the NX ones only and "CATDrawing" the other kind
    // only. Any other text marks nothing.
    const bool skipNX = skip == "Yes" || skip == "prt";
    const bool skipCatia = skip == "Yes" || skip == "CATDrawing";
    for (AsmNode* node : copy->GetNodes())
        if ((skipNX && AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_DRAWING)) ||
            (skipCatia && AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_DRAWING)))
            mark(node, "Skipping drawing in PLMXML output", numbering);
}

void ZynPLMXMLExport::MarkSuppressedSubTrees(AsmStruct* copy, Mark mark, ZynPLMXMLFile::Numbering* numbering)
{
    // Only roots carry the suppression marker: without one there is nothing to walk.
    if (copy->GetNumRootNodesWithMarker(kSuppressedRoot) == 0)
        return;
    for (AsmNode* node : copy->GetNodes())
    {
        if (node->HasMarker(kSuppressedRoot))
        {
            mark(node, std::string("Node is a suppressed root ") + kSuppressedRoot, numbering);
            continue;
        }
        // A node below a suppressed root is still written when an exclusive root is also among its
        // fathers. A suppressed root itself is marked above without this test.
        std::map<AsmNode*, int> suppressed;
        AsmStructUtils::GetAllFathers(node, suppressed, kSuppressedRoot);
        if (suppressed.empty())
            continue;
        std::map<AsmNode*, int> exclusive;
        AsmStructUtils::GetAllFathers(node, exclusive, kExclusiveRoot);
        if (exclusive.empty())
            mark(node,
                 std::string("Node is a child of suppressed root(s) and NOT a child of ") + kExclusiveRoot,
                 numbering);
    }
}

// Gives null when the copy fails, which the caller turns into an error. The smart pointer frees
// the copy if a limit check or the id counter throws half-way.
AsmStruct* ZynPLMXMLExport::ModifyAsmStruct(AsmStruct* structure)
{
    std::unique_ptr<AsmStruct> copy(structure->CopyStruct(structure));
    if (!copy)
        return nullptr;
    CheckNodeLimit(static_cast<size_t>(copy->GetNumNodes()));
    for (AsmNode* node : copy->GetNodes())
        node->SetExternalNameNew(NextId(), 0);
    for (AsmNode* node : copy->GetNodes())
    {
        CheckInstanceLimit(node);
        for (AsmLink* link : node->ChildLinks())
            link->SetId(NextIdNumber());
    }
    return copy.release();
}

std::string ZynPLMXMLExport::NextId()
{
    return "id" + std::to_string(NextIdNumber());
}

// Nodes and links share this counter, so no number is used twice. The first number after a start
// at 0 is 1, and MAX_IDS itself is still handed out; the call after that raises the error.
uint32_t ZynPLMXMLExport::NextIdNumber()
{
    ++gIdCounter;
    if (gIdCounter > MAX_IDS)
        RaiseError("PLMXML Export: Number of allowed IDs exceeds maximum allowed number of " +
                   std::to_string(MAX_IDS));
    return gIdCounter;
}

// The next number is value + 1, so a reset to 0 makes NextId give "id1".
void ZynPLMXMLExport::ResetIdCounterForTests(uint32_t value)
{
    gIdCounter = value;
}
