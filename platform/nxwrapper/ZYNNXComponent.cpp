/*
 * Implements the component tree with one class of three kinds: an instance holds the stored data,
 * an occurrence shows that instance within a context part, and a root occurrence stands for the
 * part itself. Occurrences are made on demand by LocalOccurrence and OccurrenceChildren, handed to
 * the object manager and then reused. They read placement and attributes from their instance, so a
 * change made through one shows in the others, except where an occurrence has attribute overrides
 * of its own. Whether an occurrence is removed is worked out from its instance, its parents and
 * the parts involved.
 */
#include "ZYNNXComponent.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXConstraint.h"
#include "ZYNNXEquiManager.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartLoader.h"
#include "ZYNNXPathTools.h"
#include "ZYNNXSysUtilsState.h"
#include "ZYNNXTextTools.h"
#include <algorithm>

namespace
{
// Builds two parallel arrays, with the same index meaning the same child. The caller gives the
// list back through TidyChildrenList; the components in it are only borrowed.
ZYNNXComponentList* MakeList(const std::vector<ZYNNXComponent*>& occurrences)
{
    auto* list = new ZYNNXComponentList;
    list->count = static_cast<int>(occurrences.size());
    list->instances = new ZYNNXComponent*[occurrences.size()];
    list->occurrences = new ZYNNXComponent*[occurrences.size()];
    for (size_t i = 0; i < occurrences.size(); ++i)
    {
        list->occurrences[i] = occurrences[i];
        list->instances[i] = occurrences[i] ? occurrences[i]->GetOccurrenceAsInstance() : nullptr;
    }
    return list;
}

// The object manager takes over the new component, and the pointer returned is borrowed from it.
ZYNNXComponent* Adopt(ZYNNXComponent::Kind kind, ZYNNXPart* owner, ZYNNXPart* context,
                      ZYNNXComponent* instance, ZYNNXComponent* parent)
{
    ZYNNXComponent* c =
        ZYNNXObjectManager::GetInstance().Adopt(ZYNNXComponent::Make(kind, owner, context, instance, parent));
    // The protected flag is turned into a marker once, when the component is made.
    if (instance && instance->Data().protectedFlag)
        c->SetMarker(ZYN_NXOBJECT_MARKER_PROTECTED);
    return c;
}
} // namespace

ZYNNXComponent::ZYNNXComponent(Kind kind, ZYNNXPart* context, ZYNNXComponent* instance, ZYNNXComponent* parent)
    : mKind(kind), mContext(context), mInstance(instance), mParent(parent)
{
}

std::unique_ptr<ZYNNXComponent> ZYNNXComponent::Make(Kind kind, ZYNNXPart* owner, ZYNNXPart* context,
                                                     ZYNNXComponent* instance, ZYNNXComponent* parent)
{
    // An occurrence's owner is its instance's.
    if (kind == OCCURRENCE)
        return std::unique_ptr<ZYNNXComponent>(new ZYNNXComponent(kind, context, instance, parent));
    return std::make_unique<Owning>(kind, owner, context, instance, parent);
}

// Answers the object that holds the stored data: the instance for an occurrence, the component
// itself otherwise.
ZYNNXComponent* ZYNNXComponent::Source() const
{
    return mKind == OCCURRENCE ? mInstance : const_cast<ZYNNXComponent*>(this);
}

// A root occurrence has no instance, so callers have to expect null.
ZYNNXComponent* ZYNNXComponent::Instance() const
{
    return mKind == ROOT_OCCURRENCE ? nullptr : Source();
}

const std::string& ZYNNXComponent::Name() const
{
    return Data().name;
}

// A root occurrence answers its owner part; the other kinds answer null once removed.
ZYNNXPart* ZYNNXComponent::Prototype() const
{
    if (mKind == ROOT_OCCURRENCE)
        return Mine().owner;
    return WasRemoved() ? nullptr : Source()->Mine().prototype;
}

