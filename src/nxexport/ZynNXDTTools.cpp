/*
 * Asks NX parts for their attached design table documents and records them in the assembly
 * structure. The usual path runs from the root nodes down through the child links, reads the
 * tables of each product or part once, checks where the documents lie and stores them on the node,
 * with or without a leaf node of their own. In one subprocess mode the information is read from a
 * file instead of from the parts. Visited flags, the debug flag, the permitted variable name and
 * the record buffers live for the whole process, so the calls depend on earlier ones and must not
 * overlap.
 */
#include "ZynNXDTTools.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "ZYNNXPart.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXSubProcInfoAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "zyn_dt_info.h"
#include <set>
#include <vector>

namespace
{
constexpr int kStatsHasBrokenDT = 72;
// In this subprocess mode the tables come from a file and no part is asked.
constexpr int kSubProcModeFN = 6;
constexpr const char* kSubAssWorkDir = "subassy_workdir__";
constexpr const char* kTolerated = "ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED";
constexpr int kDocBufferSize = 512;
constexpr int kAliasBufferSize = 2048;

// A node's design tables are examined at most once per run: one bit a node serial (a serial is never given
// twice in a process).
std::vector<bool>& Visited()
{
    // A function-local static, so it is built at first use. The flags outlive a single walk, and a
    // second walk over the same nodes therefore attaches nothing.
    static std::vector<bool> visited;
    return visited;
}

// False when the node was visited before.
bool FirstVisit(const AsmNode* node)
{
    std::vector<bool>& visited = Visited();
    const auto slot = static_cast<size_t>(node->GetSerial());
    // Grows on demand, since serials are used directly as positions: serial 5 on an empty vector
    // makes it 6 long. The new flags start as false.
    if (slot >= visited.size())
        visited.resize(slot + 1);
    if (visited[slot])
        return false;
    // The test also sets the flag, so asking twice for one node answers true and then false.
    visited[slot] = true;
    return true;
}

int gDebug = -1;

// Empty when the main structure has no root. The path is made unique so that it can be compared
// with the working directory.
std::string RootDir()
{
    AsmNode* firstRoot = AsmStruct::GetMainStruct()->GetFirstRootNode();
    return firstRoot ? ZynSystemTools::GetUniquePath(firstRoot->GetExternalPath()) : "";
}

// The records the library fills, with their text buffers. One set serves every part of the run: a part
// without design tables fills nothing, and a fresh set per part cost more than the look-up itself.
class DTRecords
{
public:
    // Capacity empty records; only those a call may have filled since they were last made empty are made
    // empty again.
    zyn_dt_info* Offer(int capacity)
    {
        // A negative capacity would turn into a huge size here; the caller limits it to 0 or more.
        const auto size = static_cast<std::size_t>(capacity);
        if (mRecords.size() < size)
        {
            // Each record owns a fixed slice of the two buffers: with 64 records, number 3 has its
            // document text at offset 1536 and its alias at 6144. Resizing may move the buffers,
            // which would leave the old pointers dangling.
            mDocs.resize(size * kDocBufferSize);
            mAliases.resize(size * kAliasBufferSize);
            mRecords.resize(size);
            mUsed = size; // the buffers moved: every record points anew
        }
        for (std::size_t i = 0; i < mUsed; ++i)
        {
            // A terminator at the start is enough to make a text empty, so the rest of the slice
            // is not cleared.
            mDocs[i * kDocBufferSize] = '\0';
            mAliases[i * kAliasBufferSize] = '\0';
            mRecords[i] = {&mDocs[i * kDocBufferSize], &mAliases[i * kAliasBufferSize], 0};
        }
        // Assumes the worst until Filled is told otherwise. If the call fails and Filled is left
        // out, the next Offer therefore empties every record that was offered.
        mUsed = size;
        return mRecords.data();
    }
    // The call filled only the first count records; a call that failed may have touched every one offered.
    void Filled(int count) { mUsed = std::min(mUsed, static_cast<std::size_t>(std::max(0, count))); }

private:
    // The records point into these two vectors, so neither may be resized without building the
    // records anew.
    std::vector<char> mDocs, mAliases;
    std::vector<zyn_dt_info> mRecords;
    std::size_t mUsed = 0; // records that may differ from empty ones
};
} // namespace

