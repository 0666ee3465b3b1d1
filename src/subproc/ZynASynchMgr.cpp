/*
 * Lets a run pause until an outside controller answers through a file. Hookup decides from the
 * options whether the handshake applies and, if so, activates it and sets folder, file names and
 * time-out. GotoSleep then writes the goto-sleep file and polls for the wake-up file until a valid
 * word arrives or the time runs out; Tidy removes a wake-up file still lying there. Without
 * activation the setters, the file methods and GotoSleep do nothing, so Activate has to come
 * first.
 */
#include "ZynASynchMgr.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTextFile.h"
#include <list>

ZynASynchMgr* ZynASynchMgr::m_pInstance = nullptr;

namespace
{
constexpr int kConflictCode = 280;
constexpr int kPingRounds = 100;

// Replacements for the system clock and pause, shared by the whole process. While they are empty,
// Now and Pause use the system's own.
std::function<ZynTime()> gNow;
std::function<void(int)> gSleep;

ZynTime Now()
{
    if (gNow)
        return gNow();
    ZynTime now;
    ZynSystemTools::Time(now);
    return now;
}

void Pause(int seconds)
{
    if (gSleep)
        gSleep(seconds);
    else
        ZynSystemTools::Sleep(seconds);
}

void Conflict(const std::string& message)
{
    gRoxLumen.AbortWithCode(kConflictCode, message);
}

std::string InDirectory(const std::string& directory, const std::string& name)
{
    return ZynSystemTools::GetUniquePath(directory + ZynSystemTools::PathDelimStr() + name);
}
} // namespace

ZynASynchMgr& ZynASynchMgr::GetInstance()
{
    // Created on first use and kept until ResetForTests deletes it; references obtained before
    // that call dangle afterwards.
    if (!m_pInstance)
        m_pInstance = new ZynASynchMgr;
    return *m_pInstance;
}

void ZynASynchMgr::ResetForTests()
{
    delete m_pInstance;
    m_pInstance = nullptr;
    SetClock({}, {});
}

void ZynASynchMgr::SetClock(std::function<ZynTime()> now, std::function<void(int)> sleep)
{
    gNow = std::move(now);
    gSleep = std::move(sleep);
}

void ZynASynchMgr::Hookup()
{
    // Set before any condition is tested, so IsHookedUp tells only that the hook-up ran;
    // IsActivated tells whether the handshake is on.
    mHookedUp = 1;
    if (ZynOptionList::Bool("RoxLumenTslExport") || ZynOptionList::Text("RoxLumenWriteTslFile").empty())
        return;
    // Only a run at sub-process level 0 takes part; a child run at level 1 or deeper never waits
    // for the controller.
    if (ZynOptionList::Int("RoxLumenSubProcLevel") > 0)
        return;
    // The handshake is the default of customer mode 1 only; every other mode has it off by default, which its
    // option rules settle after this hook-up, when the switch would already count as given.
    if (!ZynOptionList::IsSpecified("RoxLumenGotoSleepMode") &&
        ZynOptionList::Text("RoxLumenCustMode") == "Velmora")
        ZynOptionList::Get()->GetOption("RoxLumenGotoSleepMode")->SwitchValue("Yes");
    if (!ZynOptionList::Bool("RoxLumenGotoSleepMode"))
        return;
    // The order matters: the setters return at once while the handshake is inactive, and both file
    // setters abort while the lookup folder is empty.
    Activate();
    SetLookupDir(gRoxLumen.GetWorkingDir(0));
    SetGotoSleepFile(ZynOptionList::Text("RoxLumenGotoSleepFile"));
    SetWakeUpFile(ZynOptionList::Text("RoxLumenWakeUpFile"));
    mSleepTimeOut = ZynOptionList::Int("RoxLumenSleepTimeOutInMin");
}

void ZynASynchMgr::Activate()
{
    gRoxLumen.InfoMessage("'Goto sleep mode' gets activated");
    mActivated = 1;
}

