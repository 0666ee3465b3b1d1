#pragma once
#include "ZynTime.h"
#include <functional>
#include <string>

// Status written to the goto-sleep file.
enum ZYN_GOTO_SLEEP_FLAG
{
    ZYN_GOTO_SLEEP_NX_SESSION = 1,
    ZYN_GOTO_SLEEP_NO_NX_SESSION = 2
};

// Result of reading the wake-up file, or of the whole wait.
enum ZYN_WAKEUP_FLAG
{
    ZYN_WAKEUP_NOT_ACTIVATED = -1,
    ZYN_WAKEUP_WAKEUP = 1,
    ZYN_WAKEUP_STOP = 2,
    ZYN_WAKEUP_TIMEOUT = 3,
    ZYN_WAKEUP_NO_FILE = 4
};

// The goto-sleep handshake with an outside controller: at its first NX session request a main run that
// writes a TSL file tells the controller through the goto-sleep file whether it holds an NX session, and
// waits for the wake-up file ("wakeup" goes on, "stop" ends the run) up to a time-out in minutes.
class ZynASynchMgr
{
public:
    // The words written into the goto-sleep file, for the controller.
    static constexpr const char* kWordNXSession = "SESSIONREADY";
    static constexpr const char* kWordNoNXSession = "NOSESSION";
    static constexpr int kPollSeconds = 5;

    static ZynASynchMgr& GetInstance();

    void Hookup();
    void Activate();
    int IsActivated() const { return mActivated; }
    int IsHookedUp() const { return mHookedUp; }
    void SetLookupDir(const std::string& directory);
    void SetGotoSleepFile(const std::string& name);
    void SetWakeUpFile(const std::string& name);
    void WriteGotoSleepFile(ZYN_GOTO_SLEEP_FLAG flag);
    ZYN_WAKEUP_FLAG ReadWakeUpFile();
    ZYN_WAKEUP_FLAG GotoSleep();
    // Removes a wake-up file left at the end of the run.
    void Tidy();

    std::string GetLookupDir() const { return mLookupDir; }
    std::string GetGotoSleepFileFull() const { return mGotoSleepFileFull; }
    std::string GetWakeUpFileFull() const { return mWakeUpFileFull; }
    int GetSleepTimeOut() const { return mSleepTimeOut; }
    static std::string GetStatusWord(int flag);

    // The clock and the pause between two polls; tests replace them. Empty functions restore the system's.
    static void SetClock(std::function<ZynTime()> now, std::function<void(int seconds)> sleep);
    // Back to the state after construction; used only by tests.
    static void ResetForTests();

private:
    ZynASynchMgr() = default;
    ~ZynASynchMgr() = default;
    ZynASynchMgr(const ZynASynchMgr&) = delete;
    ZynASynchMgr& operator=(const ZynASynchMgr&) = delete;

    static ZynASynchMgr* m_pInstance;

    int mActivated = 0;
    int mHookedUp = 0;
    std::string mLookupDir;
    std::string mGotoSleepFile = "<no gotosleepfile>";
    std::string mGotoSleepFileFull = "<no gotosleepfilefull>";
    std::string mWakeUpFile = "<no wakeupfile>";
    std::string mWakeUpFileFull = "<no wakeupfilefull>";
    int mSleepTimeOut = 0;
};
