/*
 * Clones a root NX part and the files of a rename map to their new names. The map form of
 * SingleClone checks the names, turns the map into parallel C arrays and calls the array form,
 * which picks the target directory, runs the method chosen by the option RoxLumenRenameMethod and,
 * if that method had a directory of its own, copies the contents into the clone directory. After
 * that the map form checks that the results exist and, without a kinematics set, that they no
 * longer refer to names that went away. The static name maps gather sources and targets over
 * several clones for the global clean-up.
 */
#include "ZynNXRenameTools.h"
#include "ZynNXRenameToolsSupport.h"

#include "ZYNNXLoadOptions.h"
#include "ZYNNXPartDependencies.h"
#include "ZYNNXUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXKinematics.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpDir.h"

#include <memory>
#include <set>
#include <vector>

// Both maps are filled by the map form of SingleClone and read by FinalizeGlobalClone, which puts
// forward for deletion the source names that are not target names too. Sources are stored without
// their directory so that they can be compared with the targets, which have none.
std::map<std::string, std::string> ZynNXRenameTools::mCloneSrcNames;
std::map<std::string, std::string> ZynNXRenameTools::mCloneTgtNames;

namespace
{
const char* const kClass = "ZynNXRenameTools::";

std::string Op(const std::string& name)
{
    return kClass + name;
}

// Paths of child-run work directories are shown as "<subdir>/" + file name.
std::string ShownRoot(const std::string& root)
{
    // A root /work/tmp_7/a.prt is shown as <subdir>/a.prt, while /work/parts/tmp_a.prt is shown in
    // full, since the file name takes no part in the search.
    const std::string dir = ZynFileTools::GetDirectoryPath(root);
    if (dir.find("subassy_") != std::string::npos || dir.find("tmp_") != std::string::npos)
        return "<subdir>/" + ZynFileTools::GetFileName(root);
    return root;
}

// For its life, components are looked for in their owner's directory only: the results are judged by
// themselves, not by the files they were made from.
class OwnerDirectoryLoads
{
public:
    // The old setting is read before the body changes it, so the destructor can put it back on
    // every way out of the scope, early returns included.
    OwnerDirectoryLoads() : mNoted(ZYNNXLoadOptions::GetLoadFrom())
    {
        ZYNNXLoadOptions::SetLoadFrom(ZYN_NXLOAD_FROM_PART_DIRECTORY);
    }
    ~OwnerDirectoryLoads() { ZYNNXLoadOptions::SetLoadFrom(mNoted); }
    // A copy would put the old setting back a second time, at the end of its own life.
    OwnerDirectoryLoads(const OwnerDirectoryLoads&) = delete;
    OwnerDirectoryLoads& operator=(const OwnerDirectoryLoads&) = delete;

private:
    int mNoted;
};

// Decides which source files must have a counterpart after a clone. The suffix is lowered first,
// so A.PRT counts as well as a.prt; files of other kinds are not demanded in the result.
bool IsCheckedSuffix(const std::string& path)
{
    const std::string suffix = ZynStringTools::ToLower(ZynFileTools::GetSuffix(path));
    return suffix == "prt" || suffix == "jt" || suffix == "sim";
}
} // namespace

bool ZynNXRenameTools::IsDebug()
{
    // Either switch is enough. Setting one after the first call changes nothing, as the static
    // holds the first answer.
    static const bool debug = ZynSystemTools::TestSwitchIsSetTo("ZynNXRenameTools") ||
                              ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return debug;
}

