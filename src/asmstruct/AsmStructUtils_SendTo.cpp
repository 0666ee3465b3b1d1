/*
 * Keeps the mapping between old and new file names and answers questions about it in both
 * directions. AddSendtoMapping strips the folders from two paths and links the entries of both
 * names in one static table, which the getters and role tests then read; a name can be old and new
 * at once. Names have to be added before they are asked for, since the getters return an unmapped
 * name unchanged. GetOtherName and IsOrigRoot use the nodes of the main structure instead of the
 * table. GetNameMapping collects the renames of a structure's nodes and adds to the table only
 * under a test switch.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>

// Each entry can hold two roles: isOld with newEntry, and isNew with oldEntry. The partners are
// kept as indexes because adding a name may move the entries.
AsmSendtoNames AsmStructUtils::s_Sendto;

namespace
{
// The roles are separate bits, so a name that is both old and new carries both in the letter-case
// table.
constexpr unsigned char kOldName = 1;
constexpr unsigned char kNewName = 2;

// The name GetFileName gives, without a copy.
std::string_view FileNameView(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    const size_t pos = separator == std::string::npos ? 0 : separator + 1;
    // The whole path is returned if it has no separator, has its last one at the very start, or
    // ends in one: "/w/a.prt" gives "a.prt", but "/a.prt" and "w/" stay as they are. The view is
    // valid only as long as the path string.
    if (pos <= 1 || pos == path.size())
        return path;
    return std::string_view(path).substr(pos);
}
} // namespace

void AsmStructUtils::ReserveSendtoMappings(size_t more)
{
    s_Sendto.Reserve(more);
}

void AsmStructUtils::ClearSendtoMappings()
{
    s_Sendto.Clear();
}

void AsmStructUtils::AddSendtoMapping(const std::string& oldPath, const std::string& newPath,
                                      int ambiguityAllowed)
{
    AddSendtoMapping(oldPath, newPath, ambiguityAllowed, nullptr);
}

// The later mapping wins where ambiguity is allowed or conflicts are collected. After a to b and
// then a to c, the name a leads to c, while b keeps its link back to a.
void AsmStructUtils::AddSendtoMapping(const std::string& oldPath, const std::string& newPath,
                                      int ambiguityAllowed, std::vector<std::string>* conflicts)
{
    // A contradiction ends the run at once, or is noted for the caller to end it with later.
    auto contradiction = [conflicts](std::string text)
    {
        if (conflicts)
            conflicts->push_back(std::move(text));
        else
            gRoxLumen.AbortWithCode(300, text);
    };
    const std::string_view oldName = FileNameView(oldPath);
    const std::string_view newName = FileNameView(newPath);
    // A file that keeps its name has a single entry, which takes both roles and points to itself.
    const bool same = oldName == newName;
    // A new name goes in at once, a known one is checked before it is overwritten.
    const std::size_t oldAt = s_Sendto.Insert(oldName);
    AsmSendtoNames::Entry& asOld = s_Sendto.At(oldAt);
    // A name flagged in a role has that role in the letter-case table too: mapping it again needs no look-up
    // there.
    const bool flaggedOld = asOld.isOld;
    // The earlier partner is read before anything is overwritten, as both the comparison and the
    // conflict text need it.
    const std::string_view knownNew = flaggedOld ? s_Sendto.At(asOld.newEntry).Key() : std::string_view();
    if (flaggedOld && knownNew != newName)
    {
        if (!ambiguityAllowed)
            contradiction("Ambiguous old->new filename mapping for OLD name >" + std::string(oldName) +
                          "< : it is impossible to rename ('split') this file to both >" +
                          std::string(knownNew) + "< and >" + std::string(newName) + "<");
    }
    // The old name points to the new one's entry once that is added.
    const bool remapOld = !flaggedOld || knownNew != newName;
    asOld.isOld = true;
    if (!flaggedOld)
        s_Sendto.AddNoCaseRoles(oldAt, kOldName);
    // The old entry is not used below: adding the new name may move it.
    const std::size_t newAt = same ? oldAt : s_Sendto.Insert(newName);
    // The entry is fetched again by its index, which stays valid when the insertion has moved the
    // entries.
    if (remapOld)
        s_Sendto.At(oldAt).newEntry = newAt;
    // No name is added after this point, so this reference can be used to the end.
    AsmSendtoNames::Entry& asNew = s_Sendto.At(newAt);
    const bool flaggedNew = asNew.isNew;
    const std::string_view knownOld = flaggedNew ? s_Sendto.At(asNew.oldEntry).Key() : std::string_view();
    if (flaggedNew && knownOld != oldName)
    {
        if (!ambiguityAllowed)
            contradiction("Ambiguous old->new filename mapping for NEW name >" + std::string(newName) +
                          "< : it is impossible to rename ('merge') this file from both >" +
                          std::string(knownOld) + "< and >" + std::string(oldName) + "<");
    }
    asNew.isNew = true;
    if (!flaggedNew || knownOld != oldName)
        asNew.oldEntry = oldAt;
    if (!flaggedNew)
        s_Sendto.AddNoCaseRoles(newAt, kNewName);
}

// The name is looked up as it stands, so it should come without a folder, as the table stores it.
std::string AsmStructUtils::GetNewSendtoName(const std::string& oldName)
{
    const std::size_t at = s_Sendto.Find(oldName);
    // Being in the table is not enough: a name known only as a new name has no valid newEntry.
    if (at != AsmSendtoNames::kNone && s_Sendto.At(at).isOld)
    {
        return std::string(s_Sendto.At(s_Sendto.At(at).newEntry).Key());
    }
    if (ZynOptionList::Bool("RoxLumenActivateSendTo"))
        gRoxLumen.InfoMessage("Old->new mapping for >" + oldName +
                              "< is not defined, return the identical name");
    return oldName;
}

std::string AsmStructUtils::GetOldSendtoName(const std::string& newName)
{
    const std::size_t at = s_Sendto.Find(newName);
    if (at != AsmSendtoNames::kNone && s_Sendto.At(at).isNew)
    {
        return std::string(s_Sendto.At(s_Sendto.At(at).oldEntry).Key());
    }
    if (ZynOptionList::Bool("RoxLumenActivateSendTo"))
        gRoxLumen.Message("New->old mapping for >" + newName + "< is not defined, return the identical name");
    return newName;
}

int AsmStructUtils::IsOldSendtoName(const std::string& name, int normalised)
{
    // A nonzero normalised asks the table that ignores letter case; otherwise the spelling must
    // match exactly.
    if (normalised)
        return (s_Sendto.NoCaseRoles(name) & kOldName) ? 1 : 0;
    const std::size_t at = s_Sendto.Find(name);
    return at != AsmSendtoNames::kNone && s_Sendto.At(at).isOld ? 1 : 0;
}

int AsmStructUtils::IsNewSendtoName(const std::string& name, int normalised)
{
    if (normalised)
        return (s_Sendto.NoCaseRoles(name) & kNewName) ? 1 : 0;
    const std::size_t at = s_Sendto.Find(name);
    return at != AsmSendtoNames::kNone && s_Sendto.At(at).isNew ? 1 : 0;
}

// Gives 1 for an old name, 2 for a new one and 0 for neither. A name with both roles gives 1,
// because the old role is tested first.
int AsmStructUtils::IsSendtoName(const std::string& name, int normalised)
{
    // In these modes each name counts as an old one, without a look at the table.
    if (gRoxLumen.IsReverse() || ZynMDAccess::Get().GetTslMode() == 3)
        return 1;
    if (IsOldSendtoName(name, normalised))
        return 1;
    return IsNewSendtoName(name, normalised) ? 2 : 0;
}

// The answer has the form of the question: a bare name gives a bare name, a path gives a path. The
// folder in the question is not compared, so the first node with that file name decides; without a
// match the result is empty.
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

// Maps the path of each existing file to be renamed to its new name, or to its new full path if
// nameOnly is 0.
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
        // The test switch gives each remaining node except the artificial root a made-up new name:
        // "a.prt" becomes "zyn_artificial_new_a.prt". This changes the node and the table as well,
        // and must precede the comparison below, which drops unchanged names.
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
        // Files that do not exist are left out. If several nodes share a file, the last one in the
        // list sets the value.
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
    // A file that neither look-up finds counts as no original root.
    return node ? node->GetIsOrigRoot() : 0;
}
