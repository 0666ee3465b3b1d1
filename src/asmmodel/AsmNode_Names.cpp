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
        // A copy: the file name's own text may go while the names are taken from it.
        TakeNamesOfFullPath(std::string(mFileName));
        SetExternalNames(names.name, names.path, names.nameNew, names.pathNew);
        if (names.id)
            SetId(*names.id);
        return;
    }
    const std::string_view tail = AsmNodePaths::SplitNameViews(mFileName).tail;
    // Mostly the new name and path are the old ones (an empty new name still warns, as its setter does).
    // A new node has no postfix pending and no record of new names: the new texts would be stored as the old
    // ones are, so they follow them.
    if (mRare || names.nameNew.empty() || names.nameNew != names.name || names.pathNew != names.path)
    {
        mId = tail;
        SetExternalNames(names.name, names.path, names.nameNew, names.pathNew);
        if (names.id)
            SetId(*names.id);
        return;
    }
    // A given id is the id from the start: the local name, the path's last part, follows it, the name or
    // neither, as after SetId.
    mId = names.id ? std::string_view(*names.id) : tail;
    mFollowers &= static_cast<uint8_t>(~(EXT_NAME_NEW | EXT_PATH_NEW | UNIQUE_PATH_NEW));
    StoreExternalName(names.name);
    if (tail != mId)
    {
        if (tail == ExternalName())
            mFollowers = static_cast<uint8_t>((mFollowers & ~LOCAL_NAME) | LOCAL_NAME_EXT);
        else
            SetLocalname(std::string(tail));
    }
    StoreExternalPath(names.path);
    RecomputeUniquePath();
    mFollowers |= EXT_NAME_NEW | EXT_PATH_NEW;
    if (AsmNodePaths::JoinsLikeFullPath(mExtPath))
    {
        std::string room;
        const std::string& unique = UniquePathText(room);
        SetNewFollower(UNIQUE_PATH_NEW, unique, &NewNameFields::uniquePath, unique);
    }
    else
        RecomputeUniquePathNew();
    KeysChanged();
}

void AsmNode::SetExternalNameAsGiven(const std::string& name)
{
    const std::string given = name;
    DetachNewFollower(EXT_NAME_NEW, ExternalName(), &NewNameFields::extName);
    SetExternalNameText(given);
    AsmNodePaths::NoteNodeText(given);
    KeysChanged();
}

void AsmNode::SetExternalNameText(const std::string& name)
{
    if (name != ExternalName())
        DetachFileName();
    if (Follows(LOCAL_NAME_EXT) && name != ExternalName())
        DetachRecordFollower(&RareFields::oldNames, LOCAL_NAME_EXT, ExternalName(),
                             &OldNameFields::localName);
    SetFollower(EXT_NAME, mId, mExtName, name);
}

void AsmNode::SetLocalname(const std::string& name)
{
    if (name != mId && !name.empty() && name == ExternalName())
    {
        mFollowers = static_cast<uint8_t>((mFollowers & ~LOCAL_NAME) | LOCAL_NAME_EXT);
        if (HasRareRecord(&RareFields::oldNames))
            std::string().swap(mRare->oldNames->localName);
        return;
    }
    mFollowers &= static_cast<uint8_t>(~LOCAL_NAME_EXT);
    SetRecordFollower(&RareFields::oldNames, LOCAL_NAME, mId, &OldNameFields::localName, name);
}

// The unique paths leave the keys to the setters: a setter of several texts tells of its change once.
namespace
{
// Whether the text is the full path GetExternalFullPath makes of the folder and the name, compared in place.
bool IsFullPathOf(const std::string& text, const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return text == name;
    const char delim = ZynSystemTools::PathDelimChar();
    const size_t kept = folder.find_last_not_of(delim);
    const size_t length = kept == std::string::npos ? 0 : kept + 1;
    return text.size() == length + 1 + name.size() && text.compare(0, length, folder, 0, length) == 0 &&
           text[length] == delim && text.compare(length + 1, std::string::npos, name) == 0;
}
} // namespace

void AsmNode::RecomputeUniquePath()
{
    std::string room;
    const std::string& fileName = FileNameText(room);
    // Mostly the full path is the file name, in its unique form: the unique path follows it, made of nothing.
    if (IsFullPath(fileName) && AsmNodePaths::IsUnique(fileName))
    {
        std::string uniqueRoom;
        DetachNewFollower(UNIQUE_PATH_NEW, UniquePathText(uniqueRoom), &NewNameFields::uniquePath);
        SetRecordFollower(&RareFields::oldNames, UNIQUE_PATH, fileName, &OldNameFields::uniquePath, fileName);
        return;
    }
    std::string unique = AsmNodePaths::Unique(GetExternalFullPath());
    std::string uniqueRoom;
    DetachNewFollower(UNIQUE_PATH_NEW, UniquePathText(uniqueRoom), &NewNameFields::uniquePath);
    SetRecordFollower(&RareFields::oldNames, UNIQUE_PATH, fileName, &OldNameFields::uniquePath, unique);
}

