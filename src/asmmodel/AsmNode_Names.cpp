#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
bool IsNoName(const std::string& name)
{
    return name.empty() || name == "/NULL";
}
} // namespace

void AsmNode::SetExternalNameAsGiven(const std::string& name)
{
    const std::string given = name;
    DetachNewFollower(EXT_NAME_NEW, ExternalName(), &NewNameFields::extName);
    SetRecordFollower(mOldNames, EXT_NAME, mId, &OldNameFields::extName, given);
    KeysChanged();
}

void AsmNode::RecomputeUniquePath()
{
    std::string unique = AsmNodePaths::Unique(GetExternalFullPath());
    DetachNewFollower(UNIQUE_PATH_NEW, UniqueExternalFullPath(), &NewNameFields::uniquePath);
    SetRecordFollower(mOldNames, UNIQUE_PATH, mFileName, &OldNameFields::uniquePath, unique);
    KeysChanged();
}

void AsmNode::RecomputeUniquePathNew()
{
    SetNewFollower(UNIQUE_PATH_NEW, UniqueExternalFullPath(), &NewNameFields::uniquePath,
                   AsmNodePaths::UniqueJoined(ExternalPathNew(), ExternalNameNew()));
    KeysChanged();
}

std::string AsmNode::NameWithPending(const std::string& name, std::string SideFields::*pending)
{
    if (IsNoName(name))
        return name;
    std::string field = AsmNodePaths::Unique(name);
    if (mSide && !(mSide.get()->*pending).empty())
    {
        field = ZynFileTools::AppendToBaseName(field, mSide.get()->*pending);
        (mSide.get()->*pending).clear();
    }
    return field;
}

void AsmNode::SetExternalName(const std::string& name, int recursive)
{
    static const std::string traceSwitch = "AsmNode::SetExternalName";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo(traceSwitch);
    const std::string old = ExternalName();
    const std::string stored = NameWithPending(name, &SideFields::pendingPostfix);
    DetachNewFollower(EXT_NAME_NEW, ExternalName(), &NewNameFields::extName);
    SetRecordFollower(mOldNames, EXT_NAME, mId, &OldNameFields::extName, stored);
    if (recursive)
    {
        gRoxLumen.Abort("Obsolete usage of AsmNode::SetExternalName");
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetExternalName(name, recursive);
    }
    RecomputeUniquePath();
    if (trace)
        gRoxLumen.DebugMessage("AsmNode::SetExternalName", "Changing extname[" + GetAddressString() +
                                                               "] from >" + old + "< to >" + ExternalName() +
                                                               "<");
}

void AsmNode::SetExternalNameNew(const std::string& name, int recursive)
{
    if (name.empty())
        gRoxLumen.SevereWarning("Setting empty new extname");
    SetNewFollower(EXT_NAME_NEW, ExternalName(), &NewNameFields::extName,
                   NameWithPending(name, &SideFields::pendingPostfixNew));
    if (recursive)
    {
        gRoxLumen.Abort("Obsolete usage of AsmNode::SetExternalName");
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetExternalNameNew(name, recursive);
    }
    RecomputeUniquePathNew();
}

void AsmNode::SetExternalPath(const std::string& path, int recursive)
{
    const std::string given = path;
    DetachNewFollower(EXT_PATH_NEW, mExtPath, &NewNameFields::extPath);
    mExtPath = given;
    if (recursive)
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetExternalPath(path, recursive);
    RecomputeUniquePath();
}

void AsmNode::SetExternalPathNew(const std::string& path, int recursive)
{
    SetNewFollower(EXT_PATH_NEW, mExtPath, &NewNameFields::extPath, path);
    if (recursive)
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetExternalPathNew(path, recursive);
    RecomputeUniquePathNew();
}

std::string AsmNode::GetExternalFullPathNoSuffix() const
{
    if (IsNoName(ExternalName()))
        gRoxLumen.SevereWarning("Internal error in GetExternalFullPathNoSuffix");
    std::string path = GetExternalFullPath();
    ZynFileTools::RemoveSuffix(path);
    return path;
}

std::string AsmNode::GetExternalNameNoSuffix() const
{
    std::string name = ExternalName();
    ZynFileTools::RemoveSuffix(name);
    return name;
}

std::string AsmNode::GetCharacteristicName()
{
    if (!ZynFileTools::ExistsInDirectory(ExternalName(), gRoxLumen.GetWorkingDir(0)))
    {
        gRoxLumen.Message("Using filename >" + ExternalName() + "< as char.name (CREO part does not exist)",
                          "", ZynRoxLumen::MSG_WARNING);
        EditSide().charName = ExternalName();
    }
    else if (Side().charName.empty())
        gRoxLumen.Message("Try to access empty characteristic name for existing " + ExternalName(), "",
                          ZynRoxLumen::MSG_WARNING);
    return Side().charName;
}

void AsmNode::SetCharacteristicName(const std::string& name)
{
    if (!Side().charName.empty() && Side().charName != name)
        gRoxLumen.DebugMessage("", "Resetting characteristic name >" + Side().charName + "< => >" + name +
                                       "< for >" + ExternalName() + "<");
    EditSide().charName = name;
}

std::string AsmNode::GetShortCharacteristicName() const
{
    if (Side().shortCharName.empty())
        gRoxLumen.Abort("Internal error in AsmNode::GetShortCharacteristicName --- Try to access empty "
                        "ShortCharacteristic name for node " +
                        ExternalName());
    return Side().shortCharName;
}

void AsmNode::SetShortCharacteristicName(const std::string& name)
{
    if (!Side().shortCharName.empty() && Side().shortCharName != name)
        gRoxLumen.DebugMessage("", "Resetting short characteristic name >" + Side().shortCharName + "< => >" +
                                       name + "< for >" + ExternalName() + "<");
    EditSide().shortCharName = name;
}

void AsmNode::AdjustFileNames(int removeSuffix)
{
    if (ZynStringTools::EndsWith(ZynOptionList::Text("InFile"), "tsl") &&
        !ZynSystemTools::TestSwitchIsSetTo("AdjustFileNames"))
        return;
    if (!IsNoName(ExternalName()))
    {
        std::string directory = AsmNodePaths::Folder(mFileName);
        if (directory.empty())
            directory = mExtPath;
        if (directory.empty())
            directory = ZynFolderTools::GetInFileDir();
        std::string name = ExternalName();
        if (removeSuffix)
            ZynFileTools::RemoveSuffix(name);
        SetFilename(directory + name);
    }
    SetLocalname(ZynFileTools::GetFileNamePart(mFileName));
}