bool ZynNXDTTools::DebugOn()
{
    // The switches are read at the first call and then kept, because this is asked for every node.
    if (gDebug < 0)
        gDebug = ZynEngineOptions::TestSwitch("ZynNXDTTools") || ZynEngineOptions::TestSwitch("ZYNROXLDEBUG");
    return gDebug == 1;
}

void ZynNXDTTools::DebugLog(const std::string& module, const std::string& text, const std::string& detail)
{
    if (DebugOn())
        gRoxLumen.DebugMessage(module, text, detail);
}

void ZynNXDTTools::ResetForTests()
{
    // Without this, nodes visited in one test would be skipped in the next. The permitted variable
    // name and the record buffers are not touched.
    Visited().clear();
    gDebug = -1;
}

// True when one of the options rules out design tables for the run. The analysis option counts as
// soon as its text contains Only at any position. The public entry points ask this, while the
// private helpers below them do not.
bool ZynNXDTTools::SkipAttachment()
{
    if (ZynOptionList::Bool("RoxLumenTslExport") || ZynEngineOptions::TestSwitch("OmitAddDesignTables") ||
        ZynOptionList::Text("RoxLumenMMLAnalysis").find("Only") != std::string::npos)
    {
        gRoxLumen.DebugMessage("ZynNXDTTools", "Omit checking for attached design tables");
        return true;
    }
    return false;
}

namespace
{
// True for a name the engine lets through: upper-case letters, digits and '_', a letter first, and none
// of the loader or search variables.
bool IsPermittedVariableName(const std::string& name)
{
    // Names that steer the shell or the search for programs are refused even though their spelling
    // is fine.
    static const std::set<std::string> steering = {"PATH", "IFS", "HOME", "SHELL", "TMPDIR"};
    // The range comparison is plain ASCII and so independent of the locale. DT_DIR2 passes,
    // whereas _DIR, 2DIR and dtDir fail at their first character.
    if (name.empty() || name[0] < 'A' || name[0] > 'Z')
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    // Position 0 limits the search to the start: LD_PRELOAD is refused, but OLD_DIR passes.
    return !steering.count(name) && name.rfind("LD_", 0) != 0;
}
} // namespace

std::string ZynNXDTTools::GetDesignTableVariable()
{
    // Asked for every part: a name once let through is not checked again while the option keeps it. A
    // refused one always goes to the engine, which ends the run.
    static std::string permitted;
    // The option is read at every call, so a changed name no longer matches the stored one and
    // goes through the engine again.
    const std::string name = ZynOptionList::Text("RoxLumenVlmDesignTableDir");
    if (!permitted.empty() && name == permitted)
        return permitted;
    const std::string checked = ZynEngineOptions::DesignTableVariable();
    // Stored only if the engine returned the name unchanged and it also passes the local test;
    // otherwise the engine is asked again next time. An empty name fails that test and is never
    // stored.
    if (checked == name && IsPermittedVariableName(name))
        permitted = name;
    return checked;
}

