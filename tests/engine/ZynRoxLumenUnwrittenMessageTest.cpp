/*
 * Pins down what the logger writes, and how many line numbers it uses up, when verbosity keeps a
 * message out of the console, the log file or both. One fixed list of messages is replayed under
 * several settings; the fixture turns each message into a line count, its console text and its
 * file text, and compares the result with a stored transcript. A second test replays the same list
 * to find the message at which an action bound to a line number fires. Both depend on the order of
 * the list, so a changed, added or moved message means new transcripts and new expected positions.
 */
#include "EngineTestSupport.h"
#include "TestOptionList.h"
#include "ZYNNXSysUtils.h"
#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <iostream>
#include <regex>
#include <stdio_ext.h>
#include <vector>

namespace
{
// The count runs on from message to message, so callers use it as a difference or as a base to add
// to, not as a value to compare directly.
int LinesCounted()
{
    return ZYNNXSysUtils_GetConsoleWarningCount();
}

// Messages of every kind, target and form, each written by some verbosity and left out by another.
const std::vector<std::function<void()>>& MixedMessages()
{
    // The transcripts show what the trailing arguments do. The number after the message kind picks
    // the target: 1 is console and file, 2 the file only, 3 the console only, and 0 the console,
    // with the file added under strictness Strict. A 1 directly after it frames the text with two
    // separator lines, which makes three counted lines instead of one. A 1 in the last place puts
    // the clock before the text. Detail lines are not counted: the warning with two of them still
    // takes one line.
    static const std::vector<std::function<void()>> messages = {
        [] { gRoxLumen.ErrorMessage("error", "detail"); },
        [] { gRoxLumen.SevereWarning("severe"); },
        [] { gRoxLumen.Message("warning", "one\n@@           two"); },
        [] { gRoxLumen.MinorWarning("minor"); },
        [] { gRoxLumen.InfoMessage("info"); },
        [] { gRoxLumen.DebugMessage("Mod", "debug"); },
        [] { gRoxLumen.InfoMessage("stamped", "", ZynRoxLumen::MSG_INFO, 1, 0, 0, 1); },
        [] { gRoxLumen.DebugMessage("Mod", "stamped debug", "", ZynRoxLumen::MSG_DEBUG, 1, 0, 0, 1); },
        [] { gRoxLumen.Message("console only", "", ZynRoxLumen::MSG_WARNING, 3); },
        [] { gRoxLumen.Message("file only", "", ZynRoxLumen::MSG_WARNING, 2); },
        [] { gRoxLumen.InfoMessage("no file", "", ZynRoxLumen::MSG_INFO, 0); },
        [] { gRoxLumen.InfoMessage("framed", "", ZynRoxLumen::MSG_INFO, 1, 1); },
        [] { gRoxLumen.InfoSeparator(); },
        [] { gRoxLumen.ForcedInfo("forced"); },
        [] { gRoxLumen.ForcedInfoSeparator(); },
        [] { gRoxLumen.SkipDebugMessage(); },
        []
        {
            // The indent is static state shared by later messages. Without the matching decrease
            // the entry after this one, and each further replay, would be shifted to the right.
            ZynRoxLumen::IncreaseIndent();
            gRoxLumen.InfoMessage("indented");
            ZynRoxLumen::DecreaseIndent();
        },
        [] { gRoxLumen.DebugMessage("", "last", "detail"); },
    };
    return messages;
}

// Replaces each time of day by a fixed text, so that a stamped message compares equal whenever the
// test runs: [14:05:09] stamped becomes [hh:mm:ss] stamped.
std::string WithoutClock(const std::string& text)
{
    static const std::regex clock("[0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(text, clock, "hh:mm:ss");
}

// One row of the table: three logger settings and the text expected under them. In a transcript,
// 1|| means one line counted and nothing written. Written text brings its own line break, so the
// bar after console text starts a new line, and file text is followed by an empty line. An info
// message at verbosity Error thus reads 1||@@ INFO and so on: not on the console, but still in the
// file.
struct Setting
{
    const char* verbosity;
    const char* strictness;
    const char* switches;
    // Per message of MixedMessages: the lines it took, then what it wrote to the console and to the file.
    const char* transcript;
};

// The transcripts are what the engine wrote while every message, written or not, went through the whole
// writing path.
const Setting kSettings[] = {
    {"Error", "Standard", "",
     R"(1|@@ ERROR   : error
@@           detail
|@@ ERROR   : error
@@           detail

1|@@ WARNING!: severe
|@@ WARNING!: severe

1||@@ WARNING : warning
@@           one
@@           two

1||@@ WARNING.: minor

1||@@ INFO    : info

1||
1||@@ INFO    : [hh:mm:ss] stamped

1||
1||
1||@@ WARNING : file only

1||
3||@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------

1||@@ --------------------------------------------------------------

1|@@ INFO    : forced
|@@ INFO    : forced

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1||
1||@@ INFO    :   indented

1||
)"},
    {"Warning", "Standard", "",
     R"(1|@@ ERROR   : error
@@           detail
|@@ ERROR   : error
@@           detail

1|@@ WARNING!: severe
|@@ WARNING!: severe

1|@@ WARNING : warning
@@           one
@@           two
|@@ WARNING : warning
@@           one
@@           two

1|@@ WARNING.: minor
|@@ WARNING.: minor

1||@@ INFO    : info

1||
1||@@ INFO    : [hh:mm:ss] stamped

1||
1|@@ WARNING : console only
|
1||@@ WARNING : file only

1||
3||@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------

1||@@ --------------------------------------------------------------

1|@@ INFO    : forced
|@@ INFO    : forced

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1||
1||@@ INFO    :   indented

1||
)"},
    {"Info", "Standard", "",
     R"(1|@@ ERROR   : error
@@           detail
|@@ ERROR   : error
@@           detail

1|@@ WARNING!: severe
|@@ WARNING!: severe

1|@@ WARNING : warning
@@           one
@@           two
|@@ WARNING : warning
@@           one
@@           two

1|@@ WARNING.: minor
|@@ WARNING.: minor

1|@@ INFO    : info
|@@ INFO    : info

1||
1|@@ INFO    : [hh:mm:ss] stamped
|@@ INFO    : [hh:mm:ss] stamped

1||
1|@@ WARNING : console only
|
1||@@ WARNING : file only

1|@@ INFO    : no file
|
3|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1|@@ INFO    : forced
|@@ INFO    : forced

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1||
1|@@ INFO    :   indented
|@@ INFO    :   indented

1||
)"},
    {"Trace", "Standard", "",
     R"(1|@@ ERROR   : error
@@           detail
|@@ ERROR   : error
@@           detail

1|@@ WARNING!: severe
|@@ WARNING!: severe

1|@@ WARNING : warning
@@           one
@@           two
|@@ WARNING : warning
@@           one
@@           two

1|@@ WARNING.: minor
|@@ WARNING.: minor

1|@@ INFO    : info
|@@ INFO    : info

1||@@ DEBUG   : [Mod]                                        debug

1|@@ INFO    : [hh:mm:ss] stamped
|@@ INFO    : [hh:mm:ss] stamped

1||@@ DEBUG   : [hh:mm:ss] [Mod]                                        stamped debug

1|@@ WARNING : console only
|
1||@@ WARNING : file only

1|@@ INFO    : no file
|
3|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1|@@ INFO    : forced
|@@ INFO    : forced

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1||
1|@@ INFO    :   indented
|@@ INFO    :   indented

1||@@ DEBUG   : last
@@           detail

)"},
    {"Info", "Strict", "",
     R"(1|@@ ERROR   : error
@@           detail
|@@ ERROR   : error
@@           detail

1|@@ WARNING!: severe
|@@ WARNING!: severe

1|@@ WARNING : warning
@@           one
@@           two
|@@ WARNING : warning
@@           one
@@           two

1|@@ WARNING.: minor
|@@ WARNING.: minor

1|@@ INFO    : info
|@@ INFO    : info

1||
1|@@ INFO    : [hh:mm:ss] stamped
|@@ INFO    : [hh:mm:ss] stamped

1||
1|@@ WARNING : console only
|
1||@@ WARNING : file only

1|@@ INFO    : no file
|@@ INFO    : no file

3|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1|@@ INFO    : forced
|@@ INFO    : forced

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1||
1|@@ INFO    :   indented
|@@ INFO    :   indented

1||
)"},
    {"Trace", "Strict", "",
     R"(1|@@ ERROR   : error
@@           detail
|@@ ERROR   : error
@@           detail

1|@@ WARNING!: severe
|@@ WARNING!: severe

1|@@ WARNING : warning
@@           one
@@           two
|@@ WARNING : warning
@@           one
@@           two

1|@@ WARNING.: minor
|@@ WARNING.: minor

1|@@ INFO    : info
|@@ INFO    : info

1||@@ DEBUG   : [Mod]                                        debug

1|@@ INFO    : [hh:mm:ss] stamped
|@@ INFO    : [hh:mm:ss] stamped

1||@@ DEBUG   : [hh:mm:ss] [Mod]                                        stamped debug

1|@@ WARNING : console only
|
1||@@ WARNING : file only

1|@@ INFO    : no file
|@@ INFO    : no file

3|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1|@@ INFO    : forced
|@@ INFO    : forced

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1||
1|@@ INFO    :   indented
|@@ INFO    :   indented

1||@@ DEBUG   : last
@@           detail

)"},
    {"Info", "Standard", "DoDebugConsoleTrace",
     R"(1|@@ ERROR   : error
@@           detail
|@@ ERROR   : error
@@           detail

1|@@ WARNING!: severe
|@@ WARNING!: severe

1|@@ WARNING : warning
@@           one
@@           two
|@@ WARNING : warning
@@           one
@@           two

1|@@ WARNING.: minor
|@@ WARNING.: minor

1|@@ INFO    : info
|@@ INFO    : info

1|@@ DEBUG   : [Mod]                                        debug
|
1|@@ INFO    : [hh:mm:ss] stamped
|@@ INFO    : [hh:mm:ss] stamped

1|@@ DEBUG   : [hh:mm:ss] [Mod]                                        stamped debug
|
1|@@ WARNING : console only
|
1||@@ WARNING : file only

1|@@ INFO    : no file
|
3|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------
@@ INFO    : framed
@@ --------------------------------------------------------------

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1|@@ INFO    : forced
|@@ INFO    : forced

1|@@ --------------------------------------------------------------
|@@ --------------------------------------------------------------

1||
1|@@ INFO    :   indented
|@@ INFO    :   indented

1|@@ DEBUG   : last
@@           detail
|
)"},
};

// Replays the message list under one row of settings. The streams console and file are the
// captured outputs of the logger and are emptied between messages.
class UnwrittenMessages : public EngineTest
{
protected:
    // The reset comes last, when the options and switches of the row are all in place, so that
    // output settings worked out afresh start from this row and not from the one before.
    void Use(const Setting& setting)
    {
        SetOption("RoxLumenVerbosity", setting.verbosity);
        SetOption("RoxLumenVerbosityStrictness", setting.strictness);
        SetTestSwitches(setting.switches);
        ZynRoxLumen::ResetOutputSettings();
    }

    // Builds the text that is compared with Setting::transcript, one entry per message in list
    // order. The format here and the stored transcripts have to change together.
    std::string Transcript()
    {
        std::string out;
        for (const auto& message : MixedMessages())
        {
            // Both streams are emptied before each message, so that an entry holds the output of
            // that message alone.
            console.str("");
            file.str("");
            // Taking the difference makes the entry independent of the starting number. The framed
            // message gives 3, whether the count stood at 11 or at 31.
            const int before = LinesCounted();
            message();
            out += std::to_string(LinesCounted() - before) + "|" + console.str() + "|" + file.str() + "\n";
        }
        // The clock is replaced once the whole text is put together; the line counts hold no
        // colons and stay as they are.
        return WithoutClock(out);
    }
};
} // namespace

// At every verbosity the messages write the same lines and take the same line numbers as before a message
// that reaches no log stopped at its line count; a second run gives the same again.
TEST_F(UnwrittenMessages, EveryVerbosityWritesAndCountsAsBefore)
{
    for (const Setting& setting : kSettings)
    {
        SCOPED_TRACE(std::string(setting.verbosity) + " " + setting.strictness + " " + setting.switches);
        // The second run starts with a higher line count and after the first run's errors and
        // warnings. Neither may show in the transcript.
        for (int run = 0; run < 2; ++run)
        {
            Use(setting);
            EXPECT_EQ(Transcript(), setting.transcript);
        }
    }
}

// The action bound to a line number runs at the message that takes that line, whether the message is
// written or not, at every verbosity.
TEST_F(UnwrittenMessages, AfterLineActionFiresAtItsLine)
{
    for (const Setting& setting : kSettings)
    {
        // All rows share the same assertions, so a failure can be traced to its row only through
        // this text.
        SCOPED_TRACE(std::string(setting.verbosity) + " " + setting.strictness + " " + setting.switches);
        std::string firedAt;
        // The list takes 20 lines: 11 for the first 11 messages, 3 for the framed one and 6 for
        // the rest. Offsets 21 to 26 lie past the end and must not fire.
        for (int offset = 1; offset <= 26; ++offset)
        {
            // Each offset needs a fresh start, since the replay before it may have been cut short
            // by the abort. The settings of the row are applied again after the reset.
            gRoxLumen.ResetForTests();
            Use(setting);
            const int line = LinesCounted() + offset;
            SetOption("RoxLumenProcessAfterLineDump", "(ABORT: :" + std::to_string(line) + ")");
            size_t ran = 0;
            // The replay runs inside AbortText, which hands back the text of the abort, or an
            // empty one if the list ran to its end.
            const std::string text = AbortText(
                [&]
                {
                    for (const auto& message : MixedMessages())
                    {
                        // Counted before the call because the abort leaves the loop from inside
                        // message(). The counter then holds the position of the message that took
                        // the line.
                        ++ran;
                        message();
                    }
                });
            // Unbinds the action, so that it cannot fire on a message outside the watched replay.
            SetOption("RoxLumenProcessAfterLineDump", "");
            // An empty text is an expected outcome here, for separator lines and for offsets past
            // the list. Missing or surplus firings show up in the comparison after the loop.
            if (!text.empty())
            {
                EXPECT_THAT(text, ::testing::HasSubstr("after dumping line >" + std::to_string(line) + "<"));
                firedAt += std::to_string(offset) + ":" + std::to_string(ran) + " ";
            }
        }
        // Separator lines run no actions; every other line does, at the message that takes it.
        EXPECT_EQ(firedAt, "1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 14:12 16:14 18:16 19:17 20:18 ");
    }
}

// Console output another writer left in the buffer still goes out at a message that writes nothing.
TEST_F(UnwrittenMessages, PendingConsoleOutputIsFlushed)
{
    SetOption("RoxLumenVerbosity", "Warning");
    // The text has no line break at its end, so that a line-buffered stdout does not send it out
    // by itself.
    std::cout << "pending output of another writer, ";
    gRoxLumen.DebugMessage("Mod", "not written");
    // __fpending gives the number of bytes still waiting in the stdout buffer, which is where
    // std::cout puts its text while it is synchronised with stdio. Zero means the debug message
    // flushed them, although verbosity Warning keeps it out of both logs.
    EXPECT_EQ(__fpending(stdout), 0u);
    // Completes the line begun above and sends it out, so that none of it is left in the buffer
    // for the next test.
    std::cout << "then a message that writes nothing\n";
    std::cout.flush();
}
