/*
 * Checks what the message calls of gRoxLumen write to the console and the file log, and what they
 * record on the side: the run status, the severe warnings, the error list and the shared line
 * counter. A message passes through the verbosity, the strictness, its target and its force flag
 * before it is written. Indentation, output settings and line counter outlive a single call, so
 * the tests reset them or compare differences. Later tests cover flushing and debug messages that
 * are skipped before their text is made.
 */
#include "EngineTestSupport.h"
#include "ZYNNXSysUtils.h"
#include "ZynStringTools.h"
#include <gmock/gmock.h>

using MessageOutput = EngineTest;

// At verbosity Error a warning still reaches the file but not the console. Strict mode closes the
// file as well and even holds back forced information, so the file text stays as it was after w1.
TEST_F(MessageOutput, VisibilityByVerbosityAndStrictness)
{
    SetOption("RoxLumenVerbosity", "Error");
    gRoxLumen.Message("w1");
    EXPECT_EQ(console.str(), "");
    EXPECT_EQ(file.str(), "@@ WARNING : w1\n");
    SetOption("RoxLumenVerbosityStrictness", "Strict");
    gRoxLumen.Message("w2");
    gRoxLumen.ForcedInfo("f");
    EXPECT_EQ(console.str(), "");
    EXPECT_EQ(file.str(), "@@ WARNING : w1\n");
}

TEST_F(MessageOutput, ForcedInfoAndForcedLogOnlyReachConsole)
{
    SetOption("RoxLumenVerbosity", "Error");
    gRoxLumen.ForcedInfo("hello");
    // The arguments after the detail are type 2, target 2, no separator and force 1. Target 2
    // normally leaves the console out, but the force flag brings the message there all the same.
    gRoxLumen.Message("to file", "", 2, 2, 0, 1, 0);
    EXPECT_EQ(console.str(), "@@ INFO    : hello\n@@ WARNING : to file\n");
}

TEST_F(MessageOutput, DebugNeedsItsSwitch)
{
    SetOption("RoxLumenVerbosity", "Info");
    gRoxLumen.DebugMessage("Mod", "T");
    EXPECT_EQ(console.str(), "");
    SetTestSwitches("DoDebugConsoleTrace");
    gRoxLumen.DebugMessage("Mod", "T");
    // The module tag is padded to 45 columns: "[Mod] " takes 6 of them, which leaves 39 blanks
    // before the text. The file stays empty because debug lines need verbosity Trace there.
    EXPECT_EQ(console.str(), "@@ DEBUG   : [Mod] " + std::string(45 - 6, ' ') + "T\n");
    EXPECT_EQ(file.str(), "");
}

TEST_F(MessageOutput, DetailLinesCarryPrefixes)
{
    SetOption("RoxLumenConsoleLogPrefix", "P");
    // The first detail line gets the "@@" margin added, while the second brings its own and must
    // not get it twice. The console prefix stands before every line.
    gRoxLumen.Message("msg", "one\n@@           two");
    EXPECT_EQ(console.str(), "P @@ WARNING : msg\nP @@           one\nP @@           two\n");
}

// The status falls from 3 to 2 with a warning and to 1 with a severe one; a minor warning leaves
// the 2 as it is. The repeated severe warning is stored once in the map but appears twice in the
// error list.
TEST_F(MessageOutput, RunStatusAndSevereWarningSummary)
{
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 3);
    gRoxLumen.Message("w");
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 2);
    gRoxLumen.MinorWarning("minor");
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 2);
    gRoxLumen.SevereWarning("bad");
    gRoxLumen.SevereWarning("bad");
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 1);
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), 1u);
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().begin()->first, "00001");
    ASSERT_EQ(ZynRoxLumen::GetErrorList().size(), 2u);
    EXPECT_EQ(ZynRoxLumen::GetErrorList().front(), "@@ WARNING!: bad");
}

