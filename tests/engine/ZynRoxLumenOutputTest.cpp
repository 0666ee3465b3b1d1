/*
 * Checks the exact layout of messages and the choice of logs they reach: console, file log and
 * compressed log. Most tests send one message and compare whole strings, so a changed blank,
 * prefix or line end shows up at once. Two tests go through tables, one pairing verbosity,
 * strictness and type with the logs, the other pairing prefixes, indentation and detail with the
 * resulting lines. The remaining ones cover the periodic time line, the shared line counter and
 * the stored record of a severe warning.
 */
#include "EngineTestSupport.h"
#include "ZYNNXSysUtils.h"

namespace
{
// The separator line has the "@@ " margin followed by 62 dashes.
const std::string kRuler = "@@ " + std::string(62, '-');

class MessageLayout : public EngineTest
{
};
} // namespace

TEST_F(MessageLayout, SeparatorModeOneFramesTheMessage)
{
    // The three numbers are type 2, target 1 for both logs, and separator mode 1, which puts a
    // ruler before and after the text.
    gRoxLumen.Message("framed", "", 2, 1, 1);
    EXPECT_EQ(console.str(), kRuler + "\n@@ WARNING : framed\n" + kRuler + "\n");
    EXPECT_EQ(file.str(), console.str());
}

// A detail that begins with "@@" is taken as already laid out. Its first line is written as it
// stands, and the margin of later lines is cut off, so "@@           second" becomes "second".
TEST_F(MessageLayout, DetailStartingWithMarkerLosesContinuationPrefix)
{
    gRoxLumen.Message("m", "@@ first\n@@           second");
    EXPECT_EQ(console.str(), "@@ WARNING : m\n@@ first\nsecond\n");
}

// Type 7 has no label and no place in the verbosity order. It goes to the file as bare text and
// leaves the run status at its starting value of 3.
TEST_F(MessageLayout, UnknownTypeReachesOnlyTheFileUnprefixed)
{
    gRoxLumen.Message("odd", "", 7);
    EXPECT_EQ(console.str(), "");
    EXPECT_EQ(file.str(), "odd\n");
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 3);
}

TEST_F(MessageLayout, VisibilityTable)
{
    struct Case
    {
        const char* verbosity;
        const char* strictness;
        int type;
        bool console;
        bool file;
    };
    // Type 4 stays off the console even at Trace, since that needs a test switch of its own. At
    // verbosity Error, type 2 still reaches the file in standard mode but is dropped from it in
    // strict mode.
    const Case cases[] = {
        {"Error", "Standard", 1, true, true},    {"Error", "Standard", 21, false, true},
        {"Warning", "Standard", 3, false, true}, {"Info", "Standard", 3, true, true},
        {"Info", "Strict", 2, true, true},       {"Error", "Strict", 2, false, false},
        {"Info", "Standard", 4, false, false},   {"Trace", "Standard", 4, false, true},
        {"Trace", "Strict", 4, false, true},
    };
    for (const Case& c : cases)
    {
        SetOption("RoxLumenVerbosity", c.verbosity);
        SetOption("RoxLumenVerbosityStrictness", c.strictness);
        // Both captures are emptied for each row, so a row sees only the output of its own
        // message.
        console.str("");
        file.str("");
        gRoxLumen.Message("x", "", c.type);
        EXPECT_EQ(!console.str().empty(), c.console) << c.verbosity << " " << c.strictness << " " << c.type;
        EXPECT_EQ(!file.str().empty(), c.file) << c.verbosity << " " << c.strictness << " " << c.type;
    }
}

// In standard mode the same call at verbosity Error does reach the console. Strictness therefore
// ranks above the force flag.
TEST_F(MessageLayout, ForceIsIgnoredInStrictMode)
{
    SetOption("RoxLumenVerbosity", "Error");
    SetOption("RoxLumenVerbosityStrictness", "Strict");
    gRoxLumen.ForcedInfo("f");
    EXPECT_EQ(console.str() + file.str(), "");
}

TEST_F(MessageLayout, ForcedMessagesAlsoReachTheCompressedLog)
{
    std::ostringstream compressed;
    gCompressedLog.SetStream(&compressed);
    gRoxLumen.Message("plain");
    gRoxLumen.ForcedInfo("forced");
    // The plain warning is absent although it is shown elsewhere: of the two messages, only the
    // forced one goes into the compressed log.
    EXPECT_EQ(compressed.str(), "@@ INFO    : forced\n");
}

