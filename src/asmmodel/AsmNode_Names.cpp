#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynKeptOption.h"
#include "ZynOption.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstdint>

namespace
{
bool IsNoName(const std::string& name)
{
    return name.empty() || name == "/NULL";
}

// A name NameWithPending would hand back as it is: no name, or a unique one with no postfix pending. Such a
// name is stored without a copy in between.
bool StoredAsGiven(const std::string& name, const std::string& pending)
{
    return IsNoName(name) || (pending.empty() && AsmNodePaths::IsUnique(name));
}

// Where ZynFileTools::RemoveSuffix would end the name: at the last dot, where no separator follows it and it
// does not stand first. Only the suffix is read for separators.
size_t EndWithoutSuffix(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name.size();
    for (size_t at = dot + 1; at < name.size(); ++at)
        if (name[at] == '/' || name[at] == '\\')
            return name.size();
    return dot;
}

bool TracesNameChanges()
{
    static const std::string traceSwitch = "AsmNode::SetExternalName";
    return ZynSystemTools::TestSwitchIsSetTo(traceSwitch) != 0;
}

// Whether the input file named by the InFile option is a TSL file; the option's value is read on every call.
bool InFileIsTsl()
{
    static ZynKeptOption inFile("InFile");
    ZynOption* option = inFile.Get();
    return option && ZynStringTools::EndsWith(option->GetValueString(), "tsl");
}
} // namespace

void AsmNode::TakeExternalNames(const ExternalNames& names)
{
    // A traced run reports the name's change from the name the full path gives.
    if (TracesNameChanges())
    {
        // A copy: the names are taken from the file name while it is set anew.
        TakeNamesOfFullPath(std::string(mFileName));
        SetExternalNames(names.name, names.path, names.nameNew, names.pathNew);
        if (names.id)
            SetId(*names.id);
        return;
    }
    // The local name is the path's last part, as the id is unless one is given.
    mLocalName = AsmNodePaths::SplitNameViews(mFileName).tail;
    mId = names.id ? *names.id : mLocalName;
    SetExternalNames(names.name, names.path, names.nameNew, names.pathNew);
}

void AsmNode::SetExternalNameAsGiven(const std::string& name)
{
    mExtName = name;
    KeysChanged();
}

// The unique paths leave the keys to the setters: a setter of several texts tells of its change once.
void AsmNode::RecomputeUniquePath()
{
    mUniquePath = AsmNodePaths::Unique(GetExternalFullPath());
}

void AsmNode::RecomputeUniquePathNew()
{
    mUniquePathNew = AsmNodePaths::UniqueJoined(mExtPathNew, mExtNameNew);
}

std::string AsmNode::NameWithPending(const std::string& name, std::string SideFields::*pending)
{
    if (IsNoName(name))
        return name;
    std::string field = AsmNodePaths::Unique(name);
    if (SideFields* side = SideRecord(); side && !(side->*pending).empty())
    {
        field = ZynFileTools::AppendToBaseName(field, side->*pending);
        (side->*pending).clear();
    }
    return field;
}

void AsmNode::StoreExternalName(const std::string& name)
{
    if (StoredAsGiven(name, Side().pendingPostfix))
        mExtName = name;
    else
        mExtName = NameWithPending(name, &SideFields::pendingPostfix);
}

void AsmNode::StoreExternalPath(std::string path)
{
    mExtPath = std::move(path);
}

void AsmNode::StoreExternalNameNew(const std::string& name)
{
    if (name.empty())
        gRoxLumen.SevereWarning("Setting empty new extname");
    if (StoredAsGiven(name, Side().pendingPostfixNew))
        mExtNameNew = name;
    else
        mExtNameNew = NameWithPending(name, &SideFields::pendingPostfixNew);
}

void AsmNode::StoreExternalPathNew(const std::string& path)
{
    mExtPathNew = path;
}

void AsmNode::SetExternalName(const std::string& name, int recursive)
{
    const bool trace = TracesNameChanges();
    const std::string old = trace ? ExternalName() : std::string();
    StoreExternalName(name);
    if (recursive)
    {
        gRoxLumen.Abort("Obsolete usage of AsmNode::SetExternalName");
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetExternalName(name, recursive);
    }
    RecomputeUniquePath();
    KeysChanged();
    if (trace)
        gRoxLumen.DebugMessage("AsmNode::SetExternalName", "Changing extname[" + GetAddressString() +
                                                               "] from >" + old + "< to >" + ExternalName() +
                                                               "<");
}

void AsmNode::SetExternalNameNew(const std::string& name, int recursive)
{
    StoreExternalNameNew(name);
    if (recursive)
    {
        gRoxLumen.Abort("Obsolete usage of AsmNode::SetExternalName");
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetExternalNameNew(name, recursive);
    }
    RecomputeUniquePathNew();
    KeysChanged();
}

void AsmNode::SetExternalPath(const std::string& path, int recursive)
{
    StoreExternalPath(path);
    if (recursive)
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetExternalPath(path, recursive);
    RecomputeUniquePath();
    KeysChanged();
}

void AsmNode::SetExternalPathNew(const std::string& path, int recursive)
{
    StoreExternalPathNew(path);
    if (recursive)
        for (AsmLink* link : mChildLinks)
            link->GetChild()->SetExternalPathNew(path, recursive);
    RecomputeUniquePathNew();
    KeysChanged();
}

void AsmNode::SetExternalNames(const std::string& name, std::string path, const std::string& nameNew,
                               const std::string& pathNew)
{
    // A traced run reports the name's change as the setter alone does.
    if (TracesNameChanges())
    {
        SetExternalName(name, 0);
        SetExternalPath(path, 0);
        SetExternalNameNew(nameNew, 0);
        SetExternalPathNew(pathNew, 0);
        return;
    }
    // Nothing reads a unique path between the setters: each is made once, after the texts it is made of.
    StoreExternalName(name);
    StoreExternalPath(std::move(path));
    RecomputeUniquePath();
    StoreExternalNameNew(nameNew);
    StoreExternalPathNew(pathNew);
    // New texts equal to the old ones have the unique path just made, where they join alike.
    if (mExtNameNew == mExtName && mExtPathNew == mExtPath && AsmNodePaths::JoinsLikeFullPath(mExtPath))
        mUniquePathNew = mUniquePath;
    else
        RecomputeUniquePathNew();
    KeysChanged();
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
    if (InFileIsTsl() && !ZynSystemTools::TestSwitchIsSetTo("AdjustFileNames"))
        return;
    if (!IsNoName(ExternalName()))
    {
        // The folder, then the name joined to it in place.
        std::string path = AsmNodePaths::Folder(mFileName);
        if (path.empty())
            path = mExtPath;
        if (path.empty())
            path = ZynFolderTools::GetInFileDir();
        const std::string& name = ExternalName();
        path.append(name, 0, removeSuffix ? EndWithoutSuffix(name) : name.size());
        SetFilename(path);
        SetLocalname(ZynFileTools::GetFileNamePart(path));
        return;
    }
    SetLocalname(ZynFileTools::GetFileNamePart(GetFilename()));
}
