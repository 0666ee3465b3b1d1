/*
 * Checks the file handshake by which a run goes to sleep and a controller wakes it: the run writes
 * wq-lic.txt, then polls for wq-goon.txt and acts on that file's first line. The manager is a
 * singleton that outlives a test, so the fixture resets it and hands it a clock made of two
 * lambdas. The pause lambda moves the time on without really waiting and plays the controller by
 * writing the answer at a chosen poll. Tests that change options do so first, then hook the
 * manager up and call GotoSleep.
 */
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynASynchMgr.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

class ASynchMgrTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynASynchMgr::ResetForTests();
        gRoxLumen.SetWorkingDir(folder.Path());
        SetOption("RoxLumenWriteTslFile", folder.File("back.tsl"));
        InstallClock();
    }
    void TearDown() override
    {
        ZynASynchMgr::ResetForTests();
        LogCaptureTest::TearDown();
    }

    // The answer is written only at the poll whose number equals answerAtPoll. With the initial -1
    // that never happens, because polls counts up from 0. The lambdas capture this, so they must
    // not be called once the fixture is gone.
    void InstallClock()
    {
        // The controller answers through the pause between two polls; the clock moves by the pause.
        ZynASynchMgr::SetClock([this] { return ZynTime(now); },
                               [this](int seconds)
                               {
                                   now += seconds;
                                   ++polls;
                                   if (polls == answerAtPoll)
                                       folder.Write("wq-goon.txt", answer);
                               });
    }

    // A new handshake in the same folder, without the files of the last one.
    void Restart()
    {
        // The time, answer and answerAtPoll keep their values across a restart; a test with
        // several handshakes sets the last two again where they differ.
        ZynASynchMgr::ResetForTests();
        InstallClock();
        polls = 0;
        std::remove(folder.File("wq-lic.txt").c_str());
        std::remove(folder.File("wq-goon.txt").c_str());
        ClearLog();
    }

    ZynASynchMgr& HookedUp()
    {
        ZynASynchMgr& manager = ZynASynchMgr::GetInstance();
        manager.Hookup();
        return manager;
    }

    TempFolder folder{"morlex_asynch_"};
    int64_t now = 1000000;
    int polls = 0;
    int answerAtPoll = -1;
    std::string answer;
};

TEST_F(ASynchMgrTest, ActiveOnlyInAMainRunThatWritesATslFileWithoutExport)
{
    struct Case
    {
        const char* option;
        const char* value;
        const char* restored;
        int active;
    };
    // The order of the rows matters: after the first RoxLumenGotoSleepMode row the option stays at
    // No instead of going back to its starting value, so a row that relies on the starting value
    // has to stand before it.
    const Case cases[] = {
        {"RoxLumenVerbosity", "Trace", "Trace", 1},
        {"RoxLumenSubProcLevel", "1", "0", 0},
        {"RoxLumenTslExport", "Yes", "No", 0},
        {"RoxLumenWriteTslFile", "", "", 0},
        {"RoxLumenGotoSleepMode", "No", "No", 0},
        {"RoxLumenGotoSleepMode", "Yes", "No", 1},
        // Only customer mode 1 waits by default; another mode waits when asked to.
        {"RoxLumenCustMode", "Vantor", "Velmora", 0},
    };
    for (const Case& c : cases)
    {
        Restart();
        SetOption("RoxLumenWriteTslFile", folder.File("back.tsl"));
        SetOption(c.option, c.value);
        ZynASynchMgr& manager = HookedUp();
        EXPECT_EQ(manager.IsHookedUp(), 1) << c.option;
        EXPECT_EQ(manager.IsActivated(), c.active) << c.option << "=" << c.value;
        if (!c.active)
        {
            EXPECT_EQ(manager.GotoSleep(), ZYN_WAKEUP_NOT_ACTIVATED) << c.option;
        }
        SetOption(c.option, c.restored);
    }
    EXPECT_EQ(polls, 0);
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("wq-lic.txt")));

    // The table changes one option at a time; this case needs two together.
    Restart();
    SetOption("RoxLumenCustMode", "Vantor");
    SetOption("RoxLumenGotoSleepMode", "Yes");
    EXPECT_EQ(HookedUp().IsActivated(), 1);
    SetOption("RoxLumenCustMode", "Velmora");
    SetOption("RoxLumenGotoSleepMode", "No");
}

TEST_F(ASynchMgrTest, ControllerWakesOrStopsTheRun)
{
    struct Case
    {
        const char* answer;
        ZYN_WAKEUP_FLAG result;
    };
    // The second row shows that a carriage return before the line end is dropped and that later
    // lines are ignored.
    const Case cases[] = {
        {"wakeup\n", ZYN_WAKEUP_WAKEUP},
        {"wakeup\r\nsomething else\n", ZYN_WAKEUP_WAKEUP},
        {"stop\n", ZYN_WAKEUP_STOP},
    };
    for (const Case& c : cases)
    {
        // GotoSleep leaves wq-lic.txt behind, and a leftover one aborts the next handshake, so
        // each round has to start with a restart.
        Restart();
        answerAtPoll = 3;
        answer = c.answer;
        ZynASynchMgr& manager = HookedUp();
        EXPECT_EQ(manager.GotoSleep(), c.result) << c.answer;
        EXPECT_EQ(polls, 3);
        EXPECT_EQ(ReadWholeFile(folder.File("wq-lic.txt")), "SESSIONREADY\n");
        EXPECT_FALSE(ZynFileTools::Exists(folder.File("wq-goon.txt"))); // read and removed
        // The third round has two pauses of 5 seconds behind it, hence 10 seconds.
        EXPECT_TRUE(Logged("Still sleeping.....  [00:00:10]"));
    }
}