int ZYNNXComponent::LoadFailureCause() const
{
    if (mKind == ROOT_OCCURRENCE)
        return 0;
    const ZYNNXComponent* source = Source();
    // The small member holds either the cause itself or the marker kStoredCause, which sends the
    // reader to the cause in the stored data.
    return source->mLoadFailure == kStoredCause ? source->Data().loadFailureCause : source->mLoadFailure;
}

void ZYNNXComponent::SetLoadFailureCause(int cause)
{
    // Only values from 0 to below the marker are kept here; any other value selects the stored
    // cause instead.
    const bool own = cause >= 0 && cause < kStoredCause;
    mLoadFailure = own ? static_cast<uint8_t>(cause) : kStoredCause;
}

// The occurrence that sits directly below the root of the part owning the instance.
ZYNNXComponent* ZYNNXComponent::LocalOccurrence()
{
    if (mKind != INSTANCE)
        return GetLocalEquivalent();
    // A reference to the stored pointer, so the assignment below also keeps the new occurrence for
    // the next call.
    ZYNNXComponent*& occurrence = Mine().localOccurrence;
    if (!occurrence)
    {
        ZYNNXPart* owner = Owner();
        occurrence = Adopt(OCCURRENCE, owner, owner, this, owner->GetRootComponent());
    }
    return occurrence;
}

// Answers a reference to a cached list, which a later call refills once the part's instances have
// changed. Callers should not hold on to it across such a change.
const std::vector<ZYNNXComponent*>& ZYNNXComponent::OccurrenceChildren()
{
    static const std::vector<ZYNNXComponent*> none;
    ZYNNXPart* part = Prototype();
    if (!part || WasRemoved())
        return none;
    if (mKind == INSTANCE)
        return LocalOccurrence()->OccurrenceChildren();
    // The occurrence of an instance, once made, stays the same; so the list only changes with the part's
    // instances (or with the part itself).
    if (!mExtras)
    {
        // Leaf components return here without allocating extras.
        if (part->Instances().empty())
            return none;
        mExtras = std::make_unique<Extras>();
    }
    ChildOccurrences& children = mExtras->children;
    // An equal stamp means the part's instances are unchanged, so the last list still holds.
    if (children.stamp == part->InstancesStamp())
        return children.last;
    // An instance once gone never comes back, so the occurrences of the last answer are all that can be
    // met again: they are found by their instances.
    std::vector<ZYNNXComponent*> made = std::move(children.last);
    const auto byInstance = [](const ZYNNXComponent* a, const ZYNNXComponent* b)
    { return a->mInstance < b->mInstance; };
    // Sorted by instance address so that each instance can be found by binary search instead of a
    // scan of the whole list.
    std::sort(made.begin(), made.end(), byInstance);
    children.last.clear();
    children.last.reserve(part->Instances().size());
    for (ZYNNXComponent* instance : part->Instances())
    {
        // Children of a root are the instances' local occurrences, so both ways of reaching them
        // give the same object.
        if (mKind == ROOT_OCCURRENCE)
        {
            children.last.push_back(instance->LocalOccurrence());
            continue;
        }
        // lower_bound may stop at a different instance, hence the equality test before the old
        // occurrence is reused.
        const auto found = std::lower_bound(made.begin(), made.end(), instance,
                                            [](const ZYNNXComponent* occurrence, const ZYNNXComponent* wanted)
                                            { return occurrence->mInstance < wanted; });
        children.last.push_back(found != made.end() && (*found)->mInstance == instance
                                    ? *found
                                    : Adopt(OCCURRENCE, part, mContext, instance, this));
    }
    // Stored once the list is complete, so that it marks a finished list.
    children.stamp = part->InstancesStamp();
    return children.last;
}

ZYNNXComponentList* ZYNNXComponent::GetDirectChildren()
{
    // Null means removed; a live component without children gets a list with count 0.
    if (WasRemoved())
        return nullptr;
    return MakeList(OccurrenceChildren());
}

// Frees the list and its arrays but not the components. Null is accepted.
void ZYNNXComponent::TidyChildrenList(ZYNNXComponentList* list)
{
    if (!list)
        return;
    delete[] list->instances;
    delete[] list->occurrences;
    delete list;
}

