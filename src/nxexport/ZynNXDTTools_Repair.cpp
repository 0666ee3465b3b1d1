/*
 * Brings a part's design-table references into line with documents that get a new name.
 * ProcessDTRepair reads the tables recorded on the node, lets ProcessDTFileRename copy each
 * affected document to its new name, has the part internalize its expressions, and then reroutes
 * them from old to new names. The files are thus in place under their new names before the part's
 * expressions are touched. Changes are counted in the statistics, and failed expression operations
 * give warnings, whereas a failed check beforehand ends the run.
 */
#include "AsmNode.h"
#include "AsmStructUtils.h"
#include "ZYNNXPart.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXDTTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <list>
#include <map>

namespace
{
constexpr int kStatsAssocChanged = 15;
constexpr int kAbortCannotAdapt = 293;
// Results of the library's expression operations.
constexpr int kExprChanged = -1;
constexpr int kExprUnchanged = 0;
constexpr int kExprFailed = 4711;
constexpr const char* kRepair = "ZynNXDTTools::ProcessDTRepair";

} // namespace

void ZynNXDTTools::ProcessDTRepair(AsmNode* node)
{
    const std::string name = node->GetExternalName();
    const std::string label = "processing design table validation/reroute on >" + name + "<";
    gRoxLumen.InfoMessage("Start    " + label);
    ZYNNXPart* part = node->GetNXPart();
    if (!part)
    {
        // A node without a part is reported only when its file exists on disk; without a file
        // there is nothing to repair, and the return is silent.
        if (ZynFileTools::Exists(node->GetExternalFullPath()))
            gRoxLumen.Message(std::string(kRepair) + " - node = >" + name +
                              "< does not have an attached NX part");
        return;
    }
    std::list<std::string> docs, aliases;
    std::list<int> actives;
    GetDesignTables(node, docs, aliases, actives);
    std::map<std::string, std::string> renamed;
    // The copying happens in this loop, and only real renames enter the map. It is keyed by bare
    // file name, so two tables from /a/t.prt and /b/t.prt lead to a single reroute of t.prt.
    for (const std::string& doc : docs)
    {
        const std::string oldName = ZynFileTools::GetFileName(doc);
        const std::string newName = ProcessDTFileRename(oldName);
        if (!newName.empty())
            renamed[oldName] = newName;
    }
    if (!docs.empty())
    {
        // Asking first stops the run before any expression is modified. With the switch set the
        // question is skipped, internalization still runs, and a failure there is only a warning.
        if (!ZynEngineOptions::TestSwitch("OmitCanInternalizeExpressions") &&
            part->CanInternalizeExpressions() == 0)
            gRoxLumen.AbortWithCode(kAbortCannotAdapt, std::string(kRepair) +
                                                           " - Cannot adapt at least one expression of >" +
                                                           name + "<.");
        const std::string variable = GetDesignTableVariable();
        switch (part->InternalizeExpressions(variable.c_str()))
        {
        case kExprChanged:
            gRoxLumen.InfoMessage("At least one expression within >" + name + "< was changed");
            ZynEngineServices::AddStats(name, kStatsAssocChanged);
            break;
        case kExprUnchanged:
            gRoxLumen.DebugMessage(kRepair, "No expression internalization change on >" + name + "<");
            break;
        case kExprFailed:
            gRoxLumen.SevereWarning(std::string(kRepair) +
                                    " - Could not properly modify at least one expression of >" + name + "<");
            break;
        default:
            break;
        }
    }
    for (const auto& [oldName, newName] : renamed)
    {
        // Old and new are bare file names without folders, as collected above. A part without
        // renamed documents never gets here.
        switch (part->RerouteExpressions(oldName.c_str(), newName.c_str()))
        {
        case kExprChanged:
            ZynEngineServices::AddStats(name, kStatsAssocChanged);
            break;
        case kExprUnchanged:
            gRoxLumen.DebugMessage(kRepair, "No expression reroute on >" + name + "<");
            break;
        case kExprFailed:
            gRoxLumen.SevereWarning(std::string(kRepair) +
                                    " - Could not properly reroute at least one expression of >" + name +
                                    "<");
            break;
        default:
            break;
        }
    }
    gRoxLumen.ForcedInfo("Finished " + label);
}

// An empty result covers three cases: the document is not in the working directory, its name stays
// the same, or the new name is rejected. The caller then leaves the references alone, so a name
// may be returned only once the copy has been requested.
std::string ZynNXDTTools::ProcessDTFileRename(const std::string& oldName)
{
    const char* module = "ZynNXDTTools::ProcessDTFileRename";
    gRoxLumen.DebugMessage(module, "Processing DT >" + oldName + "<");
    const std::string workDir = ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir());
    const std::string oldPath = gRoxLumen.InWorkingDir(oldName);
    if (!ZynFileTools::IsPlainFileName(oldName) || !ZynFileTools::Exists(oldPath))
    {
        gRoxLumen.DebugMessage(module, "DT >" + oldName + "< does NOT exist in the working dir");
        return "";
    }
    gRoxLumen.DebugMessage(module, "DT >" + oldName + "< exists in working dir");
    const std::string newName = AsmStructUtils::GetNewSendtoName(oldName);
    // This comes before the copy, which would otherwise have the same file as source and target,
    // and the document would then be registered for deletion.
    if (newName == oldName)
        return "";
    const std::string newPath = gRoxLumen.InWorkingDir(newName);
    // The send-to map comes from the input: a name that leaves the working directory is not followed.
    if (!ZynFileTools::IsPlainFileName(newName) || !ZynFolderTools::ContainsPath(workDir, newPath))
    {
        gRoxLumen.SevereWarning("Design table document >" + oldName + "< is not renamed to >" + newName +
                                    "<: the new name is no bare file name in the working directory",
                                "its references are not rerouted");
        return "";
    }
    gRoxLumen.InfoMessage("Rename DT doc >" + oldName + "< to >" + newName + "<");
    gRoxLumen.DebugMessage(module, oldPath);
    gRoxLumen.DebugMessage(module, newPath);
    // The rename is a copy plus a delete candidate for the old file. The copy must come first, as
    // it needs the old file as its source.
    ZynFileTools::ZynCopyFile(oldPath, newPath, 0);
    gRoxLumen.AddDeleteCandidate(oldPath, "DELETE_DEFINTIVELY");
    return newName;
}
