/*
 * Builds the assembly structure from a single file or a whole directory. CreateAsmStruct decides
 * by the path: a directory goes to CreateAsmStructFromDirectory, which finds the root documents
 * and calls CreateAsmStruct again for each of them, and a file goes to ScanFile. The steps after
 * the scan run once for the directory in PostProcessAsmStruct, over the structure filled by all
 * roots. The GetAllChildren pair is independent of this and only lists part files.
 */
#include "ZynNXScannerPDM.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPostScanAccess.h"
#include "ZynNXScanWrapper.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <filesystem>
#include <memory>

ZynNXScannerPDM::ZynNXScannerPDM() = default;

ZynNXScannerPDM::~ZynNXScannerPDM() = default;

bool ZynNXScannerPDM::Debug()
{
    // Evaluated at the first call and kept, so changing a switch later in the run has no effect
    // here.
    static const bool on = ZynSystemTools::TestSwitchIsSetTo("ZynNXScannerPDM") ||
                           ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return on;
}

void ZynNXScannerPDM::CreateAsmStruct(const std::string& path, int isBroken, int isSuppressed,
                                      AsmStruct& structure, AsmNode* node, int doDrawings, int doDesignTables,
                                      int doKinematics, int doMasterData, int doDisallowedCheck, int level)
{
    TraceEntering(path, level);
    const bool directory = ZynFileTools::IsDirectory(path) != 0;
    // With this switch the subdirectories are scanned one by one instead of the directory as a
    // whole.
    if (directory && ZynEngineOptions::TestSwitch("ScanAllSubDirs"))
    {
        for (const std::string& entry : ZynFolderTools::GetSubdirectories(path, 1, 1))
        {
            // Only the drawing step is passed on; the other four are turned off for these scans.
            CreateAsmStructFromDirectory(entry, structure, doDrawings, 0, 0, 0, 0);
            structure.DeleteArtificialRoot();
            // The structure is emptied after each subdirectory, so the next one starts afresh and
            // the caller gets no nodes back from this branch.
            structure.Clear();
        }
        return;
    }
    if (directory)
    {
        CreateAsmStructFromDirectory(path, structure, doDrawings, doDesignTables, doKinematics, doMasterData,
                                     doDisallowedCheck);
        return;
    }
    ScanFile(path, isBroken, isSuppressed, structure, node, doDrawings, doDesignTables, doKinematics,
             doMasterData, doDisallowedCheck, level);
}

void ZynNXScannerPDM::TraceEntering(const std::string& path, int level)
{
    // The text is built inside the lambda, which leaves it to LazyDebugMessage whether that work
    // is done at all.
    gRoxLumen.LazyDebugMessage("ZynNXScannerPDM::CreateAsmStruct",
                               [&] {
                                   return "Entering for >" + ZynFileTools::GetFileName(path) + "< on level " +
                                          std::to_string(level);
                               });
}

void ZynNXScannerPDM::CreateAsmStructFromDirectory(const std::string& dir, AsmStruct& structure,
                                                   int doDrawings, int doDesignTables, int doKinematics,
                                                   int doMasterData, int doDisallowedCheck)
{
    StringMap dependencies;
    StringMap geometry;
    StringMap drawings;
    // The search for the root documents is not counted in the scan's task.
    const std::string taskName = "ZynNXScannerPDM::CreateAsmStruct";
    const int task = ZynEngineServices::FindTask(taskName);
    // The task is closed around the search for roots and started again afterwards, but only if
    // FindTask had found one.
    ZynEngineServices::FinishTask(task, 0);
    const std::list<std::string> roots = GetRootDocuments(dir, dependencies, geometry, drawings);
    if (task)
        ZynEngineServices::StartExistingTask(taskName);
    // Set before the roots are scanned and made absolute, because the folders of the parts are
    // compared with it.
    mRootDir = AbsoluteFolder(dir);
    if (!roots.empty())
    {
        // The roots are scanned with all later steps off and on level 1. With three roots the
        // steps therefore run once after the third, not three times.
        for (const std::string& root : roots)
            CreateAsmStruct(root, 0, 0, structure, nullptr, 0, 0, 0, 0, 0, 1);
        PostProcessAsmStruct(structure, doDrawings, doDesignTables, doKinematics, doMasterData,
                             doDisallowedCheck);
    }
    else if (ZynNXScanWrapper::GetTslSubMode() == 1)
        ZynNXPostScanAccess::Get().CheckAllForDisallowedNXPrts();
    else
        gRoxLumen.Message("No (product) root documents found in directory " + dir);
    // Done whether or not roots were found, so a directory holding only loose geometry or drawings
    // still gets its orphans handled.
    AsmStructUtils::CreateOrphansAsm(geometry, drawings);
    // From here on the main structure is used, not the one passed in.
    AsmStruct* main = AsmStruct::GetMainStruct();
    // The original roots are marked only when no artificial root is made here and none exists
    // already.
    if (ZynEngineOptions::TestSwitch("CreateArtificialRoot"))
        main->CreateArtificialRoot();
    else if (!main->HasArtificialRoot())
        main->MarkOrigRoots();
    // Keeps the log short for large assemblies: 499 nodes are dumped, 500 only with the switch.
    if (main->GetNumNodes() < 500 || ZynEngineOptions::TestSwitch("EnforceAsmDump"))
    {
        gRoxLumen.InfoMessage("Asm in the end of ZynNXScannerPDM::CreateAsmStructFromDirectory");
        main->Dump(1);
    }
}