// Lists depth first, each child ahead of its own children. The path holds the parts from the start
// down to this component.
void ZYNNXComponent::CollectAll(std::vector<ZYNNXComponent*>& out, std::vector<const ZYNNXPart*>& path)
{
    path.push_back(Prototype());
    for (ZYNNXComponent* child : OccurrenceChildren())
    {
        out.push_back(child);
        // A part that contains itself is listed once, not expanded again.
        if (std::find(path.begin(), path.end(), child->Prototype()) == path.end())
            child->CollectAll(out, path);
    }
    // Leaving the path again lets a part that is used in two separate branches be expanded in
    // both.
    path.pop_back();
}

ZYNNXComponentList* ZYNNXComponent::GetAllChildren()
{
    std::vector<ZYNNXComponent*> all;
    std::vector<const ZYNNXPart*> path;
    if (!WasRemoved())
        CollectAll(all, path);
    // Unlike GetDirectChildren, this answers null for a childless component as well as for a
    // removed one.
    return all.empty() ? nullptr : MakeList(all);
}

int ZYNNXComponent::GetChildCount(int mode)
{
    // Counting instances makes no occurrences, whereas the other mode creates the missing ones.
    if (mode == ZYN_NXCHILD_KIND_INSTANCES)
    {
        ZYNNXPart* part = Prototype();
        return part && !WasRemoved() ? static_cast<int>(part->Instances().size()) : 0;
    }
    if (mode == ZYN_NXCHILD_KIND_OCCURRENCE_CHILDREN)
        return static_cast<int>(OccurrenceChildren().size());
    return 0;
}

ZYNNXComponent* ZYNNXComponent::GetChild(int mode, int i)
{
    // The count is 0 without a part, so passing this test also guarantees that Prototype is not
    // null below.
    if (i < 0 || i >= GetChildCount(mode))
        return nullptr;
    if (mode == ZYN_NXCHILD_KIND_INSTANCES)
        return Prototype()->Instances()[static_cast<size_t>(i)];
    return OccurrenceChildren()[static_cast<size_t>(i)];
}

ZYNNXPart* ZYNNXComponent::GetPrototype()
{
    return Prototype();
}

void ZYNNXComponent::ReloadPrototype()
{
    ZYNNXComponent* instance = Instance();
    // Only a live instance that has no part yet is resolved; a loaded one is left alone.
    if (instance && !instance->mRemoved && !instance->Mine().prototype)
        ZYNNXPartLoader::Resolve(instance);
}

ZYNNXComponent* ZYNNXComponent::GetOccurrenceAsInstance()
{
    return Instance();
}

ZYNNXComponent* ZYNNXComponent::GetLocalEquivalent()
{
    ZYNNXEquiManager& cache = ZYNNXEquiManager::GetInstance();
    ZYNNXComponent* equivalent = nullptr;
    // A remembered null is a valid answer too, so the return value decides and not the pointer.
    if (cache.Find(this, equivalent))
        return equivalent;
    switch (mKind)
    {
    case INSTANCE:
        equivalent = LocalOccurrence();
        break;
    case ROOT_OCCURRENCE:
        equivalent = this;
        break;
    default:
        // An occurrence directly below a root is its own equivalent. For a deeper one, such as
        // Wheel in Car/Axle/Wheel, it is the Wheel directly below the root of Axle.
        equivalent = mParent && mParent->mKind == ROOT_OCCURRENCE ? this : mInstance->LocalOccurrence();
    }
    // A fresh look-up never answers a removed occurrence.
    if (equivalent && equivalent->WasRemoved())
        equivalent = nullptr;
    cache.Remember(this, equivalent);
    return equivalent;
}

int ZYNNXComponent::IsOccurrence()
{
    return mKind != INSTANCE ? 1 : 0;
}
int ZYNNXComponent::IsRootOccurrence()
{
    return mKind == ROOT_OCCURRENCE ? 1 : 0;
}
ZYNNXPart* ZYNNXComponent::GetDirectOwnerPart()
{
    return Owner();
}
ZYNNXPart* ZYNNXComponent::GetGlobalOwnerPart()
{
    return mContext;
}