// The new names are checked as a whole before anything is recorded, so one bad name leaves the
// static name maps and the clone directory untouched.
void ZynNXRenameTools::SingleClone(const std::string& root, const RenameMap& renameMap, ZynTmpDir* cloneDir,
                                   ZynNXKinematics* kin, int ownDir, const std::string& savedDir)
{
    const std::string op = Op("SingleClone");
    gRoxLumen.DebugMessage(op, "Entering with root = >" + ShownRoot(root) + "<");
    if (IsDebug())
        ZynSTLTools::DumpMap(renameMap, "[CLONEMAP]", 1, "");
    // With no names to change nothing is cloned, not even the root under its old name.
    if (renameMap.empty())
    {
        gRoxLumen.InfoMessage(op + " - Empty rename map, nothing to do");
        return;
    }
    // New names come from the PDM: a name with a directory part would land outside the clone directory.
    for (const auto& [source, target] : renameMap)
        if (!ZynFileTools::IsPlainFileName(target))
        {
            gRoxLumen.Abort(op + " - new file name >" + target + "< of >" + source +
                            "< is not a plain file name");
            return;
        }
    // Parallel arrays in map order, each ending with a null entry; they point into the map's strings.
    std::vector<const char*> srcArray;
    std::vector<const char*> tgtArray;
    for (const auto& [source, target] : renameMap)
    {
        // The bindings are references into renameMap; taken by value, the stored pointers would
        // dangle after each turn of the loop.
        srcArray.push_back(source.c_str());
        tgtArray.push_back(target.c_str());
        // Sources /p/a.prt and /q/a.prt share the single entry a.prt, because the clean-up later
        // looks for the name in the working directory alone.
        mCloneSrcNames[ZynFileTools::GetFileName(source)] = "1";
        mCloneTgtNames[target] = "1";
    }
    srcArray.push_back(nullptr);
    tgtArray.push_back(nullptr);
    SingleClone(root, srcArray.data(), tgtArray.data(), cloneDir, kin, ownDir, savedDir);
    ZynSystemTools::TrackMemoryUsage("After clone of >" + ZynFileTools::GetFileName(root) + "<");
    // The checks look into cloneDir, so they come after the call above, which copies a directory
    // of its own back into it.
    CheckResultFiles(renameMap, cloneDir, kin);
    if (!kin)
        CheckResultReferences(renameMap, cloneDir);
    gRoxLumen.DebugMessage(op, "Exiting");
}

// Works on the raw arrays and checks neither the new names nor the results; that belongs to the
// map form. cloneDir is needed with ownDir as well, as it receives the results in the end.
void ZynNXRenameTools::SingleClone(const std::string& root, const char** srcNames, const char** tgtNames,
                                   ZynTmpDir* cloneDir, ZynNXKinematics* kin, int ownDir,
                                   const std::string& savedDir)
{
    const std::string op = Op("SingleClone");
    gRoxLumen.DebugMessage(op, "Entering with root = >" + ShownRoot(root) + "<");
    if (!srcNames || !tgtNames || !cloneDir)
    {
        gRoxLumen.Abort("Internal error in " + op);
        return;
    }
    if (IsDebug())
        ZynSTLTools::DumpMap(srcNames, tgtNames, "[CLONEMAP-C]", 1);
    if (!ZynFileTools::Exists(root))
    {
        gRoxLumen.Abort("Internal error (II) in " + op + ", file does not exist : >" + root + "<");
        return;
    }
    // Set before the method runs, so the mark also stands when the renaming fails later.
    gRoxLumen.SetFilesRenamed(1);
    // Holds the directory object until FinalizeSingleClone takes it over, so that the returns in
    // between delete it.
    std::unique_ptr<ZynTmpDir> singleDir;
    // Without ownDir the method writes straight into cloneDir, and the copy at the end is skipped.
    std::string targetDir = cloneDir->GetPath();
    if (ownDir)
    {
        singleDir = std::make_unique<ZynTmpDir>("tmp_clone_dir_", gRoxLumen.GetWorkingDir(), 1);
        if (PrepareSingleClone(singleDir.get()) != 0)
        {
            gRoxLumen.Abort("Error preparing the single NX clone process");
            return;
        }
        targetDir = singleDir->GetPath();
    }
    // The text is compared exactly, so a value such as nxedit ends in the abort. RenameByClone is
    // not told of kin; the folder of the set is looked after in FinalizeSingleClone, which gets
    // kin for both methods.
    const std::string method = ZynOptionList::Text("RoxLumenRenameMethod");
    if (method == "UF_Clone")
        RenameByClone(root, srcNames, tgtNames, targetDir, savedDir);
    else if (method == "NXEdit")
        RenameByNXEdit(root, srcNames, tgtNames, targetDir, kin, savedDir);
    else
    {
        gRoxLumen.Abort(
            ZynRoxLumen::InternalErrorText(op, __LINE__, __FILE__, "Path is NYI, RenameMethod=" + method));
        return;
    }
    if (IsDebug())
    {
        gRoxLumen.DebugMessage(op, "Loaded parts after rename():");
        ZYNNXUtils::ListLoadedParts(127);
        gRoxLumen.DebugMessage(op, "Target dir after rename():");
        ZynFolderTools::DumpDirectory(targetDir, "*", 0, 0);
    }
    // release() gives the object away because FinalizeSingleClone deletes it; keeping it here too
    // would delete it twice. With ownDir 0 the condition stops before the release and nothing is
    // finalized.
    if (ownDir && FinalizeSingleClone(singleDir.release(), cloneDir, kin) != 0)
        gRoxLumen.Abort("Error finalizing the single NX clone process");
    gRoxLumen.DebugMessage(op, "Exiting");
}

