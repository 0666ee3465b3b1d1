/*
 * Saves a part to its file and switches it between transient and persistent. SetTargetTransience
 * only notes the wish in mPendingTransience; the next Save carries it out or drops it, then
 * decides whether a file has to be written. WriteFile turns the live components and constraints
 * into text and clears the change flags once that text is on disk. Failures go through SaveFailed,
 * which reports success when the part tolerates them, so a result of 0 does not prove that a file
 * was written.
 */
#include "ZYNNXComponent.h"
#include "ZYNNXConstraint.h"
#include "ZYNNXControls.h"
#include "ZYNNXJournal.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXPartFile.h"
#include "ZYNNXPathTools.h"

namespace
{
// Whether the type's permission lets a part switch in that direction (1: to transient, 0: to persistent).
bool SwitchAllowed(int partType, int transient)
{
    int permission = ZYNNXObjectManager::GetInstance().GetTransienceSwitchPermission(partType);
    // A permission of 0 sets no limit, just like the one for both directions.
    if (permission == 0 || permission == ZYN_NXPART_TRANSIENCE_SWITCH_BOTH)
        return true;
    return transient ? permission == ZYN_NXPART_TRANSIENCE_SWITCH_TO_TRANSIENT_ONLY
                     : permission == ZYN_NXPART_TRANSIENCE_SWITCH_TO_PERSISTENT_ONLY;
}
} // namespace

int ZYNNXPart::Save()
{
    ZYNNXJournal journal("ZYNNXPart::Save");
    journal.Args(this);
    ZYNNX_MONITOR();
    if (mClosed)
        return journal.Result(-1);
    if (mPendingTransience == 1 && !mTransient)
    {
        // Control goes on below, where a transient part is not writable, so this save ends without
        // a file.
        mTransient = true;
        SetMarker(ZYN_NXOBJECT_MARKER_TRANSIENT);
        RemoveMarker(ZYN_NXOBJECT_MARKER_PENDING_TRANSIENCE);
    }
    else if (mPendingTransience == 0 && mTransient && mJtWrapperType == ZYN_JT_WRAPPER_PART)
    {
        mTransient = false;
        mModified = true;
        RemoveMarker(ZYN_NXOBJECT_MARKER_TRANSIENT);
        const int result = mData.Fixture().saveFailure ? SaveFailed("forced save failure") : WriteFile();
        // The result alone is not enough, because a tolerated failure also returns 0.
        // mPendingTransience stays 0 here, so the next Save tries the switch again.
        if (result != 0 || !mWritten)
        {
            // Not on disk: the wrapper stays in the session only and its users keep naming the ".jt".
            mTransient = true;
            SetMarker(ZYN_NXOBJECT_MARKER_TRANSIENT);
            return journal.Result(result);
        }
        mPendingTransience = -1;
        // Its users now refer to the wrapper part file instead of the ".jt".
        for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().LoadedParts())
            for (ZYNNXComponent* instance : part->Instances())
                if (instance->Prototype() == this && instance->Data().file != GetShortObjectName())
                {
                    instance->Data().file = GetShortObjectName();
                    // The new name is only in memory so far; the using part has to be saved itself
                    // to put it in its file.
                    part->MarkModified();
                }
        return journal.Result(0);
    }
    // A wish not carried out above ends here, such as one to make a transient part persistent that
    // is no ZYN_JT_WRAPPER_PART.
    mPendingTransience = -1;
    const bool writable = !mTransient && mJtWrapperType != ZYN_JT_WRAPPER_JT_AS_JT;
    if (!writable || !(mNew || mModified))
    {
        // Nothing written: the time-stamp check after saving has to skip a part never written here.
        if (!mWritten)
            SetMarker(ZYN_NXOBJECT_MARKER_NO_SAVE_TIME_CHECK);
        return journal.Result(0);
    }
    if (mData.Fixture().saveFailure)
        return journal.Result(SaveFailed("forced save failure"));
    return journal.Result(WriteFile());
}