void ZynASynchMgr::SetLookupDir(const std::string& directory)
{
    if (!mActivated)
        return;
    if (!ZynFileTools::Exists(directory))
        Conflict("ZynASynchMgr: >" + directory + "< does not exist");
    else if (!ZynFolderTools::IsDirectory(directory))
        Conflict("ZynASynchMgr: >" + directory + "< is not a directory");
    mLookupDir = directory;
}

void ZynASynchMgr::SetGotoSleepFile(const std::string& name)
{
    if (!mActivated)
        return;
    if (mLookupDir.empty())
        gRoxLumen.Abort("Internal error in ZynASynchMgr::SetGotoSleepFile");
    mGotoSleepFile = name;
    // The full path is computed here once. A later SetLookupDir does not move it, so a new folder
    // needs both file setters called again.
    mGotoSleepFileFull = InDirectory(mLookupDir, name);
}

void ZynASynchMgr::SetWakeUpFile(const std::string& name)
{
    if (!mActivated)
        return;
    if (mLookupDir.empty())
        gRoxLumen.Abort("Internal error in ZynASynchMgr::SetWakeUpFile");
    mWakeUpFile = name;
    mWakeUpFileFull = InDirectory(mLookupDir, name);
}

std::string ZynASynchMgr::GetStatusWord(int flag)
{
    if (flag == ZYN_GOTO_SLEEP_NX_SESSION)
        return kWordNXSession;
    if (flag == ZYN_GOTO_SLEEP_NO_NX_SESSION)
        return kWordNoNXSession;
    // An unknown flag gives the empty text, which WriteGotoSleepFile treats as an internal error.
    return "";
}

void ZynASynchMgr::WriteGotoSleepFile(ZYN_GOTO_SLEEP_FLAG flag)
{
    if (!mActivated)
        return;
    // A goto-sleep file already present is a conflict, not something to overwrite: it may belong
    // to another run using the same folder.
    if (ZynFileTools::Exists(mGotoSleepFileFull))
        return Conflict("GotoSleepFile " + mGotoSleepFileFull + " already exists");
    // An old wake-up file would end the wait at the first poll, before the controller has reacted
    // to this run. Only the test switch lets the run go on with it.
    if (ZynFileTools::Exists(mWakeUpFileFull))
    {
        if (!ZynSystemTools::TestSwitchIsSetTo("AcceptWakeUpFileFull"))
            return Conflict("WakeUpFile " + mWakeUpFileFull + " already exists");
        gRoxLumen.InfoMessage("WakeUpFile " + mWakeUpFileFull + " already exists",
                              "Continuing as per test switch AcceptWakeUpFileFull");
    }
    const std::string word = GetStatusWord(flag);
    if (word.empty())
        return gRoxLumen.Abort("Internal error in ZynASynchMgr::WriteGotoSleepFile");
    gRoxLumen.DebugMessage("", "Writing >" + word + "< to goto-sleep file " + mGotoSleepFile);
    // Created exclusively: a file another party placed there meanwhile is never written through.
    if (!ZynFileTools::WriteNewFile(mGotoSleepFileFull, word + "\n"))
        Conflict("GotoSleepFile " + mGotoSleepFileFull +
                 (ZynFileTools::Exists(mGotoSleepFileFull) ? " already exists" : " cannot be written"));
}