int ZYNNXComponent::IsBroken(int /*flag*/)
{
    // The answer is the cause itself, with 0 for a component that is not broken.
    return LoadFailureCause();
}
int ZYNNXComponent::IsNXSuppressed()
{
    return Data().suppressed ? 1 : 0;
}

// Two flags give four states: both set is CHECKER, the native one alone NATIVE, the other alone
// CHECKER_ONLY, and none NONE. SetSuppression splits a state back in the same way.
int ZYNNXComponent::IsSuppressed()
{
    const ZYNNXComponentData& d = Data();
    if (d.suppressed)
        return d.vekSuppressed ? ZYN_NXCOMP_SUPPRESSION_CHECKER : ZYN_NXCOMP_SUPPRESSION_NATIVE;
    return d.vekSuppressed ? ZYN_NXCOMP_SUPPRESSION_CHECKER_ONLY : ZYN_NXCOMP_SUPPRESSION_NONE;
}

void ZYNNXComponent::MarkOwnerModified()
{
    if (ZYNNXPart* owner = Owner())
        owner->MarkModified();
}

int ZYNNXComponent::SetSuppression(int state)
{
    if (mKind == ROOT_OCCURRENCE || WasRemoved())
        return -1;
    ZYNNXComponentData& d = Data();
    // A state that fits neither test clears both flags.
    bool native = state == ZYN_NXCOMP_SUPPRESSION_NATIVE || state == ZYN_NXCOMP_SUPPRESSION_CHECKER;
    bool checker = state == ZYN_NXCOMP_SUPPRESSION_CHECKER || state == ZYN_NXCOMP_SUPPRESSION_CHECKER_ONLY;
    // The owner is marked modified only on a real change, so setting the same state again leaves
    // it alone.
    if (d.suppressed != native || d.vekSuppressed != checker)
    {
        d.suppressed = native;
        d.vekSuppressed = checker;
        MarkOwnerModified();
    }
    return 0;
}

int ZYNNXComponent::SetNXHidden(int hidden)
{
    if (mKind == ROOT_OCCURRENCE || WasRemoved())
        return -1;
    if (Data().hidden != (hidden != 0))
    {
        Data().hidden = hidden != 0;
        MarkOwnerModified();
    }
    return 0;
}

int ZYNNXComponent::GetTransience(char* buf)
{
    ZYNNXPart* owner = Owner();
    // For an owner that is not transient the buffer is left untouched.
    if (!owner || !owner->IsTransient())
        return 0;
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, owner->GetShortObjectName());
    return 1;
}

int ZYNNXComponent::IsDraftingComponent()
{
    return Data().drafting ? 1 : 0;
}
int ZYNNXComponent::IsTCBased()
{
    return Data().tcUid.empty() ? 0 : 1;
}
int ZYNNXComponent::IsProduct()
{
    // Without a loaded part the answer is 0, as for the three queries that follow.
    return Prototype() ? Prototype()->IsProduct() : 0;
}
int ZYNNXComponent::IsPart()
{
    return Prototype() ? Prototype()->IsPart() : 0;
}
int ZYNNXComponent::IsDrawing()
{
    return Prototype() ? Prototype()->IsDrawing() : 0;
}
int ZYNNXComponent::IsJTWrapper()
{
    return Prototype() ? Prototype()->IsJTWrapper() : 0;
}

ZYNNXTransform ZYNNXComponent::GetTransform() const
{
    switch (mKind)
    {
    case INSTANCE:
        return Mine().data.placement.Get();
    case ROOT_OCCURRENCE:
        return ZYNNXTransform();
    default:
        // Placements multiply from the root down, starting with the identity there: without
        // rotation, a parent shifted by 10 in x and a placement of 5 give 15.
        return mParent ? mParent->GetTransform().Compose(mInstance->Mine().data.placement.Get())
                       : mInstance->Mine().data.placement.Get();
    }
}

