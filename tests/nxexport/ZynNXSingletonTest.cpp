#include "../nxparts/NXPartsTestSupport.h"
#include "ScopedEnv.h"
#include "ZYNNXJournal.h"
#include "ZynMDAccess.h"
#include "ZynNXSleepAccess.h"
#include "ZynOptionList.h"
#include <fstream>

namespace
{
// Supplies the TSL mode, while the remaining overrides return neutral values. mMode is public so
// that a test can change it after the singleton has asked.
class TslMode : public ZynMDAccess
{
public:
    explicit TslMode(int mode) : mMode(mode) {}
    int GetTslMode() override { return mMode; }
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    void SetTslFolderReadMode(int) override {}
    int GetTslFolderReadMode() override { return 0; }
    void SetTslFolderWriteMode(int) override {}
    int GetTslFolderWriteMode() override { return 0; }
    int mMode;
};

// An active goto-sleep handshake that records what it was asked.
class Handshake : public ZynNXSleepAccess
{
public:
    // The sleep result is what GotoSleep answers: STOP_SIGN and TIMED_OUT end the run, while 1
    // lets it go on.
    explicit Handshake(int sleepResult, bool hookedUp = true) : mSleepResult(sleepResult), mHookedUp(hookedUp)
    {
    }
    void WriteGotoSleepFile(int status) override { statuses.push_back(status); }
    bool IsHookedUp() override { return mHookedUp; }
    int GotoSleep() override
    {
        ++sleeps;
        return mSleepResult;
    }
    // Holds the status values in call order, so an empty list proves that no goto-sleep file was
    // requested.
    std::vector<int> statuses;
    int sleeps = 0;

private:
    int mSleepResult;
    bool mHookedUp;
};
} // namespace

class ZynNXSingletonTest : public NXPartsTest
{
protected:
    // The registered objects are locals of the test bodies and no longer exist at this point. The
    // registrations must go before the base class tears down, or later code could reach them
    // through dangling pointers.
    void TearDown() override
    {
        ZynMDAccess::ResetForTests();
        ZynNXSleepAccess::Register(nullptr);
        NXPartsTest::TearDown();
    }
    ZynNXSingleton& Holder() { return ZynNXSingleton::GetInstance(); }
};

// The classify/validate mode by option value, sub-process mode and TSL mode at the first call.
TEST_F(ZynNXSingletonTest, ModeIsDecidedOnceFromTheOptionAndTheRunsModes)
{
    struct Case
    {
        const char* option;
        int subProcMode;
        int tslMode;
        int expected;
    };
    // "Never" gives 1 and "Always" gives 4. For "Smart", sub-process mode 6 gives 1 whatever the
    // TSL mode would lead to: {6, 2} yields 1 but {1, 2} yields 6. Otherwise TSL modes 1 and 4
    // give 2, modes 2, 3 and 5 give 6, and mode 0 gives 4.
    const Case cases[] = {
        {"Never", 1, 2, 1}, {"Always", 1, 1, 4}, {"Smart", 6, 2, 1}, {"Smart", 1, 1, 2}, {"Smart", 1, 4, 2},
        {"Smart", 1, 2, 6}, {"Smart", 1, 3, 6},  {"Smart", 1, 5, 6}, {"Smart", 1, 0, 4},
    };
    for (const Case& c : cases)
    {
        // Without the reset, the mode from the first row would be returned for all the others.
        ZynNXSingleton::ResetForTests();
        SetOption("RoxLumenClassifyAndValidatePrts", c.option);
        SetOption("RoxLumenSubProcMode", std::to_string(c.subProcMode));
        TslMode tslMode(c.tslMode);
        ZynMDAccess::Register(&tslMode);
        EXPECT_EQ(Holder().GetClassificationAndValidation(), c.expected)
            << c.option << " " << c.subProcMode << " " << c.tslMode;
        // Picks a TSL mode that differs from the row's own. In the last row 0 becomes 2, which
        // would turn the result from 4 into 6 if the mode were worked out again.
        tslMode.mMode = c.tslMode == 0 ? 2 : 0; // a later change does not count
        EXPECT_EQ(Holder().GetClassificationAndValidation(), c.expected);
        // tslMode is destroyed at the end of this turn, so its registration is withdrawn first.
        ZynMDAccess::ResetForTests();
    }
    EXPECT_TRUE(Logged("Initializing Classify/Validation mode to "));
}

TEST_F(ZynNXSingletonTest, NeverAddsItsTestSwitchOnce)
{
    SetOption("RoxLumenClassifyAndValidatePrts", "Never");
    // An existing switch text is kept, and the new switch is appended after an underscore. The
    // repeated call must not append it a second time.
    SetTestSwitches("X");
    EXPECT_EQ(Holder().GetClassificationAndValidation(), 1);
    EXPECT_EQ(ZynOptionList::Text("RoxLumenGenericTestSwitch"), "X_DontClassifyAndValidatePrts");
    EXPECT_EQ(Holder().GetClassificationAndValidation(), 1);
    EXPECT_EQ(ZynOptionList::Text("RoxLumenGenericTestSwitch"), "X_DontClassifyAndValidatePrts");

    ZynNXSingleton::ResetForTests();
    // The switch is already contained here, so the text stays exactly as it was, blank included.
    SetTestSwitches("A DontClassifyAndValidatePrts");
    EXPECT_EQ(Holder().GetClassificationAndValidation(), 1);
    EXPECT_EQ(ZynOptionList::Text("RoxLumenGenericTestSwitch"), "A DontClassifyAndValidatePrts");
}

