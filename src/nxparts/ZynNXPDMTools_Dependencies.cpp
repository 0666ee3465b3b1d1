/*
 * Lists the files a part file depends on and compares them with the assembly structure. The check
 * for a whole structure picks the root nodes and runs the check for one path on each. That one
 * fetches the dependencies as a sorted set of full paths, looks up the structure's nodes in it
 * and, if RoxLumenTslExport is set, also looks for dependencies without a node. The findings go to
 * the log only; neither the structure nor the files are changed.
 */
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXPartDependencies.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPartsAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// The step both CheckDependentPrts overloads ask the current mode for.
constexpr int kCheckStep = 2;
// Names the task for the scope of a single check and for the final call of the structure's pass,
// so both must use this one text.
const char* const kCheckTask = "ZynNXPDMTools::CheckDependentPrts";

std::string Padded(const std::string& name, int width)
{
    return ZynStringTools::FillUp(">" + name + "<", width);
}

// The structure's nodes against the dependencies of its root part file.
void CheckStructureAgainstDependencies(AsmStruct* structure, const std::set<std::string>& dependencies,
                                       const std::string& checkedName)
{
    // Both options are read once before the loop, since they hold for all nodes.
    const bool jtWrapping = ZynOptionList::Text("RoxLumenJTInstantiation") == "JtAsWrapper";
    const std::string sendDrawings = ZynOptionList::Text("RoxLumenSendDrawings");
    for (AsmNode* node : structure->GetNodes())
    {
        if (!node || dynamic_cast<AsmLeafNXKinArc*>(node))
            continue;
        std::string name = node->GetExternalName();
        std::string full = node->GetExternalFullPath();
        // A component node is reported and then left out of the comparison.
        if (node->GetIsComp())
        {
            gRoxLumen.Message("Detected a component of >" + name + "< in the Asm", "",
                              ZynRoxLumen::MSG_WARNING);
            continue;
        }
        if (jtWrapping && (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT) ||
                           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT_ASSEMBLY)))
        {
            // With JtAsWrapper the dependency is the wrapper part and not the JT file, so both the
            // shown name and the path looked up are turned into the wrapper's.
            name = ZynNXPDMTools::GetJtPrtName(name);
            full = ZynNXPDMTools::GetJtPrtName(full);
        }
        // The lookup is by full path, so the set must have been fetched with fullPaths switched
        // on.
        if (dependencies.count(full))
        {
            gRoxLumen.InfoMessage(
                "Master structure refers to " + Padded(name, 30) + " - this is also a dependent file", "");
            continue;
        }
        if (ZynNXPDMTools::IsTypeOf(full, ZYN_NXPART_TYPE_DRAWING))
            continue;
        const std::string text =
            "Master structure refers to >" + name +
            "< but this is NOT a dependent file (or only a dep.file outside the working dir)!";
        // A node without a file on disk is only an information; the warnings below are for files
        // that do exist and still are no dependency.
        if (!ZynFileTools::Exists(full))
        {
            gRoxLumen.InfoMessage(text, "This should be okay, document is NOT present in repair directory");
            continue;
        }
        int type = ZynRoxLumen::MSG_WARNING;
        std::string remark;
        if (ZynNXPDMTools::IsTypeOf(full, ZYN_NXPART_TYPE_DRAWING) || ZynFileTools::IsXLSFile(full) ||
            ZynFileTools::HasSuffix(full, "xml") || ZynFileTools::HasSuffix(full, "zip"))
            type = ZynRoxLumen::MSG_INFO;
        // A missing dependency is expected for the artificial root when drawings are sent, so it
        // is lowered to an information. Both "No" and "no" switch the sending off.
        if (checkedName == std::string(ZynNXPDMTools::ARTIFICIAL_ROOT) + ".prt" && sendDrawings != "No" &&
            sendDrawings != "no")
        {
            type = ZynRoxLumen::MSG_INFO;
            remark = " (but the artificial root is not sendto-processed when sending drawings)";
        }
        std::string physical;
        // A casing conflict replaces the remark about the artificial root, but the message type
        // stays as chosen above.
        if (ZynFileTools::FileHasCaseConflict(full, physical))
            remark = " (This appears to be a upper/lower casing conflict)";
        gRoxLumen.Message(text, "Document IS present in repair directory" + remark, type);
    }
}

