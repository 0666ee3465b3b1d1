/*
 * Keeps one assembly constraint and works out which component instances its stored paths lead to.
 * Paths are followed afresh on each request through the prototypes of the instances, so validity,
 * reference tests and dumps reflect what is loaded at that moment. Changes to suppression and
 * deletion mark the owner part modified.
 */
#include "ZYNNXConstraint.h"
#include "ZYNNXComponent.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXPart.h"
#include "ZYNNXTextTools.h"
#include <algorithm>

ZYNNXConstraint::ZYNNXConstraint(ZYNNXPart* owner, ZYNNXConstraintData data)
    : mOwner(owner), mData(std::move(data))
{
}

std::string ZYNNXConstraint::GetObjectName() const
{
    return mOwner->GetShortObjectName() + ":" + mData.name;
}
std::string ZYNNXConstraint::GetShortObjectName() const
{
    return mData.name;
}
std::string ZYNNXConstraint::GetVeryShortObjectName() const
{
    return mData.name;
}

int ZYNNXConstraint::GetSuppression()
{
    return mData.suppressed ? 1 : 0;
}

int ZYNNXConstraint::SetSuppression(bool on)
{
    if (mDeleted)
        return -1;
    // Setting the present state again returns 0 but does not mark the owner modified.
    if (mData.suppressed != on)
    {
        mData.suppressed = on;
        mSuppressedInSession = on;
        mOwner->MarkModified();
    }
    return 0;
}

int ZYNNXConstraint::WasSuppressed()
{
    return mData.suppressed || mSuppressedInSession ? 1 : 0;
}

std::vector<ZYNNXComponent*> ZYNNXConstraint::ReferencedInstances() const
{
    std::vector<ZYNNXComponent*> result;
    for (const std::string& path : mData.paths)
    {
        ZYNNXPart* part = mOwner;
        ZYNNXComponent* found = nullptr;
        size_t start = 0;
        // Each step looks up one id among the current part's instances, then descends into that
        // instance's prototype. For "12/7", the first step reads 12 in the owner and moves start
        // to 3; the second reads 7 in the prototype of 12 and ends the path.
        while (part && start <= path.size())
        {
            size_t end = std::min(path.find('/', start), path.size());
            int id = 0;
            // Cleared at every step, so a path that fails halfway yields null and not the last
            // parent reached.
            found = nullptr;
            if (ZYNNXTextTools::ParseInt(std::string_view(path).substr(start, end - start), id))
                for (ZYNNXComponent* instance : part->Instances())
                    if (instance->Data().id == id)
                        found = instance;
            if (!found || end == path.size())
                break;
            part = found->Prototype();
            start = end + 1;
            if (!part)
                found = nullptr;
        }
        // Nulls are kept so that results stay index for index with the paths, which
        // DumpReferencedComponents relies on.
        result.push_back(found);
    }
    return result;
}

bool ZYNNXConstraint::RefersTo(const ZYNNXComponent* instance) const
{
    auto referenced = ReferencedInstances();
    // Compares pointers to instances, so an occurrence must be turned into its instance before
    // asking.
    return std::find(referenced.begin(), referenced.end(), instance) != referenced.end();
}

int ZYNNXConstraint::GetValidity()
{
    // The stored validity is the starting point and is only ever raised, in the returned value
    // alone; the stored data stays unchanged.
    int validity = mData.validity;
    for (ZYNNXComponent* instance : ReferencedInstances())
        if (!instance || instance->WasRemoved() || instance->LoadFailureCause() != 0)
            validity = std::max(validity, static_cast<int>(ZYN_OBJECT_VALIDITY_BROKEN));
    return validity;
}

int ZYNNXConstraint::Delete()
{
    if (mDeleted)
        return -1;
    // Only a flag is set: the object and its data remain readable, and a second call returns -1.
    mDeleted = true;
    mOwner->MarkModified();
    return 0;
}

void ZYNNXConstraint::Dump(int indent)
{
    OneLinerDump("", indent);
    DumpReferencedComponents(indent + 2);
}

void ZYNNXConstraint::OneLinerDump(const char* prefix, int level)
{
    ZYNNXLibLog::Dump(level, std::string(prefix ? prefix : "") + "Constraint " + std::to_string(GetTag()) +
                                 " >" + mData.name + "<" + (mData.suppressed ? " suppressed" : "") + " " +
                                 GetValidityAsString(GetValidity()));
}

void ZYNNXConstraint::DumpReferencedComponents(int level)
{
    auto referenced = ReferencedInstances();
    for (size_t i = 0; i < referenced.size(); ++i)
        ZYNNXLibLog::Dump(level,
                          mData.paths[i] + " -> " +
                              (referenced[i] ? referenced[i]->GetObjectName() : std::string("<missing>")));
}