bool ZYNNXComponent::IsReferencedByBlockingConstraint() const
{
    const ZYNNXComponent* instance = Instance();
    // Looks through every part the manager lists as constrained, not just the owner, since a
    // constraint elsewhere may refer to this instance. Removed, suppressed and non-blocking
    // constraints do not count.
    for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().ConstrainedParts())
        for (ZYNNXConstraint* constraint : part->Constraints())
            if (!constraint->WasRemoved() && !constraint->GetSuppression() &&
                !constraint->Data().nonBlocking && constraint->RefersTo(instance))
                return true;
    return false;
}

// Answers 1 when the placement changed, 0 when there was nothing to do and -1 when the change was
// refused.
int ZYNNXComponent::SetTransform(const ZYNNXTransform& t)
{
    ZYNNXComponent* instance = Instance();
    if (!instance || WasRemoved())
        return 0;
    ZYNNXTransform placement = t;
    if (mKind == OCCURRENCE && mParent)
    {
        // The instance placement that gives t in this context: parent^-1 * t.
        ZYNNXTransform inverse;
        // Fails when the parent's transform cannot be inverted. With a parent shifted by 10 in x
        // and 15 wanted, the placement becomes 5.
        if (inverse.Subtract(mParent->GetTransform()) != 0)
            return -1;
        placement = inverse.Compose(t);
    }
    // Compared before the constraints are consulted, so setting the present placement again is not
    // refused.
    if (instance->Mine().data.placement.Get().Equals(placement, 1e-12))
        return 0;
    if (IsReferencedByBlockingConstraint())
        return -1;
    // The placement belongs to the instance, so its other occurrences move as well.
    instance->Mine().data.placement = placement;
    MarkOwnerModified();
    return 1;
}

int ZYNNXComponent::Matches(ZYNNXComparator& c)
{
    return c.Test(this) ? 1 : 0;
}

int ZYNNXComponent::ReplaceComponentCPP(ZYNNXComponent* c, const char* newPath, int /*flag*/)
{
    ZYNNXComponent* instance = c ? c->Instance() : nullptr;
    if (!instance || instance->WasRemoved() || !newPath)
        return -1;
    // Opened before anything is changed, so a failure leaves the instance as it was.
    ZYNNXPart* child = ZYNNXPart::Open(newPath, nullptr, 0, 0, 1, nullptr, 0);
    if (!child)
        return -1;
    instance->Mine().data.file = ZYNNXPathTools::FileName(child->FullPath());
    instance->Mine().data.savedDir =
        ZYNNXSysUtilsState::Get().SavedDirFor(ZYNNXPathTools::Directory(child->FullPath()));
    // The cause is cleared here and in mLoadFailure, so that neither source reports the old
    // failure.
    instance->Mine().data.loadFailureCause = 0;
    instance->Mine().prototype = child;
    child->NoteReferencingInstance(instance);
    instance->mLoadFailure = 0;
    if (instance->mExtras)
        instance->mExtras->children = ChildOccurrences();
    instance->MarkOwnerModified();
    return 0;
}

// Answers 1 when the id changed, 0 when it was already set and -1 when it cannot be set.
int ZYNNXComponent::SetStableIdC(const char* id)
{
    if (!id || mKind == ROOT_OCCURRENCE || WasRemoved())
        return -1;
    if (Data().stableId == id)
        return 0;
    Data().stableId = id;
    MarkOwnerModified();
    return 1;
}

int ZYNNXComponent::GetInstanceNameC(char* buf)
{
    const ZYNNXAttribute* a = Data().attributes.Find("VEK_INSTANCENAME");
    // A missing attribute puts a placeholder text into the buffer; the return value of 0 tells it
    // from a real name.
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_VALUE,
                                 a ? std::string_view(a->value) : "UNSET_ATTRIBUTE(VEK_INSTANCENAME)");
    return a ? 1 : 0;
}

int ZYNNXComponent::GetEffPartNumC(char* buf)
{
    const ZYNNXAttribute* a = Data().attributes.Find("EFFECTIVE_PART_NUMBER");
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_VALUE, a ? std::string_view(a->value) : "");
    return a ? 1 : 0;
}