ZYN_WAKEUP_FLAG ZynASynchMgr::ReadWakeUpFile()
{
    if (!mActivated)
        return ZYN_WAKEUP_NOT_ACTIVATED;
    // Only a regular file of the running user counts: nobody else can wake or stop the run.
    if (!ZynFileTools::IsOwnRegularFile(mWakeUpFileFull))
        return ZYN_WAKEUP_NO_FILE;
    const std::list<std::string> lines = ZynFileTools::ReadLines(mWakeUpFileFull);
    // An empty file is a conflict rather than a reason to poll again, so the controller should put
    // the file in place with its word already inside.
    if (lines.empty())
    {
        Conflict(mWakeUpFileFull + " exists, but is empty");
        return ZYN_WAKEUP_NO_FILE;
    }
    std::string first = lines.front();
    // Accepts a file with Windows line ends: "wakeup\r" is read as "wakeup". Nothing else is
    // trimmed, so a trailing blank or a capital letter makes the word invalid.
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    ZYN_WAKEUP_FLAG result = ZYN_WAKEUP_NO_FILE;
    if (first == "wakeup")
        result = ZYN_WAKEUP_WAKEUP;
    else if (first == "stop")
        result = ZYN_WAKEUP_STOP;
    else
    {
        Conflict(mWakeUpFileFull + " exists, but the first line >" + first +
                 "< is not what I expect (wakeup|stop)");
        return ZYN_WAKEUP_NO_FILE;
    }
    gRoxLumen.DebugMessage("", "Wake-up file >" + mWakeUpFile + "< exists, deleting it...");
    // Deleted only after a valid word was read, so that the same answer is not taken twice; a file
    // with an unexpected word stays on disk.
    ZynFileTools::RemoveFile(mWakeUpFileFull);
    return result;
}

ZYN_WAKEUP_FLAG ZynASynchMgr::GotoSleep()
{
    if (!mActivated)
        return ZYN_WAKEUP_NOT_ACTIVATED;
    gRoxLumen.DebugMessage("", "Got signal to go to sleep, now waiting for existence of >" + mWakeUpFileFull +
                                   "<");
    WriteGotoSleepFile(ZYN_GOTO_SLEEP_NX_SESSION);
    const ZynTime start = Now();
    // Each round pauses first and reads the file afterwards, and the time-out is tested at the
    // start of the next round. A file that arrives during the last pause therefore still counts.
    // With a time-out of 0 there is exactly one poll, since the second round finds 0 >= 0.
    for (int round = 1;; ++round)
    {
        if (round == 1)
            gRoxLumen.ForcedInfo("Start sleeping...");
        else
        {
            const ZynTime elapsed = Now() - start;
            gRoxLumen.ForcedInfo("Still sleeping.....  [" + elapsed.GetDurationString() + "]");
            // With 5 seconds between polls this is reached about every 500 seconds, the first time
            // in round 100 after 99 pauses.
            if (round % kPingRounds == 0)
            {
                gRoxLumen.ForcedInfo("'Ping the beast' - ensure that the Catia session does not get lost");
                ZynEngineServices::DumpEnvironment(1, 1, 0);
            }
            // Compared in whole minutes: with a limit of 2, an elapsed 1 minute 59 seconds still
            // goes on.
            if (elapsed.GetHours() * 60 + elapsed.GetMinutes() >= mSleepTimeOut)
            {
                gRoxLumen.ForcedInfo("Stop  sleeping after timeout of " + std::to_string(mSleepTimeOut) +
                                     " minutes");
                return ZYN_WAKEUP_TIMEOUT;
            }
        }
        Pause(kPollSeconds);
        const ZYN_WAKEUP_FLAG result = ReadWakeUpFile();
        // The other results, such as a missing file, keep the loop running.
        if (result == ZYN_WAKEUP_WAKEUP || result == ZYN_WAKEUP_STOP)
        {
            gRoxLumen.DebugMessage("", "Got signal to continue via " + mWakeUpFileFull);
            gRoxLumen.ForcedInfo("Stop  sleeping...");
            return result;
        }
    }
}

void ZynASynchMgr::Tidy()
{
    // Removes the file whatever it contains; unlike ReadWakeUpFile it does not look at the owner
    // or the word.
    if (!mActivated || !ZynFileTools::Exists(mWakeUpFileFull))
        return;
    gRoxLumen.InfoMessage("Cleaning up " + mWakeUpFileFull);
    ZynFileTools::RemoveFile(mWakeUpFileFull);
}
