/*
 * Carries a kinematics set over to the new name of its root part and clears its directory away
 * afterwards. The target names come from GetKinFileNameNew, which applies the rename scheme to
 * folder and file, so the scheme must be set before names are built, files are copied or a target
 * set is created. ManualCopy uses these names to copy the files and reports changed names to its
 * caller. Cleanup works on the original directory and does not need the scheme.
 */
#include "ZynNXKinematics.h"

#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpDir.h"

namespace
{
const int kAbortCode = 297;
const char* const kDeleteMode = "DELETE_EVENTUALLY";

void InternalError(const std::string& op, int line, const std::string& text)
{
    gRoxLumen.AbortWithCode(kAbortCode,
                            ZynRoxLumen::InternalErrorText("ZynNXKinematics::" + op, line, __FILE__, text));
}
} // namespace

// With the scheme "old" to "new", "/w/old/old_1.sim" maps to "/w/new/new_1.sim". Mode 0 returns
// "new_1.sim", mode 1 "new/new_1.sim" and mode 2 the full path.
std::string ZynNXKinematics::GetKinFileNameNew(const std::string& path, int mode)
{
    const std::string dir = ZynFileTools::GetDirectoryPath(path);
    // The target folder is placed next to the current one, so a bare file name without a directory
    // cannot be mapped.
    if (dir.empty())
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynNXKinematics::GetKinFileNameNew", __LINE__,
                                                       __FILE__,
                                                       "Expected a full path instead >" + path + "<"));
        return "";
    }
    const std::string above = ZynFolderTools::GoUpInPath(dir, 1, "");
    const std::string delim = ZynSystemTools::PathDelimStr();
    std::string name = ZynFileTools::GetFileNamePart(path);
    // Companion ".afu" files keep their names; NX finds them by the simulation's own records.
    if (!ZynStringTools::EndsWith(path, ".afu"))
        name = ApplyRenameScheme(name);
    // The folder takes the new name for every file, so "/w/old/old.afu" becomes "/w/new/old.afu".
    const std::string target = ZynSystemTools::GetUniquePath(above + delim + GetSubDirName(1) + delim + name);
    if (mode == 0)
        return ZynFileTools::GetFileName(target);
    if (mode != 1 && mode != 2)
    {
        InternalError("GetKinFileNameNew", __LINE__, "Bad index " + std::to_string(mode));
        return "";
    }
    const std::string targetDir = ZynFileTools::GetDirectoryPath(target);
    if (targetDir.empty())
    {
        InternalError("GetKinFileNameNew", __LINE__, ">" + target + "< is not a full path");
        return "";
    }
    if (mode == 2)
        return target;
    return ZynFileTools::GetLastPathElement(targetDir) + delim + ZynFileTools::GetFileName(target);
}

// The object is made with new and not kept here, so the caller has to delete it. It has the same
// scan type but starts without a rename scheme and with the unzipped and cloned flags cleared.
// Nothing is created on disk.
ZynNXKinematics* ZynNXKinematics::CreateTargetKinematics()
{
    return new ZynNXKinematics(ZynFileTools::GetDirectoryPath(mRootPartFullName) + GetSubDirName(1) + ".prt",
                               mScanType);
}

void ZynNXKinematics::ManualCopy(ZynTmpDir* targetDir, std::map<std::string, std::string>& renameMap,
                                 int copyAll)
{
    // Copying by hand is done if either the switch or the rename method "NXEdit" asks for it;
    // otherwise renameMap stays untouched.
    if (!ZynSystemTools::TestSwitchIsSetTo("DoManualKinCopy") &&
        ZynOptionList::Text("RoxLumenRenameMethod") != "NXEdit")
        return;
    const std::string module = "ZynNXKinematics::ManualCopy";
    gRoxLumen.DebugMessage(module, "Entering for >" + GetSubDirName() + "<");
    std::map<std::string, std::string> copied;
    for (const auto& entry : GetFiles(1))
    {
        const std::string& file = entry.first;
        // Unless copyAll is set, simulation and ".afu" files are left out and do not show up in
        // renameMap either.
        if (!copyAll && (ZynStringTools::EndsWith(file, ".sim") || ZynStringTools::EndsWith(file, ".afu")))
        {
            gRoxLumen.DebugMessage(module, "Omit    >" + file + "<");
            continue;
        }
        // With a temporary directory the files go to its subfolder "<new name>/"; with a null
        // pointer they go beside the original folder.
        const std::string target =
            targetDir ? targetDir->GetPath() + ZynSystemTools::PathDelimStr() + GetKinFileNameNew(file, 1)
                      : GetKinFileNameNew(file, 2);
        // An existing target is neither overwritten nor entered in renameMap. This also covers a
        // scheme with equal names and no temporary directory, where the target is the source
        // itself.
        if (ZynFileTools::Exists(target))
        {
            gRoxLumen.DebugMessage(module,
                                   "Target  >" + target + "< already exists (maybe via prior UF_clone())");
            continue;
        }
        gRoxLumen.DebugMessage(module, "Copying >" + file + "< to >" + target + "<");
        ZynFileTools::ZynCopyFile(file, target);
        // Only changed names are recorded, from the full source path to the bare new file name. An
        // ".afu" file keeps its name and so gets no entry.
        if (ZynFileTools::GetFileName(file) != ZynFileTools::GetFileName(target))
            copied[file] = ZynFileTools::GetFileName(target);
        // Success is judged by whether the target exists after the copy.
        if (!ZynFileTools::Exists(target))
            gRoxLumen.AbortWithCode(kAbortCode, module + " - kinematics file >" + file +
                                                    "< could not be copied to >" + target + "<");
    }
    // The caller's map is filled after the loop over all files; an entry it already has for the
    // same source is replaced.
    for (const auto& entry : copied)
        renameMap[entry.first] = entry.second;
    gRoxLumen.DebugMessage(module, "Exiting  for >" + GetSubDirName() + "<");
}

// Removes the files and then their directory, or queues both in that order for later deletion if
// cleanupNow is 0.
void ZynNXKinematics::Cleanup(int cleanupNow)
{
    const std::string module = "ZynNXKinematics::Cleanup";
    gRoxLumen.DebugMessage(module, "Entering for >" + GetSubDirName() + "<, cleanupNow = >" +
                                       std::to_string(cleanupNow) + "<");
    const std::string subDir = GetSubDirFullPath();
    // Only what the run unpacked into its own working directory is removed.
    if (!gRoxLumen.IsInWorkingDirOrSubDir(subDir) ||
        ZynSystemTools::GetUniquePath(subDir) == ZynSystemTools::GetUniquePath(gRoxLumen.GetWorkingDir(0)))
    {
        gRoxLumen.SevereWarning("Kinematics directory >" + subDir + "< lies outside the working directory",
                                "It is not removed");
        // The working directory itself is refused as well, since removing it would take the run's
        // other files along.
        return;
    }
    for (const auto& entry : GetFiles(1))
    {
        if (cleanupNow)
            ZynFileTools::RemoveFile(entry.first);
        else
            gRoxLumen.AddDeleteCandidate(entry.first, kDeleteMode);
    }
    if (cleanupNow)
    {
        gRoxLumen.DebugMessage(module, "Removing directory >" + subDir + "<");
        ZynFolderTools::RemoveDir(subDir);
    }
    else
        gRoxLumen.AddDeleteCandidate(subDir, kDeleteMode);
    gRoxLumen.DebugMessage(module, "Exiting  for >" + GetSubDirName() + "<");
}
