/*
 * Finds the links between NX part files and records them as MML connectors between the file nodes
 * of a structure. AddAllMMLConnectors has two ways to do so: in the file-rename mode it reads
 * links and mirror sources back from the info file, in other modes it asks the NX parts for their
 * links and also writes these to the info file if one is open. Links from both ways end in
 * AddConnector, which drops a link when an equivalent connector joins the pair already. During a
 * pass that question goes to a ConnectorIndex reached through a static pointer, so new connectors
 * must be entered there too.
 */
#include "ZynMMLTools.h"
#include "AsmConnector.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "ZYNNXPartDependencies.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMMLToolsInternal.h"
#include "ZynNXMMLTools.h"
#include "ZynNXSubProcInfoAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <functional>
#include <ostream>
#include <unordered_map>
#include <utility>
#include <vector>

const std::string ZynMMLTools::UnknownLinkSource = "<unknown link source>";
const std::string ZynMMLTools::UnknownLinkTarget = "<unknown link target>";

namespace
{
constexpr int kConnectorTypeMML = 1;
// The one link type AddAllMMLConnectors asks for. IsRefToRef accepts it, so connectors made from
// it count as equivalent to those of types 4 and 32.
constexpr int kAnalysedLinkType = 100;
const char* const kAddConnector = "ZynMMLTools::AddConnector";
const char* const kAddConnectorsOfType = "ZynMMLTools::AddConnectorsOfType";
const char* const kAddAll = "ZynMMLTools::AddAllMMLConnectors";

bool IsRefToRef(int linkType)
{
    return linkType == 4 || linkType == 32 || linkType == 100;
}

// A debug line; its text is made only when debugging is on (the analysis passes here per part and link).
template <typename MakeText> void Trace(const char* module, MakeText makeText)
{
    if (ZynMMLToolsInternal::DebugOn())
        gRoxLumen.DebugMessage(module, makeText());
}

void DumpConnectors(const std::vector<AsmConnector*>& connectors)
{
    for (const AsmConnector* connector : connectors)
        connector->Dump();
}

// The MML connectors of one structure by their two end nodes, kept while one pass adds connectors, so that
// each addition looks at the connectors of its pair only instead of every connector of the structure.
class ConnectorIndex
{
public:
    // Keeps the index active so far before taking its place; the destructor puts it back. Indexes
    // must therefore end in the reverse order of their making, as local variables do.
    explicit ConnectorIndex(AsmStruct* structure) : mStructure(structure), mOuter(smActive)
    {
        for (AsmConnector* connector : structure->GetConnectors())
            Add(connector);
        smActive = this;
    }
    ~ConnectorIndex() { smActive = mOuter; }
    ConnectorIndex(const ConnectorIndex&) = delete;
    ConnectorIndex& operator=(const ConnectorIndex&) = delete;

    // The index of the structure, or null when no pass keeps one.
    static ConnectorIndex* Of(const AsmStruct* structure)
    {
        return smActive && smActive->mStructure == structure ? smActive : nullptr;
    }
    void Add(AsmConnector* connector)
    {
        // The same filter as the search in MMLConnectorsBetween. If the two differed, AddConnector
        // would see other duplicates inside a pass than outside it.
        if (!connector || connector->GetFromTo() != ASM_CONNECTOR_REF_TO_REF ||
            connector->GetType() != kConnectorTypeMML || !connector->GetFromNode() || !connector->GetToNode())
            return;
        // The key keeps the direction: a link from A to B and one from B to A are filed apart, so
        // neither hides the other.
        mByEnds[{connector->GetFromNode(), connector->GetToNode()}].push_back(connector);
    }
    // In the order they were added.
    std::vector<AsmConnector*> Between(const AsmNode* from, const AsmNode* to) const
    {
        const auto found = mByEnds.find({from, to});
        return found == mByEnds.end() ? std::vector<AsmConnector*>() : found->second;
    }

private:
    using Ends = std::pair<const AsmNode*, const AsmNode*>;
    struct EndsHash
    {
        size_t operator()(const Ends& ends) const
        {
            const std::hash<const AsmNode*> hash;
            // The factor makes the hash depend on the order of the ends; a plain sum would give A
            // to B and B to A the same value.
            return hash(ends.first) * 31 + hash(ends.second);
        }
    };

