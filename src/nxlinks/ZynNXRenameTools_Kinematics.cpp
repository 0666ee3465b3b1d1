/*
 * Takes the NX kinematics archives of a structure through a renaming, in steps that GlobalClone
 * calls in order. The rename scheme of the sets is fixed first, then their sim files are cloned
 * into the results directory, leftovers of the target sets are cleared, and at last the renamed
 * sets are validated and zipped. The state between the steps lies in the kinematics objects of the
 * archive nodes, above all the cloned mark, which decides how an archive gets its new name.
 * FinalizeKinsTrsfcn stands apart and zips unpacked sets in a sub-process mode of its own.
 */
#include "ZynNXRenameTools.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXLoadOptions.h"
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXExportAccess.h"
#include "ZynNXKinTools.h"
#include "ZynNXKinematics.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpDir.h"

#include <memory>

namespace
{
// Used when a set cannot be prepared or its result does not pass validation; kInputAbortCode is
// for new names that are not plain file names or lead out of the working directory.
const int kAbortCode = 297;
const int kInputAbortCode = 211;
// Compared with SubProcMode(): this mode can add the loading of the sub-tree in SingleKinClone,
// the next one is what FinalizeKinsTrsfcn demands.
const int kFileRenameSubProcMode = 6;
const int kTrsfcnSubProcMode = 7;
const char* const kDeleteMode = "DELETE_EVENTUALLY";

std::vector<AsmNode*> ArchiveNodes(AsmStruct& structure)
{
    return ZynSTLTools::SortMap(AsmStructUtils::GetNodesOfType(structure, ASMNODE_TYPE_NX_KIN_ARCHIVE));
}

void Trace(const std::string& operation, const std::string& text)
{
    gRoxLumen.DebugMessage("ZynNXRenameTools::" + operation, text);
}

std::string Plural(size_t count, const std::string& word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The line is passed in so that the message points to the calling method and not to this helper.
void MissingKinematics(const std::string& operation, int line, AsmNode* node)
{
    gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText("ZynNXRenameTools::" + operation, line, __FILE__,
                                                           "pKin == NULL on " + node->GetExternalName()));
}

// Where the archive of a node goes under its new name: a plain file name in the working directory tree.
std::string NewArchivePath(AsmNode* node, const std::string& operation)
{
    // Both tests are needed: the first looks at the name by itself, the second at where the full
    // path ends up. After the abort the result is "".
    const std::string path = node->GetUniqueExternalFullPathNew();
    if (!ZynFileTools::IsPlainFileName(node->GetExternalNameNew()) || !gRoxLumen.IsInWorkingDirOrSubDir(path))
    {
        gRoxLumen.AbortWithCode(kInputAbortCode, "ZynNXRenameTools::" + operation + " - new name >" + path +
                                                     "< of the kinematics archive is not a plain file name "
                                                     "in the working directory");
        return "";
    }
    return path;
}

// The set as it is after the renaming; deleted with the object.
std::unique_ptr<ZynNXKinematics> Target(ZynNXKinematics* kinematics)
{
    return std::unique_ptr<ZynNXKinematics>(kinematics->CreateTargetKinematics());
}
} // namespace

void ZynNXRenameTools::PrepareKins(AsmStruct& structure)
{
    const std::string operation = "PrepareKins";
    Trace(operation, "Entering");
    for (AsmNode* node : ArchiveNodes(structure))
    {
        ZynNXKinematics* kinematics = node->GetKinematics();
        if (!kinematics)
        {
            const std::string text =
                "Error preparing the NX kinematics clone process, pNode = >" + node->GetExternalName() + "<";
            // A missing set aborts just when GetCustMode() is 1. Otherwise a message is left,
            // which also tells when the zip is absent, and the loop goes on with the next archive.
            if (gRoxLumen.GetCustMode() == 1)
                gRoxLumen.AbortWithCode(kAbortCode, text);
            else
                gRoxLumen.Message(text + (ZynFileTools::Exists(node->GetExternalFullPath())
                                              ? ""
                                              : " (the zip is not present)"));
            continue;
        }
        // The scheme has to be set before GetRenameScheme() below reads the new name from it for
        // the check.
        kinematics->SetRenameScheme(structure);
        kinematics->NeedsRenaming();
        // The new name becomes a folder and file names of the set: it must stay one plain name.
        std::string oldName, newName;
        kinematics->GetRenameScheme(oldName, newName);
        if (!ZynFileTools::IsPlainFileName(newName))
            gRoxLumen.AbortWithCode(kInputAbortCode, "ZynNXRenameTools::PrepareKins - new name >" + newName +
                                                         "< of the kinematics root part is not a plain file "
                                                         "name");
    }
    Trace(operation, "Exiting");
}

