/*
 * Runs the sub-assembly mode held in the shared state and tells the caller, by return code and
 * proceed flag, how it went and whether to carry on itself. Process lets ChooseNodes pick the
 * nodes first, because both branches after it consume that list. Modes 1 and 2 go to
 * GatherChildRuns, which collects child results in a separate directory, copies them back and then
 * finishes the assembly as a whole. The other supported modes are looked up in kChildRuns and end
 * in plain ProcessSubAssy calls, whose nonzero code is handed back unchanged.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFolderTools.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"
#include "ZynTSLExportUtils.h"
#include "ZynTime.h"
#include <map>

namespace
{
const char* const kModule = "ZynSubAssManager::Process";
const char* const kArtificialRootName = "ARR00000000";

// The nodes the child runs of the mode are started for; false for a mode the driver does not know.
bool ChooseNodes(int mode, int debug, std::vector<AsmNode*>& nodes)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    const bool artificial = structure && structure->HasArtificialRoot();
    // Tested before the artificial root, so mode 2 works on the classified roots whether or not
    // the structure has one.
    if (mode == 2)
    {
        nodes = ZynSubAssManager::GetClassifiedRootNodes();
        if (debug)
            gRoxLumen.DebugMessage(kModule, "Handling PerClassifiedRoots, #rootnodes = " +
                                                std::to_string(nodes.size()));
        return true;
    }
    // Modes 4 and 5 are let through to the switch and get GetRootNodes even under an artificial
    // root. Any other mode stops here, including one the switch does not know: mode 99 returns
    // true with an artificial root and false without one.
    if (artificial && mode != 4 && mode != 5)
    {
        nodes = structure->GetOrigRootFlaggedNodes();
        if (debug)
            gRoxLumen.DebugMessage(kModule, "Asm has an artificial root, #rootnodes = " +
                                                std::to_string(nodes.size()));
        return true;
    }
    switch (mode)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 8:
    case 10:
        // Without a main structure the list stays empty and the mode still counts as known; the
        // per-node loops then start nothing and return 0.
        if (structure)
            nodes = structure->GetRootNodes();
        if (debug)
            gRoxLumen.DebugMessage(kModule, "Asm has no artificial root, #rootnodes = " +
                                                std::to_string(nodes.size()));
        return true;
    case 6:
    case 7:
    case 9:
    case 11:
    case 12:
    case 13:
        // These modes make a single run without a node, so the empty list is intended.
        return true;
    default:
        return false;
    }
}

// The child runs of the modes that do not split the assembly: sub-process modes per node or of one run
// without node, and whether the caller's own main processing follows.
struct ChildRuns
{
    bool perNode;
    int first;
    int second; // per node, after a first run that returned 0; 0 = none
    // Handed to the caller of Process even when a child run returned nonzero, so the return code
    // has to be looked at as well.
    int proceed;
};
// Modes 1, 2 and 3 have no entry because Process treats them before it uses the lookup result.
// Reading an entry: mode 5 runs sub-process mode 3 and then 4 for each node and lets the caller
// proceed; mode 7 makes one run in sub-process mode 10 and does not.
const std::map<int, ChildRuns> kChildRuns = {
    {4, {true, 2, 0, 1}},    {5, {true, 3, 4, 1}},    {8, {true, 11, 0, 1}},  {10, {true, 7, 0, 1}},
    {6, {false, 9, 0, 0}},   {7, {false, 10, 0, 0}},  {9, {false, 12, 0, 1}}, {11, {false, 13, 0, 0}},
    {12, {false, 14, 0, 0}}, {13, {false, 15, 0, 0}},
};

// One or two child runs per node, in order, until one returns nonzero.
int RunPerNode(const std::vector<AsmNode*>& nodes, int subProcMode, int secondMode)
{
    int result = 0;
    // With nodes A and B and the modes 3 and 4 the order is A/3, A/4, B/3, B/4. If A/4 returns 7,
    // B is not started and 7 is the result.
    for (AsmNode* node : nodes)
    {
        result = ZynSubAssManager::ProcessSubAssy(node, subProcMode, "");
        if (result == 0 && secondMode)
            result = ZynSubAssManager::ProcessSubAssy(node, secondMode, "");
        if (result != 0)
            break;
    }
    return result;
}

// 1 equal, 2 equal only when case is ignored, 0 different.
int CompareModuloCase(const std::string& a, const std::string& b)
{
    if (a == b)
        return 1;
    // "Part.prt" against "part.PRT" gives 2, "a.prt" against "b.prt" gives 0. The exact comparison
    // has to come first, since equal names would also pass this one.
    return ZynStringTools::ToLower(a) == ZynStringTools::ToLower(b) ? 2 : 0;
}

// Old names that differ from the new only in case cannot be deleted after renaming: the same file.
void CheckSendToNames()
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    if (!structure)
        return;
    for (int i = 0; i < structure->GetNumNodes(); ++i)
    {
        AsmNode* node = structure->GetNode(i);
        if (!node)
            continue;
        const std::string source = node->GetUniqueExternalFullPath();
        const std::string target = node->GetUniqueExternalFullPathNew();
        // A result of 1 matches neither branch: the name is unchanged, so the source is still the
        // wanted file and must not become a delete candidate. For 2 the names are only reported,
        // because deleting the source could remove the target.
        const int compared = CompareModuloCase(source, target);
        if (compared == 2)
        {
            gRoxLumen.Message("The following source/target names are only equal modulo upper/lower case");
            gRoxLumen.Message("SRC = >" + source + "<");
            gRoxLumen.Message("TGT = >" + target + "<");
        }
        else if (compared == 0)
            gRoxLumen.AddDeleteCandidate(source, "DELETE_EVENTUALLY");
    }
}

// The results of all children are gathered apart and copied in only after the last one, so that no
// child's results land in the working directory while a later child still reads it.
int GatherChildRuns(int mode, const std::vector<AsmNode*>& nodes, int debug)
{
    const bool sendTo = ZynOptionList::Bool("RoxLumenActivateSendTo");
    if (sendTo)
        CheckSendToNames();
    gRoxLumen.InfoMessage(std::string("Gather the") + (mode == 2 ? " [RFC] and" : "") +
                              " [ASM-MD] subproc results in a common result dir",
                          "because copying back the SubProc<n> results may disturb SubProc<n+1>");
    const std::string workingDir = gRoxLumen.GetWorkingDir(0);
    const std::string resultDir = ZynSubAssManager::MakeSubProcDirName(
        5, workingDir, "subassy_cmn_rdir_", std::to_string(ZynSystemTools::GetPID()));
    // Nothing has been started at this point, so a failure leaves the working directory without
    // any child results.
    if (ZynFolderTools::MakeDir(resultDir, 1) != 0)
    {
        gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_DISALLOWED,
                                "Error creating the common result directory : " + resultDir);
        return 1;
    }
    // Only mode 2 adds the roof run; its results go to the same directory as those of the root
    // nodes that follow.
    if (mode == 2)
        ZynSubAssManager::ProcessRoofAssy(resultDir);
    ZynSubAssManager::ProcessRootNodes(nodes, resultDir);
    // The scan runs before the results are copied in, so it sees the working directory as it was
    // without the JT files that the copy adds.
    if (ZynOptionList::Text("RoxLumenJTInstantiation") == "JtAsWrapper")
        for (const std::string& jt :
             ZynFolderTools::ScanDir(workingDir, "jt$", ZynFolderTools::SCAN_FILES, 0))
            gRoxLumen.AddDeleteCandidate(jt, "DELETE_EVENTUALLY");
    gRoxLumen.ForcedInfo("Start    to copy all files from common result dir to root dir");
    ZynFolderTools::CopyDirRec(resultDir, workingDir, "", 0, "*", 0, 0);
    if (debug)
        ZynFolderTools::DumpDirectory(workingDir, "*", 1, 1);
    ZynFolderTools::RemoveDir(resultDir);

    int result = 0;
    // In practice this exit is for mode 1, as only modes 1 and 2 get here. The gathered results
    // are already in place, but the roof, the full-assembly run, the TSL export and DeleteOldFiles
    // below are skipped.
    if (ZynOptionList::Bool("RoxLumenActivateMetaDataOnly") && mode != 2)
    {
        gRoxLumen.InfoMessage("RoxLumenActivateMetaDataOnly=Yes, skip the [RFC] process");
        return result;
    }
    const bool keepArtificialRoot = ZynTSLExportUtils::KeepArtRootInTslFile() != 0;
    // Has to precede ProcessFullAssy, which starts from the one root node of the main structure
    // and would otherwise not have a common root for several top assemblies.
    if (sendTo || keepArtificialRoot)
        ZynSubAssManager::CreateArtificialRoof(kArtificialRootName, 1, 1);
    if (sendTo)
    {
        ZynTime start;
        ZynSystemTools::Time(start);
        gRoxLumen.InfoMessage("[MAJORPROC] Start    processing of complete assembly ", "",
                              ZynRoxLumen::MSG_INFO, 1, 1, 1);
        result = ZynSubAssManager::ProcessFullAssy();
        gRoxLumen.InfoMessage("[MAJORPROC] Finished processing of complete assembly ", "",
                              ZynRoxLumen::MSG_INFO, 1, 1, 1);
        ZynSystemTools::DumpTimeDiff(start, "processing of complete assembly");
    }
    // The else branch also runs when no roof was made above, so an artificial root that
    // ProcessRoofAssy added in mode 2 is removed here too. Either way the root is settled before
    // the TSL file is written.
    if (keepArtificialRoot)
        ZynNXPDMTools::RerouteArtificialRoot();
    else
        gRoxLumen.DeleteArtificialRoot();
    if (ZynOptionList::Bool("RoxLumenTslExport"))
        gRoxLumen.ProcessWriteTSLFile(0);
    // Kept behind the full-assembly run and the TSL export, so that old files are still there
    // while those steps work.
    gRoxLumen.DeleteOldFiles();
    if (debug)
        gRoxLumen.DebugMessage(kModule, "Exiting");
    return result;
}
} // namespace

// The proceed pointer may be null. It is written only at the end: the exits that return 1 after an
// Abort leave the caller's variable as it was, and modes 1 and 2 set it to 0.
int ZynSubAssManager::Process(int* proceed, int reset)
{
    ZynSubAssState& state = GetState();
    // Without reset both counters carry on from the previous call.
    if (reset)
    {
        state.mSubProcCount = 0;
        state.mMainLevelSubProcCount = 0;
    }
    if (AsmStruct* structure = AsmStruct::GetMainStruct())
        structure->ScanForDrawingNodes(0);
    const int debug = UpdateDebug();
    const int mode = state.mSubAssMode;
    if (debug)
        gRoxLumen.DebugMessage(kModule, "Entering with subass mode >" + std::to_string(mode) + "<");
    int proceedFlag = 0;
    int result = 0;
    std::vector<AsmNode*> nodes;
    if (!ChooseNodes(mode, debug, nodes))
    {
        gRoxLumen.Abort("Internal error I in ZynSubAssManager::Process");
        return 1;
    }
    const auto run = kChildRuns.find(mode);
    // Modes 1 to 3 must be tested before the comparison with end(), which would otherwise report
    // them as an internal error.
    if (mode == 1 || mode == 2)
        result = GatherChildRuns(mode, nodes, debug);
    else if (mode == 3)
    {
        gRoxLumen.Abort("Subass handling [NO PARTMETA] via ZynSubAssManager::Process() is NYI");
        return 1;
    }
    else if (run == kChildRuns.end())
    {
        // Reached by an unknown mode that ChooseNodes accepted because of an artificial root.
        gRoxLumen.Abort("Internal error II in ZynSubAssManager::Process");
        return 1;
    }
    else
    {
        proceedFlag = run->second.proceed;
        result = run->second.perNode ? RunPerNode(nodes, run->second.first, run->second.second)
                                     : ProcessSubAssy(nullptr, run->second.first, "");
    }
    if (proceed)
        *proceed = proceedFlag;
    return result;
}
