/*
 * Starts the child runs for root nodes, roof and full assembly, and builds the artificial father
 * that joins several roots. ProcessRoofAssy may work on a pruned copy of the main structure, so
 * the original keeps its nodes. CreateArtificialRoof collects the paths of the real roots and
 * hands them to CreateArtificialFather, which moves the geometry files aside, has the father made
 * and moves them back. PartsStoreGuard ties that move to a scope, so that the files return even
 * when the creation throws.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXPDMTools.h"
#include "ZynRoxLumen.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"
#include <memory>
#include <set>

namespace
{
constexpr int kModeAsmMetaData = 5;
constexpr int kModeFileRename = 6;
constexpr int kModeRoof = 8;
constexpr int kAbortPrunedRoof = 300;

void Debug(const char* module, const std::string& message, const std::string& detail = "")
{
    if (ZynSubAssManager::GetState().mDebug)
        gRoxLumen.DebugMessage(module, message, detail);
}

void DumpDirectories(const std::string& first, const std::string& second)
{
    if (!ZynSubAssManager::GetState().mDebug)
        return;
    ZynFolderTools::DumpDirectory(first, "*", 0, 1);
    if (!second.empty())
        ZynFolderTools::DumpDirectory(second, "*", 0, 1);
}

bool HoldsEntries(const std::string& dir)
{
    // A directory that does not exist counts as empty; the scan is made only after the first test
    // has passed.
    return ZynFolderTools::IsDirectory(dir) &&
           !ZynFolderTools::ScanDir(dir, "*", ZynFolderTools::SCAN_ALL, 1).empty();
}

// The parts store of this run; one left with files by an earlier run is kept and a fresh name is taken.
std::string FreshPartsStore(const std::string& partsDir)
{
    const std::string base = ZynSubAssManager::MakeSubProcDirName(
        kModeFileRename, partsDir, "subassy_partstrg_", std::to_string(ZynSystemTools::GetPID()));
    std::string store = base;
    // Stops at the first name that is missing or empty: if base and base_1 still hold files,
    // base_2 is taken.
    for (int k = 1; HoldsEntries(store); ++k)
        store = base + "_" + std::to_string(k);
    return store;
}

// Holds the geometry parts and JT files out of the parts directory while the artificial father is made, and
// puts them back on every way out, an ended run included.
class PartsStoreGuard
{
public:
    PartsStoreGuard(std::string partsDir, std::string store)
        : mPartsDir(std::move(partsDir)), mStore(std::move(store))
    {
    }
    ~PartsStoreGuard()
    {
        // After a successful MoveBack nothing is held, and the destructor does nothing.
        if (!mHolding)
            return;
        // An exception that left a destructor would end the program, so it is caught here.
        try
        {
            MoveBack();
        }
        catch (...)
        {
            // The run ends already; what could not be moved back stays in the store, which is kept.
        }
    }
    // A second guard on the same store would move the files back and remove the store while the
    // first still counts on it.
    PartsStoreGuard(const PartsStoreGuard&) = delete;
    PartsStoreGuard& operator=(const PartsStoreGuard&) = delete;

    void MoveOut(const std::list<std::string>& names)
    {
        // Set before the copy, so that files already moved are brought back when the copy throws
        // halfway.
        mHolding = true;
        ZynFolderTools::CopyToDirList(mPartsDir, mStore, "", 0, names, 1);
    }
    // The store is removed only when everything in it went back.
    void MoveBack()
    {
        // If this throws, the flag stays set and RemoveDir is not reached: the files remain in the
        // store and the destructor tries once more.
        ZynFolderTools::CopyDirRec(mStore, mPartsDir, "", 0, "*", 1, 0);
        // Cleared before the removal, so that a failing RemoveDir does not set off a second move
        // from the destructor.
        mHolding = false;
        ZynFolderTools::RemoveDir(mStore);
    }

private:
    std::string mPartsDir;
    std::string mStore;
    bool mHolding = false;
};

// The names of files that lie in the directory, each once: a file used by several nodes moves once.
std::list<std::string> NamesInDir(const std::string& dir, const std::list<std::string>& names)
{
    std::list<std::string> found;
    std::set<std::string> seen;
    std::string path;
    // SafeJoin fills path, so it has to come before the existence test. For a.prt, b.jt, a.prt the
    // result is a.prt, b.jt, in order of first appearance and without names that have no file
    // here.
    for (const std::string& name : names)
        if (seen.insert(name).second && ZynFileTools::SafeJoin(dir, name, path) && ZynFileTools::Exists(path))
            found.push_back(name);
    return found;
}
} // namespace

int ZynSubAssManager::ProcessRootNodes(const std::vector<AsmNode*>& nodes, const std::string& resultDir)
{
    UpdateDebug();
    int result = 0;
    // Stops at the first node with a nonzero result and returns it; an empty list gives 0.
    for (AsmNode* node : nodes)
        if ((result = ProcessSubAssy(node, kModeAsmMetaData, resultDir)) != 0)
            break;
    return result;
}

int ZynSubAssManager::ProcessRoofAssy(const std::string& resultDir)
{
    AsmStruct* main = AsmStruct::GetMainStruct();
    // The roof run takes a single node, and CreatePrunedRoofAsm refuses a main structure that does
    // not have exactly one root.
    if (main->GetNumRootNodes() > 1)
    {
        gRoxLumen.InfoMessage("Asm has more than one root nodes, create an artificial root");
        main->CreateArtificialRoot();
    }
    // Owns the copy until the function returns. It must outlive the ProcessSubAssy call at the
    // end, because roof may point into it.
    std::unique_ptr<AsmStruct> copy;
    // Read only after the artificial root may have been added, so that it is the common root.
    AsmNode* roof = main->GetRootNode();
    if (ZynSystemTools::TestSwitchIsSetTo("CreatePrunedRoofAsm"))
    {
        copy.reset(main->CopyStruct(main));
        if (!copy)
        {
            gRoxLumen.Abort("Internal error, cannot copy AsmStruct");
            return 0;
        }
        if (CreatePrunedRoofAsm(copy.get()) != 0)
        {
            gRoxLumen.AbortWithCode(
                kAbortPrunedRoof, "Cannot create artificial roof structure, or structure has multiple roots");
            return 0;
        }
        roof = copy->GetRootNode();
    }
    return ProcessSubAssy(roof, kModeRoof, resultDir);
}

int ZynSubAssManager::ProcessFullAssy()
{
    const char* const module = "ZynSubAssManager::ProcessFullAssy";
    UpdateDebug();
    Debug(module, "Entering");
    // Covers the complete assembly only if one root lies above it, which is why GatherChildRuns
    // creates the roof first.
    ProcessSubAssy(AsmStruct::GetMainStruct()->GetRootNode(), kModeFileRename, "");
    Debug(module, "Exiting");
    return 0;
}

int ZynSubAssManager::CreateArtificialRoof(const std::string& name, int drawingsToTop, int useOldNames)
{
    const char* const module = "ZynSubAssManager::CreateArtificialRoof";
    AsmStruct* main = AsmStruct::GetMainStruct();
    if (UpdateDebug())
    {
        gRoxLumen.DebugMessage(module, "Entering");
        main->Dump(0);
    }
    // The drawing pass runs in the wanted mode while the roof is made, and in the other mode afterwards.
    int passAfterwards = -1;
    // With drawingsToTop set and a status of 0, the scan runs with 1 now and with 0 at the end. If
    // the status already fits, passAfterwards stays -1 and neither scan happens.
    const int status = main->GetNXDrawingNodesStatus();
    if (drawingsToTop && status == 0)
    {
        main->ScanForDrawingNodes(1);
        passAfterwards = 0;
    }
    else if (!drawingsToTop && status != 0)
    {
        main->ScanForDrawingNodes(0);
        passAfterwards = 1;
    }
    main->CreateArtificialRoot();
    // Once an artificial root exists, GetRootNodes would no longer name the real top assemblies,
    // so these are taken from the hidden second level. Without one the ordinary roots serve.
    const std::vector<AsmNode*> roots =
        main->HasArtificialRoot() ? main->GetHiddenSecondLevelRootNodes() : main->GetRootNodes();
    std::vector<std::string> paths;
    for (AsmNode* root : roots)
    {
        paths.push_back(useOldNames ? root->GetExternalFullPath() : root->GetExternalFullPathNew());
        Debug(module, "Adding root " + paths.back());
    }
    const int result = CreateArtificialFather(name, paths, useOldNames);
    // Has to wait until the father is made, which relies on the mode set above.
    if (passAfterwards >= 0)
        main->ScanForDrawingNodes(passAfterwards);
    if (GetState().mDebug)
    {
        gRoxLumen.DebugMessage(module, "Exiting");
        main->Dump(0);
    }
    return result;
}

int ZynSubAssManager::CreateArtificialFather(const std::string& name,
                                             const std::vector<std::string>& rootPaths, int useOldNames)
{
    const char* const module = "ZynSubAssManager::CreateArtificialFather";
    UpdateDebug();
    // A father is needed only to join at least two roots. The return value tells the cases apart:
    // 0 for nothing done, 1 after the father was made.
    if (rootPaths.size() < 2)
        return 0;
    AsmStruct* main = AsmStruct::GetMainStruct();
    const std::string partsDir = main->GetRootNode()->GetExternalPath();
    const std::string fatherFile = partsDir + ZynSystemTools::PathDelimStr() + name + ".prt";
    // Affects the debug output only; the steps below run in either case.
    if (ZynFileTools::Exists(fatherFile))
        Debug(module, "Artificial father product already exists, re-use it", fatherFile);
    gRoxLumen.ForcedInfo("Moving geo parts to a temporary directory in order",
                         "to avoid their load during creation of an artificial father");
    const std::string store = FreshPartsStore(partsDir);
    gRoxLumen.ForcedInfo("Start    to move GEO-PRTs to   temporary directory");
    // Created before the first file is moved, so that an exception from any later step finds the
    // guard in place.
    PartsStoreGuard guard(partsDir, store);
    // The list is cut down to files that really lie in the parts directory, as the node names may
    // include others.
    guard.MoveOut(
        NamesInDir(partsDir, AsmStructUtils::GetAllFiles(main, ASMNODE_TYPE_NX_GEOMETRY, useOldNames, 1)));
    gRoxLumen.InfoMessage("Finished to move geo files to temporary directory");
    DumpDirectories(partsDir, store);

    const std::string step = "creating an artificial father ASM-PRT [" + name + "]";
    gRoxLumen.ForcedInfo("Start    " + step);
    ZynNXPDMTools::CreateArtificialNXFather(std::list<std::string>(rootPaths.begin(), rootPaths.end()),
                                            &name);
    gRoxLumen.InfoMessage("Finished " + step);
    DumpDirectories(partsDir, "");

    gRoxLumen.ForcedInfo("Start    to move GEO-PRTs from temporary directory");
    // Called explicitly although the destructor would do it: here a failure reaches the caller,
    // while the destructor swallows it.
    guard.MoveBack();
    gRoxLumen.InfoMessage("Finished to move GEO-PRTs/JTs from temporary directory");
    DumpDirectories(partsDir, store);
    Debug(module, "Deleted temp dir " + store);
    return 1;
}