// Leaves without touching the structure if the options exclude design tables. Otherwise the tables
// come either from a file or from the parts, never from both.
void ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct* structure, bool addOnlyDeps)
{
    const char* module = "ZynNXDTTools::AddDesignTablesToGlobalAsm";
    DebugLog(module, "Entering with useNewNames = 0");
    const std::string processing = ZynOptionList::Text("RoxLumenDTProcessing");
    if (processing == "None" || processing == "OnlyNXRepair" ||
        ZynOptionList::Text("RoxLumenScanDisallowed") == "Only")
        return;
    if (SkipAttachment())
        return;
    if (AsmSubAssAccess::Get().GetSubProcMode() == kSubProcModeFN)
    {
        // Only a warning: the file is read all the same, with the flag passed on as it is.
        if (!addOnlyDeps)
            gRoxLumen.SevereWarning("Get DT info from file is NYI when addOnlyDeps=FALSE");
        GetDesignTablesFromFile(structure, addOnlyDeps);
        if (DebugOn())
        {
            gRoxLumen.DebugMessage(module, "Asm after reading design tables from file");
            structure->Dump(1);
        }
        return;
    }
    std::string infoPath;
    std::unique_ptr<std::ostream> infoFile =
        ZynNXSubProcInfoAccess::Get().OpenSubProcInfoFile("design table info", infoPath);
    gRoxLumen.ForcedInfo("Start    checking for design table associations");
    DebugLog(module, std::string("(add only dependencies = ") + (addOnlyDeps ? "yes" : "no") + ")");
    // Nodes shared by several roots are handled under the first one, because the visited flags
    // span all roots.
    for (int i = 0; i < structure->GetNumRootNodes(); ++i)
        AddDesignTablesToAsmStruct(structure, structure->GetRootNode(i), addOnlyDeps, infoFile.get());
    if (infoFile)
    {
        // The stream is closed first, so that the log receives the complete file.
        infoFile.reset();
        gRoxLumen.InfoMessage("Info file >" + infoPath + "< after DT analysis");
        ZynFileTools::AppendFileToLog(infoPath, "[INFOFILE-DT]");
    }
    if (DebugOn())
    {
        gRoxLumen.DebugMessage(module, "Asm after checking for attached design tables");
        structure->Dump(1);
    }
    gRoxLumen.InfoMessage("Finished checking for design table associations");
    DebugLog(module, "Exiting");
}

void ZynNXDTTools::AddDesignTablesToAsmStruct(AsmStruct* structure, AsmNode* node, bool addOnlyDeps,
                                              std::ostream* infoFile)
{
    // The options are asked here for callers that start at a single node; the walk itself relies
    // on this check.
    if (!SkipAttachment())
        AttachBelow(structure, node, addOnlyDeps, infoFile);
}

// The options are asked once for the walk: nothing in it switches them.
void ZynNXDTTools::AttachBelow(AsmStruct* structure, AsmNode* node, bool addOnlyDeps, std::ostream* infoFile)
{
    const char* module = "ZynNXDTTools::AddDesignTablesToAsmStruct";
    if (!node)
        return;
    // The flag is set on the way down, before the children are entered. A part used many times is
    // therefore read once, and even a cycle of links would end.
    if (!FirstVisit(node))
    {
        DebugLog(module, "Already visited...");
        return;
    }
    // Children first, so a father's line follows those of its parts.
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
        AttachBelow(structure, node->GetChildLink(i)->GetChild(), addOnlyDeps, infoFile);
    // Other kinds of nodes have no tables to read, but their children have been walked already.
    if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ||
        AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PART))
        AttachToNode(structure, node, addOnlyDeps, infoFile);
    DebugLog(module, "Exiting");
}

void ZynNXDTTools::AddDesignTablesToAsmNode(AsmStruct* structure, AsmNode* node, bool addOnlyDeps,
                                            std::ostream* infoFile)
{
    if (!SkipAttachment())
        AttachToNode(structure, node, addOnlyDeps, infoFile);
}