int ZynNXRenameTools::PrepareSingleClone(ZynTmpDir* singleDir)
{
    const std::string op = Op("PrepareSingleClone");
    gRoxLumen.DebugMessage(op, "Entering");
    const int result = ZynNXRenameToolsSupport::CreateCloneDir(singleDir, op);
    gRoxLumen.DebugMessage(op, "Exiting");
    return result;
}

// Takes over singleDir and moves its contents on to cloneDir. It returns 0 on each path; a missing
// directory is reported by the abort.
int ZynNXRenameTools::FinalizeSingleClone(ZynTmpDir* singleDir, ZynTmpDir* cloneDir, ZynNXKinematics* kin)
{
    const std::string op = Op("FinalizeSingleClone");
    gRoxLumen.DebugMessage(op, "Entering");
    // Taken over before the null check, so singleDir is deleted also when cloneDir is the one
    // missing.
    std::unique_ptr<ZynTmpDir> owned(singleDir);
    if (!singleDir || !cloneDir)
    {
        gRoxLumen.Abort("Internal error in " + op);
        return 0;
    }
    const std::string cloneLog = AppendCloneLog(singleDir);
    // The log travels with the results into the working directory and goes at the end of the run.
    if (!cloneLog.empty())
        gRoxLumen.AddDeleteCandidate(gRoxLumen.InWorkingDir(cloneLog), "DELETE_EVENTUALLY");
    // Runs before the copy, so that a folder it creates inside singleDir reaches cloneDir with the
    // rest.
    if (kin)
        ManuallyCopyToKinSubdir(singleDir, kin, cloneLog);
    gRoxLumen.InfoMessage("Start    to copy ALL (single-)cloned files to " + cloneDir->GetPath());
    const auto copied =
        ZynFolderTools::CopyDirRec(singleDir->GetPath(), cloneDir->GetPath(), "", 0, "*", 0, 0);
    gRoxLumen.InfoMessage(ZynNXRenameToolsSupport::CopiedText(copied.size()));
    // The object goes after the copy, which still reads its path.
    owned.reset();
    gRoxLumen.DebugMessage(op, "Exiting");
    return 0;
}

// Writes the clone log into the program's own log and returns its name. Another method than
// UF_Clone gives "" before dir is even looked at. Exactly one file must match: with 0 or 2 matches
// the count is logged and "" is returned, and the caller then registers no log for deletion.
std::string ZynNXRenameTools::AppendCloneLog(ZynTmpDir* dir)
{
    if (ZynOptionList::Text("RoxLumenRenameMethod") != "UF_Clone")
        return "";
    const std::string op = Op("AppendCloneLog");
    gRoxLumen.DebugMessage(op, "Entering");
    if (!dir)
    {
        gRoxLumen.Abort("Internal error in " + op);
        return "";
    }
    const auto logs = ZynFolderTools::ScanDir(dir->GetPath(), "*log", ZynFolderTools::SCAN_FILES, 0);
    std::string result;
    if (logs.size() == 1)
    {
        gRoxLumen.InfoMessage("Contents of NX clone logfile :");
        ZynFileTools::AppendFileToLog(logs.front(), "[CLONELOG]");
        result = ZynFileTools::GetFileName(logs.front());
    }
    else
        gRoxLumen.Message("Did not find a (unique) NX clone logfile, numlog = >" +
                          std::to_string(logs.size()) + "<");
    gRoxLumen.DebugMessage(op, "Exiting");
    return result;
}

