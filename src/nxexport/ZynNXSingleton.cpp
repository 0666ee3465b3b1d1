/*
 * Holds the process-wide NX session and the mode in which parts are classified and validated.
 * GetNXSession finds the session, takes part in the goto-sleep handshake on its first successful
 * lookup of a session object, and applies the session switches before it returns the handle. The
 * mode is decided from the options when it is first asked for, then cached here and passed to the
 * part classificator. SetupSession is the same path for callers who do not need the handle.
 */
#include "ZynNXSingleton.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynMDAccess.h"
#include "ZynNXSleepAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <array>
#include <memory>

namespace
{
// The first session request of the process takes part in the goto-sleep handshake; later ones never do.
bool gSleepPending = true;

const char* const kDontClassifySwitch = "DontClassifyAndValidatePrts";

// Errors NX raises when a component cannot be removed; the run tolerates them.
const char* const kComponentRemovalErrors[] = {
    "Cannot delete the master component of a Component Pattern.",
    "Attempt to delete an array master component failed.",
    "Cannot modify object controlled by rule",
};

// The wrapper session object the holder created; it lives as long as the process.
std::unique_ptr<ZYNNXSession>& OwnSession()
{
    static std::unique_ptr<ZYNNXSession> session;
    return session;
}
} // namespace

ZynNXSingleton& ZynNXSingleton::GetInstance()
{
    static ZynNXSingleton instance;
    return instance;
}

ZynNXSingleton::ZynNXSingleton()
{
    // The holder keeps a plain pointer beside the owning one, because mSession may later point to
    // a session of the object manager, which must not be freed here.
    OwnSession() = std::make_unique<ZYNNXSession>();
    mSession = OwnSession().get();
    SetClassificationAndValidation(ZYN_CLASSIFY_VALIDATE_MODE_UNDEFINED);
}

// The session object is not created anew; the holder points to its own one again, and both the
// mode decision and the sleep handshake become due once more.
void ZynNXSingleton::ResetForTests()
{
    ZynNXSingleton& holder = GetInstance();
    holder.mSession = OwnSession().get();
    holder.mMode = ZYN_CLASSIFY_VALIDATE_MODE_UNDEFINED;
    gSleepPending = true;
}

void* ZynNXSingleton::GetNXSession()
{
    // A wrapper without a handle is as good as none, so the object manager is asked. Its answer
    // replaces mSession and is used by later calls too.
    if (mSession == nullptr || mSession->GetSession() == nullptr)
        mSession = ZYNNXObjectManager::GetInstance().GetSession();
    if (mSession == nullptr)
    {
        gRoxLumen.AbortWithCode(ZynRoxLumen::ABORT_NO_NX_SESSION, "Unable to retrieve the NX session");
        return nullptr;
    }

    void* handle = mSession->GetSession();
    ZynNXSleepAccess& sleep = ZynNXSleepAccess::Get();
    // The wrapper exists but has no NX session behind it. The status is written to the file and
    // the null handle goes back to the caller, as ZynNXImport::ReadFile expects.
    if (handle == nullptr)
        sleep.WriteGotoSleepFile(2);
    if (!sleep.IsHookedUp())
        gRoxLumen.SevereWarning("Internal error, ZynASynchMgr is not yet hooked up", "");

    if (gSleepPending)
    {
        // Cleared before the call, so a further session request made during the sleep would not
        // start a second handshake.
        gSleepPending = false;
        // Without an NX session the caller stops the run (214); sleeping now would only collide with the
        // status just written into the goto-sleep file.
        const int result = handle ? sleep.GotoSleep() : ZynNXSleepAccess::NOT_ACTIVE;
        if (result == ZynNXSleepAccess::STOP_SIGN)
            gRoxLumen.AbortWithCode(280, "Stop processing, because finishing the sleep mode was triggered "
                                         "with an external 'STOP SIGN'");
        else if (result == ZynNXSleepAccess::TIMED_OUT)
            gRoxLumen.AbortWithCode(280, "Stop processing due to built-in time-out of >" +
                                             std::to_string(ZynOptionList::Int("RoxLumenSleepTimeOutInMin")) +
                                             "< minutes\n@@           (Consider increasing this time-out via "
                                             "option -SleepTimeOutInMin)");
    }

    // The switches are applied on every request, not just the first, so a changed test switch
    // takes effect with the next call.
    ApplySessionSwitches();
    ZynSystemTools::TrackMemoryUsage("After GetNXSession()");
    return handle;
}

