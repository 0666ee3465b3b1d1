/*
 * Keeps library objects alive in a table indexed by tag, and beside it holds bare pointers to the
 * loaded parts: a list in load order, a path index and the parts with constraints. NextTag hands
 * out a number and Store files the object under it, so a lookup by tag needs no search. A part
 * enters these views through RegisterPart and leaves them through UnregisterPart or CloseAllParts,
 * while its object stays in the table until Cleanup. Lists and counts both come from Collect, so
 * they follow the same filter.
 */
#include "ZYNNXObjectManager.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXEquiManager.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObject.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXPart.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXReadAhead.h"
#include "ZYNNXSession.h"
#include "ZYNNXTextTools.h"
#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kFirstTag = 101;
int sNextTag = kFirstTag;
}

ZYNNXObjectManager& ZYNNXObjectManager::GetInstance()
{
    // Never destroyed: the program may still call in while its own statics are torn down.
    static ZYNNXObjectManager* instance = new ZYNNXObjectManager;
    return *instance;
}

ZYNNXObjectManager::ZYNNXObjectManager() = default;
ZYNNXObjectManager::~ZYNNXObjectManager() = default;

int ZYNNXObjectManager::NextTag()
{
    return sNextTag++;
}

void ZYNNXObjectManager::Store(std::unique_ptr<ZYNNXObject> object)
{
    // Tag 101 belongs in slot 0 and tag 105 in slot 4. Objects may arrive out of tag order:
    // storing 105 first grows the table to five slots, and the four before it stay null until
    // filled. Tags must come from NextTag, since a smaller one has no slot.
    const auto slot = static_cast<size_t>(object->GetTag() - kFirstTag);
    if (slot >= mObjects.size())
        mObjects.resize(slot + 1);
    // Only a slot that was empty raises the count; storing under a tag in use destroys the earlier
    // object and leaves the count as it was.
    if (!mObjects[slot])
        ++mObjectCount;
    mObjects[slot] = std::move(object);
}

bool ZYNNXObjectManager::Passes(const ZYNNXObject* object, int classId, int marker, int filtering) const
{
    // Null is expected here: Collect passes empty slots as well as the missing assembly of a part
    // that has none.
    if (!object || object->WasRemoved())
        return false;
    if (classId != ZYN_NXOBJECT_CLASSID_ANY && object->GetClassId() != classId)
        return false;
    return marker == ZYN_NXOBJECT_MARKER_NONE || object->HasMarker(marker, filtering);
}

std::vector<ZYNNXObject*> ZYNNXObjectManager::Collect(int classId, int marker, int filtering) const
{
    std::vector<ZYNNXObject*> result;
    // These two classes are reached through mParts, which leaves out closed parts although their
    // objects are still in mObjects. GetComponentAssembly may create the assembly and store it in
    // mObjects, so even a count can add objects; walking mParts keeps that growth out of the loop.
    if (classId == ZYN_NXOBJECT_CLASSID_PART || classId == ZYN_NXOBJECT_CLASSID_COMPONENT_ASSEMBLY)
    {
        // In load order of the parts.
        for (ZYNNXPart* part : mParts)
        {
            ZYNNXObject* object = part;
            if (classId == ZYN_NXOBJECT_CLASSID_COMPONENT_ASSEMBLY)
                object = part->GetComponentAssembly();
            if (Passes(object, classId, marker, filtering))
                result.push_back(object);
        }
        return result;
    }
    // Slots follow the tags, so the result is in the order the tags were handed out.
    for (const std::unique_ptr<ZYNNXObject>& object : mObjects)
        if (Passes(object.get(), classId, marker, filtering))
            result.push_back(object.get());
    return result;
}

ZYNNXObjectList* ZYNNXObjectManager::Get(int classId, int marker, int filtering)
{
    return new ZYNNXObjectList(Collect(classId, marker, filtering));
}

int ZYNNXObjectManager::GetNumberOfObjects(int classId, int marker, int filtering)
{
    // Builds the whole list just to take its size, so a loop should not call this on each pass.
    return static_cast<int>(Collect(classId, marker, filtering).size());
}

ZYNNXObject* ZYNNXObjectManager::GetObjectByTag(int tag, int classId, int /*flags*/)
{
    // For a tag below 101 this subtraction wraps to a huge number; the test on the tag itself
    // rejects it before the slot is used. A closed part is still found by its tag.
    const auto slot = static_cast<size_t>(tag) - kFirstTag;
    ZYNNXObject* object = tag >= kFirstTag && slot < mObjects.size() ? mObjects[slot].get() : nullptr;
    if (!object)
        return nullptr;
    return classId == ZYN_NXOBJECT_CLASSID_ANY || object->GetClassId() == classId ? object : nullptr;
}

ZYNNXPart* ZYNNXObjectManager::GetC(const char* path, int classId)
{
    if (!path || !*path || (classId != ZYN_NXOBJECT_CLASSID_PART && classId != ZYN_NXOBJECT_CLASSID_ANY))
        return nullptr;
    return FindLoaded(ZYNNXPathTools::Normalize(path));
}

ZYNNXSession* ZYNNXObjectManager::GetSession()
{
    // Created on first request and left alone by Cleanup, so the returned pointer stays valid
    // after it.
    if (!mSession)
        mSession = std::make_unique<ZYNNXSession>();
    return mSession.get();
}

