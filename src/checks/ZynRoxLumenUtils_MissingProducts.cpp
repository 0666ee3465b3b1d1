/*
 * Finds product files that the input entities or an assembly structure call for but that do not
 * exist, and has them made. The entity overload collects names, writes them to a list file and
 * starts the creation, and the list-file overload reads such a list outside the main process.
 * CreateMissingProductFile does the work for one path: it copies the product template in TSL
 * export mode, and otherwise opens a new part through NX with a fallback copy. The NonVLM method
 * leaves the making to AsmSubAssAccess instead.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "ZYNNXPart.h"
#include "ZynChildRunAccess.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenStats.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynSystemTools_Support.h"
#include "ZynTSLEntity.h"

namespace
{
const std::string kModule = "ZynRoxLumenUtils::CreateMissingProductFiles";
const std::string kFileModule = "ZynRoxLumenUtils::CreateMissingProductFile";
const std::string kNonVLMModule = "ZynRoxLumenUtils::CreateMissingProductFilesNonVLM";
const std::string kArtificialRootFile = "ARR00000000.prt";
const std::string kPlaceholder = "TO BE CREATED; INVALID DUMMY.";
const std::string kNXAsmClass = "j0NXAsm";
const std::string kDropModeText = "For drop mode, never create missing products";
constexpr int kProductCreation = 12;
// Compared with the sub-process mode, while the 15 of kCreatedPartMarker goes to SetMarker; the
// two values are used independently of each other.
constexpr int kWorkLocally = 15;
constexpr int kNXProductType = 2;
constexpr int kCreatedPartMarker = 15;

// Level 0 or below counts as the main process, and so does a sub-process in mode 15, which
// therefore collects files itself and may not use the list-file overload.
bool InMainProcess()
{
    return ZynOptionList::Int("RoxLumenSubProcLevel") <= 0 || ZynEngineOptions::SubProcMode() == kWorkLocally;
}

bool InDropMode()
{
    return gRoxLumen.GetTslProcessKind() == 1;
}

// The path of a file name from the input in the working directory; a name that leaves it is an input error.
std::string KeyPath(const std::string& name)
{
    std::string joined;
    if (!ZynFileTools::SafeJoin(gRoxLumen.GetWorkingDir(0), name, joined))
    {
        gRoxLumen.AbortWithCode(211, "File name >" + name +
                                         "< of the input does not name a file of the working directory");
        return "";
    }
    return ZynSystemTools::GetUniquePath(joined);
}

// The product template: a value beginning with '.' is relative to the program's directory.
std::string ResolvedCPTemplate()
{
    const std::string value = ZynOptionList::Text("RoxLumenCPTemplate");
    // A value such as "./cp.prt" is joined to the executable's directory. An empty value stays
    // empty, which CopyFallbackTemplate takes as the sign to ask for the option.
    if (!value.empty() && value[0] == '.')
        return ZynSystemToolsSupport::JoinPath(gRoxLumen.GetExecutableDir(), value);
    return value;
}

void RecordMissing(const std::string& file)
{
    gRoxLumenStats.AddStats(file, ROXL_STATS_FILEEXISTS_NOT);
}

// A version is provided when one of its children is an NX assembly file or a folder.
bool VersionIsProvided(const std::vector<ZynTSLEntity*>& entities, ZynTSLEntity* version)
{
    for (ZynTSLEntity* child : version->GetAllFatherOrChildEntities(entities, 0, ""))
        if (child && (child->GetClass() == kNXAsmClass || child->IsFolderEntity()))
            return true;
    return false;
}

// Adds the part file of one version that is not provided, so part number 4711 gives the key
// 4711.prt. The map holds bare names, which are turned into paths again with KeyPath. A file that
// already exists is reported and kept out of the map.
void AddVersionFile(ZynTSLEntity* version, std::map<std::string, std::string>& toCreate)
{
    // A version without the attribute is treated like one with an empty part number.
    const std::string partNumber = version->GetOptAttrVal("Partnumber");
    if (partNumber.empty())
    {
        gRoxLumen.Abort("Cannot determine 'partnumber' from entity >" + version->GetPrefixedId() + "<");
        return;
    }
    const std::string name = partNumber + ".prt";
    const std::string path = KeyPath(name);
    const std::string noChild =
        "Version Entity >" + version->GetPrefixedId() + "< has no >" + kNXAsmClass + "< child";
    if (ZynFileTools::Exists(path))
    {
        gRoxLumen.SevereWarning(kModule, noChild + ", but >" + path + "< exists");
        return;
    }
    gRoxLumen.DebugMessage(kModule, noChild + ", create a temporary ASM-PRT >" + name + "<");
    toCreate[name] = "";
    RecordMissing(name);
    // Registered by its full path, unlike the map and the statistics, and before the file exists.
    gRoxLumen.AddNewlyCreatedFile(path);
}

// The files of the list, made by the product-creation child run; without the sub-process orchestration in
// this build, the same work is done in this process.
void CreateListedFiles(const std::map<std::string, std::string>& toCreate)
{
    // The child run is given a mode number and no names, so the list file and its option must be
    // in place before this call.
    if (ZynChildRunAccess* childRuns = ZynChildRunAccess::Get())
    {
        if (childRuns->RunExternalSubAss(kProductCreation) != 0)
            gRoxLumen.AbortWithCode(212, "Subprocess for product file creation failed");
        return;
    }
    gRoxLumen.InfoMessage(
        "The child run for product creation is not available in this build, the product files "
        "are created in this process");
    for (const auto& entry : toCreate)
        ZynRoxLumenUtils::CreateMissingProductFile(KeyPath(entry.first), 0);
}

// Creates the file from the NX template; the failure state of the attempt (0 created).
int CreateThroughNX(const std::string& path)
{
    const std::string templateName = ZynOptionList::Text("RoxLumenNXASMTemplateName");
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 1, 0, 1, templateName.c_str(), kNXProductType);
    int failure = 0;
    if (!part)
    {
        gRoxLumen.SevereWarning("Failed   to create a new file >" + path + "< from template >" +
                                templateName + "<");
        failure = 1;
    }
    else
    {
        if (part->Save() != 0)
        {
            gRoxLumen.SevereWarning("Failed   to save new file >" + path + "<");
            failure = 2;
        }
        // Marked even when the save failed, since the part is open in either case.
        part->SetMarker(kCreatedPartMarker);
    }
    // This check also runs after a failed open, and its code replaces the earlier one: a failed
    // open with no file gives 3, while a failed save that left a file stays 2.
    // CreateMissingProductFile takes the fallback for each of these codes.
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.SevereWarning("Failed to generate new file >" + path + "< from template");
        failure = 3;
    }
    return failure;
}

// Tries to put the fallback template at the path. Nothing is returned, so the caller has to look
// for the file itself to learn whether this worked.
void CopyFallbackTemplate(const std::string& path)
{
    const std::string fallback = ResolvedCPTemplate();
    if (fallback.empty())
        gRoxLumen.SevereWarning(
            "Specify an existing fallback template prt file via -RoxLumenCPTemplate=<fullpath to xyz.prt>",
            "to (hopefully) overcome this issue");
    else if (!ZynFileTools::Exists(fallback))
        gRoxLumen.SevereWarning("Cannot pickup non-existing fallback template file >" + fallback + "<");
    else
    {
        gRoxLumen.Message("Fallback: picking up template file >" + fallback + "<");
        ZynFileTools::ZynCopyFile(fallback, path);
    }
}

// In TSL export mode a product file is a copy of the product template.
void CopyProductTemplate(const std::string& path)
{
    gRoxLumen.AddNewlyCreatedFile(path);
    const std::string productTemplate = ResolvedCPTemplate();
    // A missing template has to abort here, because CreateMissingProductFile does not turn to the
    // fallback in export mode.
    if (!ZynFileTools::Exists(productTemplate))
    {
        gRoxLumen.AbortWithCode(211, "Template prt >" + productTemplate + "< does not exist");
        return;
    }
    gRoxLumen.InfoMessage("Start    to copy template >" + ZynFileTools::GetFileNamePart(productTemplate) +
                          "< to " + ZynFileTools::GetFileNamePart(path));
    ZynFileTools::ZynCopyFile(productTemplate, path);
    if (ZynRoxLumen::WritesExchangeFile())
        gRoxLumen.AddTemplateCopy(path);
}
} // namespace

// Collects names in two passes: entities with the placeholder comment, then, outside TSL export,
// versions without an NX assembly or folder child. The map merges equal names, so a file asked for
// twice is listed once. Returns the collected names with empty values, or an empty map outside the
// main process.
std::map<std::string, std::string>
ZynRoxLumenUtils::CreateMissingProductFiles(const std::vector<ZynTSLEntity*>& entities)
{
    gRoxLumen.DebugMessage(kModule, "Entering");
    std::map<std::string, std::string> toCreate;
    if (!InMainProcess())
        return toCreate;
    for (ZynTSLEntity* entity : entities)
        if (entity && entity->GetOptAttrVal("J0largecomment") == kPlaceholder)
        {
            const std::string name = entity->GetWorkFileName();
            // Called for its check alone: a name that leaves the working directory is raised as an
            // input error here, ahead of the creation step.
            KeyPath(name);
            toCreate[name] = "";
            RecordMissing(name);
        }
    if (!ZynOptionList::Bool("RoxLumenTslExport"))
        for (ZynTSLEntity* entity : entities)
            if (entity && entity->IsVersionEntity() && !VersionIsProvided(entities, entity))
                AddVersionFile(entity, toCreate);
    if (toCreate.empty())
    {
        gRoxLumen.DebugMessage(kModule, "Nothing to do, exiting");
        return toCreate;
    }
    ZynSTLTools::DumpMap(toCreate, "[TO BE CREATED FILES]", 0, "");
    const std::string listFile = gRoxLumen.InWorkingDir("RoxLumenCreateProducts.txt");
    ZynEngineOptions::Switch("RoxLumenProductCreationFile", listFile);
    ZynSTLTools::WriteMapToFile(toCreate, listFile, 0, "");
    gRoxLumen.AddDeleteCandidate(listFile, "DELETE_EVENTUALLY");
    const size_t count = toCreate.size();
    gRoxLumen.InfoMessage("Trigger a subprocess for creation of >" + std::to_string(count) +
                          "< product file" + (count == 1 ? "" : "s"));
    CreateListedFiles(toCreate);
    gRoxLumen.DebugMessage(kModule, "Exiting");
    return toCreate;
}

// Takes over the list that the entity overload has written. A call in the main process is an
// internal error, and so is a missing list file. Each key is a file name that KeyPath checks and
// resolves again before the creation.
void ZynRoxLumenUtils::CreateMissingProductFiles(const std::string& listFile)
{
    if (DebugIsOn())
        gRoxLumen.DebugMessage(kModule, "Entering");
    if (InMainProcess())
    {
        gRoxLumen.Abort("Internal error in " + kModule);
        return;
    }
    if (!ZynFileTools::Exists(listFile))
    {
        gRoxLumen.AbortWithCode(211, "Internal error in " + kModule + ", >" + listFile + "< does not exist");
        return;
    }
    gRoxLumen.DebugMessage(kModule, "Start    scanning >" + listFile + "< for product files to be created");
    for (const auto& line : ZynFileTools::ReadLinesAsMap(listFile))
        CreateMissingProductFile(KeyPath(line.first), 0);
    gRoxLumen.DebugMessage(kModule, "Exiting");
}

// Makes the files of NX product nodes directly, without a list file or a child run. It does
// nothing outside the main process, in metadata-only mode or in drop mode.
void ZynRoxLumenUtils::CreateMissingProductFiles(AsmStruct* structure)
{
    if (!structure || !InMainProcess() || ZynOptionList::Bool("RoxLumenActivateMetaDataOnly"))
        return;
    if (InDropMode())
    {
        gRoxLumen.DebugMessage(kModule, kDropModeText);
        return;
    }
    gRoxLumen.DebugMessage(kModule, "Entering");
    for (AsmNode* node : structure->GetNodes())
    {
        if (!node || node->HasMarker("ZYN_NXPART_TURNS_TRANSIENT") ||
            !AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT))
            continue;
        const std::string path = node->GetExternalFullPath();
        if (ZynFileTools::Exists(path))
            continue;
        // A version the input gave no file ("/NULL") has no product file to make.
        if (node->GetExternalName() == "/NULL")
            continue;
        RecordMissing(path);
        // Flag 1 lets the artificial root file through, which flag 0 would skip.
        CreateMissingProductFile(path, 1);
    }
    gRoxLumen.DebugMessage(kModule, "Exiting");
}

// Names go into the result before RetrieveDummyProduct runs, so the list tells what was missing
// and not what was made. Nodes with GetIsComp set and paths that do not end in CATProduct are
// passed over.
std::vector<std::string> ZynRoxLumenUtils::CreateMissingProductFilesNonVLM(AsmStruct* structure)
{
    std::vector<std::string> created;
    if (!structure || !InMainProcess() || ZynOptionList::Bool("RoxLumenActivateMetaDataOnly"))
        return created;
    if (InDropMode())
    {
        gRoxLumen.DebugMessage(kNonVLMModule, kDropModeText);
        return created;
    }
    gRoxLumen.DebugMessage(kNonVLMModule, "Entering");
    for (AsmNode* node : structure->GetNodes())
    {
        if (!node || node->GetIsComp())
            continue;
        const std::string path = node->GetExternalFullPath();
        if (ZynFileTools::Exists(path) || !ZynStringTools::EndsWith(path, "CATProduct", true))
            continue;
        RecordMissing(path);
        created.push_back(ZynFileTools::GetFileName(path));
        AsmSubAssAccess::Get().RetrieveDummyProduct(node);
    }
    gRoxLumen.DebugMessage(kNonVLMModule, "Exiting");
    return created;
}

// Leaves an existing file untouched, so a repeated call for the same path makes nothing new. With
// flag 0 the artificial root file is skipped, while the structure overload passes 1. A file that
// is still missing at the end aborts with code 211, whichever way was tried.
void ZynRoxLumenUtils::CreateMissingProductFile(const std::string& path, int flag)
{
    if (ZynOptionList::Bool("RoxLumenActivateMetaDataOnly") ||
        ZynSystemTools::TestSwitchIsSetTo("ShrinkAsmToExistingFiles"))
        return;
    gRoxLumen.DebugMessage(kFileModule, "Entering for >" + path + "<");
    if (flag == 0 && ZynStringTools::EndsWith(path, kArtificialRootFile, true))
    {
        gRoxLumen.DebugMessage(kFileModule, "Exiting  soon for >" + path + "<");
        return;
    }
    if (InDropMode())
    {
        gRoxLumen.DebugMessage(kFileModule, kDropModeText);
        return;
    }
    if (ZynFileTools::Exists(path))
    {
        gRoxLumen.DebugMessage(kFileModule, ">" + ZynFileTools::GetFileNamePart(path) + "< does exist",
                               "[OMIT-IN-DIFF] " + path);
        return;
    }
    RecordMissing(path);
    int failure = 0;
    if (ZynOptionList::Bool("RoxLumenTslExport"))
        CopyProductTemplate(path);
    else
        failure = CreateThroughNX(path);
    if (failure != 0)
        CopyFallbackTemplate(path);
    // Judged by the file on disk and not by the failure code, so a fallback copy that worked makes
    // up for a failed attempt through NX.
    if (!ZynFileTools::Exists(path))
    {
        gRoxLumen.AbortWithCode(211, "Failed to generate new file >" + path + "<");
        return;
    }
    // With flag 0 the early return has already taken this name, so it gets here with another flag.
    // In a reverse run the file becomes a delete candidate unless KeepARR000 is set.
    if (ZynFileTools::GetFileNamePart(path) == kArtificialRootFile && gRoxLumen.IsReverse() &&
        !ZynSystemTools::TestSwitchIsSetTo("KeepARR000"))
        gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
    gRoxLumen.DebugMessage(kFileModule, "Exiting");
}