// renameMap is passed on to the sets unchanged, while the new names of the sim files are gathered
// in kinRenameMap, which the caller merges in for its report.
void ZynNXRenameTools::GlobalKinClone(AsmStruct& structure, const RenameMap& renameMap,
                                      RenameMap& kinRenameMap, ZynTmpDir* resultsDir)
{
    const std::string operation = "GlobalKinClone";
    Trace(operation, "Entering");
    ZynNXKinTools::DumpAllKinematics(gRoxLumen.GetWorkingDir(0), 1, 0);
    const std::vector<AsmNode*> nodes = ArchiveNodes(structure);
    const std::string task = "ZynNXRenameTools::GlobalKinClone";
    // Start and finish hang on the same condition, so they stay paired and a structure without
    // archives starts no task.
    if (!nodes.empty())
        ZynNXExportAccess::Get().StartTask(task);
    for (AsmNode* node : nodes)
    {
        ZynNXKinematics* kinematics = node->GetKinematics();
        if (!kinematics)
        {
            MissingKinematics(operation, __LINE__, node);
            continue;
        }
        SingleKinClone(kinematics, renameMap, kinRenameMap, resultsDir);
        // A cloned set gets a new archive in FinalizeKins, zipped from its renamed files. A set
        // that was not cloned keeps its contents, so giving the zip its new name is enough.
        if (!kinematics->IsCloned())
            kinematics->RenameZip(NewArchivePath(node, operation));
    }
    if (!nodes.empty())
        ZynNXExportAccess::Get().FinishTask(task, 1);
    Trace(operation, "Exiting");
}

void ZynNXRenameTools::SingleKinClone(ZynNXKinematics* kinematics, const RenameMap& renameMap,
                                      RenameMap& kinRenameMap, ZynTmpDir* resultsDir)
{
    const std::string operation = "ZynNXRenameTools::SingleKinClone";
    if (!kinematics)
    {
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText(operation, __LINE__, __FILE__, "NXKinematics == NULL"));
        return;
    }
    const std::string name = kinematics->GetName();
    gRoxLumen.InfoMessage(operation + " - Entering with kin = >" + name + "<");
    // A set that keeps its names returns here without the cloned mark, which sends GlobalKinClone
    // on to RenameZip().
    if (!kinematics->NeedsRenaming())
    {
        gRoxLumen.InfoMessage("kinematics >" + name + "< does not need to be cloned (renamed)");
        return;
    }
    // A copy, because sim file names are added below and the caller passes the same map to the
    // other sets.
    RenameMap local = renameMap;
    // Comes before the sub-tree is loaded and the sim files are cloned, so that the setting
    // applies to both.
    ZYNNXLoadOptions::SetLoadFrom(2);
    // Both conditions must hold; with NXEdit, or in another mode, the sim files are cloned without
    // this step. It stands ahead of the loop because the clones need the data loaded.
    if (ZynEngineOptions::SubProcMode() == kFileRenameSubProcMode &&
        ZynOptionList::Text("RoxLumenRenameMethod") == "UF_Clone")
    {
        gRoxLumen.Message("For kinematic clone in sub processes, we need to load all data 'beyond' the "
                          "kinematic root >" +
                              kinematics->GetRootPartFileName() + "<",
                          "This may disrupt LDH handling");
        AsmStructUtils::LoadSubTree(kinematics->GetRootPartFullName(), 1,
                                    ZynEngineOptions::TestSwitch("LoadSubTreeWithJTs") ? 1 : 0);
        ZYNNXSession::DumpLoadedParts(0);
    }
    const int count = kinematics->GetNumSimFiles();
    // Each sim file is the root of a clone of its own, and local grows on the way: with x.sim and
    // y.sim, the first clone has x.sim added to the assembly's names, the second has both.
    for (int i = 0; i < count; ++i)
    {
        const std::string file = kinematics->GetSimFilePath(i);
        const std::string newName = kinematics->GetKinFileNameNew(file, 0);
        local[file] = newName;
        // local feeds the clones of this set; kinRenameMap goes back to the caller and gets the
        // sim files alone.
        kinRenameMap[file] = newName;
        // The kinematics clones travel with the global results into the same folder.
        SingleClone(file, local, resultsDir, kinematics, 1, RenamedFilesDir());
        // Marks the set for FinalizeKins. As this happens inside the loop, a set with 0 sim files
        // stays unmarked, and GlobalKinClone renames its zip instead.
        kinematics->SetCloned();
    }
    gRoxLumen.DebugMessage(operation, "Exiting  with kin = >" + name + "<");
}