    AsmStruct* mStructure;
    ConnectorIndex* mOuter;
    std::unordered_map<Ends, std::vector<AsmConnector*>, EndsHash> mByEnds;
    static inline ConnectorIndex* smActive = nullptr;
};

std::vector<AsmConnector*> MMLConnectorsBetween(AsmStruct* structure, AsmNode* from, AsmNode* to)
{
    // An index active for this structure is the only source asked, even when it holds nothing for
    // the pair. The search through the structure serves calls made outside a pass.
    if (const ConnectorIndex* index = ConnectorIndex::Of(structure))
        return index->Between(from, to);
    return AsmStructUtils::GetConnectors(structure, from, to, ASM_CONNECTOR_REF_TO_REF, kConnectorTypeMML, 0);
}

// A link whose ends are not both in the structure: expected in a child run that sees part of the assembly.
void ReportMissingEnds(const std::string& from, const std::string& to, int level)
{
    const std::string text = "MML analysis: Did not find src/tgt nodes for connector creation between >" +
                             ZynFileTools::GetFileName(from) + "< and >" + ZynFileTools::GetFileName(to) +
                             "<";
    if (level > 0 && to != ZynMMLTools::UnknownLinkSource && from != ZynMMLTools::UnknownLinkTarget)
        gRoxLumen.InfoMessage(text, "This may be valid for subprocs where the Asm is not complete");
    else
        gRoxLumen.Message(text, "MML info may be incomplete");
}

// The paths in the form the complete-assembly run finds them; the flag from the paths as found.
void WriteMMLInfoLine(std::ostream& infoFile, const std::string& host, const std::string& from,
                      const std::string& to, int synchStatus, int linkType)
{
    // Rewritten before the check, because these forms are what the line will carry. One path that
    // cannot be carried drops the whole line.
    const std::string hostBase = ZynMMLTools::GetBaseDirPath(host);
    const std::string fromBase = ZynMMLTools::GetBaseDirPath(from);
    const std::string toBase = ZynMMLTools::GetBaseDirPath(to);
    if (!ZynMMLToolsInternal::CanCarry({hostBase, fromBase, toBase}))
        return;
    // Rewriting can change the directory of a path, so the flag is taken from the paths as they
    // came in.
    const std::string line = ZynMMLTools::GetMMLInfoLine(hostBase, fromBase, toBase, synchStatus, 1, linkType,
                                                         ZynMMLTools::GetLinkVerification(to, from));
    if (ZynMMLToolsInternal::DebugOn())
        gRoxLumen.DebugMessage(kAddConnectorsOfType, "Writing the following line:", line);
    infoFile << line << "\n";
}
} // namespace

namespace ZynMMLToolsInternal
{
bool DebugOn()
{
    // Evaluated on the first call and kept, so a switch set later in the same process has no
    // effect here.
    static const bool on =
        ZynSystemTools::TestSwitchIsSetTo("ZynMMLTools") || ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return on;
}

int SubProcLevel()
{
    return ZynOptionList::Int("RoxLumenSubProcLevel");
}

bool AnalysisSwitchedOff()
{
    // Looks for "No" anywhere in the value, which is how "ForceNo" counts as well. Without the
    // option the default "Yes" leaves the analysis on.
    return ZynStringTools::Contains(ZynOptionList::Text("RoxLumenMMLAnalysis", "Yes"), "No");
}
} // namespace ZynMMLToolsInternal

std::string ZynMMLTools::GetLinkTypeText(int linkType)
{
    char buffer[64] = "";
    ZYNNXPartDependencies::RefTypeToStringC(linkType, buffer);
    return buffer;
}

std::string ZynMMLTools::GetSynchStatusText(int synchStatus)
{
    // An info line carries this text beside the number, but ParseMMLInfoLine takes only the number
    // back, so the wording can change without harm to the read-back.
    switch (synchStatus)
    {
    case -2:
        return "<synch status not relevant>";
    case -1:
        return "<synch status could not be retrieved>";
    case 0:
        return "<not synchronized>";
    case 1:
        return "<synchronized>";
    case 2:
        return "<synch status not known or not applicable>";
    default:
        return "<unknown synch status>";
    }
}

