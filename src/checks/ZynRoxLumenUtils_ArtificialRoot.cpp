/*
 * Creates the artificial root file, describes artificial assemblies and JT files in their TSL
 * entities, hands the UUID repair to a child run, and turns the JT files of a folder into wrapper
 * parts. These tasks do not call one another; options and run modes decide whether they act.
 * Failures that must not pass unnoticed end the run through gRoxLumen instead of a return value.
 * The wrapper task depends most on order: open the parts, save the wrappers, save their users,
 * close the session, delete the JT files.
 */
#include "AsmStruct.h"
#include "AsmSubAssAccess.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynChildRunAccess.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMDManager.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <vector>

namespace
{
const char* const kArtificialRootFile = "ARR00000000.prt";
const char* const kMirrored = "_VEK_MIRRORED";
constexpr int kExportRepair = 1;
constexpr int kImportRepair = 4;
constexpr int kSubProcUUIDRepair = 13;
constexpr int kUUIDRepairHandling = 11;
constexpr int kAbortChildRun = 212;
constexpr int kAbortCannotOpen = 222;
constexpr int kMarkerToSave = 15;
constexpr int kTypePrt = 0;
constexpr int kTypeJt = 8;
constexpr int kClassifyValidate = 1;

std::string CreatorText()
{
    return std::string("Created during Tessal ") +
           (ZynOptionList::Bool("RoxLumenTslExport") ? "export" : "import") + " processing";
}

// Both flags add their own words. For "wheel_VEK_MIRRORED.jt" with both set, the result is
// "Wrapper PRT for Mirrored JT from [wheel.jt]"; the marker is removed so that the text names the
// source file.
std::string JtWrapperDescription(const std::string& fileName, bool mirrored, bool wrapper)
{
    return std::string(wrapper ? "Wrapper PRT for " : "") + (mirrored ? "Mirrored " : "") + "JT from [" +
           ZynStringTools::ReplaceSubString(fileName, kMirrored, "") + "]";
}

void SetUTF8(ZynTSLEntity* entity, const std::string& name, const std::string& value)
{
    entity->SetAttrVal(name, value, TSL_ENCODING_UTF8);
}

// Opens a file of the folder; one that NX cannot open ends the run before anything is saved.
ZYNNXPart* OpenOrAbort(const std::string& path, int partType)
{
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, kClassifyValidate, "", partType);
    if (part)
        return part;
    // The report has to come before the abort, which ends the run.
    ZynRoxLumenUtils::ReportUnloadableFile(path);
    gRoxLumen.AbortWithCode(kAbortCannotOpen,
                            ZynRoxLumen::InternalErrorText(
                                "ZynRoxLumenUtils::WrapperizeAll", __LINE__, __FILE__,
                                "Cannot open existing file >" + ZynFileTools::GetFileName(path) + "<"));
    // Matters only if the abort returns; the callers therefore still test for null.
    return nullptr;
}

std::string Padded(const std::string& path)
{
    return ZynStringTools::FillUp(">" + ZynFileTools::GetFileName(path) + "<", 25);
}
} // namespace

void ZynRoxLumenUtils::CreateArtificialRootFile()
{
    // With one real root or none, the structure needs no artificial root above it.
    if (AsmStruct::GetMainStruct()->GetNumNonArtificialRootNodes() <= 1)
        return;
    const std::string path = gRoxLumen.InWorkingDir(kArtificialRootFile);
    // The flag must not be 0, since 0 skips exactly this file.
    CreateMissingProductFile(path, 1);
}

std::string ZynRoxLumenUtils::GetArtificialAssemblyDescription(const std::string& partNumber)
{
    return "Artificial Assembly File for [" + partNumber + "]";
}

