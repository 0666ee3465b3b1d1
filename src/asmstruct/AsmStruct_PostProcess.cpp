#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynMDAccess.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLFile.h"
#include "ZynUnicodeTools.h"
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
const char* const kLinkStatusSwitch = "OmitCheckForLinkStatus";
const std::string kJtCloneMarker = "ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND";
const char* const kCriticalOverall = "To-be-processed      assembly has  a critical overall size of ";

std::string SizeText(int64_t bytes)
{
    return ">" + ZynStringTools::GroupDigits(std::to_string(bytes), ".", 3) + "< Bytes";
}

void TraceLine(AsmStruct& structure, const char* text)
{
    if (!ZynSystemTools::TestSwitchIsSetTo("AsmStructPostProcess"))
        return;
    gFileLog << ZynLog::Always << text << std::endl << std::endl;
    structure.Dump(1);
}

// The name holds a character of more than one UTF-8 byte, which Latin-1 would change.
bool HoldsMultiByteUtf8(const std::string& name)
{
    for (size_t i = 0; i < name.size();)
    {
        const auto lead = static_cast<unsigned char>(name[i]);
        const int length = ZynUnicodeTools::SequenceLength(lead);
        if (lead >= 0x80 && length > 1 && i + length <= name.size() &&
            ZynUnicodeTools::IsLegalUTF8(reinterpret_cast<const unsigned char*>(name.data() + i), length))
            return true;
        i += length > 0 ? length : 1;
    }
    return false;
}

void PostfixMissingProducts(AsmStruct& structure, const std::string& postfix)
{
    for (AsmNode* node : structure.GetNodes())
    {
        if (!ZynStringTools::EndsWith(node->GetExternalName(), "CATProduct", true) ||
            ZynFileTools::Exists(node->GetExternalFullPath()))
            continue;
        gRoxLumen.Message("Postfixing product filename+partnum of " + node->GetExternalName());
        node->SetProductIdentifier(node->GetProductIdentifier() + postfix);
        node->SetExternalName(ZynFileTools::AppendToBaseName(node->GetExternalName(), postfix), 0);
        node->SetFilename(ZynFileTools::AppendToBaseName(node->GetFilename(), postfix));
    }
}

// A name that shows the file will be renamed: a UUID prefix, or a new path other than the current one.
bool ShowsRename(const AsmNode* node)
{
    // The prefixes in exact letter case, compared in place.
    const std::string_view name = node->ExternalName();
    return name.starts_with("GOOD_UUID_") || name.starts_with("BAD_UUID_") || node->RenamesUniquePath();
}

// A node whose names go into the send-to mapping: no component, a file of LU kind 0, 4 or 5 (kind 5 only
// when renamed), not changed for the JT clone workaround.
bool TakesSendtoMapping(const AsmNode* node)
{
    const int lu = node->GetIsLU();
    return !(node->GetIsComp() || !(lu == 0 || lu == 4 || lu == 5) || node->HasMarker(kJtCloneMarker) ||
             (lu == 5 && node->ExternalNameNew() == node->ExternalName()));
}

