/*
 * Runs a chain of checks over the node list of an assembly structure and settles clashes of names
 * and ids. One external name in two directories is only reported, component nodes sharing a
 * product identifier are merged into one, and nodes sharing a file name are renamed. The steps
 * work on the same live structure, so each sees the merges and renames of those before it. Options
 * can leave out single steps or the whole chain, and each omission by option is written to the
 * file log. The component merge walks down from every root and must leave the number of roots
 * unchanged.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynExportFactory.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynSystemTools.h"
#include <set>
#include <unordered_map>

namespace
{
const char* const kResolveModule = "AsmStruct::ResolveAmbiguities";
const char* const kComponentModule = "AsmStruct::ResolveComponentAmbiguities";

void LogFileLine(const std::string& line)
{
    gFileLog << ZynLog::Always << line << std::endl;
}

void TraceStep(AsmStruct& structure, bool trace, const std::string& text)
{
    if (!trace)
        return;
    gRoxLumen.DebugMessage(kResolveModule, text);
    structure.Dump(1);
}

// A component "a" with product id "P1" reads "a [COMP:P1]"; any other node gives its external name
// alone.
std::string ComponentName(const AsmNode* node)
{
    return node->GetIsComp() ? node->GetExternalName() + " [COMP:" + node->GetProductIdentifier() + "]"
                             : node->GetExternalName();
}

// The meta data difference of two components of one product identifier; "" when there is none.
std::string MetaDataDifference(const AsmNode* node, const AsmNode* other)
{
    // Labels that differ by one trailing "#" count as equal: "Bolt" and "Bolt#" match in either
    // order, while "Bolt" and "Bolt##" do not.
    const std::string label = node->GetProductLabel();
    const std::string otherLabel = other->GetProductLabel();
    const bool nomenclature = label != otherLabel && label != otherLabel + "#" && otherLabel != label + "#";
    const bool revision = node->GetProductRevision() != other->GetProductRevision();
    if (!nomenclature && !revision)
        return "";
    std::string detail = "The component node occurs in different places and has\n";
    // The marks (A) and (B) appear only when both parts differ, so a single difference reads
    // without a letter.
    if (nomenclature)
        detail += std::string(revision ? "(A) " : "") + "different nomenclatures : >" + label + "</>" +
                  otherLabel + "<\n";
    if (revision)
        detail += std::string(nomenclature ? "(B) " : "") + "different revisions     : >" +
                  node->GetProductRevision() + "</>" + other->GetProductRevision() + "<\n";
    return detail;
}
} // namespace

void AsmStruct::ResolveAmbiguities()
{
    // Returning here also skips the merging and renaming below, so clashing nodes stay as they
    // are.
    if (ZynOptionList::Bool("OmitStructureChecks"))
    {
        LogFileLine("@@ WARNING : Omitting all structure checks! (-OmitStructureChecks=yes)");
        return;
    }
    gRoxLumen.InfoMessage("Start    resolving ambiguities of filenames in assembly structure");
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("AsmStructResolveAmbiguities");
    TraceStep(*this, trace, "AsmStruct before ResolveAmbiguities:");
    if (ZynOptionList::Bool("OmitStructureCheckDiffPaths"))
        LogFileLine(
            "@@ WARNING : Omitting structure check for diff. file paths! (-OmitStructureCheckDiffPaths=yes)");
    else
        ResolveExtNameAmbiguities();
    // The trace is written whether or not the step ran, so an unchanged dump may mean that an
    // option left the step out.
    TraceStep(*this, trace, "AsmStruct after ResolveExtNameAmbiguities:");
    // The model name check and the component merge obey the same option and share this text. At
    // most one of them runs, since one needs the reverse mode and the other its absence.
    const std::string multiCompOmitted =
        "@@ WARNING : Omitting structure check for multi components! (-OmitStructureCheckMultiComp=yes)";
    const bool reverse = gRoxLumen.IsReverse();
    ZynSpecExport* exporter = ZynGetCurrentExport();
    // Having no current exporter counts as permission; only an exporter of type 18 holds the check
    // back.
    if (!reverse && (!exporter || exporter->GetType() != 18))
    {
        if (ZynOptionList::Bool("OmitStructureCheckMultiComp"))
            LogFileLine(multiCompOmitted);
        else
            ResolveExtModelNameAmbiguities("");
    }
    TraceStep(*this, trace, "AsmStruct after ResolveExtModelNameAmbiguities:");
    if (reverse && !ZynSystemTools::TestSwitchIsSetTo("OmitResolveComponentAmbiguities"))
    {
        if (ZynOptionList::Bool("OmitStructureCheckMultiComp"))
            LogFileLine(multiCompOmitted);
        else
            ResolveComponentAmbiguities();
    }
    TraceStep(*this, trace,
              "AsmStruct after ResolveModelNameAmbiguities resp. ResolveComponentAmbiguities():");
    // File names come last because merging removes nodes. Run earlier, this step would rename one
    // of two equally named components that are about to become one node.
    if (ZynOptionList::Bool("OmitStructureCheckIdentBaseName"))
        LogFileLine("@@ WARNING : Omitting structure check for identical base names! "
                    "(-OmitStructureCheckIdentBaseNames=yes)");
    else
        ResolveFileNameAmbiguities();
    TraceStep(*this, trace, "AsmStruct after ResolveAmbiguities:");
    gRoxLumen.InfoMessage("Finished resolving ambiguities");
}

// Reports every pair i < j in list order with one external name in two directories.
void AsmStruct::ResolveExtNameAmbiguities()
{
    const char* collector = "ASM-NODE-IS-COLLECTOR";
    std::vector<AsmNode*> nodes;
    // Null entries and collectors are dropped first, so the indices below count places in this
    // filtered list, not in the structure's own.
    for (AsmNode* node : GetNodes())
        if (node && !node->HasMarker(collector))
            nodes.push_back(node);
    std::unordered_map<std::string, std::vector<size_t>> byName;
    for (size_t i = 0; i < nodes.size(); ++i)
        byName[nodes[i]->GetExternalName()].push_back(i);
    // Indices were stored in ascending order, which keeps the messages in list order. For one name
    // at places 0, 1, 2 in directories x, y, x, the pairs (0,1) and (1,2) are reported and (0,2)
    // is not.
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const std::string name = nodes[i]->GetExternalName();
        const std::string path = nodes[i]->GetExternalPath();
        for (size_t j : byName[name])
            if (j > i && nodes[j]->GetExternalPath() != path)
                gRoxLumen.Message("Node >" + name + "<" + "\n    is referenced from different directories:" +
                                  "\n       >" + path + "<" + "\n       >" + nodes[j]->GetExternalPath() +
                                  "<" + "\n    This is not fully supported.");
    }
}

// Each sweep renames the later node of the first pair i < j in list order that shares a file name; the pair
// is the second-earliest node of the group whose earliest node comes first. File name, local name and id get
// the same postfix number.
void AsmStruct::ResolveFileNameAmbiguities()
{
    // The list is copied so that a place keeps meaning the same node throughout. Null entries
    // never enter the groups, so every place taken from a group can be dereferenced.
    const std::vector<AsmNode*> nodes = GetNodes();
    std::unordered_map<std::string, std::set<size_t>> byName;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i])
            byName[nodes[i]->GetFilename()].insert(i);
    // Holds the smallest place of every group with at least two nodes. Each change to a group
    // below must keep this true, as the loop ends when the set is empty.
    std::set<size_t> firstOfShared;
    for (const auto& entry : byName)
        if (entry.second.size() >= 2)
            firstOfShared.insert(*entry.second.begin());
    // The counter runs across all names, not per name. With "a" at places 0, 1, 2 and "b" at 3, 4,
    // place 1 gets 1, place 2 gets 2 and place 4 gets 3, provided no new name meets an existing
    // one.
    unsigned renames = 0;
    while (!firstOfShared.empty())
    {
        std::set<size_t>& group = byName[nodes[*firstOfShared.begin()]->GetFilename()];
        const size_t renamed = *std::next(group.begin());
        group.erase(renamed);
        // The second place was taken out, so the first is still the one recorded; it goes once it
        // stands alone.
        if (group.size() < 2)
            firstOfShared.erase(*group.begin());
        AsmNode* node = nodes[renamed];
        ++renames;
        append_to_node_filename(node, renames);
        append_to_node_localname(node, renames);
        append_to_node_id(node, renames);
        // The new name may already belong to other nodes. Their recorded first place is withdrawn
        // before the insert and set again after it, because the renamed node may now come first: a
        // group {5, 7} joined by 2 changes its entry from 5 to 2.
        std::set<size_t>& target = byName[node->GetFilename()];
        if (target.size() >= 2)
            firstOfShared.erase(*target.begin());
        target.insert(renamed);
        if (target.size() >= 2)
            firstOfShared.insert(*target.begin());
    }
}

void AsmStruct::ResolveComponentAmbiguities()
{
    if (ZynSystemTools::TestSwitchIsSetTo("OmitResolveComponentAmbiguities"))
        return;
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("AsmStructResolveComponentAmbiguities");
    if (trace)
    {
        gRoxLumen.DebugMessage(kComponentModule, "AsmStruct in the very beginning");
        Dump(1);
    }
    for (AsmNode* root : GetRootNodes())
    {
        // A merge moves father links between nodes and should never create or remove a root.
        const int roots = GetNumRootNodes();
        ResolveComponentAmbiguities(root);
        if (GetNumRootNodes() != roots)
            gRoxLumen.Abort(std::string("Internal error in ") + kComponentModule +
                            ": number of root nodes has changed");
    }
    if (trace)
    {
        gRoxLumen.DebugMessage(kComponentModule, "AsmStruct in the very end");
        Dump(1);
    }
}

// Works bottom up: the children are settled first, then every other component with this node's
// product id is merged into it. Returns 1 only if this node itself took in another; merges further
// down are not passed up.
int AsmStruct::ResolveComponentAmbiguities(AsmNode* node)
{
    const int level = ZynSystemTools::TestSwitchIsSetTo("AsmStructResolveComponentAmbiguities2")  ? 2
                      : ZynSystemTools::TestSwitchIsSetTo("AsmStructResolveComponentAmbiguities") ? 1
                                                                                                  : 0;
    auto debug = [](const std::string& text) { gRoxLumen.DebugMessage(kComponentModule, text); };
    if (level >= 1)
        debug("Entering for " + node->GetAddressString());
    // A merge in a child may have pointed this node's own links elsewhere, so the scan starts
    // again from the first link. If children A and B are alike, A takes in B, and the next scan
    // finds A behind both links and merges nothing.
    for (bool again = true; again;)
    {
        again = false;
        for (int i = 0; i < node->GetNumChildLinks() && !again; ++i)
            again = ResolveComponentAmbiguities(node->GetChildLink(i)->GetChild()) == 1;
    }
    const int roots = GetNumRootNodes();
    int result = 0;
    const std::string productId = node->GetProductIdentifier();
    // Iterates over a copy because RemoveNode changes the structure's list. Contains is asked
    // before anything is read from the entry, so one that has since left the structure is skipped
    // untouched.
    for (AsmNode* other : std::vector<AsmNode*>(GetNodes()))
    {
        if (!node->GetIsComp() || !other || other == node || !Contains(other) || !other->GetIsComp() ||
            other->GetProductIdentifier() != productId)
            continue;
        if (level >= 1)
            debug("AsmStruct has ambiguous component nodes: " + productId + "\nNode " +
                  node->GetAddressString() + "\nNode " + other->GetAddressString());
        std::string reason;
        const std::string metaData = MetaDataDifference(node, other);
        if (!metaData.empty())
        {
            gRoxLumen.Message("Meta data difference for multi-component node >" + productId + "<", metaData);
            reason = "Meta data difference for " + productId + ", " + metaData;
        }
        std::string childText;
        // Both kinds of difference are reported, but a child difference replaces the meta data
        // text as the reason in the conflict message.
        const bool childDifference = AsmStructUtils::CompareChildren(node, other, childText) != 0;
        if (childDifference)
        {
            gRoxLumen.Message(childText);
            reason = childText;
        }
        if (childDifference || !metaData.empty())
        {
            // Built before the identifier is changed below, so the message shows the ids that
            // clashed.
            const std::string conflict = "Cannot merge SNR-identical component nodes (" +
                                         ComponentName(node) + ")|(" + ComponentName(other) +
                                         ") into one node. Reason:\n\n" +
                                         (childDifference ? "Difference(s) in component child(ren):"
                                                          : "Difference(s) in component meta data:") +
                                         "\n\n" + reason +
                                         "\n\nThis causes unresolvable conflicts in PDM systems, please "
                                         "harmonize the two component nodes in "
                                         "Catia prior to import!\n";
            if (ZynSystemTools::TestSwitchIsSetTo("DumpAsmBeforeExit"))
                GetMainStruct()->Dump(1);
            if (!ZynOptionList::Bool("RoxLumenAllowAmbiguousComps"))
            {
                gRoxLumen.AbortWithCode(301, conflict);
                continue;
            }
            // The address string sets the new identifier apart from the old one, so the two nodes
            // no longer match here and both remain, unmerged.
            const std::string newId = other->GetProductIdentifier() + "___AAC___" + other->GetAddressString();
            other->SetProductIdentifier(newId);
            gRoxLumen.SevereWarning(conflict,
                                    "Structure will be 'repaired' by changing the partnumber of one "
                                    "component to >" +
                                        newId + "<");
            continue;
        }
        if (level >= 1)
            debug("Really merge the nodes into one !");
        const int fathers = other->GetNumFatherLinks();
        if (level >= 2)
            debug("numFathers2 = " + std::to_string(fathers));
        // Runs from the last link down because RemoveFather takes entry i out of the list; the
        // lower indices still to come stay valid.
        for (int i = fathers - 1; i >= 0; --i)
        {
            AsmLink* link = other->GetFatherLink(i);
            if (level >= 2)
            {
                debug("ii          = " + std::to_string(i));
                debug("Nodes before reroute: ");
                node->DumpInfo();
                other->DumpInfo();
                debug("Rerouting link " + link->GetAddressString());
            }
            link->SetChild(node);
            node->AddFatherLink(link);
            other->RemoveFather(i, 1);
            if (level >= 2)
            {
                debug("Nodes after reroute: ");
                node->DumpInfo();
                other->DumpInfo();
            }
        }
        // Every link must have moved before the node may go. A node without fathers had nothing to
        // hand over, and one that still has some would leave links pointing at a removed child.
        if (fathers == 0 || other->GetNumFatherLinks() > 0)
        {
            gRoxLumen.Abort(std::string("Internal error in ") + kComponentModule);
            continue;
        }
        if (level >= 1)
            debug("Removing node " + other->GetAddressString());
        RemoveNode(other, 0);
        if (level >= 2)
        {
            debug("AsmStruct after merge");
            Dump(1);
        }
        // Tells the calling level to scan its child links again.
        result = 1;
    }
    if (result == 1 && GetNumRootNodes() != roots)
        gRoxLumen.Abort(std::string("Internal error (II) in ") + kComponentModule +
                        ": number of root nodes has changed");
    if (level >= 1)
        debug("Exiting for " + node->GetAddressString());
    return result;
}
