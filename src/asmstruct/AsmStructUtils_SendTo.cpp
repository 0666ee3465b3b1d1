#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

std::unordered_map<std::string, std::string> AsmStructUtils::s_SendtoOldToNewMap;
std::unordered_map<std::string, std::string> AsmStructUtils::s_SendtoNewToOldMap;
std::unordered_set<std::string> AsmStructUtils::s_SendtoOldUpperNames;
std::unordered_set<std::string> AsmStructUtils::s_SendtoNewUpperNames;

void AsmStructUtils::AddSendtoMapping(const std::string& oldPath, const std::string& newPath,
                                      int ambiguityAllowed)
{
    const std::string oldName = ZynFileTools::GetFileName(oldPath);
    const std::string newName = ZynFileTools::GetFileName(newPath);
    // One look-up per map: a new name goes in at once, a known one is checked before it is overwritten.
    auto [split, splitAdded] = s_SendtoOldToNewMap.try_emplace(oldName, newName);
    if (!splitAdded && split->second != newName)
    {
        if (!ambiguityAllowed)
            gRoxLumen.AbortWithCode(300, "Ambiguous old->new filename mapping for OLD name >" + oldName +
                                             "< : it is impossible to rename ('split') this file to both >" +
                                             split->second + "< and >" + newName + "<");
        split->second = newName;
    }
    std::string oldUpper = ZynStringTools::ToUpper(oldName);
    std::string newUpper = oldName == newName ? oldUpper : ZynStringTools::ToUpper(newName);
    s_SendtoOldUpperNames.insert(std::move(oldUpper));
    auto [merge, mergeAdded] = s_SendtoNewToOldMap.try_emplace(newName, oldName);
    if (!mergeAdded && merge->second != oldName)
    {
        if (!ambiguityAllowed)
            gRoxLumen.AbortWithCode(300,
                                    "Ambiguous old->new filename mapping for NEW name >" + newName +
                                        "< : it is impossible to rename ('merge') this file from both >" +
                                        merge->second + "< and >" + oldName + "<");
        merge->second = oldName;
    }
    s_SendtoNewUpperNames.insert(std::move(newUpper));
}

std::string AsmStructUtils::GetNewSendtoName(const std::string& oldName)
{
    auto it = s_SendtoOldToNewMap.find(oldName);
    if (it != s_SendtoOldToNewMap.end())
        return it->second;
    if (ZynOptionList::Bool("RoxLumenActivateSendTo"))
        gRoxLumen.InfoMessage("Old->new mapping for >" + oldName +
                              "< is not defined, return the identical name");
    return oldName;
}

std::string AsmStructUtils::GetOldSendtoName(const std::string& newName)
{
    auto it = s_SendtoNewToOldMap.find(newName);
    if (it != s_SendtoNewToOldMap.end())
        return it->second;
    if (ZynOptionList::Bool("RoxLumenActivateSendTo"))
        gRoxLumen.Message("New->old mapping for >" + newName + "< is not defined, return the identical name");
    return newName;
}

int AsmStructUtils::IsOldSendtoName(const std::string& name, int normalised)
{
    return normalised ? s_SendtoOldUpperNames.count(ZynStringTools::ToUpper(name)) > 0
                      : s_SendtoOldToNewMap.count(name) > 0;
}

int AsmStructUtils::IsNewSendtoName(const std::string& name, int normalised)
{
    return normalised ? s_SendtoNewUpperNames.count(ZynStringTools::ToUpper(name)) > 0
                      : s_SendtoNewToOldMap.count(name) > 0;
}

int AsmStructUtils::IsSendtoName(const std::string& name, int normalised)
{
    if (gRoxLumen.IsReverse() || ZynMDAccess::Get().GetTslMode() == 3)
        return 1;
    if (IsOldSendtoName(name, normalised))
        return 1;
    return IsNewSendtoName(name, normalised) ? 2 : 0;
}

std::string AsmStructUtils::GetOtherName(const std::string& path, int toNew)
{
    const bool bare = ZynFileTools::GetDirectoryPath(path).empty();
    const std::string name = ZynFileTools::GetFileName(path);
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
    {
        if (!node)
            continue;
        if (toNew && node->GetExternalName() == name)
            return bare ? node->GetExternalNameNew()
                        : node->GetExternalPathNew() + ZynSystemTools::PathDelimStr() +
                              node->GetExternalNameNew();
        if (!toNew && node->GetExternalNameNew() == name)
            return bare ? node->GetExternalName()
                        : node->GetExternalPath() + ZynSystemTools::PathDelimStr() + node->GetExternalName();
    }
    return "";
}

std::map<std::string, std::string> AsmStructUtils::GetNameMapping(AsmStruct* structure, int nameOnly,
                                                                  int skipKinematics, asmnode_type type)
{
    std::map<std::string, std::string> mapping;
    for (AsmNode* node : structure->GetNodes())
    {
        if (!node || (skipKinematics && node->IsClass(AsmNode::ASMNODE_LEAF_NX_KIN_ARC)) ||
            (type != ASMNODE_TYPE_ANY && !NodeIsA(node, type)))
            continue;
        const std::string oldName = node->GetExternalName();
        std::string newName = node->GetExternalNameNew();
        if (!node->IsArtificialRoot() && ZynSystemTools::TestSwitchIsSetTo("RenameArtificially"))
        {
            gRoxLumen.SetFilesRenamed(1);
            newName = "zyn_artificial_new_" + oldName;
            node->SetExternalNameNew(newName, 0);
            AddSendtoMapping(oldName, newName, 1);
        }
        if (oldName == newName)
            continue;
        std::string key = node->GetUniqueExternalFullPath();
        std::string physical;
        if (ZynFileTools::FileHasCaseConflict(key, physical) &&
            !ZynSystemTools::TestSwitchIsSetTo("Omit6830"))
        {
            gRoxLumen.Message("Change the rename mapping to use the physical file name >" +
                              ZynFileTools::GetFileName(physical) + "< instead of >" +
                              ZynFileTools::GetFileName(key) + "<");
            key = physical;
        }
        if (ZynFileTools::Exists(key))
            mapping[key] = nameOnly ? newName : node->GetUniqueExternalFullPathNew();
    }
    return mapping;
}

int AsmStructUtils::IsOrigRoot(const std::string& path)
{
    const std::string name = ZynFileTools::GetFileName(path);
    AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* node = main->GetFileNodeByExtName(name, 0);
    if (!node)
        node = main->GetFileNodeByExtName(name, 1);
    return node ? node->GetIsOrigRoot() : 0;
}
