/*
 * Puts the files of an assembly under new names into a target directory, by one of two routes.
 * RenameByClone hands root, directories and name map to a single clone run. RenameByNXEdit first
 * copies the part and jt files under their final names, then lets one editor rewrite the
 * references inside the copies, and for a ".sim" root it also copies and edits the kinematics set.
 * The copies must be in place before the editing starts, because the editor's work list comes from
 * scanning the target directory.
 */
#include "ZynNXRenameTools.h"
#include "ZynNXRenameToolsSupport.h"

#include "ZYNNXAssemblyClone.h"
#include "ZYNNXUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXEditRefs.h"
#include "ZynNXKinematics.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpDir.h"
#include "ZynVacuumCleaner.h"

#include <memory>

namespace
{
const char* const kTolerated = "ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED";

// A renamed copy whose references were not edited still points at the old files, which the run deletes at
// its end: a failed single edit fails the renaming as a failed multi edit does.
void ProcessOne(ZynNXEditRefs& editor, const std::string& file)
{
    // The status is read right after each call, so one file is judged before the next one is
    // handed over.
    editor.Process(file);
    if (editor.GetStatus() != ZYN_NXEDITREFS_OK)
        ZynNXEditRefs::AbortFailedEdit();
}

void DumpClone(ZYNNXAssemblyClone& clone)
{
    gRoxLumen.DebugMessage("ZynNXRenameTools::RenameByClone", "Le clown:");
    clone.Dump(0);
}
} // namespace

void ZynNXRenameTools::RenameByClone(const std::string& root, const char** srcNames, const char** tgtNames,
                                     const std::string& targetDir, const std::string& savedDir)
{
    const std::string op = "ZynNXRenameTools::RenameByClone";
    gRoxLumen.DebugMessage(op, "Entering");
    ZYNNXAssemblyClone clone;
    clone.SetupRootC(root.c_str());
    clone.SetupTargetDirC(targetDir.c_str());
    // An empty savedDir leaves the clone's own setting untouched.
    if (!savedDir.empty())
        clone.SetupSavedDirC(savedDir.c_str());
    clone.SetupMap(srcNames, tgtNames);
    // The clone is dumped here and again after the run, so a debug log shows both states.
    if (IsDebug())
    {
        gRoxLumen.DebugMessage(op, "Loaded parts before clone.run():");
        ZYNNXUtils::ListLoadedParts(127);
        DumpClone(clone);
    }
    // Success is judged by the result check of the single clone.
    clone.Run(false);
    if (IsDebug())
        DumpClone(clone);
    gRoxLumen.DebugMessage(op, "Exiting");
}