bool ZynMMLTools::IsRefToRefLinkType(int linkType)
{
    return IsRefToRef(linkType);
}

bool ZynMMLTools::IsInContextLinkType(int linkType)
{
    return linkType == 8;
}

int ZynMMLTools::CompareLinkContextuality(int linkTypeA, int linkTypeB)
{
    // Class 1 holds 4, 32 and 100, class 2 holds 8, and class 0 holds the rest. So 4 against 32
    // gives 1, and 4 against 8 gives 0.
    auto linkClass = [](int type) { return IsRefToRef(type) ? 1 : type == 8 ? 2 : 0; };
    const int a = linkClass(linkTypeA);
    const int b = linkClass(linkTypeB);
    // Tested before the comparison, because two unclassified types would otherwise count as the
    // same class: 5 against 5 gives -1, not 1.
    if (a == 0 || b == 0)
        return -1;
    return a == b ? 1 : 0;
}

void ZynMMLTools::AddConnector(AsmStruct* structure, AsmNode* from, AsmNode* to, int linkType,
                               int synchStatus)
{
    if (!structure || !from || !to)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kAddConnector);
        return;
    }
    std::vector<AsmConnector*> equivalent;
    // Link type 0 matches whatever MML connector leads from one node to the other; other types
    // need the same class. With a type 4 connector present, a type 32 link is dropped, while a
    // type 8 link still gets a connector of its own.
    for (AsmConnector* connector : MMLConnectorsBetween(structure, from, to))
        if (linkType == 0 || CompareLinkContextuality(linkType, connector->GetSubType()) == 1)
            equivalent.push_back(connector);
    auto typeText = [linkType] { return GetLinkTypeText(linkType); };
    if (!equivalent.empty())
    {
        Trace(kAddConnector, [&]
              { return "A connector of (contextuality-equivalent) type " + typeText() + " already exists"; });
        if (ZynMMLToolsInternal::DebugOn())
        {
            gRoxLumen.DebugMessage(kAddConnector, "These connector were found:");
            DumpConnectors(equivalent);
        }
        return;
    }
    auto* connector = new AsmConnector(from, to);
    connector->SetType(kConnectorTypeMML);
    // The sub type is what the equivalence test above reads on later calls, so it must hold the
    // link type; the synch status goes into the index.
    connector->SetSubType(linkType);
    connector->SetIndex(synchStatus);
    structure->AddConnector(connector);
    // While an index is active, MMLConnectorsBetween no longer looks at the structure. Without
    // this entry a second link of the same pair in the same pass would get a second connector.
    if (ConnectorIndex* index = ConnectorIndex::Of(structure))
        index->Add(connector);
    Trace(kAddConnector, [&] { return "Creating a new connector of type " + typeText(); });
    if (ZynMMLToolsInternal::DebugOn())
    {
        gRoxLumen.DebugMessage(kAddConnector, "This connector was created:");
        connector->Dump();
    }
}