// Does not look at the visited flags, so a direct call through AddDesignTablesToAsmNode reads a
// node again. A node whose file does not exist is passed over silently.
void ZynNXDTTools::AttachToNode(AsmStruct* structure, AsmNode* node, bool addOnlyDeps, std::ostream* infoFile)
{
    const char* module = "ZynNXDTTools::AddDesignTablesToAsmNode";
    const std::string name = node->GetExternalName();
    const std::string full = node->GetExternalFullPath();
    if (!ZynFileTools::Exists(full))
        return;
    std::list<std::string> docs, aliases;
    std::list<int> actives;
    GetDesignTables(node, docs, aliases, actives);
    // Most parts have no design table: the root's folder is looked up only for those that have one.
    const std::string rootDir = docs.empty() ? std::string() : RootDir();
    // The three lists belong together by position and have equal length, as GetDesignTables
    // appends to all of them for each record. The iterators must advance together, also when a
    // document is refused.
    auto alias = aliases.begin();
    auto active = actives.begin();
    for (auto doc = docs.begin(); doc != docs.end(); ++doc, ++alias, ++active)
    {
        gRoxLumen.InfoMessage(name + " has an attached (" + (*active ? "active" : "inactive") +
                                  ") design table document : ",
                              *doc);
        gRoxLumen.InfoMessage("design table document alias = >" + *alias + "<");
        const std::string workDir = gRoxLumen.GetWorkingDir();
        const std::string dtFile = ZynFileTools::GetFileNamePart(*doc);
        DebugLog(module, "dtdoc    = " + *doc);
        DebugLog(module, "dtdir    = " + workDir);
        DebugLog(module, "dtfile   = " + dtFile);
        DebugLog(module, "dtalias  = " + *alias);
        DebugLog(module, "rootdir  = " + rootDir);
        std::string refusal;
        // A document that does not exist is counted in the statistics and sets no refusal. For an
        // existing one the working directory is compared with the folder of the root.
        if (!ZynFileTools::Exists(*doc))
            ZynEngineServices::AddStats(name, kStatsHasBrokenDT, dtFile);
        else if (workDir != rootDir)
        {
            // A working directory other than the root's folder needs the option for subfolders,
            // and even then it must lie below that folder. With root folder /w, the directory
            // /w/sub passes only with the option, and /x never does.
            if (!ZynOptionList::Bool("RoxLumenAllowSubFolder"))
                refusal = "Dependent (existing) DT document >" + *doc +
                          "< is not within the directory of the Asm root";
            else if (!ZynFolderTools::ContainsPath(rootDir, workDir))
                refusal =
                    "Dependent (existing) DT document >" + *doc + "< is not within a subdir of the Asm root";
        }
        // Refusing one document leaves the other tables of the node unaffected.
        if (!refusal.empty())
        {
            gRoxLumen.Message(refusal, "do not add it to the assembly master structure");
            continue;
        }
        gRoxLumen.DebugMessage(module, "design table document >" + dtFile + "< was validated",
                               "and will be added to the assembly master structure (at node : " + name + ")");
        // The same recorded path goes to the node and to the info line, so both name the document
        // alike.
        const std::string recorded = ZynFolderTools::GoUpInPath(*doc, 1, kSubAssWorkDir);
        AddDesignTableToAsmNode(structure, node, recorded, *alias, *active, addOnlyDeps);
        if (infoFile)
            *infoFile << MakeDTInfoLine(ZynFolderTools::GoUpInPath(full, 1, kSubAssWorkDir), recorded, *alias,
                                        *active)
                      << "\n";
    }
    if (DebugOn())
    {
        gRoxLumen.DebugMessage(module, "Asm after checking for attached design tables for " + name);
        structure->Dump(1);
    }
}