void ZynNXRenameTools::RemoveKinRemnants(AsmStruct& structure)
{
    for (AsmNode* node : ArchiveNodes(structure))
    {
        ZynNXKinematics* kinematics = node->GetKinematics();
        // Sets that keep their names are left out, since clearing a target of the same name could
        // hit the files of the set itself.
        if (kinematics && kinematics->NeedsRenaming())
            RemoveTargetKinRemnants(kinematics);
    }
}

void ZynNXRenameTools::RemoveTargetKinRemnants(ZynNXKinematics* kinematics)
{
    if (!kinematics)
        return;
    // The clean-up is called on the target and not on the set passed in, which FinalizeKins still
    // works with.
    const auto target = Target(kinematics);
    gRoxLumen.InfoMessage("Removing any remnants from target kinematics >" + target->GetName() + "<");
    target->Cleanup(1);
}

// Sees to it that singleDir holds the sub-directory of the set under its new name. If the clone
// has made it, nothing is done. Otherwise it is created and filled with a copy of what lies in
// singleDir, and the log warns that the links of the simulation may be broken.
int ZynNXRenameTools::ManuallyCopyToKinSubdir(ZynTmpDir* singleDir, ZynNXKinematics* kinematics,
                                              const std::string& cloneLog)
{
    const std::string operation = "ManuallyCopyToKinSubdir";
    Trace(operation, "Entering");
    if (!singleDir || !kinematics)
    {
        gRoxLumen.Abort("Internal error in ZynNXRenameTools::ManuallyCopyToKinSubdir");
        return 0;
    }
    const std::string newName = kinematics->GetSubDirName(1);
    const std::string single = singleDir->GetPath();
    const std::string delim = ZynSystemTools::PathDelimStr();
    const std::string target = ZynSystemTools::GetUniquePath(single + delim + newName);
    if (ZynFolderTools::IsDirectory(target))
    {
        Trace(operation, "Kinematics sub-directory >" + newName + "< does exist after UF_clone");
        return 0;
    }
    gRoxLumen.SevereWarning("Kinematics directory >" + newName + "< does NOT exist within",
                            "[OMIT-IN-DIFF] >" + single + "< (after UF_clone)");
    gRoxLumen.SevereWarning("It will be created/filled 'manually', but it not guaranteed that the kinematics "
                            "still works afterwards!");
    gRoxLumen.SevereWarning(
        "(please check whether the original simulation can be loaded without broken link errors)");
    ZynFolderTools::CreateDirRec(target);
    // The clone log stays out of the set.
    if (ZynFileTools::IsPlainFileName(cloneLog))
        ZynFileTools::RemoveFile(ZynSystemTools::GetUniquePath(single + delim + cloneLog));
    // By now the clone log has been removed from singleDir; removed later, it would have been
    // copied into the set with the rest.
    gRoxLumen.InfoMessage("Start    to copy ALL (single-)cloned files to " + target);
    const auto copied = ZynFolderTools::CopyDirRec(single, target, "", 0, "*", 0, 1);
    gRoxLumen.InfoMessage("Finished to copy " + Plural(copied.size(), "file"));
    Trace(operation, "Exiting");
    return 0;
}

