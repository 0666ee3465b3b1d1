/*
 * Renames a whole assembly by way of one results directory: the root is cloned into it, then the
 * kinematics sets, and its contents are copied to the working directory. GlobalClone sets the
 * order, with the sets prepared before the name maps are read and finished once the results are in
 * place. The static source and target names are cleared by PrepareGlobalClone, filled by the
 * single clones and used up by FinalizeGlobalClone, which picks the old files to delete. At the
 * end the maps of parts, sim files and design tables are merged for the report.
 */
#include "ZynNXRenameReportAccess.h"
#include "ZynNXRenameTools.h"
#include "ZynNXRenameToolsSupport.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXExportAccess.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpDir.h"

#include <memory>

namespace
{
const char* const kGlobalTask = "ZynNXRenameTools::GlobalClone";
const int kMultipleRootsCode = 261;

// The renamed files of the structure: source path -> new file name.
ZynNXRenameTools::RenameMap NameMapping(AsmStruct& structure, int skipKinematics)
{
    return AsmStructUtils::GetNameMapping(&structure, 1, skipKinematics, ASMNODE_TYPE_ANY);
}
} // namespace

void ZynNXRenameTools::GlobalClone(AsmStruct& structure)
{
    const std::string op = "ZynNXRenameTools::GlobalClone";
    gRoxLumen.DebugMessage(op, "Entering");
    // SingleClone starts from one root path, so a structure with no root or with several cannot be
    // handled.
    if (structure.GetNumRootNodes() != 1)
    {
        gRoxLumen.AbortWithCode(kMultipleRootsCode, op + " is NYI for multiple root nodes");
        return;
    }
    AsmNode* rootNode = structure.GetRootNode();
    if (!rootNode)
    {
        gRoxLumen.Abort(op + " , no unique root node found");
        return;
    }
    const std::string root = rootNode->GetUniqueExternalFullPath();
    auto resultsDir =
        std::make_unique<ZynTmpDir>("tmp_clone_dir_global_results", gRoxLumen.GetWorkingDir(), 1);
    if (PrepareGlobalClone(resultsDir.get()) != 0)
    {
        gRoxLumen.Abort("Error preparing the global NX clone process");
        return;
    }
    ZynNXExportAccess& tasks = ZynNXExportAccess::Get();
    tasks.StartTask(kGlobalTask);
    PrepareKins(structure);
    // cloneMap leaves the kinematics out and drives the clone; fullMap takes them in and just
    // tells whether there is anything to do. If nothing but kinematics is renamed, cloneMap is
    // empty, SingleClone returns at once and the kinematics steps still run.
    RenameMap cloneMap = NameMapping(structure, 1);
    const RenameMap fullMap = NameMapping(structure, 0);
    if (fullMap.empty())
    {
        gRoxLumen.DebugMessage(op, "...is unemployed (empty src/tgt map)");
        resultsDir.reset();
        tasks.FinishTask(kGlobalTask, 1);
        return;
    }
    SingleClone(root, cloneMap, resultsDir.get(), nullptr, 1, RenamedFilesDir());
    // The kinematics cloning is not counted in the task.
    tasks.FinishTask(kGlobalTask, 0);
    RenameMap kinRenameMap;
    GlobalKinClone(structure, cloneMap, kinRenameMap, resultsDir.get());
    // Comes before the results are copied to the working directory; afterwards, clearing the
    // target sets could hit the fresh files.
    RemoveKinRemnants(structure);
    tasks.StartTask(kGlobalTask);
    // FinalizeGlobalClone deletes the object through this pointer, so the unique_ptr has to let go
    // of it first.
    ZynTmpDir* finalized = resultsDir.release();
    if (FinalizeGlobalClone(&finalized) != 0)
    {
        gRoxLumen.Abort("Error finalizing the global NX clone process");
        return;
    }
    tasks.FinishTask(kGlobalTask, 1);
    FinalizeKins(structure);
    ZynSTLTools::MergeMap(cloneMap, kinRenameMap);
    ZynSTLTools::MergeMap(cloneMap, RenameDTs(structure));
    ZynNXRenameReportAccess::ReportRenamedFiles(cloneMap, root, "");
    gRoxLumen.DebugMessage(op, "Exiting");
}

std::string ZynNXRenameTools::GlobalCloneDir()
{
    return gRoxLumen.GetWorkingDir();
}

std::string ZynNXRenameTools::RenamedFilesDir()
{
    const std::string baseDir = gRoxLumen.GetWorkingBaseDir();
    return baseDir.empty() ? GlobalCloneDir() : baseDir;
}

int ZynNXRenameTools::PrepareGlobalClone(ZynTmpDir* resultsDir)
{
    const std::string op = "ZynNXRenameTools::PrepareGlobalClone";
    gRoxLumen.DebugMessage(op, "Entering");
    if (ZynNXRenameToolsSupport::CreateCloneDir(resultsDir, op) != 0)
        return 1;
    // Names left over from an earlier run would otherwise become delete candidates in
    // FinalizeGlobalClone.
    mCloneSrcNames.clear();
    mCloneTgtNames.clear();
    gRoxLumen.DebugMessage(op, "Exiting");
    return 0;
}

int ZynNXRenameTools::FinalizeGlobalClone(ZynTmpDir** resultsDir)
{
    const std::string op = "ZynNXRenameTools::FinalizeGlobalClone";
    gRoxLumen.DebugMessage(op, "Entering");
    if (!resultsDir || !*resultsDir)
    {
        gRoxLumen.Abort("Internal error in " + op);
        return 0;
    }
    std::unique_ptr<ZynTmpDir> owned(*resultsDir);
    *resultsDir = nullptr;
    const std::string workDir = GlobalCloneDir();
    gRoxLumen.InfoMessage("Start    to copy ALL (globally-)cloned files to " + workDir);
    const auto copied = ZynFolderTools::CopyDirRec(owned->GetPath(), workDir, "", 0, "*", 0, 0);
    gRoxLumen.InfoMessage(ZynNXRenameToolsSupport::CopiedText(copied.size()));
    owned.reset();
    // A source name that is also a target name (a chain or a cycle) is a result now, not an old file.
    for (const auto& entry : mCloneSrcNames)
    {
        // With a.prt -> b.prt and b.prt -> c.prt, b.prt is skipped because it now stands for the
        // renamed a.prt, and a.prt alone is put forward for deletion.
        if (mCloneTgtNames.count(entry.first))
            continue;
        // Only a file of the working directory itself may be deleted.
        const std::string path = ZynNXRenameToolsSupport::JoinInDir(workDir, entry.first, op);
        if (!path.empty())
            gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
    }
    mCloneSrcNames.clear();
    mCloneTgtNames.clear();
    gRoxLumen.DebugMessage(op, "Exiting");
    return 0;
}