void ZynNXDTTools::AddDesignTableToAsmNode(AsmStruct* structure, AsmNode* node, const std::string& docPath,
                                           const std::string& alias, int active, bool addOnlyDeps)
{
    const char* module = "ZynNXDTTools::AddDesignTableToAsmNode";
    auto dumpNode = [&](const std::string& heading)
    {
        if (!DebugOn())
            return;
        gRoxLumen.DebugMessage(module, heading);
        node->DumpInfo();
        node->DumpDTs();
    };
    dumpNode("Node before DT addition:");
    // With addOnlyDeps the structure gains no node; the document is only noted on the node itself.
    if (!addOnlyDeps)
    {
        // One document gets one leaf: when a second node refers to the same path, the existing
        // leaf is found, a message is given, and the leaf is linked to that node too.
        AsmNode* leaf = structure->GetNodeByUniquePath(docPath);
        if (leaf)
            gRoxLumen.Message(
                "design table doc " + docPath + " has already been assigned to the master structure",
                "Please check if this DT is derived from more than one V5 input documents, and keep "
                "only one instantiation for Tessal");
        else
        {
            leaf = new AsmLeafOther(docPath, "design table File");
            const std::string extName = ZynFileTools::GetFileName(docPath);
            const std::string workDir = gRoxLumen.GetWorkingDir();
            // The id is the serial of the node that caused the leaf to be created, even if other
            // nodes are linked to it later.
            leaf->SetId(std::to_string(node->GetSerial()));
            leaf->SetExternalName(extName, 0);
            leaf->SetExternalNameNew(extName, 0);
            leaf->SetExternalPath(workDir, 0);
            leaf->SetExternalPathNew(workDir, 0);
            leaf->SetMetaDataEncoding(1);
            leaf->SetProductIdentifier("design table for " + node->GetExternalName());
            leaf->SetProductRevision("");
            leaf->SetProductLabel(ZynEngineOptions::TestSwitch("UseLongDTAlias") ? alias : "designtable");
            // Added only after its names and paths are set, and before it is linked below the
            // node.
            structure->AddNode(leaf);
        }
        AsmStructUtils::AddAsLeaf(*leaf, *node);
    }
    // Done in both modes, so the node knows its documents whether or not leaves exist.
    node->AddDT(docPath, active);
    dumpNode("Node after DT addition:");
}

void ZynNXDTTools::GetDesignTables(AsmNode* node, std::list<std::string>& docPaths,
                                   std::list<std::string>& aliases, std::list<int>& actives)
{
    // Cleared first, so the caller never sees old entries; every early return below leaves all
    // three lists empty.
    docPaths.clear();
    aliases.clear();
    actives.clear();
    const std::string name = node->GetExternalName();
    const std::string query = "read design table info for                 >" + name + "<";
    gRoxLumen.InfoMessage("Start    to " + query);
    ZYNNXPart* part = node->GetNXPart();
    if (!part)
    {
        // A node marked as tolerated is expected to have no part, so only the others raise a
        // warning.
        if (!node->HasMarker(kTolerated))
            gRoxLumen.SevereWarning("ZynNXDTTools::GetDesignTables - No NX part for node >" + name + "<");
        return;
    }
    if (DebugOn())
        part->DumpExpressions(0);
    // The limit of records for one part, 64 unless the option says otherwise. A negative option
    // value becomes 0.
    const int capacity = std::max(0, ZynOptionList::Int("RoxLumenMaxDesignTableRefs", 64));
    // Shared by all calls, so two calls must not overlap, and the pointers are good only until the
    // next Offer.
    static DTRecords buffers;
    zyn_dt_info* records = buffers.Offer(capacity);
    // Goes in as the number of records offered and comes back as the number filled.
    int count = capacity;
    const std::string variable = GetDesignTableVariable();
    // On failure nothing is taken over, not even records already filled. Filled is not reached
    // either, so the next call empties all the records offered here.
    if (part->GetRefdExprDocInfoC(variable.c_str(), 1, records, count) != 0)
    {
        gRoxLumen.SevereWarning("Could not completely " + query);
        return;
    }
    // The library's count never exceeds what was offered.
    count = std::min(count, capacity);
    buffers.Filled(count);
    for (int i = 0; i < count; ++i)
    {
        // The texts are copied into the caller's lists, because the buffers behind the records are
        // used again for the next part.
        docPaths.emplace_back(records[i].docPath);
        aliases.emplace_back(records[i].alias);
        actives.push_back(records[i].active);
    }
    gRoxLumen.InfoMessage("Finished to " + query);
}
