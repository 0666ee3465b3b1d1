/*
 * Records which files the run has newly written and which are to go, and removes the latter.
 * AddDeleteCandidate fills a map from path to mode, which DeleteOldFiles works off in one pass for
 * files and one for directories. Template copies are kept in a set as well, so that they can be
 * removed without that pass, and the artificial root has a deletion of its own. The containers are
 * keyed by the result of GetUniquePath, so a lookup has to convert its path the same way. Two
 * switches that keep files hold back all three deletions.
 */
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
// The run statistics' value for a file the run has written anew.
const int kStatsWasPersistified = 77;
const char* const kArtificialRoot = "ARR00000000.prt";
const char* const kDeleteEventually = "DELETE_EVENTUALLY";
const char* const kDeleteDefinitively = "DELETE_DEFINTIVELY";

bool KeepsEverything()
{
    return ZynEngineOptions::TestSwitch("OmitDeleteObsoleteFiles") ||
           ZynEngineOptions::TestSwitch("KeepEverything");
}
} // namespace

void ZynRoxLumen::AddDeleteCandidate(const std::string& path, const std::string& mode)
{
    const std::string module = "ZynRoxLumen::AddDeleteCandidate";
    const std::string normal = ZynSystemTools::GetUniquePath(path, 0);
    if (ZynFileTools::GetFileNamePart(path).empty())
    {
        SevereWarning(module + " expects full paths, input = >" + path + "<");
        return;
    }
    // In this mode DeleteArtificialRoot decides about the file and keeps it for an import; as a
    // candidate it would be deleted by DeleteOldFiles regardless.
    if (GetCustMode() == 1 && ZynFileTools::GetFileNamePart(normal) == kArtificialRoot)
    {
        InfoMessage("Omit the artificial root, this is handled in the end");
        return;
    }
    // The mode only changes the log text here and is stored with the path; DeleteCandidatesPass
    // treats all candidates alike.
    const std::string definitively = mode == kDeleteDefinitively ? "(definitively)" : "";
    if (ZynStringTools::EndsWith(path, ".log", true))
        DebugMessage(module, "Adding a logfile " + definitively);
    else if (ZynStringTools::EndsWith(path, ".opt", true))
        DebugMessage(module, "Adding an optfile " + definitively);
    else
        DebugMessage(module, "Adding " + definitively + ": " + ZynFileTools::GetFileName(normal));
    // A file that only differs in letter case from a new send-to name would take the new file with it.
    const std::string name = ZynFileTools::GetFileName(path);
    // The last argument selects the compare: 0 is exact, 1 ignores letter case. Only a name that
    // matches with 1 but not with 0 is held back; an exact match goes on and is added.
    if (!ZynEngineServices::IsNewSendtoName(name, 0) && ZynEngineServices::IsNewSendtoName(name, 1) &&
        !ZynEngineOptions::TestSwitch("RenameArtificially"))
    {
        Message(
            ">" + name +
            "< is a Clone/Sendto target name (only modulo case sensitivity!), do NOT add it to the delete "
            "candidates");
        return;
    }
    // A path added twice stays one entry, and the later mode replaces the earlier one.
    mDeleteCandidates[normal] = mode;
}

// Compares the name alone, so a candidate of the same name in another folder also gives 1. The map
// is keyed by full path, hence the walk through all entries.
int ZynRoxLumen::IsDeleteCandidateByName(const std::string& path) const
{
    const std::string name = ZynFileTools::GetFileName(path);
    for (const auto& candidate : mDeleteCandidates)
        if (ZynFileTools::GetFileNamePart(candidate.first) == name)
            return 1;
    return 0;
}

// Only sets a flag that the next DeleteOldFiles reads. Init puts it back to 0, so a call made
// before Init has run is lost.
void ZynRoxLumen::SetCPDeletion()
{
    DebugMessage("ZynRoxLumen::SetCPDeletion", "Activate final deletion");
    mCPDeletion = 1;
}

void ZynRoxLumen::DeleteOldFiles()
{
    const std::string module = "ZynRoxLumen::DeleteOldFiles";
    // The test switch carries the method's own name; it adds the full paths to the debug log.
    const bool verbose = ZynEngineOptions::TestSwitch(module);
    if (KeepsEverything())
        return;
    if (ZynEngineOptions::SubProcMode() == 9)
    {
        DebugMessage(module, "Skip in subass mode [MML-A]");
        return;
    }
    if (ZynOptionList::Bool("RoxLumenActivateMetaDataOnly"))
    {
        DebugMessage(module, "RoxLumenActivateMetaDataOnly, skip ");
        return;
    }
    InfoMessage("Start    to delete obsolete files");
    if (mCPDeletion)
    {
        InfoMessage(
            "Adding all newly created Products in the working directory to the list of obsolete files");
        // The created files take the same way as other candidates, so the checks in
        // AddDeleteCandidate, such as the one for send-to names, still apply to them.
        for (const auto& created : GetNewlyCreatedFiles())
        {
            if (ZynFileTools::Exists(created.first))
                AddDeleteCandidate(created.first, kDeleteEventually);
            else if (mTslProcessKind != 3)
                SevereWarning(created.first + " pretends to be dummy-retrieved, but does not exist");
        }
    }
    // Files go first, so a listed directory has already lost its listed files when its turn comes.
    DeleteCandidatesPass(false, verbose);
    DeleteCandidatesPass(true, verbose);
}