void ZYNNXObjectManager::SaveAllParts(int partTypes)
{
    ZYNNXJournal journal("ZYNNXObjectManager::SaveAllParts");
    journal.Args(partTypes);
    // The loop runs over a copy, so parts registered or unregistered during a save cannot
    // invalidate it. A part whose best type is NONE is saved whatever the mask says.
    std::vector<ZYNNXPart*> parts = mParts;
    for (ZYNNXPart* part : parts)
        if (part->IsTypeOf(partTypes) || part->GetBestType() == ZYN_NXPART_TYPE_NONE)
            part->Save();
}

void ZYNNXObjectManager::Dump(int indent, int /*level*/)
{
    ZYNNXLibLog::Dump(indent, "Object manager: " + std::to_string(mObjectCount) + " objects, " +
                                  std::to_string(mParts.size()) + " loaded parts, " +
                                  std::to_string(mUnloadable.size()) + " unloadable files");
    for (ZYNNXPart* part : mParts)
        ZYNNXLibLog::Dump(indent + 2, std::to_string(part->GetTag()) + " " +
                                          ZYNNXTextTools::ToUpper(part->Data().kind) + " >" +
                                          part->FullPath() + "<");
}

void ZYNNXObjectManager::CloseAllParts()
{
    ZYNNXReadAhead::Get().Clear();
    std::vector<ZYNNXPart*> parts;
    // The views are emptied before the first part closes, so nothing called from Close finds a
    // half-closed set, and the loop owns its list.
    parts.swap(mParts);
    mByPath.Clear();
    mConstrainedParts.clear();
    for (ZYNNXPart* part : parts)
    {
        // Load order 0 means not loaded; ZYNNXPart::GetReferencingComponents skips owners that
        // have it.
        part->SetLoadOrder(0);
        part->Close();
    }
}

void ZYNNXObjectManager::Cleanup()
{
    ZYNNXReadAhead::Get().Clear();
    ZYNNXEquiManager::GetInstance().Forget();
    // The views point into mObjects, so they are emptied before the objects are destroyed. The tag
    // counter runs on: if 150 was the last tag, the next object gets 151 and slot 50, and the
    // slots before it come back empty.
    mParts.clear();
    mConstrainedParts.clear();
    mByPath.Clear();
    mUnloadable.clear();
    mObjects.clear();
    mObjectCount = 0;
}

void ZYNNXObjectManager::AddPermission(int permission)
{
    ZYNNXJournal journal("ZYNNXObjectManager::AddPermission");
    journal.Args(permission);
    mPermissions.insert(permission);
}
void ZYNNXObjectManager::SetJtInstantiation(int type)
{
    ZYNNXJournal journal("ZYNNXObjectManager::SetJtInstantiation");
    journal.Args(type);
    mJtInstantiation = type;
}

void ZYNNXObjectManager::SetTransienceSwitchPermission(int partType, int permission)
{
    ZYNNXJournal journal("ZYNNXObjectManager::SetTransienceSwitchPermission");
    journal.Args(partType, permission);
    mTransiencePermissions[partType] = permission;
}

int ZYNNXObjectManager::GetTransienceSwitchPermission(int partType) const
{
    auto it = mTransiencePermissions.find(partType);
    // A stored 0 reads the same as no entry.
    return it == mTransiencePermissions.end() ? 0 : it->second;
}

void ZYNNXObjectManager::AddTrackedTag(int tag)
{
    mTrackedTags.insert(tag);
}
void ZYNNXObjectManager::AddTrackedPtr(const char* ptrText)
{
    if (ptrText && *ptrText)
        mTrackedPtrs.insert(ptrText);
}

bool ZYNNXObjectManager::IsTracked(const ZYNNXObject* object) const
{
    if (mTrackedTags.empty() && mTrackedPtrs.empty())
        return false;
    if (mTrackedTags.count(object->GetTag()))
        return true;
    char text[32];
    // A tracked pointer matches by text, so the string given to AddTrackedPtr must be spelled
    // exactly as this runtime prints %p, including case and leading zeros.
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(object));
    return mTrackedPtrs.count(text) != 0;
}

int ZYNNXObjectManager::IsUnloadablePartC(const char* fileName, char* reason)
{
    auto it = fileName ? mUnloadable.find(ZYNNXPathTools::FileName(fileName)) : mUnloadable.end();
    // Without an entry the reason buffer is left untouched, so callers must check the result
    // before reading it.
    if (it == mUnloadable.end())
        return 0;
    ZYNNXTextTools::CopyToBuffer(reason, ZYN_NXBUF_TEXT, it->second);
    return 1;
}

void ZYNNXObjectManager::AddUnloadable(const std::string& fileName, const std::string& reason)
{
    mUnloadable[fileName] = reason;
}

void ZYNNXObjectManager::RegisterPart(ZYNNXPart* part, const std::string& path)
{
    static unsigned long lastLoadOrder = 0;
    // The counter starts at 1 and never goes back, so 0 stays free for parts that are not loaded,
    // and a later part sorts behind those still open.
    part->SetLoadOrder(++lastLoadOrder);
    mParts.push_back(part);
    mByPath.Set(path, part);
}

void ZYNNXObjectManager::AddAlias(ZYNNXPart* part, const std::string& path)
{
    // Adds another path for a part without listing it in mParts again.
    mByPath.Set(path, part);
}

void ZYNNXObjectManager::UnregisterPart(ZYNNXPart* part)
{
    part->SetLoadOrder(0);
    std::erase(mParts, part);
    std::erase(mConstrainedParts, part);
    // Erased by part, not by path, because AddAlias may have filed it under more than one.
    mByPath.Erase(part);
}

ZYNNXPart* ZYNNXObjectManager::FindLoaded(const std::string& normalizedPath) const
{
    return mByPath.Find(normalizedPath);
}