TEST_F(ASynchMgrTest, AnUnexpectedFirstLineEndsTheRun)
{
    // The comparison is exact: a capital letter, a trailing blank and a blank line are all
    // refused.
    for (const char* line : {"Wakeup\n", "stop \n", "\n"})
    {
        Restart();
        answerAtPoll = 1;
        answer = line;
        std::string first = line;
        // The message quotes the line without its line end, so "\n" is reported as ><.
        first.pop_back();
        EXPECT_THAT(AbortText([&] { HookedUp().GotoSleep(); }),
                    HasSubstr(folder.File("wq-goon.txt") + " exists, but the first line >" + first +
                              "< is not what I expect (wakeup|stop)"));
        EXPECT_EQ(gRoxLumen.GetAbortCode(), 280);
    }
    // A file of no bytes has no first line at all and gets a message of its own, unlike the blank
    // line above.
    Restart();
    answer = "";
    answerAtPoll = 1;
    EXPECT_THAT(AbortText([&] { HookedUp().GotoSleep(); }), HasSubstr(" exists, but is empty"));
}

TEST_F(ASynchMgrTest, TimeOutCountsWholeMinutesAfterTheFirstPoll)
{
    struct Case
    {
        const char* minutes;
        int polls;
        bool ping;
    };
    // Round 1 never tests the time-out; round r has waited (r - 1) x 5 seconds.
    const Case cases[] = {{"0", 1, false}, {"1", 12, false}, {"10", 120, true}};
    // For 1 minute, round 13 is the first to have waited 12 x 5 = 60 seconds; it stops before its
    // own pause, which leaves 12 polls. For 0 minutes, round 2 stops after a single poll.
    for (const Case& c : cases)
    {
        Restart();
        SetOption("RoxLumenSleepTimeOutInMin", c.minutes);
        EXPECT_EQ(HookedUp().GotoSleep(), ZYN_WAKEUP_TIMEOUT) << c.minutes;
        EXPECT_EQ(polls, c.polls) << c.minutes;
        EXPECT_TRUE(Logged(std::string("Stop  sleeping after timeout of ") + c.minutes + " minutes"));
        EXPECT_EQ(Logged("'Ping the beast'"), c.ping) << c.minutes;
    }
}

TEST_F(ASynchMgrTest, LeftoverFilesStopTheRunBeforeAnyWaiting)
{
    folder.Write("wq-lic.txt", "SESSIONREADY\n");
    EXPECT_THAT(AbortText([&] { HookedUp().GotoSleep(); }),
                HasSubstr("GotoSleepFile " + folder.File("wq-lic.txt") + " already exists"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 280);
    EXPECT_EQ(polls, 0);

    Restart();
    folder.Write("wq-goon.txt", "wakeup\n");
    EXPECT_THAT(AbortText([&] { HookedUp().GotoSleep(); }),
                HasSubstr("WakeUpFile " + folder.File("wq-goon.txt") + " already exists"));
    EXPECT_EQ(polls, 0);
    // The leftover answer is found before the run announces itself, so the controller never sees a
    // ready session.
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("wq-lic.txt")));

    Restart();
    folder.Write("wq-goon.txt", "wakeup\n");
    SetTestSwitches("AcceptWakeUpFileFull");
    EXPECT_EQ(HookedUp().GotoSleep(), ZYN_WAKEUP_WAKEUP);
    // The answer is there from the start, yet one pause passes before it is read.
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(Logged("Continuing as per test switch AcceptWakeUpFileFull"));
}

TEST_F(ASynchMgrTest, OnlyARegularFileOfTheUserWakesTheRun)
{
    folder.Write("elsewhere.txt", "stop\n");
    // The link's target says stop, so following the link would give ZYN_WAKEUP_STOP instead of the
    // time-out expected below.
    std::filesystem::create_symlink(folder.File("elsewhere.txt"), folder.File("wq-goon.txt"));
    SetOption("RoxLumenSleepTimeOutInMin", "0");
    SetTestSwitches("AcceptWakeUpFileFull");
    EXPECT_EQ(HookedUp().GotoSleep(), ZYN_WAKEUP_TIMEOUT);
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("elsewhere.txt")));
}

TEST_F(ASynchMgrTest, NoSessionStatusAndTidy)
{
    ZynASynchMgr& manager = HookedUp();
    manager.WriteGotoSleepFile(ZYN_GOTO_SLEEP_NO_NX_SESSION);
    EXPECT_EQ(ReadWholeFile(folder.File("wq-lic.txt")), "NOSESSION\n");
    // Masking with perms::all keeps just the read, write and execute bits, so the comparison
    // demands exactly owner read and write.
    const auto permissions = std::filesystem::status(folder.File("wq-lic.txt")).permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    folder.Write("wq-goon.txt", "wakeup\n");
    manager.Tidy();
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("wq-goon.txt")));
    EXPECT_TRUE(Logged("Cleaning up " + folder.File("wq-goon.txt")));
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("wq-lic.txt"))); // the controller's to remove
}