void ZynNXScannerPDM::PostProcessAsmStruct(AsmStruct& structure, int doDrawings, int doDesignTables,
                                           int doKinematics, int doMasterData, int doDisallowedCheck)
{
    ZynNXPostScanAccess& steps = ZynNXPostScanAccess::Get();
    const std::string drawAssoc = ZynOptionList::Text("RoxLumenDrawAssocAnalysis", "Yes");
    // Any text other than "No" runs the drawing step, including "Only", which just adds a message.
    // A missing option reads as "Yes".
    if (doDrawings && drawAssoc != "No")
    {
        if (drawAssoc == "Only")
            gRoxLumen.Message(
                "DrawAssocAnalysis=Only is not supported for NX (only for V5), continue like with "
                "DrawAssocAnalysis=Yes");
        steps.AddDrawings(structure);
    }
    if (doDesignTables)
        steps.AddDesignTables(structure);
    if (doKinematics)
        steps.ProcessKinematics(gRoxLumen.GetWorkingDir(0), structure);
    // All three conditions must hold: master data requested, mode 2, and a sub-mode other than 1.
    if (doMasterData && ZynNXScanWrapper::GetTslMode() == 2 && ZynNXScanWrapper::GetTslSubMode() != 1)
    {
        // Read once, so the two dumps, one after each step, appear together or not at all and can
        // be compared.
        const bool dumpParts = ZynEngineOptions::TestSwitch("DumpLoadedParts");
        steps.ReadFeatureExtensions(structure);
        if (dumpParts)
            ZYNNXSession::DumpLoadedParts(0);
        steps.SynchToNodes(structure);
        if (dumpParts)
            ZYNNXSession::DumpLoadedParts(0);
    }
    if (doDisallowedCheck)
        steps.CheckAllForDisallowedNXPrts();
}

// Opens the part with the run's classification mode and collects from it. If it cannot be opened,
// a severe warning is issued and the list stays as the caller passed it.
void ZynNXScannerPDM::GetAllChildren(const std::string& path, bool directOnly, bool withProducts,
                                     std::list<std::string>& files)
{
    ZYNNXPart* part = ZynNXScanWrapper::OpenPart(path, ZynNXScanWrapper::ClassificationMode());
    if (!part)
    {
        gRoxLumen.SevereWarning("ZynNXScannerPDM::GetAllChildren - Cannot open >" + path + "<");
        return;
    }
    GetAllChildren(part, directOnly, withProducts, files);
    files.unique();
}

// Appends to files without clearing it, which lets the recursion gather all levels in one list,
// each child ahead of its own children.
void ZynNXScannerPDM::GetAllChildren(ZYNNXPart* part, bool directOnly, bool withProducts,
                                     std::list<std::string>& files)
{
    // A null part gives a null list, so it ends here like a part that returns no list.
    std::unique_ptr<ZYNNXObjectList> list(part ? part->GetDirectChildren(ZYN_NXCHILD_KIND_PARTS) : nullptr);
    if (!list)
        return;
    for (int i = 0; i < list->Size(); ++i)
    {
        auto* child = dynamic_cast<ZYNNXPart*>(list->Get(i));
        if (!child)
            continue;
        // Leaving out products affects only the listing. For a product P with geometry part G,
        // withProducts false and directOnly false, P is not listed but G below it is.
        if (withProducts || !child->IsProduct())
            files.push_back(ZynNXPDMTools::GetFullPath(child));
        if (!directOnly)
            GetAllChildren(child, directOnly, withProducts, files);
    }
    // Tidied while the list still exists; the unique_ptr deletes it right after.
    list->Tidy();
}

// Returns an absolute folder unchanged, even with a slash at its end. With /work as working
// folder, "a/../asm/" becomes /work/asm, and an empty text becomes /work.
std::string ZynNXScannerPDM::AbsoluteFolder(const std::string& folder)
{
    // The parts of the assembly come with absolute folders; a root given relative to the working folder
    // must compare with them.
    if (!folder.empty() && std::filesystem::path(folder).is_absolute())
        return folder;
    std::string absolute =
        std::filesystem::absolute(folder.empty() ? "." : folder).lexically_normal().string();
    // Normalising can leave a slash at the end, which would spoil a text comparison. The size
    // check keeps the root folder "/" from becoming empty.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}