// Reports the sizes of the files; tells whether a node shows a rename and, when asked, maps the send-to names
// of the nodes that take part: the size report changes no name and reads no mapping. A contradicting mapping
// is noted in conflicts, for the caller to end the run with after the report, where the names were mapped
// before.
bool ReportSizes(AsmStruct& main, std::vector<std::string>* conflicts)
{
    bool renamed = false;
    const std::vector<int64_t> sizes =
        AsmStructUtils::GetAsmSizes(main, 1, {ASMNODE_TYPE_NX_JT, ASMNODE_TYPE_NX_PART, ASMNODE_TYPE_NX});
    for (AsmNode* node : main.GetNodes())
    {
        renamed = renamed || ShowsRename(node);
        if (conflicts && TakesSendtoMapping(node))
            AsmStructUtils::AddSendtoMapping(node->ExternalName(), node->ExternalNameNew(), 0, conflicts);
    }
    const int64_t jt = sizes[0];
    const int64_t geo = sizes[1] + jt;
    const int64_t all = sizes[2];
    const int repair = std::atoi(ZynOptionList::Text("RoxLumenCritAssSizeRepair").c_str());
    const int mdUpdate = std::atoi(ZynOptionList::Text("RoxLumenCritAssSizeMDUpdate").c_str());
    const std::string label = std::string("NX geom parts") + (jt >= 1 ? " (prt+jt)" : "");
    if (repair > 0 && all > repair)
        gRoxLumen.MinorWarning(kCriticalOverall + SizeText(all),
                               "This may result in memory overflows during " +
                                   ZynProcessorInfo::GetInstance().GetTargetSystemName() +
                                   " repair processing");
    else
        gRoxLumen.InfoMessage("To-be-processed      assembly has  an overall size of " + SizeText(all));
    if (mdUpdate > 0 && geo > mdUpdate)
        gRoxLumen.MinorWarning(label + " of the assembly have a critical overall size of " + SizeText(geo),
                               "This may result in memory overflows during meta data processing");
    else
        gRoxLumen.InfoMessage(label + " of the assembly have an overall size of " + SizeText(geo));
    // Like the two checks above, a threshold of 0 switches nothing off.
    if (repair > 0 && static_cast<double>(all) > repair / 4.0)
    {
        gRoxLumen.MinorWarning(kCriticalOverall + SizeText(all),
                               "switch off monitoring of multi-model-links");
        ZynOption* switches = ZynOptionList::Find("RoxLumenGenericTestSwitch");
        if (switches && !ZynStringTools::Contains(switches->GetValueString(), kLinkStatusSwitch))
        {
            ZynSystemTools::ResetTestSwitchCache();
            switches->SwitchValue(switches->GetValueString() + "_" + kLinkStatusSwitch);
        }
        ZynSystemTools::ResetTestSwitchCache();
    }
    return renamed;
}

bool RenamesByClone()
{
    return !gRoxLumen.IsReverse() && ZynOptionList::Bool("RoxLumenActivateSendTo") &&
           !ZynOptionList::Bool("RoxLumenRenameBySaveAs");
}

std::unordered_set<std::string> StructureFiles(const std::vector<AsmNode*>& nodes)
{
    std::unordered_set<std::string> files;
    for (const AsmNode* node : nodes)
        if (!node->GetIsComp())
            files.insert(node->GetUniqueExternalFullPath());
    return files;
}

// A job run again after its renames were done still names the old files, which are gone, while the renamed
// ones are there and their fathers name them. Such a node stands for its renamed file: there is nothing left
// to rename, and its fathers keep their components.
void AdoptFinishedRenames(AsmStruct& main)
{
    if (!RenamesByClone())
        return;
    const std::vector<AsmNode*> nodes = main.GetNodes();
    const std::unordered_set<std::string> structureFiles = StructureFiles(nodes);
    for (AsmNode* node : nodes)
    {
        if (node->GetIsComp() || !node->RenamesUniquePath())
            continue;
        const std::string target = node->GetUniqueExternalFullPathNew();
        if (structureFiles.count(target) || ZynFileTools::Exists(node->GetUniqueExternalFullPath()) ||
            !ZynFileTools::Exists(target))
            continue;
        gRoxLumen.InfoMessage("File >" + node->GetExternalName() + "< is already renamed to >" +
                              node->GetExternalNameNew() + "<, nothing to rename");
        node->SetExternalName(node->GetExternalNameNew(), 0);
        node->SetExternalPath(node->GetExternalPathNew(), 0);
    }
}

// A renamed file may take the name of a file of the structure, which a rename check of its own judges, but
// never that of a file the structure does not name: the renamed copy would replace it. Every such rename is
// refused before any file is written.
void RefuseRenamesOntoOtherFiles(AsmStruct& main)
{
    if (!RenamesByClone())
        return;
    const std::vector<AsmNode*> nodes = main.GetNodes();
    const std::unordered_set<std::string> structureFiles = StructureFiles(nodes);
    for (const AsmNode* node : nodes)
    {
        if (node->GetIsComp() || !node->RenamesUniquePath())
            continue;
        const std::string target = node->GetUniqueExternalFullPathNew();
        if (structureFiles.count(target) || !ZynFileTools::Exists(node->GetUniqueExternalFullPath()) ||
            !ZynFileTools::Exists(target))
            continue;
        const std::string newName = node->GetExternalNameNew();
        gRoxLumen.AbortWithCode(300, "Ambiguous old->new filename mapping for NEW name >" + newName +
                                         "< : it is impossible to rename ('merge') this file from both >" +
                                         newName + "< and >" + node->GetExternalName() + "<");
        return;
    }
}