// Message and detail are compared as a pair and not as joined text, otherwise "ab" + "c" and "a" +
// "bc" would be taken for the same warning.
TEST_F(MessageOutput, SevereWarningsAreKeptOncePerMessageAndDetail)
{
    struct Case
    {
        std::string message, detail;
        bool kept;
    };
    const Case cases[] = {
        {"ab", "c", true},
        {"a", "bc", true},   // same letters, split elsewhere
        {"ab", "c", false},  // a repeat
        {"ab", "", true},
        {"x [OMIT-IN-DIFF]", "", true},
        {"x ", "", false},                 // the stored text has the marker taken out
        {"x [OMIT-IN-DIFF]", "", true},  // the incoming text is compared as it comes
    };
    // Counts the rows that should be kept. It ends at 5 of the 7 rows, and each size check names
    // the row that broke the rule.
    size_t expected = 0;
    for (const Case& c : cases)
    {
        gRoxLumen.AddSevereWarning(c.message, c.detail);
        expected += c.kept ? 1 : 0;
        EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), expected) << c.message << "|" << c.detail;
    }
    ZynSevereWarning record;
    record.mMessage = "a";
    record.mDetail = "bc";
    // A ready-made record goes through the same duplicate check as a message with its detail: "a"
    // with "bc" is known from the table, so the size stays at 5, and only the changed detail "b"
    // raises it to 6.
    gRoxLumen.AddSevereWarningRecord(record);
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), expected);
    record.mDetail = "b";
    gRoxLumen.AddSevereWarningRecord(record);
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), expected + 1);
    EXPECT_TRUE(gRoxLumen.HasSevereWarning("a", "b"));
    gRoxLumen.ResetForTests();
    EXPECT_FALSE(gRoxLumen.HasSevereWarning("a", "b"));
}

TEST_F(MessageOutput, IndentationNeverGoesBelowZero)
{
    ZynRoxLumen::IncreaseIndent();
    gRoxLumen.Message("x");
    ZynRoxLumen::DecreaseIndent();
    // This second decrease has no matching increase. Were the level to drop to -1, a later
    // increase would only bring it back to 0 and the indentation would be lost.
    ZynRoxLumen::DecreaseIndent();
    gRoxLumen.Message("y");
    EXPECT_EQ(console.str(), "@@ WARNING :   x\n@@ WARNING : y\n");
}

namespace
{
// A stream buffer that counts how often it is flushed.
class CountingBuffer : public std::stringbuf
{
public:
    int syncs = 0;

protected:
    // Flushing a std::ostream ends in this call on its buffer, so the counter sees each flush
    // without a real file.
    int sync() override
    {
        ++syncs;
        return std::stringbuf::sync();
    }
};
} // namespace

// Routine lines may wait in the buffer; a severe warning or an error is on disk when the call returns.
TEST_F(MessageOutput, SevereWarningsAndErrorsFlushTheLogFile)
{
    CountingBuffer buffer;
    std::ostream stream(&buffer);
    gFileLog.SetStream(&stream);
    SetOption("RoxLumenVerbosity", "Info");
    gRoxLumen.InfoMessage("first info");
    // The count is taken after the information line, so only a flush made by the severe warning
    // itself can raise it.
    int before = buffer.syncs;
    gRoxLumen.SevereWarning("severe one");
    EXPECT_GT(buffer.syncs, before);
    gRoxLumen.InfoMessage("second info");
    before = buffer.syncs;
    gRoxLumen.ErrorMessage("error one");
    EXPECT_GT(buffer.syncs, before);
    const std::string text = buffer.str();
    // The log must leave the local stream before the assertion below, which returns from the test
    // on failure and would destroy the stream while the log still points to it.
    gFileLog.SetStream(&file);
    const size_t first = text.find("@@ INFO    : first info\n"),
                 severe = text.find("@@ WARNING!: severe one\n"),
                 second = text.find("@@ INFO    : second info\n"),
                 error = text.find("@@ ERROR   : error one\n");
    // npos is the largest size_t, so a missing error line would pass the last comparison. The
    // other three positions need no such check, since a missing one fails the comparison in which
    // it is the smaller side.
    ASSERT_NE(error, std::string::npos) << text;
    EXPECT_LT(first, severe);
    EXPECT_LT(severe, second);
    EXPECT_LT(second, error);
}

