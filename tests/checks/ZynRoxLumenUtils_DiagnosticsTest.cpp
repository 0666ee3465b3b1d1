/*
 * Covers the diagnostic helpers of ZynRoxLumenUtils: switching options through words in a product
 * label, the label for system logfile dumps, the stack trace and the task list. Effects are
 * observed through option values, the captured log and the temporary working directory. Options
 * and the label hook are global, so a test first sets the values it relies on, and the one that
 * registers the hook removes it again.
 */
#include "AsmLabelHookAccess.h"
#include "AsmNode.h"
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynFolderTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSystemTools.h"
#include <filesystem>

class RoxLumenDiagnosticsTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    TempFolder folder{"morlex_diag_"};
};

TEST_F(RoxLumenDiagnosticsTest, OptionHookSwitchesOnlyWellFormedWordsAndCutsTheLabel)
{
    struct Case
    {
        const char* label;
        const char* answer;
        const char* verbosity; // the option's value afterwards
    };
    // The option is set once and carries over from row to row. The rows expecting "Trace" rely on
    // the first row having set it, so reordering them breaks the test.
    SetOption("RoxLumenVerbosity", "Warning");
    // Malformed option words are still cut from the label, although they switch nothing. A label
    // without such a word gives an empty answer, not the label itself.
    const Case cases[] = {
        {"M1 -RoxLumenVerbosity=Trace", "M1", "Trace"},
        {"M2 x-RoxLumenVerbosity=Info", "M2", "Trace"},   // not at a word's start
        {"M3 -RoxLumenVerbosity", "M3", "Trace"},         // no "="
        {"M4 -RoxLumenVerbosity=Info=x", "M4", "Trace"},  // two "="
        {"Plain words only", "", "Trace"},                // no option at all
        {"  M5   -RoxLumenVerbosity=Info", "M5", "Info"}, // blanks collapse
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ZynRoxLumenUtils::OptionHook(c.label), c.answer) << c.label;
        EXPECT_EQ(ZynOptionList::Text("RoxLumenVerbosity"), c.verbosity) << c.label;
    }
    // The quoted option name is padded to 35 characters. ">-RoxLumenVerbosity<" takes 20 of them,
    // which leaves 15 blanks.
    EXPECT_TRUE(Logged("ZynRoxLumenUtils::OptionHook: Switching option >-RoxLumenVerbosity<" +
                       std::string(35 - 20, ' ') + " to >Trace<"));
}

TEST_F(RoxLumenDiagnosticsTest, OptionHookWarnsForUnknownAndRefusesUnsafeOptions)
{
    // Starts from a non-empty value, so that the later switch to an empty one can be seen.
    SetOption("RoxLumenTruncSNRChars", "-");
    SetOption("RoxLumenVerbosity", "Warning");
    // Four words with different outcomes in one label: unknown option, refused test switch,
    // invalid value and empty value. The label is cut to "P" regardless of what became of them.
    EXPECT_EQ(
        ZynRoxLumenUtils::OptionHook("P -RoxLumenNoSuchThing=1 -RoxLumenGenericTestSwitch=DumpStackTrace "
                                     "-RoxLumenVerbosity=Loud -RoxLumenTruncSNRChars="),
        "P");
    EXPECT_TRUE(Logged(
        "ZynRoxLumenUtils::OptionHook: Option RoxLumenNoSuchThing does not exist, cannot switch to >1<"));
    // Test switches cannot be set from a label, a value the option does not take leaves it alone, and the
    // other words are still processed: an empty value is a value.
    EXPECT_EQ(ZynOptionList::Text("RoxLumenGenericTestSwitch"), "");
    EXPECT_TRUE(Logged("cannot be set from >product label<"));
    EXPECT_FALSE(Logged("Switching option >-RoxLumenGenericTestSwitch<"));
    EXPECT_EQ(ZynOptionList::Text("RoxLumenVerbosity"), "Warning");
    EXPECT_TRUE(
        Logged("ZynRoxLumenUtils::OptionHook: Option RoxLumenVerbosity cannot be switched to >Loud<"));
    EXPECT_EQ(ZynOptionList::Text("RoxLumenTruncSNRChars"), "");
}