TEST_F(ZynNXSingletonTest, TheFirstSessionRequestSleepsOnceAndLaterOnesNever)
{
    Handshake handshake(1);
    ZynNXSleepAccess::Register(&handshake);
    EXPECT_NE(Holder().GetNXSession(), nullptr);
    EXPECT_NE(Holder().GetNXSession(), nullptr);
    EXPECT_EQ(handshake.sleeps, 1);
    EXPECT_TRUE(handshake.statuses.empty());
}

// Without an NX session the handshake gets status 2 and the caller its null; no sleep follows, so the run
// stops as the caller says (214), not with a goto-sleep file conflict.
TEST_F(ZynNXSingletonTest, NoNXSessionWritesStatusTwoAndReturnsNullWithoutSleeping)
{
    ScopedEnv noSession("ZYNNX_STANDIN_NO_SESSION", "1");
    // Lets the controls notice the variable; it must happen before the first session request.
    ZYNNXControls::Reload();
    Handshake handshake(1);
    ZynNXSleepAccess::Register(&handshake);
    EXPECT_EQ(Holder().GetNXSession(), nullptr);
    EXPECT_EQ(handshake.statuses, std::vector<int>{2});
    EXPECT_EQ(handshake.sleeps, 0);
    // A repeated request also returns null and does not make up for the sleep that was left out.
    EXPECT_EQ(Holder().GetNXSession(), nullptr);
    EXPECT_EQ(handshake.sleeps, 0);
    // The singleton does not abort by itself when there is no session; it leaves that to the
    // caller.
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 0);
    ZYNNXControls::Reload();
}

TEST_F(ZynNXSingletonTest, AStopSignOrATimeOutEndsTheRunWith280)
{
    Handshake stop(ZynNXSleepAccess::STOP_SIGN);
    ZynNXSleepAccess::Register(&stop);
    EXPECT_EQ(Aborted([&] { Holder().GetNXSession(); }),
              "Stop processing, because finishing the sleep mode was triggered with an external 'STOP SIGN'");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 280);

    gRoxLumen.ResetForTests();
    // The sleep belongs to the first session request only. Without this reset the second handshake
    // would not be asked, and no time-out could occur.
    ZynNXSingleton::ResetForTests();
    // The time-out text quotes this option, hence the >7< expected below.
    SetOption("RoxLumenSleepTimeOutInMin", "7");
    Handshake late(ZynNXSleepAccess::TIMED_OUT);
    ZynNXSleepAccess::Register(&late);
    EXPECT_EQ(
        Aborted([&] { Holder().GetNXSession(); }),
        "Stop processing due to built-in time-out of >7< minutes\n@@           (Consider increasing this "
        "time-out via option -SleepTimeOutInMin)");
}

TEST_F(ZynNXSingletonTest, AHandshakeNotHookedUpIsASevereWarningOnly)
{
    // A handshake that is not hooked up leads to a log message, and the session is still returned.
    Handshake loose(0, false);
    ZynNXSleepAccess::Register(&loose);
    EXPECT_NE(Holder().GetNXSession(), nullptr);
    EXPECT_TRUE(Logged("Internal error, ZynASynchMgr is not yet hooked up"));
}

TEST_F(ZynNXSingletonTest, EveryRequestHandsTheSessionSwitchesAndToleratedErrorsAgain)
{
    const std::string journal = Path("journal.txt");
    // The variable has to be set before Reload, and both come before the first session request, so
    // that its calls end up in this journal.
    ScopedEnv env("ZYNNX_STANDIN_JOURNAL", journal);
    ZYNNXControls::Reload();
    ZYNNXJournal::Reset();
    SetTestSwitches("NXSession::EnableRedo");
    Holder().GetNXSession();
    Holder().GetNXSession();
    ZYNNXJournal::Reset();
    std::vector<std::string> lines;
    std::ifstream in(journal);
    // Keeps only lines that begin with the session class name, so journal entries of other classes
    // do not disturb the comparison.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ZYNNXSession::", 0) == 0)
            lines.push_back(line);
    const std::vector<std::string> once = {
        "ZYNNXSession::EnableRedo(true)",
        "ZYNNXSession::EnableDynamicUpdate(false)",
        "ZYNNXSession::AddToleratedErrorMessage(\"Cannot delete the master component of a Component "
        "Pattern.\", "
        "\"[COMPONENT-REMOVAL]\")",
        "ZYNNXSession::AddToleratedErrorMessage(\"Attempt to delete an array master component failed.\", "
        "\"[COMPONENT-REMOVAL]\")",
        "ZYNNXSession::AddToleratedErrorMessage(\"Cannot modify object controlled by rule\", "
        "\"[COMPONENT-REMOVAL]\")",
    };
    // Two requests must give the five lines twice in the same order, ten in all. The settings are
    // thus handed over per request and not just when the session is first obtained.
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(lines, twice);
    ZYNNXControls::Reload();
}