bool AsmNode::IsFullPath(const std::string& text) const
{
    return IsFullPathOf(text, mExtPath, ExternalName());
}

void AsmNode::JoinFileName()
{
    if (mFileNameIsFullPath || !IsFullPath(mFileName))
        return;
    mFileNameIsFullPath = true;
    std::string().swap(mFileName);
}

void AsmNode::DetachFileName()
{
    if (!mFileNameIsFullPath)
        return;
    mFileName = GetExternalFullPath();
    mFileNameIsFullPath = false;
}

bool AsmNode::RenamesUniquePath() const
{
    if (Follows(UNIQUE_PATH_NEW))
        return false;
    const std::string& next = NewNames().uniquePath;
    if (!Follows(UNIQUE_PATH))
        return next != OldNames().uniquePath;
    return mFileNameIsFullPath ? !IsFullPath(next) : next != mFileName;
}

void AsmNode::RecomputeUniquePathNew()
{
    std::string room;
    SetNewFollower(UNIQUE_PATH_NEW, UniquePathText(room), &NewNameFields::uniquePath,
                   AsmNodePaths::UniqueJoined(ExternalPathNew(), ExternalNameNew()));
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
    const bool asGiven = StoredAsGiven(name, Side().pendingPostfix);
    const std::string stored = asGiven ? std::string() : NameWithPending(name, &SideFields::pendingPostfix);
    DetachNewFollower(EXT_NAME_NEW, ExternalName(), &NewNameFields::extName);
    SetExternalNameText(asGiven ? name : stored);
    AsmNodePaths::NoteNodeText(ExternalName());
}

void AsmNode::StoreExternalPath(std::string path)
{
    if (path != mExtPath)
        DetachFileName();
    DetachNewFollower(EXT_PATH_NEW, mExtPath, &NewNameFields::extPath);
    mExtPath = std::move(path);
}

void AsmNode::StoreExternalNameNew(const std::string& name)
{
    if (name.empty())
        gRoxLumen.SevereWarning("Setting empty new extname");
    if (StoredAsGiven(name, Side().pendingPostfixNew))
        SetNewFollower(EXT_NAME_NEW, ExternalName(), &NewNameFields::extName, name);
    else
        SetNewFollower(EXT_NAME_NEW, ExternalName(), &NewNameFields::extName,
                       NameWithPending(name, &SideFields::pendingPostfixNew));
    AsmNodePaths::NoteNodeText(ExternalNameNew());
}

void AsmNode::StoreExternalPathNew(const std::string& path)
{
    SetNewFollower(EXT_PATH_NEW, mExtPath, &NewNameFields::extPath, path);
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
    // The new texts are all set below, so none needs a copy of the old text it follows now: a node whose new
    // names end up as its names takes no record for them.
    mFollowers &= static_cast<uint8_t>(~(EXT_NAME_NEW | EXT_PATH_NEW | UNIQUE_PATH_NEW));
    StoreExternalName(name);
    StoreExternalPath(std::move(path));
    RecomputeUniquePath();
    StoreExternalNameNew(nameNew);
    StoreExternalPathNew(pathNew);
    // New texts equal to the old ones have the unique path just made, where they join alike.
    if (Follows(EXT_NAME_NEW) && Follows(EXT_PATH_NEW) && AsmNodePaths::JoinsLikeFullPath(mExtPath))
    {
        std::string room;
        const std::string& unique = UniquePathText(room);
        SetNewFollower(UNIQUE_PATH_NEW, unique, &NewNameFields::uniquePath, unique);
    }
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
        std::string room;
        std::string path = AsmNodePaths::Folder(FileNameText(room));
        if (path.empty())
            path = mExtPath;
        if (path.empty())
            path = ZynFolderTools::GetInFileDir();
        const std::string& name = ExternalName();
        path.append(name, 0, removeSuffix ? EndWithoutSuffix(name) : name.size());
        SetFilename(path);
        // The file name is the path now, whether it keeps a text of its own or not.
        SetLocalname(ZynFileTools::GetFileNamePart(path));
        return;
    }
    SetLocalname(ZynFileTools::GetFileNamePart(GetFilename()));
}