namespace
{
// The counter is shared by the whole process and does not start at zero for a test, so callers
// work with differences or offsets.
int LinesCounted()
{
    return ZYNNXSysUtils_GetConsoleWarningCount();
}
} // namespace

// A DEBUG message asked for first and skipped when it is not shown counts its line like the full message,
// and one that is shown writes the same lines; the text is made only for a shown message.
TEST_F(MessageOutput, SkippedDebugMessagesCountTheirLineAndShownOnesWriteTheSameText)
{
    struct Case
    {
        const char* verbosity;
        const char* switches;
        int target;
        int force;
        bool shown;
    };
    const Case cases[] = {
        {"Warning", "", 1, 0, false},
        {"Trace", "", 1, 0, true},
        {"Trace", "", 3, 0, false}, // the file is left out, the console needs its switch
        {"Info", "DoDebugConsoleTrace", 1, 0, true},
        {"Info", "DoDebugConsoleTrace", 2, 0, false},
        {"Error", "", 1, 1, true},
        {"Trace", "DumpConsoleWarningCount", 1, 0, true}, // the line number in the file prefix
    };
    for (const Case& c : cases)
    {
        SetOption("RoxLumenVerbosity", c.verbosity);
        SetTestSwitches(c.switches);
        std::string written[2];
        int counted[2];
        // Round 0 calls DebugMessage directly; round 1 asks ShowsDebugMessage first and either
        // writes or skips. Text and line count of both rounds are then compared.
        for (int lazy = 0; lazy < 2; ++lazy)
        {
            // Without this, the second round would go on with the settings read in the first one,
            // and the line number in the file prefix would not match the one replaced below.
            ZynRoxLumen::ResetOutputSettings();
            console.str("");
            file.str("");
            const int before = LinesCounted();
            if (!lazy)
                gRoxLumen.DebugMessage("Mod", "text", "", ZynRoxLumen::MSG_DEBUG, c.target, 0, c.force);
            else if (gRoxLumen.ShowsDebugMessage(c.target, c.force))
                gRoxLumen.DebugMessage("Mod", "text", "", ZynRoxLumen::MSG_DEBUG, c.target, 0, c.force);
            else
                gRoxLumen.SkipDebugMessage(c.target, 0, c.force);
            counted[lazy] = LinesCounted() - before;
            // The file prefix holds the number of the first line the settings were read for.
            written[lazy] = ZynStringTools::ReplaceSubString(console.str() + "|" + file.str(),
                                                             "[" + std::to_string(before + 1) + "]", "[n]");
        }
        SCOPED_TRACE(std::string(c.verbosity) + " " + c.switches + " " + std::to_string(c.target));
        EXPECT_EQ(gRoxLumen.ShowsDebugMessage(c.target, c.force), c.shown);
        EXPECT_EQ(written[1], written[0]);
        // With nothing written to either log, only the "|" that joins them is left.
        EXPECT_EQ(written[0] != "|", c.shown);
        EXPECT_EQ(counted[0], 1);
        EXPECT_EQ(counted[1], 1);
    }
    SetTestSwitches("");
    SetOption("RoxLumenVerbosity", "Warning");
    // The callback sets this flag, which shows whether the text of a message that is not shown was
    // built.
    bool made = false;
    gRoxLumen.LazyDebugMessage("Mod",
                               [&]
                               {
                                   made = true;
                                   return std::string("text");
                               });
    EXPECT_FALSE(made);
}

// The actions bound to a line number run on a skipped DEBUG line as on a written one.
TEST_F(MessageOutput, AfterLineActionsRunOnASkippedDebugLine)
{
    SetOption("RoxLumenVerbosity", "Warning");
    SetOption("RoxLumenProcessAfterLineDump", "(ABORT: :" + std::to_string(LinesCounted() + 2) + ")");
    gRoxLumen.LazyDebugMessage("", [] { return std::string("first"); });
    EXPECT_THAT(AbortText([] { gRoxLumen.LazyDebugMessage("", [] { return std::string("second"); }); }),
                ::testing::HasSubstr("intentional Abort() after dumping line"));
}