void ZynRoxLumenUtils::SetArtificialAttributes(ZynTSLEntity* entity, const std::string& partNumber,
                                               const std::string& fileName)
{
    const int mode = ZynMDManager::GetTslMode();
    // Outside modes 1 and 4, or without an entity, nothing is changed.
    if (!entity || (mode != kImportRepair && mode != kExportRepair))
        return;
    // Assemblies are settled by class alone; their file name plays no part. The code below
    // concerns JT files only.
    if (entity->GetClass() == "j0NXAsm")
    {
        SetUTF8(entity, "Dataitemdesc", GetArtificialAssemblyDescription(partNumber));
        SetUTF8(entity, "J0creator", CreatorText());
        return;
    }
    if (!ZynStringTools::EndsWith(fileName, ".jt"))
        return;
    const bool mirrored = ZynStringTools::Contains(fileName, kMirrored);
    const bool wrapper = ZynOptionList::Text("RoxLumenJTInstantiation") == "JtAsWrapper";
    // A plain JT file that is neither mirrored nor to be wrapped keeps its own description and
    // creator.
    if (!mirrored && !wrapper)
        return;
    SetUTF8(entity, "Dataitemdesc", JtWrapperDescription(fileName, mirrored, wrapper));
    SetUTF8(entity, "J0creator", CreatorText());
    if (!mirrored || !wrapper)
        return;
    // Only a mirrored JT file that is also wrapped gets new paths, because the entity must then
    // name the wrapper part: "wheel_VEK_MIRRORED.jt" becomes "wheel_VEK_MIRRORED_jt.prt".
    for (const char* name : {"Relativepath", "Workingrelativepath"})
        SetUTF8(entity, name, ZynStringTools::ReplaceSubString(entity->GetAttrVal(name), ".jt", "_jt.prt"));
}

// Returns 0 on every path, so the result does not tell whether a repair took place. A failed child
// run shows itself by ending the run.
int ZynRoxLumenUtils::RepairUUIDsInSubProc()
{
    const char* const module = "ZynRoxLumenUtils::RepairUUIDsInSubProc";
    gRoxLumen.DebugMessage(module, "Entering");
    // Only the exact text "Yes" enables the child run; another value, or the test switch, leaves
    // the method without scanning the folder.
    if (ZynOptionList::Text("RoxLumenAllInOneHandling") != "Yes" ||
        ZynSystemTools::TestSwitchIsSetTo("OmitRepairUUIDsInSubProc"))
    {
        gRoxLumen.DebugMessage(module, "Exiting in classic mode");
        return 0;
    }
    // A run that is itself the UUID repair child must not start another one, or the runs would
    // nest without end.
    if (AsmSubAssAccess::Get().GetSubProcMode() == kSubProcUUIDRepair)
    {
        gRoxLumen.DebugMessage(module, "Exiting in [UUID] subproc mode");
        return 0;
    }
    const std::string dir = gRoxLumen.GetWorkingDir(0);
    if (DebugIsOn())
    {
        gRoxLumen.DebugMessage(module, "RoxLumen.GetWorkingDir() = " + dir);
        ZynFolderTools::DumpDirectory(dir, "*", 0, 1);
    }
    // The files waiting for repair are recognized by their name prefix in the working folder. An
    // empty result saves the cost of a child run.
    const std::list<std::string> files =
        ZynFolderTools::ScanDir(dir, ZynRoxLumen::GetUUIDPrefix(1), ZynFolderTools::SCAN_FILES, 0);
    ZynSTLTools::DumpList(files, "[UUID]");
    if (files.empty())
    {
        gRoxLumen.DebugMessage(module, "Nothing to do, exiting");
        return 0;
    }
    gRoxLumen.InfoMessage("Trigger a subprocess for UUID repair of >" + std::to_string(files.size()) +
                          "< file" + (files.size() == 1 ? "" : "s"));
    ZynChildRunAccess* children = ZynChildRunAccess::Get();
    if (!children)
        gRoxLumen.Abort("The child run for the UUID repair is not available in this build");
    else if (children->RunExternalSubAss(kUUIDRepairHandling) != 0)
        gRoxLumen.AbortWithCode(kAbortChildRun, "Subprocess for UUID repair failed");
    gRoxLumen.DebugMessage(module, "Exiting");
    return 0;
}