TEST_F(MessageLayout, FirstMessageIsADeltaHitAndShowsTheTime)
{
    // With a delta of 25 the first message is due and the second is not, so only the first one
    // breaks through the verbosity and gets a time line.
    SetOption("RoxLumenConsoleLogDelta", "25");
    gRoxLumen.InfoMessage("first");
    gRoxLumen.InfoMessage("second");
    // The first message of the run falls due: shown on the console although the verbosity is Warning,
    // and the file log gets the time of day.
    EXPECT_EQ(console.str(), "@@ INFO    : first\n");
    EXPECT_TRUE(Contains(file.str(), "@@ INFO    : first\n@@           (current time = ["));
    EXPECT_TRUE(Contains(file.str(), "@@ INFO    : second\n"));
    EXPECT_FALSE(Contains(file.str(), "second\n@@           (current time"));
}

TEST_F(MessageLayout, EveryCallCountsASharedConsoleLine)
{
    const int before = ZYNNXSysUtils_GetConsoleWarningCount();
    gRoxLumen.Message("a", "", 2, 1, 1); // a message with its two separator lines
    // The counter is compared with its earlier value because other output of the process also
    // raises it.
    EXPECT_EQ(ZYNNXSysUtils_GetConsoleWarningCount(), before + 3);
}

TEST_F(MessageLayout, SevereWarningRecordDropsMarkerAndKeepsPrefix)
{
    SetOption("RoxLumenConsoleLogPrefix", "SUB1");
    gRoxLumen.SevereWarning("bad [OMIT-IN-DIFF]thing", "d");
    ASSERT_EQ(gRoxLumen.GetSevereWarnings().size(), 1u);
    const ZynSevereWarning& record = gRoxLumen.GetSevereWarnings().begin()->second;
    EXPECT_EQ(record.mMessage, "bad thing");
    EXPECT_EQ(record.mConsoleLogPrefix, "SUB1");
    // The time is stored with its brackets, as in "[10:00:00]": eight characters plus two.
    EXPECT_EQ(record.mTimeStamp.size(), 10u);
    // A message holding the marker is never found again and so recorded each time.
    gRoxLumen.SevereWarning("bad [OMIT-IN-DIFF]thing", "d");
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), 2u);
}

// A forced message reaches the console, the log file and the compressed log, each line with the prefix of
// its log, the indentation, and the detail lines after it; the two log files get the same lines.
TEST_F(MessageLayout, EachLogGetsItsPrefixIndentationAndDetailLines)
{
    // A text longer than the 62-dash ruler shows that messages and details are not wrapped or cut.
    const std::string longText(100, 'x');
    struct Case
    {
        const char* consolePrefix;
        const char* filePrefix;
        int indent;
        std::string message;
        std::string detail;
        std::string console;
        std::string file;
    };
    const Case cases[] = {
        {"", "", 0, "m", "", "@@ INFO    : m\n", "@@ INFO    : m\n"},
        {"P", "F", 0, "m", "", "P @@ INFO    : m\n", "F @@ INFO    : m\n"},
        {"P", "", 1, longText, "", "P @@ INFO    :   " + longText + "\n",
         "@@ INFO    :   " + longText + "\n"},
        {"P", "F", 0, "m", "one\n@@           two",
         "P @@ INFO    : m\nP @@           one\nP @@           two\n",
         "F @@ INFO    : m\nF @@           one\nF @@           two\n"},
        {"", "F", 2, "", longText, "@@ INFO    :     \n@@               " + longText + "\n",
         "F @@ INFO    :     \nF @@               " + longText + "\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message + "|" + c.detail);
        SetOption("RoxLumenConsoleLogPrefix", c.consolePrefix);
        SetOption("RoxLumenFileLogPrefix", c.filePrefix);
        // The settings are reset after the prefixes change, so that the row is written with its
        // own prefixes and not with those of the row before.
        gRoxLumen.ResetOutputSettings();
        for (int i = 0; i < c.indent; ++i)
            gRoxLumen.IncreaseIndent();
        std::ostringstream compressed;
        gCompressedLog.SetStream(&compressed);
        console.str("");
        file.str("");
        gRoxLumen.ForcedInfo(c.message, c.detail);
        // The compressed stream lives only for this pass of the loop, so the log has to let go of
        // it before the pass ends.
        gCompressedLog.SetStream(nullptr);
        // The indentation is shared state. Undoing each step keeps the next row from starting too
        // far to the right.
        for (int i = 0; i < c.indent; ++i)
            gRoxLumen.DecreaseIndent();
        EXPECT_EQ(console.str(), c.console);
        EXPECT_EQ(file.str(), c.file);
        EXPECT_EQ(compressed.str(), c.file);
    }
}
