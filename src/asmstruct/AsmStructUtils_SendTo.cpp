#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cctype>
#include <cstdint>

AsmStructUtils::SendtoNames AsmStructUtils::s_SendtoNames;
std::unordered_map<std::string_view, unsigned char, AsmStructUtils::NoCaseHash, AsmStructUtils::NoCaseEqual>
    AsmStructUtils::s_SendtoNoCaseNames;

namespace
{
constexpr unsigned char kOldName = 1;
constexpr unsigned char kNewName = 2;

// The name GetFileName gives, without a copy.
std::string_view FileNameView(const std::string& path)
{
    // The last separator, looked for from the end: a name is mostly short beside its path.
    size_t pos = path.size();
    while (pos > 0 && path[pos - 1] != '/' && path[pos - 1] != '\\')
        --pos;
    if (pos <= 1 || pos == path.size())
        return path;
    return std::string_view(path).substr(pos);
}

// Upper case as ToUpper makes it, one character at a time.
unsigned char Upper(char c)
{
    return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
}

template <typename NoCaseNames>
bool HasNoCaseName(const NoCaseNames& names, const std::string& name, unsigned char flag)
{
    auto found = names.find(std::string_view(name));
    return found != names.end() && (found->second & flag);
}
} // namespace

size_t AsmStructUtils::NoCaseHash::operator()(std::string_view name) const
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : name)
        hash = (hash ^ Upper(c)) * 1099511628211ull;
    return static_cast<size_t>(hash);
}

bool AsmStructUtils::NoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

AsmStructUtils::SendtoNames::value_type& AsmStructUtils::SendtoEntry(std::string_view name)
{
    auto found = s_SendtoNames.find(name);
    if (found != s_SendtoNames.end())
        return *found;
    return *s_SendtoNames.emplace(std::string(name), SendtoName()).first;
}

void AsmStructUtils::ReserveSendtoMappings(size_t more)
{
    s_SendtoNames.reserve(s_SendtoNames.size() + more);
    s_SendtoNoCaseNames.reserve(s_SendtoNoCaseNames.size() + more);
}

void AsmStructUtils::ClearSendtoMappings()
{
    // The letter-case table views the keys of the other: it goes first.
    s_SendtoNoCaseNames.clear();
    s_SendtoNames.clear();
}

void AsmStructUtils::AddSendtoMapping(const std::string& oldPath, const std::string& newPath,
                                      int ambiguityAllowed)
{
    const std::string_view oldName = FileNameView(oldPath);
    const std::string_view newName = FileNameView(newPath);
    const bool same = oldName == newName;
    // A new name goes in at once, a known one is checked before it is overwritten.
    auto& oldEntry = SendtoEntry(oldName);
    SendtoName& asOld = oldEntry.second;
    // A name flagged in a role has that role in the letter-case table too: mapping it again needs no look-up
    // there.
    const bool flaggedOld = asOld.isOld;
    const std::string_view knownNew = asOld.newIsKey ? oldName : std::string_view(asOld.newName);
    if (asOld.isOld && knownNew != newName)
    {
        if (!ambiguityAllowed)
            gRoxLumen.AbortWithCode(300, "Ambiguous old->new filename mapping for OLD name >" +
                                             std::string(oldName) +
                                             "< : it is impossible to rename ('split') this file to both >" +
                                             std::string(knownNew) + "< and >" + std::string(newName) + "<");
    }
    if (!asOld.isOld || knownNew != newName)
    {
        asOld.isOld = true;
        asOld.newIsKey = same;
        asOld.newName = same ? std::string() : std::string(newName);
    }
    unsigned char* oldFlags = nullptr;
    if (!flaggedOld)
    {
        oldFlags = &s_SendtoNoCaseNames[std::string_view(oldEntry.first)];
        *oldFlags |= kOldName;
    }
    auto& newEntry = same ? oldEntry : SendtoEntry(newName);
    SendtoName& asNew = newEntry.second;
    const bool flaggedNew = asNew.isNew;
    const std::string_view knownOld = asNew.oldIsKey ? newName : std::string_view(asNew.oldName);
    if (asNew.isNew && knownOld != oldName)
    {
        if (!ambiguityAllowed)
            gRoxLumen.AbortWithCode(
                300, "Ambiguous old->new filename mapping for NEW name >" + std::string(newName) +
                         "< : it is impossible to rename ('merge') this file from both >" +
                         std::string(knownOld) + "< and >" + std::string(oldName) + "<");
    }
    if (!asNew.isNew || knownOld != oldName)
    {
        asNew.isNew = true;
        asNew.oldIsKey = same;
        asNew.oldName = same ? std::string() : std::string(oldName);
    }
    // A name kept as it is may have its flags at hand already.
    if (!flaggedNew)
        (same && oldFlags ? *oldFlags : s_SendtoNoCaseNames[std::string_view(newEntry.first)]) |= kNewName;
}

std::string AsmStructUtils::GetNewSendtoName(const std::string& oldName)
{
    auto it = s_SendtoNames.find(std::string_view(oldName));
    if (it != s_SendtoNames.end() && it->second.isOld)
        return it->second.newIsKey ? it->first : it->second.newName;
    if (ZynOptionList::Bool("RoxLumenActivateSendTo"))
        gRoxLumen.InfoMessage("Old->new mapping for >" + oldName +
                              "< is not defined, return the identical name");
    return oldName;
}

std::string AsmStructUtils::GetOldSendtoName(const std::string& newName)
{
    auto it = s_SendtoNames.find(std::string_view(newName));
    if (it != s_SendtoNames.end() && it->second.isNew)
        return it->second.oldIsKey ? it->first : it->second.oldName;
    if (ZynOptionList::Bool("RoxLumenActivateSendTo"))
        gRoxLumen.Message("New->old mapping for >" + newName + "< is not defined, return the identical name");
    return newName;
}

int AsmStructUtils::IsOldSendtoName(const std::string& name, int normalised)
{
    if (normalised)
        return HasNoCaseName(s_SendtoNoCaseNames, name, kOldName) ? 1 : 0;
    auto it = s_SendtoNames.find(std::string_view(name));
    return it != s_SendtoNames.end() && it->second.isOld ? 1 : 0;
}

int AsmStructUtils::IsNewSendtoName(const std::string& name, int normalised)
{
    if (normalised)
        return HasNoCaseName(s_SendtoNoCaseNames, name, kNewName) ? 1 : 0;
    auto it = s_SendtoNames.find(std::string_view(name));
    return it != s_SendtoNames.end() && it->second.isNew ? 1 : 0;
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
