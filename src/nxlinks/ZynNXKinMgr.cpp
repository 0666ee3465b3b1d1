/*
 * Ties NX kinematics sets to the nodes of an assembly structure. On the scan road ProcessScan
 * checks the directory, lets ZynNXKinTools find the sets and hangs them on their root nodes and on
 * new archive nodes. On the import road the archive nodes exist already, and PreProcess builds
 * their sets from the zip or the unpacked folder. LoadKins opens the simulation files and
 * therefore has to run after the sets are attached. mKinematics holds raw pointers to the sets of
 * the last scan; those built by PreProcess are reached through their nodes alone.
 */
#include "ZynNXKinMgr.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXKinematics.h"
#include "ZynNXPostScanAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynZipFile.h"
#include "ZynZipFileMgr.h"

#include <memory>

namespace
{
const int kAbortCode = 297;
const int kTrsfcnSubProcMode = 7;

// Callers pass __LINE__ themselves, so that the report names the failing place and not this
// helper.
void InternalError(const std::string& module, int line, const std::string& text)
{
    gRoxLumen.AbortWithCode(kAbortCode,
                            ZynRoxLumen::InternalErrorText("ZynNXKinMgr::" + module, line, __FILE__, text));
}

std::vector<AsmNode*> ArchiveNodes(AsmStruct& structure)
{
    return ZynSTLTools::SortMap(AsmStructUtils::GetNodesOfType(structure, ASMNODE_TYPE_NX_KIN_ARCHIVE));
}

// An archive's directory entry is joined onto the working directory: it must be one plain name.
bool IsPlainDirEntry(const std::string& entry)
{
    // The added "/x" turns the name into the folder part of an entry: "arm" is tested as "arm/x".
    return ZynNXKinematics::IsSafeEntryName(entry + "/x");
}

// The scanner's kinematics step; its other steps stay with whoever served them before.
class PostScan : public ZynNXPostScanAccess::Chained
{
public:
    using Chained::Chained;
    void ProcessKinematics(const std::string& workingDir, AsmStruct& structure) override
    {
        ZynNXKinMgr::GetInstance().ProcessScan(workingDir, structure);
    }
};
} // namespace

ZynNXKinMgr* ZynNXKinMgr::mpInstance = nullptr;

ZynNXKinMgr& ZynNXKinMgr::GetInstance()
{
    // mpInstance is a plain pointer without a lock, so the first call must not happen on two
    // threads at once.
    if (!mpInstance)
        mpInstance = new ZynNXKinMgr();
    return *mpInstance;
}

ZynNXKinMgr::~ZynNXKinMgr()
{
    Cleanup();
}

void ZynNXKinMgr::RegisterServices()
{
    // The static is built once, around the service registered at that moment, so whoever should
    // stay in the chain has to register earlier. A second call does not chain the object to
    // itself.
    static PostScan postScan(ZynNXPostScanAccess::Get());
    ZynNXPostScanAccess::Register(&postScan);
}

void ZynNXKinMgr::ProcessScan(const std::string& directory, AsmStruct& structure)
{
    Init(directory);
    FindAllKinematics();
    AttachToAsm(structure, 0);
}

void ZynNXKinMgr::Init(const std::string& given)
{
    // Without a working directory the run works in the current one.
    const std::string directory = given.empty() ? ZynFolderTools::GetCurrentDir() : given;
    if (!ZynFileTools::Exists(directory))
    {
        InternalError("Init", __LINE__, "Directory >" + directory + "< does not exist");
        return;
    }
    if (!ZynFolderTools::IsDirectory(directory))
    {
        InternalError("Init", __LINE__, "'Directory' >" + directory + "< is not a directory");
        return;
    }
    mDirectory = directory;
}

void ZynNXKinMgr::FindAllKinematics()
{
    gRoxLumen.ForcedInfo("Start    scanning for NX kinematics");
    // 1 asks for valid sets only, 2 for zipped and unzipped ones, though the scan mode option can
    // still leave the zipped ones out. The result replaces the map of the scan before.
    mKinematics = ZynNXKinTools::FindAllKinematics(mDirectory, 1, 2);
    gRoxLumen.ForcedInfo("Finished scanning for NX kinematics");
}

void ZynNXKinMgr::AttachToAsm(AsmStruct& structure, int useNewNames)
{
    gRoxLumen.DebugMessage("", "Start    attaching NX kinematics to the Asm");
    for (const auto& [kinematics, unused] : mKinematics)
    {
        // A missing or ambiguous root node is not fatal: the set is reported and gets no archive
        // node, and the loop goes on.
        AsmNode* root = structure.GetFileNodeByExtName(kinematics->GetRootPartFileName(), useNewNames);
        if (!root)
        {
            gRoxLumen.SevereWarning("Cannot (uniquely) assign the kinematic >" + kinematics->GetName() +
                                    "< to the internal AsmStruct");
            continue;
        }
        // Root node and archive node point to the same set object, so a change made through one
        // shows at the other.
        root->SetKinematics(kinematics);
        ZynNXKinTools::AddKinAsmNode(structure, root, useNewNames, kinematics)->SetKinematics(kinematics);
    }
    gRoxLumen.DebugMessage("", "Finished attaching NX kinematics to the Asm");
    if (AsmStruct* main = AsmStruct::GetMainStruct())
        main->Dump(1);
}

