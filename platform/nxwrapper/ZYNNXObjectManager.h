#pragma once
#include "ZYNNXPathIndex.h"
#include "ZYNNXTypes.h"
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ZYNNXObject;
class ZYNNXObjectList;
class ZYNNXPart;
class ZYNNXSession;

// Owner of every library object; lists and looks them up.
class ZYNNXObjectManager
{
public:
    static ZYNNXObjectManager& GetInstance();
    virtual ~ZYNNXObjectManager();

    // A new caller-owned list of the objects of the class that pass the marker filter (marker 0: all),
    // in load order. Closed parts and removed objects are not listed.
    ZYNNXObjectList* Get(int classId, int marker, int filtering);
    ZYNNXObject* GetObjectByTag(int tag, int classId, int flags);
    // The loaded part of that path (also a JT wrapper part by its ".jt" path); never opens anything.
    ZYNNXPart* GetC(const char* path, int classId);
    int GetNumberOfObjects(int classId, int marker, int filtering);
    ZYNNXSession* GetSession();
    void SaveAllParts(int partTypes);
    virtual void Dump(int indent, int level);
    // Releases every library object.
    void Cleanup();
    void AddPermission(int permission);
    void SetJtInstantiation(int type);
    void SetTransienceSwitchPermission(int partType, int permission);
    void AddTrackedTag(int tag);
    void AddTrackedPtr(const char* ptrText);
    // Non-zero when a file of that name failed to load; the reason (256-byte buffer).
    int IsUnloadablePartC(const char* fileName, char* reason);

    // Library side.
    static int NextTag();
    template <class T> T* Adopt(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        Store(std::move(object));
        return raw;
    }
    void RegisterPart(ZYNNXPart* part, const std::string& path);
    void AddAlias(ZYNNXPart* part, const std::string& path);
    void UnregisterPart(ZYNNXPart* part);
    ZYNNXPart* FindLoaded(const std::string& normalizedPath) const;
    const std::vector<ZYNNXPart*>& LoadedParts() const { return mParts; }
    // Parts that hold constraints, so that placement changes need not look at every part.
    void NoteConstraints(ZYNNXPart* part) { mConstrainedParts.push_back(part); }
    const std::vector<ZYNNXPart*>& ConstrainedParts() const { return mConstrainedParts; }
    // Closes every loaded part; the objects stay valid as closed objects.
    void CloseAllParts();
    void AddUnloadable(const std::string& fileName, const std::string& reason);
    int GetJtInstantiation() const { return mJtInstantiation; }
    int GetTransienceSwitchPermission(int partType) const; // 0: no entry
    bool HasPermission(int permission) const { return mPermissions.count(permission) != 0; }
    bool IsTracked(const ZYNNXObject* object) const;

private:
    ZYNNXObjectManager();
    void Store(std::unique_ptr<ZYNNXObject> object);
    bool Passes(const ZYNNXObject* object, int classId, int marker, int filtering) const;
    std::vector<ZYNNXObject*> Collect(int classId, int marker, int filtering) const;

    // The objects by tag: tags are handed out in sequence, so slot (tag - first tag) holds the object of that
    // tag; a slot stays empty for a tag whose object was never stored or was cleaned up.
    // In blocks: tens of thousands of components are stored one after the other, with neither room kept
    // for as many again nor a copy of the whole list when it grows.
    std::deque<std::unique_ptr<ZYNNXObject>> mObjects;
    size_t mObjectCount = 0;
    std::vector<ZYNNXPart*> mParts;                       // loaded, in load order
    std::vector<ZYNNXPart*> mConstrainedParts;
    ZYNNXPathIndex mByPath;
    std::map<std::string, std::string> mUnloadable;
    std::unique_ptr<ZYNNXSession> mSession;
    int mJtInstantiation = ZYN_JT_WRAPPER_PART;
    std::set<int> mPermissions;
    std::map<int, int> mTransiencePermissions;
    std::set<int> mTrackedTags;
    std::set<std::string> mTrackedPtrs;
};