void ZynNXSingleton::ApplySessionSwitches()
{
    ZYNNXSession::EnableRedo(ZynEngineOptions::TestSwitch("NXSession::EnableRedo"));
    ZYNNXSession::EnableDynamicUpdate(ZynEngineOptions::TestSwitch("NXSession::EnableDynamicUpdate"));
    // The switch just keeps the messages from being added; ones registered by an earlier call are
    // not withdrawn.
    if (ZynEngineOptions::TestSwitch("DisableCompRemovalErrorToleration"))
        return;
    for (const char* error : kComponentRemovalErrors)
        ZYNNXSession::AddToleratedErrorMessage(error, "[COMPONENT-REMOVAL]");
}

void ZynNXSingleton::SetupSession()
{
    GetNXSession();
}

ZYN_CLASSIFY_VALIDATE_MODE ZynNXSingleton::GetClassificationAndValidation()
{
    // UNDEFINED means not yet decided. Once a mode is set, later changes of the options have no
    // effect on it.
    if (mMode != ZYN_CLASSIFY_VALIDATE_MODE_UNDEFINED)
        return mMode;
    const ZYN_CLASSIFY_VALIDATE_MODE mode = DecideMode();
    std::array<char, 128> name{};
    ZYNNXPartClassificator::GetClassifyValidateModeAsStringC(mode, name.data());
    gRoxLumen.InfoMessage(std::string("Initializing Classify/Validation mode to ") + name.data(), "");
    SetClassificationAndValidation(mode);
    return mode;
}

// An explicit "Never" or "Always" wins over everything else. With "Smart" the subprocess mode is
// looked at first and the Tsl mode after it.
ZYN_CLASSIFY_VALIDATE_MODE ZynNXSingleton::DecideMode()
{
    const std::string value = ZynOptionList::Text("RoxLumenClassifyAndValidatePrts");
    if (value == "Never")
    {
        const std::string switches = ZynOptionList::Text("RoxLumenGenericTestSwitch");
        // The switch name is appended once: "A" becomes "A_DontClassifyAndValidatePrts", and a
        // text that already holds the name stays unchanged.
        if (switches.find(kDontClassifySwitch) == std::string::npos)
        {
            ZynSystemTools::ResetTestSwitchCache();
            ZynEngineOptions::Switch("RoxLumenGenericTestSwitch", switches + "_" + kDontClassifySwitch);
        }
        // Reset again after the option has changed, so that a cached answer from before does not
        // hide the new switch.
        ZynSystemTools::ResetTestSwitchCache();
        return ZYN_CLASSIFY_VALIDATE_MODE_NEVER;
    }
    if (value == "Always")
        return ZYN_CLASSIFY_VALIDATE_MODE_ALWAYS;
    if (value != "Smart")
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynNXSingleton::GetClassificationAndValidation",
                                                       __LINE__, "ZynNXSingleton",
                                                       "Wrong optval >" + value + "<"));
        // Gives the strictest handling a defined value should Abort return.
        return ZYN_CLASSIFY_VALIDATE_MODE_ALWAYS;
    }
    if (ZynEngineOptions::SubProcMode() == 6)
        return ZYN_CLASSIFY_VALIDATE_MODE_NEVER;
    // Mode 3, for example, gives SMART_IMPORT and mode 1 SMART_REPAIR, for which
    // ClassifyOrValidate returns without checking. A mode not listed falls back to full checking.
    switch (ZynMDAccess::Get().GetTslMode())
    {
    case 1: // EXPORT_REPAIR
    case 4: // IMPORT_REPAIR
        return ZYN_CLASSIFY_VALIDATE_MODE_SMART_REPAIR;
    case 2: // IMPORT_CREATE
    case 3: // IMPORT_PATCH
    case 5: // IMPORT_CREATE_PLMXML
        return ZYN_CLASSIFY_VALIDATE_MODE_SMART_IMPORT;
    default:
        return ZYN_CLASSIFY_VALIDATE_MODE_ALWAYS;
    }
}

// Sets the cached mode and the classificator's own together; changing mMode alone would let the
// two differ.
void ZynNXSingleton::SetClassificationAndValidation(ZYN_CLASSIFY_VALIDATE_MODE mode)
{
    mMode = mode;
    ZYNNXPartClassificator::SetClassifyValidateMode(mode);
}