TEST_F(RoxLumenDiagnosticsTest, NodeLabelsGoThroughTheRegisteredHookOnly)
{
    AsmNode node("x", "");
    node.SetMetaDataEncoding(2);
    SetOption("RoxLumenVerbosity", "Warning");
    node.SetProductLabel("Bracket -RoxLumenVerbosity=Info");
    // Without the checks registered the label is kept whole and nothing is switched.
    EXPECT_EQ(node.GetProductLabel(), "Bracket -RoxLumenVerbosity=Info");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenVerbosity"), "Warning");
    AsmLabelHookAccess::Register(&ZynRoxLumenUtils::OptionHook);
    node.SetProductLabel("Bracket -RoxLumenVerbosity=Info");
    EXPECT_EQ(node.GetProductLabel(), "Bracket");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenVerbosity"), "Info");
    // The fixture does not remove the hook. If it stayed registered, labels set in later tests
    // would be cut and could switch options.
    AsmLabelHookAccess::Register(nullptr);
}

// The second check compares the whole text, so the blanks between the bracket and "= >" count as
// well.
TEST_F(RoxLumenDiagnosticsTest, SysLogLabelKeepsTheDumpWidth)
{
    EXPECT_EQ(ZynRoxLumenUtils::GetNXSysLogLabel("").size(), 32u);
    EXPECT_EQ(ZynRoxLumenUtils::GetNXSysLogLabel("SP7"), "NX system logfile [SP7]           = >");
}

TEST_F(RoxLumenDiagnosticsTest, StackTraceIsFramedAndSwitchedOffByItsSwitch)
{
    ZynRoxLumenUtils::DumpStackTrace();
    // One line of 52 dashes before the trace and one after it.
    EXPECT_EQ(CountInFile(std::string(52, '-')), 2);
    // Otherwise the two frame lines of the first call would still be counted below.
    ClearLog();
    // This switch turns the trace off, whereas DoTaskLogging in the next test turns its output on.
    SetTestSwitches("DumpStackTrace");
    ZynRoxLumenUtils::DumpStackTrace();
    EXPECT_EQ(CountInFile(std::string(52, '-')), 0);
}

TEST_F(RoxLumenDiagnosticsTest, TaskListNeedsItsSwitchAndLeavesNoFiles)
{
    ZynRoxLumenUtils::LogTasks(0);
    EXPECT_FALSE(Logged("[ALL RUNNING PROCESSES]"));

    SetTestSwitches("DoTaskLogging");
    // The task list knows this test program by its process name.
    std::string image = ReadWholeFile("/proc/self/comm");
    // The kernel ends the name with a newline, which would keep it from matching. If nothing but
    // newlines were read, npos + 1 wraps to 0 and the string becomes empty.
    image.erase(image.find_last_not_of('\n') + 1);
    gRoxLumen.SetExecutable("/opt/bin/" + image);
    ZynRoxLumenUtils::LogTasks(0);
    EXPECT_TRUE(Logged("[ALL RUNNING PROCESSES]:"));
    EXPECT_TRUE(Logged("<--- this is me"));
    ClearLog();
    // With 1 the heading for all processes is left out, but this program's own line is still
    // logged.
    ZynRoxLumenUtils::LogTasks(1);
    EXPECT_FALSE(Logged("[ALL RUNNING PROCESSES]"));
    EXPECT_TRUE(Logged("<--- this is me"));
    // The task list passes through a file in the working directory, which must be gone after both
    // calls.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(RoxLumenDiagnosticsTest, TaskListNeverWritesThroughALink)
{
    SetTestSwitches("DoTaskLogging");
    const std::string victim = folder.Write("victim.txt", "keep");
    // Has to equal the name LogTasks uses for its own file, process id included. With another name
    // the link would stay untouched and the last check would fail.
    const std::string taskFile = folder.File(std::to_string(ZynSystemTools::GetPID()) + "_4696_TaskList.txt");
    std::filesystem::create_symlink(victim, taskFile);
    ZynRoxLumenUtils::LogTasks(0);
    EXPECT_EQ(ReadWholeFile(victim), "keep");
    // symlink_status looks at the link itself. A plain exists would follow it to the target and so
    // could not tell whether a dangling link remained.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(taskFile)));
}

TEST_F(RoxLumenDiagnosticsTest, TaskListOfAMissingWorkingDirectory)
{
    SetTestSwitches("DoTaskLogging");
    // The folder "gone" is never created. The call must report the path and return normally.
    gRoxLumen.SetWorkingDir(folder.File("gone"));
    ZynRoxLumenUtils::LogTasks(0);
    EXPECT_TRUE(Logged(">" + folder.File("gone") + "< does not exist, cannot log tasks"));
}
