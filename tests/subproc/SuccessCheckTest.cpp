/*
 * Checks the verdict a parent draws from a child's log: the result, the messages it reports and
 * the memory peak it takes over. A fixture log goes through ChildLog, which fills in the
 * placeholders and writes it to the test's own folder, and then through Check, which builds a job
 * around that path. Program name and identifier must agree on both sides, or the final line would
 * not match. Messages are looked up in the logs the base class captures, so a test clears them
 * where an older message could settle a later check.
 */
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynBatchJob.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"

namespace
{
const std::string kId = "4711_0x2a";
const std::string kPrefix = "[1|3][ASM-MD]";
} // namespace

class SuccessCheckTest : public LogCaptureTest
{
protected:
    // The fixture log with the program name, the child's identifier and the NX system log path filled in.
    std::string ChildLog(const std::string& fixture)
    {
        std::string text = ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/subproc/" + fixture);
        // The name is asked for at this moment and depends on the customer mode option, so a test
        // that changes the option must do so before it makes the log.
        text = ZynStringTools::ReplaceSubString(text, "{PROGRAM}", ZynBatchJob::ChildProgramName());
        text = ZynStringTools::ReplaceSubString(text, "{ID}", kId);
        // This puts in the path alone; a test that wants the system log to exist writes nxsys.log
        // itself.
        text = ZynStringTools::ReplaceSubString(text, "{NXLOG}", folder.File("nxsys.log"));
        return folder.Write(fixture, text);
    }

    int Check(const std::string& logFile)
    {
        ZynBatchJob job;
        job.SetOption("LogFile", logFile);
        // Must be the identifier ChildLog fills in, because the expected final line carries it.
        job.SetOption("RoxLumenSubProcID", kId);
        job.SetOption("RoxLumenConsoleLogPrefix", kPrefix);
        return ZynSubAssManager::CheckSuccess(job);
    }

    TempFolder folder{"morlex_success_"};
};

TEST_F(SuccessCheckTest, OnlyTheSuccessLineOfItsOwnCounts)
{
    struct Case
    {
        const char* fixture;
        int result;
    };
    const Case cases[] = {
        {"success.log", 1},          {"success_crlf.log", 1},      {"memory_single.log", 1},
        {"success_prefixed.log", 0}, {"success_then_more.log", 0}, {"crashed.log", 0},
    };
    for (const Case& c : cases)
    {
        // Without this the message of an earlier failing case would still be found and a later
        // successful case would seem to have logged it.
        ClearLog();
        EXPECT_EQ(Check(ChildLog(c.fixture)), c.result) << c.fixture;
        EXPECT_EQ(Logged("Subprocess did NOT finish successfully"), c.result == 0) << c.fixture;
    }
    // Looks at what the last case left in the log, since each round clears the one before; the
    // table must therefore end with a failing fixture.
    EXPECT_TRUE(Logged("(Final success message [*** " + ZynBatchJob::ChildProgramName() + " <<SubProc " +
                       kId + ">> finished successfully ! *** ] is not contained)"));
}