void ZynNXRenameTools::RenameByNXEdit(const std::string& root, const char** srcNames, const char** tgtNames,
                                      const std::string& targetDir, ZynNXKinematics* kin,
                                      const std::string& savedDir)
{
    const std::string op = "ZynNXRenameTools::RenameByNXEdit";
    gRoxLumen.DebugMessage(op, "Entering");
    RenameMap renameMap;
    // The arrays run in parallel and end at the first null in either. The keys are the source
    // names as given, and a source listed twice keeps its last target.
    for (int i = 0; srcNames && tgtNames && srcNames[i] && tgtNames[i]; ++i)
        renameMap[srcNames[i]] = tgtNames[i];
    const bool rootIsSim = ZynStringTools::EndsWith(root, ".sim");
    std::string sourceDir = ZynFileTools::GetDirectoryPath(root);
    // A kinematics set keeps its ".sim" files in a subdirectory beside the part files.
    if (rootIsSim)
        sourceDir = ZynFolderTools::GoUpInPath(sourceDir, 1, "");

    // The jt list is spliced on behind the parts. Both kinds are copied below, but only the part
    // files are scanned again for editing.
    std::list<std::string> files = ZynFolderTools::ScanDir(sourceDir, "prt$", ZynFolderTools::SCAN_FILES, 0);
    files.splice(files.end(), ZynFolderTools::ScanDir(sourceDir, "jt$", ZynFolderTools::SCAN_FILES, 0));
    bool first = true;
    for (const std::string& file : files)
    {
        const std::string path = ZynSystemTools::GetUniquePath(file);
        // The look-up uses the unique path, so a source name has to be spelled exactly that way to
        // match. A file without an entry is copied too, under its present file name.
        const auto mapped = renameMap.find(path);
        const std::string newName =
            mapped == renameMap.end() ? ZynFileTools::GetFileName(path) : mapped->second;
        if (IsDebug())
            gRoxLumen.DebugMessage(op,
                                   "Renaming/moving " +
                                       ZynStringTools::FillUp(ZynFileTools::GetFileName(path), 25) + " := >" +
                                       newName + "<",
                                   first ? "[OMIT-IN-DIFF] Into " + targetDir : "");
        first = false;
        // An empty result ends the whole renaming here, before any reference is edited; files
        // copied up to then stay in the target directory.
        const std::string target = ZynNXRenameToolsSupport::JoinInDir(targetDir, newName, op);
        if (target.empty())
            return;
        ZynFileTools::ZynCopyFile(path, target);
    }

    std::string kinSubDir;
    if (rootIsSim)
    {
        // Only a ".sim" root needs the kinematics object, which is dereferenced just below. For
        // other roots a null pointer gets past this point.
        if (!kin)
        {
            gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(op, __LINE__, __FILE__, "pKin == NULL"));
            return;
        }
        kinSubDir = ZynNXRenameToolsSupport::JoinInDir(targetDir, kin->GetSubDirName(1), op);
        if (kinSubDir.empty())
            return;
        ZynFolderTools::CreateDirRec(kinSubDir);
        // Built on the target directory itself and never created, so it removes nothing.
        ZynTmpDir target("", targetDir, 0);
        RenameMap copied;
        kin->ManualCopy(&target, copied, 1);
    }

    ZynNXEditRefs editor;
    editor.SetKinematics(kin);
    editor.SetSavedDir(savedDir);
    // The editor works with bare file names, not the paths of the map above, and a null target is
    // registered as an empty name. Entries for ".sim" files count only with a ".sim" root, as no
    // such file is edited otherwise.
    for (int i = 0; srcNames && tgtNames && srcNames[i]; ++i)
        if (rootIsSim || !ZynStringTools::EndsWith(srcNames[i], ".sim"))
            editor.AddFileRefMapping(ZynFileTools::GetFileName(srcNames[i]),
                                     tgtNames[i] ? ZynFileTools::GetFileName(tgtNames[i]) : "");
    {
        // The block ends this cleaner's life before the kinematics pass sets up its own for the
        // subdirectory.
        ZynVacuumCleaner cleaner(targetDir);
        const std::list<std::string> markers{kTolerated};
        const std::list<std::string> parts =
            ZynFolderTools::ScanDir(targetDir, "prt$", ZynFolderTools::SCAN_FILES, 0, &markers);
        // With the switch set, each part is a separate edit checked by ProcessOne; otherwise the
        // editor gets the whole list in one call.
        if (ZynSystemTools::TestSwitchIsSetTo("ProcessSingleNXEdits"))
            for (const std::string& part : parts)
                ProcessOne(editor, part);
        else
            editor.Process(parts);
    }
    // The same editor, with its mappings, goes on to the ".sim" files, so its mode is reset
    // between the two passes.
    editor.ResetProcessMode();
    if (rootIsSim)
    {
        ZynVacuumCleaner cleaner(kinSubDir);
        for (const std::string& sim :
             ZynFolderTools::ScanDir(kinSubDir, "sim$", ZynFolderTools::SCAN_FILES, 0))
            ProcessOne(editor, sim);
    }
    gRoxLumen.DebugMessage(op, "Exiting");
}