void ZynMMLTools::AddConnectorsOfType(AsmStruct* structure, AsmNode* node, int useNewNames, int linkType,
                                      std::ostream* infoFile)
{
    if (!structure || !node)
        return;
    const std::string fileName = useNewNames ? node->GetExternalNameNew() : node->GetExternalName();
    const std::string path = useNewNames ? node->GetExternalFullPathNew() : node->GetExternalFullPath();
    if (!ZynFileTools::Exists(path))
        return;
    const std::string typeText = GetLinkTypeText(linkType);
    Trace(kAddConnectorsOfType, [&] { return "Entering for link type " + typeText; });
    gRoxLumen.ForcedInfo("Start    checking for links of type " + ZynStringTools::FillUp(typeText, 15) +
                         " of >" + fileName + "<");
    std::vector<std::string> fromList;
    std::vector<std::string> toList;
    std::vector<int> statusList;
    // A failure ends the work for this file only; the caller goes on with the next node.
    if (ZynNXMMLTools::GetLinkedDocumentsOfExistingFile(path, linkType, fromList, toList, statusList) == -1)
    {
        gRoxLumen.Message("Link analysis (" + typeText + ") failure for file " + fileName);
        return;
    }
    const int level = ZynMMLToolsInternal::SubProcLevel();
    // The three lists belong together by position. The loop stops at the shortest, so no link is
    // handled without its status.
    for (size_t i = 0; i < fromList.size() && i < toList.size() && i < statusList.size(); ++i)
    {
        const std::string& from = fromList[i];
        const std::string& to = toList[i];
        Trace(kAddConnectorsOfType,
              [&] { return "Processing FROM = >" + ZynFileTools::GetFileName(from) + "<"; });
        Trace(kAddConnectorsOfType,
              [&] { return "Processing TO   = >" + ZynFileTools::GetFileName(to) + "<"; });
        if (from == to)
        {
            Trace(kAddConnectorsOfType,
                  [&] { return "This is a document-internal link, do not add a connector"; });
            continue;
        }
        AsmNode* fromNode = structure->GetFileNodeByPath(from, useNewNames);
        AsmNode* toNode = structure->GetFileNodeByPath(to, useNewNames);
        if (fromNode && toNode)
            AddConnector(structure, fromNode, toNode, linkType, statusList[i]);
        else
            ReportMissingEnds(from, to, level);
        // Written whether or not both nodes were found: a run that sees part of the assembly
        // cannot connect the link, but the run that reads the file back may know both files.
        if (infoFile)
            WriteMMLInfoLine(*infoFile, path, from, to, statusList[i], linkType);
    }
    Trace(kAddConnectorsOfType, [&] { return "Exiting for link type " + typeText; });
}

void ZynMMLTools::AddAllMMLConnectors(AsmStruct* structure, int useNewNames)
{
    if (!structure || ZynMMLToolsInternal::AnalysisSwitchedOff() ||
        ZynOptionList::Bool("RoxLumenRecoverUUIDImport"))
        return;
    // Has to exist before either way starts and lives until the method returns, since AddConnector
    // finds it through ConnectorIndex::Of.
    ConnectorIndex index(structure);
    // This mode analyses no part itself: the links were written by other runs, so reading them
    // back replaces the loop over the nodes below.
    if (AsmSubAssAccess::Get().GetSubProcMode() == ZynMMLToolsInternal::kSubProcModeFileRename)
    {
        GetMMLFromFile(structure, useNewNames);
        GetMirrorMMLFromFile(structure, useNewNames);
        if (ZynMMLToolsInternal::DebugOn())
        {
            gRoxLumen.DebugMessage(kAddAll, "AsmStruct after GetMMLFromFile");
            structure->Dump(0);
        }
        return;
    }
    std::string infoPath;
    // May be null. The connectors are then still made, and only the info lines are left out.
    std::unique_ptr<std::ostream> infoFile =
        ZynNXSubProcInfoAccess::Get().OpenSubProcInfoFile("MML info", infoPath);
    gRoxLumen.ForcedInfo("Start    checking for MML relations");
    if (ZynMMLToolsInternal::DebugOn())
        ZynFolderTools::DumpDirectory(gRoxLumen.GetWorkingDir(0), "*", 0, 1);
    // The analysis may add nodes' connectors only; the node list itself stays as it is.
    const std::vector<AsmNode*> nodes = structure->GetNodes();
    for (AsmNode* node : nodes)
        if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PART))
            AddConnectorsOfType(structure, node, useNewNames, kAnalysedLinkType, infoFile.get());
    ZynNXMMLTools::AddMirrorLinkInfos(infoFile.get());
    if (infoFile)
    {
        infoFile->flush();
        // Flushed and closed before the file is copied to the log by its path, or lines still in
        // the buffer would be missing there.
        infoFile.reset();
        gRoxLumen.InfoMessage("Info file >" + infoPath + "< after MML analysis");
        ZynFileTools::AppendFileToLog(infoPath, "[INFOFILE-MML]", nullptr, "", 1);
    }
    if (ZynMMLToolsInternal::DebugOn())
    {
        gRoxLumen.DebugMessage(kAddAll, "AsmStruct after MML link analysis");
        structure->Dump(0);
    }
    gRoxLumen.InfoMessage("Finished checking for MML relations");
}