int ZYNNXPart::WriteFile()
{
    // These are pointers into the live instances, not copies, so the instances must stay in place
    // until Format has run.
    std::vector<const ZYNNXComponentData*> components;
    components.reserve(mInstances.size());
    for (const ZYNNXComponent* instance : mInstances)
        components.push_back(&instance->Data());
    std::vector<const ZYNNXConstraintData*> constraints;
    // Removed constraints can still be in mConstraints and must not reach the file.
    for (const ZYNNXConstraint* constraint : mConstraints)
        if (!constraint->WasRemoved())
            constraints.push_back(&constraint->Data());
    // The version has to be set before Format, which takes it from mData; the old one is put back
    // if the write fails.
    const std::string previousVersion = mData.version;
    mData.version = ZYNNXControls::Get().version;
    const std::string text = ZYNNXPartFile::Format(mData, &components, &constraints);

    std::string error;
    ZYNNXLibLog::Stats(mFullPath, ZYN_NXSTATS_LOCK);
    bool written = ZYNNXPartFile::Write(mFullPath, text, error);
    ZYNNXLibLog::Stats(mFullPath, ZYN_NXSTATS_UNLOCK);
    ZYNNXLibLog::Tachometer();
    if (!written)
    {
        mData.version = previousVersion;
        return SaveFailed(error);
    }
    // Cleared only after a successful write, so a failed save leaves the part due for the next
    // one.
    mNew = false;
    mModified = false;
    mWritten = true;
    RemoveMarker(ZYN_NXOBJECT_MARKER_NO_SAVE_TIME_CHECK);
    ZYNNXLibLog::Trace("Saved part file >" + mFullPath + "<");
    return 0;
}

// Returns 0 with a warning when failures are tolerated, else 1 with an error. The marker is set in
// the tolerated case because the file on disk does not come from this save.
int ZYNNXPart::SaveFailed(const std::string& reason)
{
    const std::string message = "Cannot save part file >" + mFullPath + "<";
    if (mSaveFailureToleration)
    {
        ZYNNXLibLog::Warning(message + ": " + reason + " (tolerated)");
        SetMarker(ZYN_NXOBJECT_MARKER_NO_SAVE_TIME_CHECK);
        return 0;
    }
    ZYNNXLibLog::Error(message, reason);
    return 1;
}

void ZYNNXPart::SetSaveFailureToleration()
{
    ZYNNXJournal journal("ZYNNXPart::SetSaveFailureToleration");
    journal.Args(this);
    mSaveFailureToleration = true;
}

void ZYNNXPart::SetTargetTransience(int transient)
{
    ZYNNXJournal journal("ZYNNXPart::SetTargetTransience");
    journal.Args(this, transient);
    if (mClosed)
        return;
    int partType = GetBestType();
    if (!SwitchAllowed(partType, transient))
    {
        ZYNNXLibLog::Warning("Transience switch to " + std::string(transient ? "transient" : "persistent") +
                             " refused for >" + mFullPath + "< of type " +
                             ZYNNXPartClassificator::GetPartTypeAsString(partType));
        return;
    }
    if (transient && !mTransient)
    {
        mPendingTransience = 1;
        // The marker is for products only, but the pending switch itself applies to other parts
        // too.
        if (IsProduct())
            SetMarker(ZYN_NXOBJECT_MARKER_PENDING_TRANSIENCE);
    }
    else if (!transient && mTransient)
        mPendingTransience = 0;
}

void ZYNNXPart::SetVEKType(int partType)
{
    ZYNNXJournal journal("ZYNNXPart::SetVEKType");
    journal.Args(this, partType);
    // Setting the type it already has does not make the part due for saving.
    if (mClosed || mData.vekType == partType)
        return;
    mData.vekType = partType;
    mModified = true;
}