// Looks in cloneDir for the result of each source. A source that belongs to the kinematics set is
// expected under the name the set gives it, another one under the new name in the map. Missing
// files that may be tolerated are warned of and the walk goes on; the first one that may not ends
// it with an abort.
void ZynNXRenameTools::CheckResultFiles(const RenameMap& renameMap, ZynTmpDir* cloneDir, ZynNXKinematics* kin)
{
    const std::string op = Op("CheckResultFiles");
    gRoxLumen.DebugMessage(op, "Entering");
    if (!cloneDir)
    {
        gRoxLumen.Abort("Internal error in " + op);
        return;
    }
    for (const auto& [source, newName] : renameMap)
    {
        const std::string targetName =
            kin && kin->ContainsFile(source) ? kin->GetKinFileNameNew(source, 1) : newName;
        const std::string target =
            ZynSystemTools::GetUniquePath(cloneDir->GetPath() + ZynSystemTools::PathDelimStr() + targetName);
        // Three cases need no report: the source itself is not on disk, the result is there, or
        // the suffix is not a checked one. With a.prt -> b.prt, an absent a.prt is passed over,
        // while a present a.prt without b.prt is reported below.
        if (!ZynFileTools::Exists(source) || ZynFileTools::Exists(target) || !IsCheckedSuffix(source))
            continue;
        ZynFolderTools::DumpDirectory(cloneDir->GetPath(), "*", 0, 0);
        const std::string message = "Severe error from UF_Clone()/nx_edit, source file >" + source +
                                    "< does exist, but the target file >" + target + "< does NOT exist";
        if (ZynNXPDMTools::CheckLoadFailureToleration(source))
        {
            gRoxLumen.SevereWarning(message);
            continue;
        }
        gRoxLumen.Abort(message);
        return;
    }
    gRoxLumen.DebugMessage(op, "Exiting");
}

void ZynNXRenameTools::CheckResultReferences(const RenameMap& renameMap, ZynTmpDir* cloneDir)
{
    const std::string op = Op("CheckResultReferences");
    if (!cloneDir)
    {
        gRoxLumen.Abort("Internal error in " + op);
        return;
    }
    // The names that go: renamed, and not the new name of another file.
    std::set<std::string> gone;
    for (const auto& [source, newName] : renameMap)
        gone.insert(ZynFileTools::GetFileName(source));
    // With a.prt -> b.prt and b.prt -> c.prt, gone starts as a.prt and b.prt, and b.prt is erased
    // as a new name. This needs a loop of its own: in a single loop b.prt would be erased first
    // and inserted afterwards. A plain swap of two names leaves nothing, and the check ends early.
    for (const auto& [source, newName] : renameMap)
        gone.erase(newName);
    if (gone.empty())
        return;
    const OwnerDirectoryLoads loads;
    // Each file of the clone directory is read once: a closure already walked is not walked again.
    std::set<std::string> seen;
    for (const std::string& result :
         ZynFolderTools::ScanDir(cloneDir->GetPath(), "prt$", ZynFolderTools::SCAN_FILES, 0))
    {
        if (seen.count(ZynFileTools::GetFileName(result)))
            continue;
        ZYNNXPartDependencies dependencies(result.c_str());
        // A non-zero result skips the part without an abort and leaves no name of it in seen.
        if (dependencies.Retrieve(ZYN_NXPART_REF_TYPE_ASSEMBLY) != 0)
            continue;
        std::string stale;
        dependencies.GetEach(1, 1, 1, 1, ZYN_NXPART_TYPE_ALL, ZYN_NXPART_REF_TYPE_ASSEMBLY,
                             [&](const char* path)
                             {
                                 // Names are compared without their directory, as gone holds bare
                                 // file names. The first stale name is kept for the message, while
                                 // seen goes on collecting.
                                 const std::string name = ZynFileTools::GetFileName(path);
                                 seen.insert(name);
                                 if (stale.empty() && gone.count(name))
                                     stale = name;
                             });
        if (!stale.empty())
        {
            ZynFolderTools::DumpDirectory(cloneDir->GetPath(), "*", 0, 0);
            gRoxLumen.Abort("Severe error from UF_Clone()/nx_edit, the renamed file >" + stale +
                            "< is still referred to by the result >" + ZynFileTools::GetFileName(result) +
                            "< or a part below it");
            return;
        }
    }
}