// Closes the sets after the results have reached the working directory. A set that was cloned and
// unpacked is zipped under its new archive name; a set that was not cloned has had its zip renamed
// in GlobalKinClone already.
void ZynNXRenameTools::FinalizeKins(AsmStruct& structure)
{
    const std::string operation = "FinalizeKins";
    Trace(operation, "Entering");
    ZynNXKinTools::DumpAllKinematics(gRoxLumen.GetWorkingDir(0), 1, 0);
    for (AsmNode* node : ArchiveNodes(structure))
    {
        ZynNXKinematics* kinematics = node->GetKinematics();
        if (!kinematics)
        {
            MissingKinematics(operation, __LINE__, node);
            continue;
        }
        // Runs before the zipping, so a result that does not validate is reported before an
        // archive is built from it.
        ValidateResultKins(kinematics);
        if (kinematics->IsCloned())
        {
            if (kinematics->IsUnzipped())
            {
                const std::string newZip = NewArchivePath(node, operation);
                const std::string oldZip = kinematics->GetKinZipFullPath();
                const auto target = Target(kinematics);
                // The order matters: the renamed files are packed, the archive is brought to the
                // new path of the node, and the clean-up comes last because packing needs the
                // unpacked files.
                target->Zip();
                target->RenameZip(newZip);
                target->Cleanup(0);
                // The old archive goes at the end, unless the new one took its very place.
                if (ZynSystemTools::GetUniquePath(oldZip) != ZynSystemTools::GetUniquePath(newZip))
                    gRoxLumen.AddDeleteCandidate(oldZip, kDeleteMode);
            }
            // Applies to a cloned set even when it was not unpacked and no new archive was made.
            ZynNXKinTools::DeactivateContainedFiles(node);
        }
        // This clears the source set, while the clean-up above was for the target. A set neither
        // unpacked nor cloned is left alone.
        if (kinematics->IsUnzipped() || kinematics->IsCloned())
            kinematics->Cleanup(0);
    }
    Trace(operation, "Exiting");
}

// Compares the renamed set with its source in steps of falling weight: an invalid target or
// another number of sim files aborts, another number of files altogether is just warned of. The
// source count stands first in the messages, so (2|1) means that one of two sim files is missing
// from the result.
void ZynNXRenameTools::ValidateResultKins(ZynNXKinematics* kinematics)
{
    const auto target = Target(kinematics);
    const std::string lead = "Result kinematics >" + target->GetName() + "< ";
    if (!target->IsValid())
    {
        // The dump comes first, so that the state of the set is on record ahead of the abort.
        target->Dump(0);
        gRoxLumen.AbortWithCode(kAbortCode, lead + "does not validate");
        return;
    }
    gRoxLumen.InfoMessage(lead + "validates");
    const int sims = kinematics->GetNumSimFiles();
    const int targetSims = target->GetNumSimFiles();
    if (sims != targetSims)
    {
        target->Dump(0);
        gRoxLumen.AbortWithCode(kAbortCode, lead + "does not have the correct number of sim files (" +
                                                std::to_string(sims) + "|" + std::to_string(targetSims) +
                                                ")");
        return;
    }
    const int files = kinematics->GetNumFiles();
    const int targetFiles = target->GetNumFiles();
    if (files != targetFiles)
    {
        target->Dump(0);
        gRoxLumen.SevereWarning(lead + "does not have the same number of files (" + std::to_string(files) +
                                "|" + std::to_string(targetFiles) + ")");
    }
}

// Zips the unpacked sets again without a target set, as nothing is renamed in this step.
void ZynNXRenameTools::FinalizeKinsTrsfcn(AsmStruct& structure)
{
    const std::string operation = "FinalizeKinsTrsfcn";
    Trace(operation, "Entering");
    // Another mode means that the call came at the wrong place in the run, so it aborts before any
    // set is touched.
    if (ZynEngineOptions::SubProcMode() != kTrsfcnSubProcMode)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynNXRenameTools::" + operation, __LINE__, __FILE__,
                                                       "Unexpected flow"));
        return;
    }
    ZynNXKinTools::DumpAllKinematics(gRoxLumen.GetWorkingDir(0), 1, 0);
    for (AsmNode* node : ArchiveNodes(structure))
    {
        ZynNXKinematics* kinematics = node->GetKinematics();
        // An archive without a set is passed over silently here, whereas FinalizeKins warns of it.
        if (!kinematics || !kinematics->IsUnzipped())
            continue;
        // Zipping comes before the clean-up, since the unpacked files are what goes into the
        // archive.
        kinematics->Zip();
        kinematics->Cleanup(1);
    }
    Trace(operation, "Exiting");
}
