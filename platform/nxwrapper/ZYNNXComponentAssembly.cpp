/*
 * Adds, finds and removes the direct children of one part. Both AddComponent overloads end in
 * Insert, which fills a component record, hands it to the owner part and ties the new instance to
 * the loaded child. Searching and removing walk the owner's instances but show the comparator
 * their local occurrences, the same kind of object that adding returns. Adding, searching and
 * removing do nothing once the owner is closed. The reference set name lives in a table beside the
 * objects, keyed by assembly address.
 */
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXLoadOptions.h"
#include "ZYNNXPart.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXSysUtilsState.h"
#include "ZYNNXTextTools.h"
#include <unordered_map>

namespace
{
// The reference set names the program gave assemblies: an assembly is made for every loaded part, but only
// those the program adds components to ever get one. Kept to process end, past the objects that use it.
std::unordered_map<const ZYNNXComponentAssembly*, std::string>& InsertionRefsets()
{
    // The map is allocated and never deleted, so an assembly destroyed during static destruction
    // can still erase its entry.
    static auto* refsets = new std::unordered_map<const ZYNNXComponentAssembly*, std::string>;
    return *refsets;
}
} // namespace

ZYNNXComponentAssembly::ZYNNXComponentAssembly(ZYNNXPart* owner) : mOwner(owner) {}

ZYNNXComponentAssembly::~ZYNNXComponentAssembly()
{
    // The key is an address: an entry left behind would pass its name to a later assembly created
    // at the same place.
    InsertionRefsets().erase(this);
}

ZYNNXPart* ZYNNXComponentAssembly::GetOwnerPart()
{
    return WasRemoved() ? nullptr : mOwner;
}
void ZYNNXComponentAssembly::SetInsertionRefsetName(const std::string& name)
{
    // An empty name drops the entry, so new components keep the default reference set of their
    // data. Insert reads the entry without consuming it, so a name applies until it is changed or
    // cleared.
    if (name.empty())
        InsertionRefsets().erase(this);
    else
        InsertionRefsets()[this] = name;
}

std::string ZYNNXComponentAssembly::GetObjectName() const
{
    return mOwner->FullPath() + " (components)";
}
std::string ZYNNXComponentAssembly::GetShortObjectName() const
{
    return mOwner->GetShortObjectName();
}
std::string ZYNNXComponentAssembly::GetVeryShortObjectName() const
{
    return mOwner->GetVeryShortObjectName();
}
int ZYNNXComponentAssembly::WasRemoved() const
{
    // Removal follows the owner's closed state, so the part object must outlive its closing for
    // this to be asked.
    return mOwner->IsClosed() ? 1 : 0;
}

ZYNNXComponent* ZYNNXComponentAssembly::AddComponent(const char* childPath, const ZYNNXTransform& t,
                                                     const char* partNumber, const char* instanceName)
{
    ZYNNX_MONITOR();
    if (WasRemoved() || !childPath || !*childPath)
        return nullptr;
    ZYNNXPart* child = ZYNNXPart::Open(childPath, nullptr, 0, 0, 1, nullptr, 0);
    if (!child)
    {
        ZYNNXLibLog::Trace("Cannot add >" + std::string(childPath) + "< to >" + mOwner->FullPath() +
                           "<: the part cannot be loaded");
        return nullptr;
    }
    // The loaded part's own path is passed on, not the caller's spelling, so both overloads record
    // the same file for the same child.
    return Insert(child, child->FullPath(), t, partNumber, instanceName);
}

ZYNNXComponent* ZYNNXComponentAssembly::AddComponent(ZYNNXPart* child, const ZYNNXTransform& t,
                                                     const char* partNumber, const char* instanceName)
{
    ZYNNX_MONITOR();
    if (WasRemoved() || !child || child->IsClosed())
        return nullptr;
    return Insert(child, child->FullPath(), t, partNumber, instanceName);
}

ZYNNXComponent* ZYNNXComponentAssembly::Insert(ZYNNXPart* child, const std::string& childPath,
                                               const ZYNNXTransform& t, const char* partNumber,
                                               const char* instanceName)
{
    // Tested before an id is requested or an instance is made, so a refused child adds nothing to
    // the owner.
    if (child->Data().Fixture().updateFailure && !ZYNNXLoadOptions::AcceptsAllUpdateFailures())
    {
        ZYNNXLibLog::Warning("Update failure while adding >" + childPath + "< to >" + mOwner->FullPath() +
                             "<");
        return nullptr;
    }
    ZYNNXComponentData data;
    // The name falls back from the instance name to the part number to the upper-cased base name
    // of the path; null and empty count alike as not given.
    data.id = mOwner->NextComponentId();
    if (instanceName && *instanceName)
        data.name = instanceName;
    else if (partNumber && *partNumber)
        data.name = partNumber;
    else
        data.name = ZYNNXTextTools::ToUpper(ZYNNXPathTools::BaseName(childPath));
    // A transient JT wrapper is referenced through its ".jt" file until it becomes persistent.
    const bool viaJt = child->IsJTWrapper() == ZYN_JT_WRAPPER_PART && child->IsTransient();
    const std::string& target = viaJt ? child->JtPath() : childPath;
    data.file = ZYNNXPathTools::FileName(target);
    data.savedDir = ZYNNXSysUtilsState::Get().SavedDirFor(ZYNNXPathTools::Directory(target));
    const auto refset = InsertionRefsets().find(this);
    if (refset != InsertionRefsets().end())
        data.refset = refset->second;
    data.placement = t;
    // Only a transient child referenced through its own file gets this mark; one referenced
    // through its JT file does not.
    if (child->IsTransient() && !viaJt)
        data.attributes.Set("VEK_TRANSIENT", "1", nullptr);
    ZYNNXComponent* instance = mOwner->AddInstance(std::move(data));
    // Set directly because the child is already loaded. The child is told about the instance as
    // well, so the link is known from both sides.
    instance->Mine().prototype = child;
    child->NoteReferencingInstance(instance);
    mOwner->MarkModified();
    ZYNNXLibLog::Trace("Added >" + childPath + "< to >" + mOwner->FullPath() + "<");
    return instance->LocalOccurrence();
}

ZYNNXComponent* ZYNNXComponentAssembly::GetMatchingChildComponent(ZYNNXComparator& c, int /*flag*/)
{
    if (WasRemoved())
        return nullptr;
    for (ZYNNXComponent* instance : mOwner->Instances())
        if (ZYNNXComponent* occurrence = instance->LocalOccurrence(); c.Test(occurrence))
            return occurrence;
    return nullptr;
}

int ZYNNXComponentAssembly::RemoveChildComponents(ZYNNXComparator& c, int /*flag*/, int& removed)
{
    if (WasRemoved())
        return -1;
    // Matches are gathered first, because removing an instance while walking the owner's list
    // could disturb the loop. Protected instances are skipped before the comparator sees them.
    std::vector<ZYNNXComponent*> matches;
    for (ZYNNXComponent* instance : mOwner->Instances())
        if (!instance->Data().protectedFlag && c.Test(instance->LocalOccurrence()))
            matches.push_back(instance);
    for (ZYNNXComponent* instance : matches)
    {
        mOwner->RemoveInstance(instance);
        // Adds to the caller's count without resetting it, so the caller must initialise it and
        // can total several calls.
        ++removed;
    }
    return 0;
}