// Works on the whole folder of the "InFile" option, not just on that file. Opening happens before
// any saving, so a file that cannot be opened stops the run while the folder is still untouched.
void ZynRoxLumenUtils::WrapperizeAll()
{
    const std::string folder = ZynFileTools::GetPath(ZynOptionList::Text("InFile"));
    const std::string task = "to wrapperize all JT files within >" + folder + "<";
    gRoxLumen.InfoMessage("Start    " + task);
    const std::list<std::string> prts =
        ZynFolderTools::ScanDir(folder, "prt$", ZynFolderTools::SCAN_FILES, 0);
    const std::list<std::string> jts = ZynFolderTools::ScanDir(folder, "jt$", ZynFolderTools::SCAN_FILES, 0);
    // Leaves before a part is opened, as without JT files there is nothing to wrap.
    if (jts.empty())
    {
        gRoxLumen.InfoMessage("No need " + task + " (no JT files present)");
        return;
    }
    std::vector<ZYNNXPart*> toSave;
    for (const std::string& path : prts)
    {
        ZYNNXPart* part = OpenOrAbort(path, kTypePrt);
        // Only direct children count, because only such a part names the JT file itself and must
        // be saved again to name the wrapper.
        if (!part || !part->HasDirectChildOfType(kTypeJt))
            continue;
        part->SetMarker(kMarkerToSave);
        toSave.push_back(part);
        gRoxLumen.InfoMessage(Padded(path) + " has at least one direct JT child, save it (later)");
    }
    // The wrappers that did not reach the disk; their users keep naming the JT files.
    std::string unsaved;
    // Pairs each opened part with its JT path, which is needed after saving to derive the
    // wrapper's path and to mark the JT file for deletion.
    std::vector<std::pair<ZYNNXPart*, std::string>> wrappers;
    for (const std::string& path : jts)
    {
        ZYNNXPart* part = OpenOrAbort(path, kTypeJt);
        if (!part)
            continue;
        part->SetTargetTransience(0);
        part->SetMarker(kMarkerToSave);
        wrappers.emplace_back(part, path);
        gRoxLumen.InfoMessage(Padded(path) + " will be 'converted' to a JT wrapper prt " +
                              ZynNXPDMTools::GetJtPrtName(ZynFileTools::GetFileName(path)));
    }
    // The wrappers go first: saving one points its users at the wrapper part, which the users' own save then
    // keeps; a user saved before would keep naming the JT file that the run deletes.
    for (const auto& [part, path] : wrappers)
    {
        // Success takes both a result of 0 and the wrapper file on disk. If either is missing, the
        // JT file stays and the wrapper's name is collected for the final abort.
        const int saved = part->Save();
        const std::string wrapperPath = ZynNXPDMTools::GetJtPrtName(path);
        // A JT file goes only when its wrapper part stands on disk in its place.
        if (saved == 0 && ZynFileTools::Exists(wrapperPath))
            gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
        else
        {
            gRoxLumen.SevereWarning("The JT wrapper part >" + ZynFileTools::GetFileName(wrapperPath) +
                                        "< was not saved",
                                    "The JT file >" + ZynFileTools::GetFileName(path) + "< is kept");
            // Builds one list for the message; two failures read ">first.prt<, >second.prt<".
            unsaved += (unsaved.empty() ? ">" : ", >") + ZynFileTools::GetFileName(wrapperPath) + "<";
        }
    }
    for (ZYNNXPart* part : toSave)
        if (part->Save() != 0)
            gRoxLumen.SevereWarning("Cannot save >" + ZynNXPDMTools::GetFileName(part) + "<");
    gRoxLumen.InfoMessage("Finished " + task);
    ZYNNXSession::CloseAll();
    gRoxLumen.DeleteOldFiles();
    // Aborts last, so the remaining parts are saved, the replaced JT files are dealt with, and one
    // message names every wrapper that failed.
    if (!unsaved.empty())
        gRoxLumen.Abort("Cannot save the JT wrapper part(s) " + unsaved);
}