// The dependencies against the structure's nodes.
void CheckDependenciesAgainstStructure(AsmStruct* structure, const std::set<std::string>& dependencies)
{
    // The name each dependency is looked for by (a JT wrapper's by its JT file), sorted once; each node's
    // path is looked up there, so that the paths of all nodes are never held at once.
    std::deque<std::string> jtNames;
    // Pairs of the name looked for and the entry's position in the set. The views point into the
    // set or into jtNames, so both must outlive this vector. jtNames is a deque because adding to
    // its end leaves its strings in place, whereas a growing vector would move them and break the
    // views.
    std::vector<std::pair<std::string_view, size_t>> wanted;
    wanted.reserve(dependencies.size());
    for (const std::string& entry : dependencies)
    {
        std::string_view name = entry;
        if (ZynStringTools::EndsWith(entry, "_jt.prt"))
            name = jtNames.emplace_back(ZynNXPDMTools::GetJtNameOfJtPrt(entry));
        // The size before the insertion is the entry's position: 0 for the first, 1 for the
        // second, and so on.
        wanted.emplace_back(name, wanted.size());
    }
    std::sort(wanted.begin(), wanted.end());
    // Indexed by the position in the set and not by the sorted order of wanted.
    std::vector<char> inStructure(dependencies.size(), 0);
    const auto nameLess = [](const std::pair<std::string_view, size_t>& a, std::string_view b)
    { return a.first < b; };
    for (AsmNode* node : structure->GetNodes())
        if (node)
        {
            const std::string path = node->GetExternalFullPath();
            // Several entries can share one name, for instance a wrapper and its own JT file, so
            // every equal name from the lower bound on is marked.
            for (auto it = std::lower_bound(wanted.begin(), wanted.end(), std::string_view(path), nameLess);
                 it != wanted.end() && it->first == path; ++it)
                inStructure[it->second] = 1;
        }
    AsmNode* root = structure->GetFirstRootNode();
    const std::string rootPath = root ? root->GetExternalPath() : std::string();
    // Runs along with the set in the same order in which the positions were given out. It is
    // advanced in the condition below, before the continue, so that skipped entries count too.
    size_t place = 0;
    for (const std::string& entry : dependencies)
    {
        if (inStructure[place++])
            continue;
        const std::string deFacto = entry;
        const std::string dependency =
            ZynStringTools::EndsWith(entry, "_jt.prt") ? ZynNXPDMTools::GetJtNameOfJtPrt(entry) : entry;
        const std::string display = Padded(deFacto, 80);
        // A file in the root directory that does not exist gets no message at all. For one that
        // does, a name starting with "BB_" lowers the warning to an information.
        if (ZynFileTools::GetDirectoryPath(dependency) == rootPath && ZynFileTools::Exists(dependency))
            gRoxLumen.Message("Dependent file " + display,
                              "is present in root directory, but not part of the master structure",
                              ZynStringTools::StartsWith(ZynFileTools::GetFileName(dependency), "BB_")
                                  ? ZynRoxLumen::MSG_INFO
                                  : ZynRoxLumen::MSG_WARNING);
        else if (ZynFileTools::GetDirectoryPath(dependency) != rootPath &&
                 !ZynStringTools::StartsWith(deFacto, "<unknown path>"))
            gRoxLumen.InfoMessage("Dependent file " + display, "is not present in root directory");
    }
}
} // namespace

// The path itself comes first in the list for the reference types ASSEMBLY and ALL. If the library
// reports an error, the run is aborted, and should Abort come back, the list is empty and does not
// even hold the path.
std::list<std::string> ZynNXPDMTools::GetDependentPrts(const std::string& path, int selector1, int fullPaths,
                                                       int selector3, int selector4, ZYN_NXPART_TYPE types,
                                                       ZYN_NXPART_REF_TYPE refType, int dump)
{
    static const std::string module = "ZynNXPDMTools::GetDependentPrts";
    if (DebugOn())
        gRoxLumen.DebugMessage(module, "Entering for " + path, "");
    std::list<std::string> result;
    // With fullPaths 0 only the file name is kept, for the path itself as well as for its
    // dependencies.
    auto entry = [&](std::string text) -> std::string
    {
        if (fullPaths)
            return text;
        return ZynFileTools::GetFileName(text);
    };
    if (refType == ZYN_NXPART_REF_TYPE_ASSEMBLY || refType == ZYN_NXPART_REF_TYPE_ALL)
        result.push_back(entry(path));
    {
        // The library hands the texts over one by one: a name buffer per dependency would stand beside
        // the list at its largest.
        ZYNNXPartDependencies dependencies(path.c_str());
        if (dependencies.Retrieve(refType) != 0)
        {
            gRoxLumen.Abort("Error retrieving dependent files of >" + path + "<");
            return {};
        }
        if (DebugOn())
            dependencies.Dump(0);
        // Each text is turned into a string of our own inside the callback, so nothing in the
        // result depends on the library's buffer.
        if (dependencies.GetEach(selector1, 1, selector3, selector4, types, refType,
                                 [&](const char* text) { result.push_back(entry(text)); }) != 0)
        {
            gRoxLumen.Abort("Error getting dependent files of >" + path + "<");
            return {};
        }
    }
    gRoxLumen.LazyDebugMessage(
        module,
        [&]
        {
            // The directory is part of the path: only a path with a marker needs the look at the disk.
            const auto marked = [](const std::string& text)
            { return ZynStringTools::Contains(text, "subassy_") || ZynStringTools::Contains(text, "tmp_"); };
            // The marker must be in the directory as well: "/work/tmp_1/a.prt" is shown as
            // "<subdir>/a.prt", while "/work/tmp_a.prt" is shown in full.
            const bool subdir = marked(path) && marked(ZynFileTools::GetDirectoryPath(path));
            return "Exiting  for " + (subdir ? "<subdir>/" + ZynFileTools::GetFileName(path) : path);
        });
    if (dump || ZynEngineOptions::TestSwitch("EnforceDumpDependentFiles"))
        ZynSTLTools::DumpList(result, "[DEPENDENT FILES]");
    return result;
}