void PrepareMasterData()
{
    if (ZynOptionList::Bool("RoxLumenTslExport") &&
        ZynStringTools::EndsWith(ZynOptionList::Text("InFile"), "tsl", true))
        AsmStructPrep::CreateAllDefaultEntities();
    switch (ZynMDAccess::Get().GetTslMode())
    {
    case 2:
        AsmStructPrep::CreateAllDefaultEntities();
        AsmStructPrep::SynchAsm();
        break;
    case 3:
        gRoxLumen.Abort("Unexpected control flow for TSL Patch mode", 1);
        break;
    case 4:
        AsmStructPrep::CreateAllDefaultEntities();
        break;
    default:
        break;
    }
}
} // namespace

void AsmStruct::PostProcess()
{
    if (!gRoxLumen.IsActive() && !gRoxLumen.IsReverse())
        return;
    TraceLine(*this, "AsmStruct before PostProcess");
    AsmStruct& main = *GetMainStruct();
    AdoptFinishedRenames(main);
    RefuseRenamesOntoOtherFiles(main);
    if (ZynOptionList::Bool("RoxLumenRenameBySaveAs"))
        main.PrepareForSaveAs();
    else
        main.PrepareForModelsWithUnicodeConflict();
    const int custMode = gRoxLumen.GetCustMode();
    if (custMode == 2)
    {
        if (!gRoxLumen.IsActive())
            return;
        // Without a postfix only the postfix loop is left out; the pruning still runs.
        const std::string postfix = ZynOptionList::Text("RoxLumenProdNamePostfix");
        if (!postfix.empty())
            PostfixMissingProducts(*this, postfix);
    }
    if (custMode == 1)
    {
        const bool mapNames = !gRoxLumen.IsReverse() && !ZynOptionList::Bool("RoxLumenRenameBySaveAs");
        std::vector<std::string> conflicts;
        if (mapNames)
            AsmStructUtils::ReserveSendtoMappings(main.GetNodes().size());
        if (ReportSizes(main, mapNames ? &conflicts : nullptr))
            gRoxLumen.SetFilesRenamed(1);
        for (const std::string& conflict : conflicts)
            gRoxLumen.AbortWithCode(300, conflict);
        PrepareMasterData();
        if (!gRoxLumen.IsReverse())
            HandleDummyRetrievedNodes(0);
        UnsetTslMirrorAttributes();
        CheckPartNumbers();
        ZynTSLFile::GetInstance()->AddAddtlEntities(&main);
    }
    AsmStructUtils::PruneSubTree();
    TraceLine(*this, "AsmStruct after PostProcess");
}

void AsmStruct::PrepareForModelsWithUnicodeConflict()
{
    if (gRoxLumen.IsReverse())
        return;
    const char* const pass = "AsmStruct::PrepareForModelsWithUnicodeConflict";
    std::vector<AsmNode*> moves;
    bool refused = false;
    for (AsmNode* node : GetNodes())
        if (AsmStructUtils::NodeIsA(node, "model", false) &&
            node->ExternalName() != node->ExternalNameNew() && HoldsMultiByteUtf8(node->ExternalName()))
            refused |= !AsmStructPrep::PlanMove(node, moves);
    if (!refused)
        AsmStructPrep::RunMoves(moves, pass);
}

// On a case-sensitive file system a name changes only when its exact file is missing and the working
// directory holds it in other letter case.
void AsmStruct::AdjustLowerCaseConflicts()
{
    if (GetNumNodes() == 0)
        return;
    const std::string folder = gRoxLumen.GetWorkingDir(0);
    std::unordered_map<std::string, std::vector<std::string>> listed;
    for (const std::string& name : ZynFolderTools::ScanDir(folder.empty() ? "." : folder, "*", 1, 1))
        listed[ZynStringTools::ToUpper(name)].push_back(name);
    if (listed.empty())
        return;
    for (AsmNode* node : GetNodes())
    {
        const std::string name = node->GetExternalName();
        auto found = listed.find(ZynStringTools::ToUpper(name));
        std::string exact;
        if (found == listed.end() ||
            (ZynFileTools::SafeJoin(folder, name, exact) && ZynFileTools::Exists(exact)))
            continue;
        for (const std::string& entry : found->second)
        {
            if (entry == name)
                continue;
            gRoxLumen.Message("Filename casing conflict: >" + entry +
                                  "< is present on the file system, but the master structure refers to >" +
                                  name + "<",
                              "Adjust >" + name + "< to >" + entry + "< in the internal master structure.");
            node->SetExternalName(entry, 0);
        }
    }
}