// The path lies in the fresh folder but nothing is written there. The result is 0 as for a crashed
// child, and the abort code of the parent stays 0.
TEST_F(SuccessCheckTest, MissingLogIsAFailedChildNotAnAbort)
{
    EXPECT_EQ(Check(folder.File("never-written.log")), 0);
    EXPECT_TRUE(Logged("Logfile >" + folder.File("never-written.log") + "< for subprocess does not exist"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 0);
}

TEST_F(SuccessCheckTest, NXSystemLogIsCopiedOnlyForAChildThatDidNotAbort)
{
    folder.Write("nxsys.log", "NX said something\n");
    EXPECT_EQ(Check(ChildLog("aborted.log")), 0);
    // Has to come before the crashed child is checked: the log is not cleared in between, and that
    // check writes this very text.
    EXPECT_FALSE(Logged("[NX SYSTEM LOG]"));

    EXPECT_EQ(Check(ChildLog("crashed.log")), 0);
    EXPECT_TRUE(Logged("[" + kId + "][NX SYSTEM LOG]"));
    EXPECT_TRUE(Logged("NX said something"));

    ClearLog();
    folder.Write("nxsys.log", "");
    // From here the path named in the fixture leads nowhere, so the check has to report the
    // missing system log while the result stays 0.
    std::remove(folder.File("nxsys.log").c_str());
    EXPECT_EQ(Check(ChildLog("crashed.log")), 0);
    EXPECT_TRUE(Logged(">" + folder.File("nxsys.log") + "< does not exist"));
}

TEST_F(SuccessCheckTest, PeakMemoryOfTheChildIsTakenOverPreferringTheCumulatedLine)
{
    SetTestSwitches("DoTaskLogging");
    EXPECT_EQ(Check(ChildLog("memory_single.log")), 1);
    EXPECT_EQ(gRoxLumen.GetMaxSubProcMemoryUsage(), 2048);
    // The engine is not reset between the two logs, so the peak goes up from 2048 to 1234567
    // within one run.
    EXPECT_EQ(Check(ChildLog("memory_cumulated.log")), 1);
    EXPECT_EQ(gRoxLumen.GetMaxSubProcMemoryUsage(), 1234567);
}

TEST_F(SuccessCheckTest, ErrorsAndWarningsOfTheChildAreReportedWithoutChangingTheResult)
{
    EXPECT_EQ(Check(ChildLog("errors.log")), 1);
    EXPECT_TRUE(Logged("Subprocess >" + kPrefix + "< finished with error(s)"));
    // The error message of the first log must go, or the last expectation of this test would find
    // it.
    ClearLog();
    EXPECT_EQ(Check(ChildLog("warnings.log")), 1);
    EXPECT_TRUE(Logged("Subprocess finished with warning(s): "));
    EXPECT_TRUE(Logged("[OMIT-IN-DIFF] >" + kPrefix + "<"));
    EXPECT_FALSE(Logged("finished with error(s)"));
}

// Plays both sides in one process: first the child prints its exit table, then the parent reads
// that same text as a log. A change to the wording or number format on one side alone shows up
// here.
TEST_F(SuccessCheckTest, ParentReadsTheCumulatedPeakThatAChildsExitTableWrites)
{
    SetTestSwitches("DoTaskLogging");
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenSubProcID", kId);
    // The cumulated peak is the sum of both records: 1000 + 1234000 = 1235000, printed with dots
    // as 1.235.000 K.
    gRoxLumen.RecordMemoryUsage(1000);
    gRoxLumen.RecordSubProcMemoryUsage(1234000);
    // Leaves the exit table as the sole content of the file text that is copied below.
    ClearLog();
    ZynOptionList::Get()->PrintExit();
    const std::string exitTable = file.str();
    EXPECT_NE(exitTable.find("Max. memory usage (" + kId + ")(cumulated) : 1.235.000 K"), std::string::npos)
        << exitTable;

    // Drops the recorded values, so that the 1235000 expected at the end can come from the log and
    // not from the child's half of the test.
    gRoxLumen.ResetForTests();
    SetTestSwitches("DoTaskLogging");
    const std::string programName = ZynBatchJob::ChildProgramName();
    const std::string log = folder.Write("child.log", exitTable + "*** " + programName + " <<SubProc " + kId +
                                                          ">> finished successfully ! *** \n");
    EXPECT_EQ(Check(log), 1);
    EXPECT_EQ(gRoxLumen.GetMaxSubProcMemoryUsage(), 1235000);
}

TEST_F(SuccessCheckTest, BeforeTheEngineDecidesTheChildsNameComesFromTheCustomerModeOption)
{
    // Local work starts its child before the engine decides the customer mode; the child has decided it.
    ASSERT_FALSE(gRoxLumen.IsInitialised());
    SetOption("RoxLumenCustMode", "Velmora");
    const std::string log =
        folder.Write("child.log", "*** Morlex <<SubProc " + kId + ">> finished successfully ! *** \n");
    EXPECT_EQ(Check(log), 1);
    // The same log no longer counts, because the option now gives the child another name than the
    // one in its final line.
    SetOption("RoxLumenCustMode", "Vantor");
    EXPECT_EQ(ZynBatchJob::ChildProgramName(), "KOR/TivenNX");
    EXPECT_EQ(Check(log), 0);
}