// Handles either the files or the directories among the candidates and returns how many it worked
// on. The map is left unchanged, so IsDeleteCandidateByName still answers as before afterwards.
int ZynRoxLumen::DeleteCandidatesPass(bool directories, bool verbose)
{
    const std::string module = "ZynRoxLumen::DeleteOldFiles";
    int count = 0;
    for (const auto& candidate : mDeleteCandidates)
    {
        const std::string& path = candidate.first;
        // Skips what no longer exists and what belongs to the other pass. This also lets
        // DeleteOldFiles run again, or after DeleteTemplateCopies, without touching a path that is
        // gone.
        if (!ZynFileTools::Exists(path) || (ZynFolderTools::IsDirectory(path) != 0) != directories)
            continue;
        if (ZynStringTools::EndsWith(path, ".log", true))
            DebugMessage(module, "Deleting obsolete logfile");
        else
        {
            InfoMessage(std::string("Deleting obsolete ") + (directories ? "directory " : "file ") + ">" +
                        ZynFileTools::GetFileNamePart(path) + "<");
            if (verbose)
                DebugMessage(module, "fullpath " + path);
        }
        if (directories)
            ZynFolderTools::RemoveDir(path, false);
        else
            ZynFileTools::RemoveFile(path);
        ++count;
    }
    // The file pass reports even when it found nothing, the directory pass only when it removed
    // something. A count of 0 reads "(no) obsolete files", 1 reads "(1) obsolete file" and 3
    // directories read "(3) obsolete dirs".
    if (!directories || count > 0)
        InfoMessage("Finished to delete (" + (count == 0 ? std::string("no") : std::to_string(count)) +
                    ") obsolete " + (directories ? "dir" : "file") + (count == 1 ? "" : "s"));
    return count;
}

bool ZynRoxLumen::WritesExchangeFile()
{
    const std::string format = ZynOptionList::Text("OutFormat");
    return format == "TSL" || format == "PLMXML" || format == "STEP-AP214" || format == "STEP-AP203";
}

void ZynRoxLumen::AddTemplateCopy(const std::string& path)
{
    // The notice appears for the first copy only. DeleteTemplateCopies empties the set, so a copy
    // added after that announces itself again.
    if (mTemplateCopies.empty())
        InfoMessage("Product files copied from the template for this run are removed at its end",
                    "The output is an exchange file; the working directory keeps only its own files");
    mTemplateCopies.insert(ZynSystemTools::GetUniquePath(path, 0));
    // The copy is in both lists on purpose: DeleteOldFiles returns early in some modes, such as
    // metadata only, where DeleteTemplateCopies still removes it. Whichever comes second finds the
    // file gone and skips it.
    AddDeleteCandidate(path, kDeleteEventually);
}

void ZynRoxLumen::DeleteTemplateCopies()
{
    if (KeepsEverything())
        return;
    for (const std::string& path : mTemplateCopies)
        if (ZynFileTools::Exists(path) && !ZynFolderTools::IsDirectory(path))
        {
            DebugMessage("ZynRoxLumen::DeleteTemplateCopies", "Deleting " + path);
            ZynFileTools::RemoveFile(path);
        }
    mTemplateCopies.clear();
}

void ZynRoxLumen::DeleteArtificialRoot()
{
    if (KeepsEverything())
        return;
    const std::string path = InWorkingDir(kArtificialRoot);
    // In mode 1 three conditions must hold before the root is removed: this is the top-level run
    // (level 0), the file exists, and the run is an export. Other modes go straight to the
    // removal.
    if (GetCustMode() == 1)
    {
        // The artificial root stays out of the written TSL file in this build.
        if (ZynOptionList::Int("RoxLumenSubProcLevel") != 0 || !ZynFileTools::Exists(path))
            return;
        if (!ZynOptionList::Bool("RoxLumenTslExport"))
        {
            DebugMessage("",
                         std::string("Do not delete the artificial root ") + kArtificialRoot + " for import");
            return;
        }
    }
    InfoMessage(std::string("Deleting the artificial root ") + kArtificialRoot);
    ZynFileTools::RemoveFile(path);
}

void ZynRoxLumen::AddNewlyCreatedFile(const std::string& path)
{
    const std::string normal = ZynSystemTools::GetUniquePath(path, 0);
    // The map serves as a set here: lookups and DeleteOldFiles use the key, not the value.
    mNewlyCreatedFiles[normal] = "1";
    ZynEngineServices::AddStats(normal, kStatsWasPersistified);
}

// Takes back the map entry only; the statistics entry made by AddNewlyCreatedFile stays.
void ZynRoxLumen::RemoveNewlyCreatedFile(const std::string& path)
{
    mNewlyCreatedFiles.erase(ZynSystemTools::GetUniquePath(path, 0));
}

int ZynRoxLumen::IsNewlyCreatedFile(const std::string& path) const
{
    return mNewlyCreatedFiles.count(ZynSystemTools::GetUniquePath(path, 0)) ? 1 : 0;
}

void ZynRoxLumen::AddNewlyCreatedFileToBeDeletedWhenSuppChildrenAreThere(const std::string&) {}

int ZynRoxLumen::IsToBeDeletedWhenSuppChildrenAreThere(const std::string& path) const
{
    return mSuppChildrenFiles.count(ZynSystemTools::GetUniquePath(path, 0)) ? 1 : 0;
}