void ZynNXKinMgr::PreProcess(AsmStruct& structure)
{
    const bool tslExport = ZynOptionList::Bool("RoxLumenTslExport");
    if ((tslExport && !AsmStructUtils::NeedsKinematicLoadAndSave()) ||
        ZynOptionList::Bool("RoxLumenActivateMetaDataOnly"))
        return;
    const std::string module = "ZynNXKinMgr::PreProcess";
    gRoxLumen.DebugMessage(module, "Start    pre-processing NX kinematics to the Asm");
    for (AsmNode* node : ArchiveNodes(structure))
    {
        const std::string zip = node->GetExternalFullPath();
        // This value stands when the zip is not on disk: "/w/arm.zip" gives "/w/arm.prt", the root
        // part of a set that lies there unpacked.
        std::string rootPart = ZynStringTools::ReplaceTrailingSubString(zip, ".zip", ".prt");
        const bool zipPresent = ZynFileTools::Exists(zip) != 0;
        ZynZipFile* archive = nullptr;
        if (zipPresent)
        {
            archive = ZynZipFileMgr::GetInstance().GetZipFile(zip);
            if (!archive)
            {
                InternalError("PreProcess", __LINE__, "Cannot 'get' >" + zip + "<");
                return;
            }
            const std::string listed = archive->GetSingleDirectory(1);
            if (listed.empty() || !IsPlainDirEntry(listed))
            {
                InternalError(
                    "PreProcess", __LINE__,
                    ">" + zip +
                        "< does not contain a unique directory, this is invalid for a kinematic zip "
                        "archive");
                return;
            }
            // The root part takes its name from the directory inside the archive, not from the
            // zip, so the two may differ.
            rootPart = archive->GetSingleDirectory(0) + ".prt";
        }
        else if (tslExport)
            continue;
        auto kinematics = std::make_unique<ZynNXKinematics>(rootPart, ZynNXKinematics::SCAN_UNZIPPED);
        // Just one combination skips the unpacking: sub-process mode 7 with no need to load and
        // save the kinematics.
        const bool loadNeeded = ZynEngineOptions::SubProcMode() != kTrsfcnSubProcMode ||
                                AsmStructUtils::NeedsKinematicLoadAndSave();
        if (loadNeeded)
        {
            kinematics->Unzip(archive ? archive->GetFiles(1, "") : std::map<std::string, std::string>());
            // Only what this run unpacked goes at its end; a folder the user left unpacked stays.
            if (kinematics->IsUnzipped())
                kinematics->Cleanup(0);
        }
        if (!kinematics->IsValid())
        {
            gRoxLumen.AbortWithCode(kAbortCode,
                                    "NX kinematics >" + node->GetExternalName() +
                                        "< does not appear to be clonable [" +
                                        ZynNXKinTools::GetValidityText(kinematics->GetValidity()) + "]",
                                    0);
            return;
        }
        // Up to here an early return destroys the set. After release no smart pointer holds it,
        // and it lives on through the node.
        ZynNXKinematics* kept = kinematics.release();
        node->SetKinematics(kept);
        if (ZynEngineOptions::TestSwitch("PreLoadSimFiles"))
            kept->LoadSimFiles();
    }
    gRoxLumen.DebugMessage(module, "Finished pre-processing NX kinematics to the Asm");
}

void ZynNXKinMgr::LoadKins(AsmStruct& structure)
{
    if (ZynEngineOptions::TestSwitch("DontPreLoadKins"))
        return;
    const std::vector<AsmNode*> nodes = ArchiveNodes(structure);
    if (nodes.empty() || !AsmStructUtils::NeedsKinematicLoadAndSave())
        return;
    for (AsmNode* node : nodes)
    {
        ZynNXKinematics* kinematics = node->GetKinematics();
        // PreProcess leaves an archive node without a set when a TSL export finds no zip, so this
        // case is reported and the other nodes still load.
        if (!kinematics)
        {
            gRoxLumen.Message("Expected a NX Kin object on >" + node->GetExternalName() +
                              "< - maybe the zip is suppressed");
            continue;
        }
        ZYNNXSession::DumpLoadedParts(0);
        kinematics->LoadSimFiles();
        ZYNNXSession::DumpLoadedParts(0);
    }
}

void ZynNXKinMgr::Cleanup()
{
    // Deleting the sets here would leave the nodes with dangling pointers, so only the map is
    // emptied.
    mKinematics.clear();
}

void ZynNXKinMgr::Dump(int indent)
{
    // A negative indent counts as 0 here, since as size_t it would ask for a huge string. The sets
    // below get the value unchanged.
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    gRoxLumen.InfoMessage(pad + "Start    dumping NX kinematics");
    for (const auto& [kinematics, unused] : mKinematics)
        kinematics->Dump(indent);
    gRoxLumen.InfoMessage(pad + "Finished dumping NX kinematics");
}