int ZYNNXComponent::GetContextC(char* buf)
{
    std::string path;
    // Climbs from this component to the root and puts each name in front, giving for example
    // "car:/Axle/Wheel".
    for (const ZYNNXComponent* c = this; c && c->mKind != ROOT_OCCURRENCE; c = c->mParent)
        path = "/" + c->Name() + path;
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_VALUE,
                                        (mContext ? mContext->GetShortObjectName() : "") + ":" + path);
}

int ZYNNXComponent::GetBrokenLinkFileNameC(char* buf)
{
    // Taken from the stored reference, so it needs no loaded part.
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, ZYNNXPathTools::FileName(Data().file));
}

int ZYNNXComponent::DisplayNameC(char* buf)
{
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, ZYNNXPathTools::BaseName(Data().file));
}

int ZYNNXComponent::GetDirectOwnerPartNameC(char* buf)
{
    ZYNNXPart* owner = Owner();
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, owner ? owner->GetShortObjectName() : "");
}

int ZYNNXComponent::GetGlobalOwnerPartNameC(char* buf)
{
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, mContext ? mContext->GetShortObjectName() : "");
}

std::string ZYNNXComponent::GetObjectName() const
{
    std::string owner = Owner() ? Owner()->GetShortObjectName() : "";
    return mKind == ROOT_OCCURRENCE ? owner : owner + ":" + Name();
}

std::string ZYNNXComponent::GetShortObjectName() const
{
    return mKind == ROOT_OCCURRENCE && Owner() ? Owner()->GetShortObjectName() : Name();
}

std::string ZYNNXComponent::GetVeryShortObjectName() const
{
    return mKind == ROOT_OCCURRENCE && Owner() ? Owner()->GetVeryShortObjectName() : Name();
}

// Nothing is notified when an instance goes; each call works out the state afresh. A closed owner
// or context removes every kind, and an occurrence also goes with its instance or with any parent
// above it.
int ZYNNXComponent::WasRemoved() const
{
    ZYNNXPart* owner = Owner();
    if ((owner && owner->IsClosed()) || (mContext && mContext->IsClosed()))
        return 1;
    switch (mKind)
    {
    case INSTANCE:
        return mRemoved ? 1 : 0;
    case ROOT_OCCURRENCE:
        return 0;
    default:
        return mInstance->WasRemoved() || (mParent && mParent->WasRemoved()) ? 1 : 0;
    }
}

int ZYNNXComponent::GetPID() const
{
    return mKind == ROOT_OCCURRENCE ? 0 : Data().id;
}
ZYNNXPart* ZYNNXComponent::GetStoringPart() const
{
    return Owner();
}

const ZYNNXAttributeTable* ZYNNXComponent::AttributesForRead() const
{
    if (mKind == ROOT_OCCURRENCE)
        return nullptr;
    // Overrides replace the instance's table as a whole; the two are not merged.
    const ZYNNXAttributeTable* overrides = Overrides();
    return overrides ? overrides : &Source()->Mine().data.attributes;
}

ZYNNXAttributeTable* ZYNNXComponent::AttributesForWrite(bool onOccurrence)
{
    if (mKind == ROOT_OCCURRENCE)
        return nullptr;
    // An occurrence directly below the root writes to its instance; only deeper ones can get a
    // table of their own.
    bool deeper = mKind == OCCURRENCE && mParent && mParent->mKind != ROOT_OCCURRENCE;
    if (deeper && onOccurrence && !Overrides())
    {
        if (!mExtras)
            mExtras = std::make_unique<Extras>();
        // Starts as a copy of the instance's table, so that attributes not written here still have
        // their values. Later changes to the instance do not reach it.
        mExtras->overrides = std::make_unique<ZYNNXAttributeTable>(mInstance->Mine().data.attributes);
    }
    ZYNNXAttributeTable* overrides = Overrides();
    // Once overrides exist, writes go to them even when onOccurrence is false.
    return overrides ? overrides : &Source()->Mine().data.attributes;
}