// Sorts the list and drops duplicates. With fullPaths 0, files of the same name from different
// directories become one entry.
std::set<std::string> ZynNXPDMTools::GetDependentPrtsSet(const std::string& path, int selector1,
                                                         int fullPaths, int selector3, int selector4,
                                                         ZYN_NXPART_TYPE types, ZYN_NXPART_REF_TYPE refType,
                                                         int dump)
{
    std::list<std::string> list =
        GetDependentPrts(path, selector1, fullPaths, selector3, selector4, types, refType, dump);
    // Each text moves over and its list entry goes at once: the two containers never hold a text twice.
    std::set<std::string> set;
    while (!list.empty())
    {
        set.insert(std::move(list.front()));
        list.pop_front();
    }
    return set;
}

void ZynNXPDMTools::CheckDependentPrts(AsmStruct* structure)
{
    // Without a structure, or in a mode that does not need the step, the task is not finalized
    // either.
    if (!structure || !ZynNXPartsAccess::Get().CurrentModeRequires(kCheckStep))
        return;
    // The check reads the structure only, so a copy of the node list keeps the walk stable.
    const std::vector<AsmNode*> nodes = structure->GetNodes();
    // Only nodes without a father are checked, and of these only products and drawings, because
    // the dependencies of a root file already cover what lies below it.
    for (AsmNode* node : nodes)
        if (node && node->GetNumFatherLinks() == 0 &&
            (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ||
             AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_DRAWING)))
            CheckDependentPrts(node->GetUniqueExternalFullPath(), structure);
    ZynEngineServices::FinalizeTask(kCheckTask);
}

void ZynNXPDMTools::CheckDependentPrts(const std::string& path, AsmStruct* structure)
{
    if (ZynOptionList::Text("RoxLumenDataProcessing") == "None")
        return;
    ZynNXPartsAccess& access = ZynNXPartsAccess::Get();
    const std::string fileName = ZynFileTools::GetFileName(path);
    // Products are skipped in this subprocess mode unless the test switch enforces the check. This
    // comes before the mode question, so the omission is logged in any case.
    if (ZynEngineOptions::SubProcMode() == 12 && IsTypeOf(path, ZYN_NXPART_TYPE_PRODUCT) &&
        !ZynEngineOptions::TestSwitch("EnforceCheckDependentPrts"))
    {
        gRoxLumen.InfoMessage(fileName + " is not checked for consistency in subproc [" +
                                  access.GetModeDescription(12) + "]",
                              "");
        return;
    }
    // Asked again here because this overload can also be called directly for a single path.
    if (!access.CurrentModeRequires(kCheckStep))
        return;
    if (!structure)
        structure = AsmStruct::GetMainStruct();
    // One check per root: the structure's pass finalizes the task.
    const ZynEngineServices::TaskScope task(kCheckTask, 0);
    gRoxLumen.ForcedInfo("Start    checking the consistency for >" + fileName + "<", "");
    if (!ZynFileTools::Exists(path))
        gRoxLumen.InfoMessage("[INFOWARNING] File " + path + " does not exist", "");
    if (ZynEngineOptions::TestSwitch("OmitDoubleCheck"))
    {
        gRoxLumen.InfoMessage("Omit double-check, return", "");
        return;
    }
    // Full paths are needed to match the nodes' paths. The reference type ASSEMBLY puts the
    // checked file itself into the set, so its own node is not reported as missing.
    const std::set<std::string> dependencies =
        GetDependentPrtsSet(path, 0, 1, 1, 1, ZYN_NXPART_TYPE_ALL, ZYN_NXPART_REF_TYPE_ASSEMBLY, 1);
    CheckStructureAgainstDependencies(structure, dependencies, fileName);
    // The reverse direction is costlier and is done for the export only; it uses the same set, so
    // the library is not asked twice.
    if (ZynOptionList::Bool("RoxLumenTslExport"))
        CheckDependenciesAgainstStructure(structure, dependencies);
    gRoxLumen.ForcedInfo("Finished checking the consistency for >" + fileName + "<", "");
}
