/*
 * Checks when and in what order the engine calls the services registered with ZynEngineServices,
 * and what happens when none is registered. One recording object stands behind all service
 * interfaces and notes each call as a short text; the tests trigger gRoxLumen or ZynMainFinishRun
 * and compare that list or the captured log. The registrations, the options and gRoxLumen outlive
 * a single test, so the fixture resets them around each one. The tests that don't call RegisterAll
 * see the built-in answers of ZynEngineServices instead.
 */
#include "ZynEngineServices.h"
#include "EngineTestSupport.h"
#include "ZYNNXSetup.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynMain.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Records every call of the engine's upper services, in order; the progress-file update is only counted,
// since every message asks for it.
class RecordingServices : public ZynEngineServices::RunUtils,
                          public ZynEngineServices::RunStats,
                          public ZynEngineServices::TaskMonitor,
                          public ZynEngineServices::GotoSleep,
                          public ZynEngineServices::NXSession,
                          public ZynEngineServices::AsmStructure,
                          public ZynEngineServices::TslEntities
{
public:
    // The three flags are written as digits side by side: "environment 010" means skipRuntime 0,
    // nxSession 1, forced 0.
    void DumpEnvironment(int skipRuntime, int nxSession, int forced) override
    {
        calls.push_back("environment " + std::to_string(skipRuntime) + std::to_string(nxSession) +
                        std::to_string(forced));
    }
    void DumpStackTrace() override { calls.push_back("stack trace"); }
    void LogTasks(int ownOnly) override { calls.push_back("tasks " + std::to_string(ownOnly)); }
    void AddStats(const std::string& file, int value, const std::string& detail) override
    {
        // The detail stands between > and <, so an empty one is still visible as "><".
        calls.push_back("stats " + file + " " + std::to_string(value) + " >" + detail + "<");
    }
    void Init() override { calls.push_back("measured tasks"); }
    void UpdateTachometerFile() override { ++tachometerUpdates; }
    void StartMeasuredRun() override { calls.push_back("measured run"); }
    void WriteTachometerFile(int percent) override { calls.push_back("progress " + std::to_string(percent)); }
    void SetupEstimatesFromWorkingDir() override { calls.push_back("estimates from working dir"); }
    void SetupEstimatesFromMasterStructure() override { calls.push_back("estimates from structure"); }
    // Returns another number than StartFileTask does, so a recorded "finish" shows which kind of
    // task was ended.
    int StartTask(const std::string& name) override
    {
        calls.push_back("start " + name);
        return 1;
    }
    int StartFileTask(const std::string& file, const std::string& name, double) override
    {
        calls.push_back("start " + name + " over " + file);
        return 2;
    }
    void FinishTask(int task, int finalize) override
    {
        calls.push_back("finish " + std::to_string(task) + " " + std::to_string(finalize));
    }
    void FinalizeTask(const std::string& name) override { calls.push_back("finalize " + name); }
    void FinishMeasuredRun() override { calls.push_back("finish measured run"); }
    void HookupFunctionMonitor() override { calls.push_back("function monitor"); }
    void EndFunctionMonitor() override { calls.push_back("end function monitor"); }
    void SetupForSubprocs(int count, int, int) override
    {
        calls.push_back("subprocs " + std::to_string(count));
    }
    void SetEstimateStage(int stage) override { calls.push_back("stage " + std::to_string(stage)); }
    void DumpTasks(int) override { calls.push_back("task table"); }
    // Fixed ranges that depend only on the index; asking for them is not recorded.
    int GetSubprocRangeMin() override { return 10; }
    int GetSubprocRangeMax(int index) override { return 20 + index; }
    void Hookup() override { calls.push_back("goto sleep"); }
    void SetupSession() override
    {
        calls.push_back("NX session");
        // Copies what has been logged up to this moment. A test can then split the log into the
        // part before and the part after the session setup; without a log to look at, the copy is
        // empty.
        logAtSessionSetup = log ? log->str() : "";
    }
    void EmbedNXSysLog() override { calls.push_back("embed NX system log"); }
    void DumpNXSysLog() override { calls.push_back("dump NX system log"); }
    // Knows the single name NEW.PRT. "new.prt" is therefore found when case is ignored and not
    // found otherwise, which is the very combination the delete candidate test needs.
    bool IsNewSendtoName(const std::string& name, int ignoreCase) override
    {
        return ignoreCase ? ZynStringTools::ToUpper(name) == "NEW.PRT" : name == "NEW.PRT";
    }
    std::vector<std::string> GetNodesWithMarker(const std::string& marker) override
    {
        calls.push_back("marker " + marker);
        return unloadable;
    }
    void CheckDuplicateFileNames(AsmStruct*) override { calls.push_back("duplicate files"); }
    std::vector<std::string> GetSNRList(AsmNode*) override { return {"node snr"}; }
    std::vector<std::string> GetSNRListForFile(const std::string& fileName) override { return {fileName}; }
    void SetUseOldInflationClass(int useOld) override
    {
        calls.push_back("old inflation " + std::to_string(useOld));
    }

    std::vector<std::string> calls;
    // The answer to every marker query, filled by the test before it triggers the engine.
    std::vector<std::string> unloadable;
    int tachometerUpdates = 0;
    // Not owned; points at the log stream of the fixture when a test sets it.
    const std::ostringstream* log = nullptr;
    std::string logAtSessionSetup;
};

class EngineServices : public EngineTest
{
protected:
    void SetUp() override
    {
        // Must come first: the base resets all options to their table values and would undo the
        // ones set below.
        EngineTest::SetUp();
        // What earlier tests of the process asked of the services is forgotten.
        ZynEngineServices::ResetForTests();
        unsetenv("MORLEX_CHEAT_SHEET");
        SetOption("InFile", dir.Write("top.tsl", "x"));
        SetOption("OutFormat", "NX");
        SetOption("RoxLumenVerbosity", "Trace");
    }
    void TearDown() override
    {
        // The registered addresses point into this fixture, which dies with the test, so they are
        // dropped before anything can call them again.
        ZynEngineServices::ResetForTests();
        EngineTest::TearDown();
    }
    void RegisterAll()
    {
        // The object derives from all of these interfaces, so the cast picks the one to register.
        // As a single object serves them all, calls to different services land in one list in
        // their true order.
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunUtils*>(&services));
        ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(&services));
        ZynEngineServices::Register(static_cast<ZynEngineServices::TaskMonitor*>(&services));
        ZynEngineServices::Register(static_cast<ZynEngineServices::GotoSleep*>(&services));
        ZynEngineServices::Register(static_cast<ZynEngineServices::NXSession*>(&services));
        ZynEngineServices::Register(static_cast<ZynEngineServices::AsmStructure*>(&services));
        ZynEngineServices::Register(static_cast<ZynEngineServices::TslEntities*>(&services));
    }
    // The text of the error an abort raised; empty when none was raised.
    static std::string AbortText(const std::string& reason)
    {
        try
        {
            // The engine reports an abort by throwing, so the error is turned into text here and a
            // test can go on to look at the recorded calls.
            gRoxLumen.Abort(reason, 1);
        }
        catch (const ZynError& error)
        {
            return error.GetMessage();
        }
        return "";
    }
    RecordingServices services;
    TempFolder dir{"morlex_engine_"};
};

} // namespace

TEST_F(EngineServices, UnregisteredServicesAnswerNoneAndSaySoOnce)
{
    // Called twice, like AddStats below, so that the count of one proves the notice is not
    // repeated for each call.
    EXPECT_FALSE(ZynEngineServices::IsNewSendtoName("new.prt", 1));
    EXPECT_FALSE(ZynEngineServices::IsNewSendtoName("new.prt", 0));
    EXPECT_TRUE(ZynEngineServices::GetNodesWithMarker("M").empty());
    ZynEngineServices::AddStats("/w/a.prt", 77);
    ZynEngineServices::AddStats("/w/b.prt", 77);
    // Every message asks for the progress file: that is not told for each.
    gRoxLumen.InfoMessage("a message");
    const std::string log = file.str();
    EXPECT_FALSE(Contains(log, "UpdateTachometerFile")) << log;
    for (const char* operation : {"IsNewSendtoName", "GetNodesWithMarker", "AddStats"})
        EXPECT_EQ(Count(log, std::string(operation) + ": none, not available in this build\n"), 1u)
            << operation << "\n"
            << log;
}

TEST_F(EngineServices, InitialisationSetsTheServicesUpInOrder)
{
    RegisterAll();
    // Lets the recorder take its copy of the log when the session is set up.
    services.log = &file;
    SetTestSwitches("UseNewInflationClass UseOldInflationClass");
    gRoxLumen.Init();
    // Both switches: the new inflation class wins, being set last.
    const std::vector<std::string> expected = {"old inflation 1", "old inflation 0", "environment 010",
                                               "environment 110", "measured tasks",  "goto sleep",
                                               "NX session",      "function monitor"};
    // The environment is dumped twice, and the two calls differ only in the first digit,
    // skipRuntime. The list is compared as a whole, so an additional or a swapped call fails as
    // well.
    EXPECT_EQ(services.calls, expected);
    // The services come after the banner and its separator, and one separator follows them.
    const std::string ruler = "@@ " + std::string(62, '-') + "\n";
    EXPECT_TRUE(services.logAtSessionSetup.ends_with("This is a release build [Build# = 391.5]\n" + ruler))
        << services.logAtSessionSetup;
    // The length of the copy is the position in the log where the session was set up; the text
    // from there on has to begin with the separator.
    EXPECT_TRUE(file.str().substr(services.logAtSessionSetup.size()).starts_with(ruler)) << file.str();
    // Only a lower bound, since each message written during initialisation adds one.
    EXPECT_GT(services.tachometerUpdates, 5);
}

TEST_F(EngineServices, EveryMessageUpdatesTheProgressFile)
{
    RegisterAll();
    // At this verbosity an info and a debug message are below the threshold for output, yet they
    // count like the warning: three messages, three updates.
    SetOption("RoxLumenVerbosity", "Error");
    gRoxLumen.InfoMessage("one");
    gRoxLumen.DebugMessage("", "two");
    gRoxLumen.Message("three", "", ZynRoxLumen::MSG_WARNING, 3);
    EXPECT_EQ(services.tachometerUpdates, 3);
}

TEST_F(EngineServices, DeleteCandidateThatIsASendToNameOnlyModuloCase)
{
    RegisterAll();
    // A path is refused only if its file name matches a send-to name without regard to case but
    // not exactly. So new.prt is refused, NEW.PRT matches exactly and is registered, and other.prt
    // matches in neither way. The switch in the last case lifts the refusal for the same path as
    // in the first.
    const struct
    {
        const char* path;
        const char* switches;
        bool registered;
    } cases[] = {
        {"/w/new.prt", "", false},
        {"/w/NEW.PRT", "", true},
        {"/w/other.prt", "", true},
        {"/w/new.prt", "RenameArtificially", true},
    };
    for (const auto& c : cases)
    {
        // The first and the last case use the same path, so each needs an engine without the
        // candidates of the one before.
        gRoxLumen.ResetForTests();
        SetTestSwitches(c.switches);
        file.str("");
        gRoxLumen.AddDeleteCandidate(c.path, "DELETE_EVENTUALLY");
        EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count(c.path), c.registered ? 1u : 0u) << c.path;
        EXPECT_EQ(Contains(file.str(), "@@ WARNING : >" + ZynFileTools::GetFileName(c.path) +
                                           "< is a Clone/Sendto target name (only modulo case "
                                           "sensitivity!), do NOT add it to the delete candidates\n"),
                  !c.registered)
            << c.path << "\n"
            << file.str();
    }
}

TEST_F(EngineServices, NewlyCreatedFileIsRecordedInTheStatistics)
{
    RegisterAll();
    gRoxLumen.AddNewlyCreatedFile("/w/sub/../a.prt");
    // The path is normalised before it is recorded: "/w/sub/../a.prt" arrives as "/w/a.prt", and
    // the later query finds it under that form.
    EXPECT_EQ(services.calls, std::vector<std::string>{"stats /w/a.prt 77 ><"});
    EXPECT_EQ(gRoxLumen.IsNewlyCreatedFile("/w/a.prt"), 1);
}

TEST_F(EngineServices, LoadFailureReportOfTheSevereWarningSummary)
{
    RegisterAll();
    SetOption("RoxLumenLoadFailureToleration", "(*.prt)");
    const std::string ruler = "@@ " + std::string(62, '-');
    const struct
    {
        std::vector<std::string> nodes;
        // The complete log text. With one file the number is left out but the blanks on both sides
        // of it stay, hence the two blanks in "following  file"; with two files the number and the
        // plural forms appear.
        std::string expected;
    } cases[] = {
        {{}, ""},
        {{"a.prt"},
         "@@ WARNING!: The following  file could not be loaded (and is only tolerated due to "
         "-LoadFailureToleration=(*.prt))\n"
         "@@ WARNING!: The father/child structure 'at this file' is NOT GUARANTEED TO BE VALID, and meta "
         "data "
         "will not be updated !\n" +
             ruler + "\n@@ WARNING!: [UNLOADABLE FILE]  a.prt\n" + ruler + "\n"},
        {{"a.prt", "b.prt"},
         "@@ WARNING!: The following 2 files could not be loaded (and are only tolerated due to "
         "-LoadFailureToleration=(*.prt))\n"
         "@@ WARNING!: The father/child structure 'at these files' is NOT GUARANTEED TO BE VALID, and meta "
         "data will not be updated !\n" +
             ruler + "\n@@ WARNING!: [UNLOADABLE FILE]  a.prt\n@@ WARNING!: [UNLOADABLE FILE]  b.prt\n" +
             ruler + "\n"},
    };
    for (const auto& c : cases)
    {
        // Resets only the engine; the services registered before the loop stay registered.
        gRoxLumen.ResetForTests();
        services.unloadable = c.nodes;
        file.str("");
        gRoxLumen.PrintSevereWarningSummary();
        // Compares everything written, so without unloadable files the summary must not write a
        // single line.
        EXPECT_EQ(file.str(), c.expected);
    }
    EXPECT_EQ(services.calls.back(), "marker ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED");
}

TEST_F(EngineServices, EndSummaryEmbedsTheNXSystemLogOnRequest)
{
    RegisterAll();
    for (const char* switches : {"", "AlwaysAddNXSysLog"})
    {
        // Cleared in each round, so the check after the loop sees only the call made with the
        // switch set.
        services.calls.clear();
        SetTestSwitches(switches);
        gRoxLumen.PrintEndSummary();
        EXPECT_EQ(services.calls.size(), std::string(switches).empty() ? 0u : 1u) << switches;
    }
    EXPECT_EQ(services.calls, std::vector<std::string>{"embed NX system log"});
}

TEST_F(EngineServices, AbortListsTheTasksAndOnRequestTheCallStack)
{
    RegisterAll();
    for (const char* switches : {"", "DSTInAbort"})
    {
        gRoxLumen.ResetForTests();
        services.calls.clear();
        SetTestSwitches(switches);
        EXPECT_FALSE(AbortText("stop").empty());
        // The task list covers all processes (ownOnly 0) and comes before the stack trace.
        std::vector<std::string> expected = {"tasks 0"};
        if (!std::string(switches).empty())
            expected.push_back("stack trace");
        EXPECT_EQ(services.calls, expected) << switches;
    }
}

TEST_F(EngineServices, AbortInAnNXSessionBringsTheSystemLog)
{
    RegisterAll();
    // A writable array, because a string literal can't be passed as char*. The list ends with a
    // null pointer like the argv of a main function.
    char program[] = "morlex";
    char* argv[] = {program, nullptr};
    // The open session is what makes the difference: without one the same abort records only
    // "tasks 0".
    ASSERT_EQ(ZYNNXSetup::UFInitialize(1, argv), 0);
    EXPECT_FALSE(AbortText("stop").empty());
    // Closes the simulated session before the comparison, so that no later test starts with it,
    // whatever the comparison gives.
    ZYNNXSetup::ResetForTests();
    const std::vector<std::string> expected = {"embed NX system log", "dump NX system log", "tasks 0"};
    // The system log is embedded and dumped before the tasks are listed.
    EXPECT_EQ(services.calls, expected);
}

TEST_F(EngineServices, AfterLineDumpActions)
{
    RegisterAll();
    const struct
    {
        const char* item;
        const char* call;
    } cases[] = {
        {"(DUMPPROCESSES::*)", "tasks 0"},
        {"(DUMPSTACKTRACE::*)", "stack trace"},
        {"(DUMPNXSYSLOG::*)", "embed NX system log"},
    };
    for (const auto& c : cases)
    {
        // Each round must record exactly its own action, so the calls of the previous item are
        // removed.
        services.calls.clear();
        SetOption("RoxLumenProcessAfterLineDump", c.item);
        gRoxLumen.ProcessAfterLineDump(7);
        EXPECT_EQ(services.calls, std::vector<std::string>{c.call}) << c.item;
    }
}

TEST_F(EngineServices, OwnCallStackBetweenRulers)
{
    const std::string ruler = "@@ INFO    : " + std::string(52, '-') + "\n";
    // Keeps the dump's console output out of the test's own; the checks use the captured log file
    // text.
    testing::internal::CaptureStdout();
    ZynEngineServices::DumpStackTrace();
    testing::internal::GetCapturedStdout();
    const std::string log = file.str();
    const size_t first = log.find(ruler);
    const size_t last = log.rfind(ruler);
    ASSERT_NE(first, std::string::npos) << log;
    // A single ruler would give the same position for both searches, so this demands two of them.
    ASSERT_LT(first, last) << log;
    // One line a frame: at least this test, the test runner and the program's entry.
    EXPECT_GE(Count(log.substr(first + ruler.size(), last - first - ruler.size()), "@@ INFO    : "), 3u)
        << log;

    // The switch turns the dump off.
    file.str("");
    SetTestSwitches("DumpStackTrace");
    ZynEngineServices::DumpStackTrace();
    EXPECT_EQ(file.str(), "");
}

TEST_F(EngineServices, OwnTaskListUnderItsSwitch)
{
    // The log shows only the file name of this path, engine_tests, as the name of the program's
    // own processes.
    gRoxLumen.SetExecutable("/opt/bin/engine_tests");
    // Without the switch the built-in task list writes nothing at all.
    ZynEngineServices::LogTasks(0);
    EXPECT_EQ(file.str(), "");

    SetTestSwitches("DoTaskLogging");
    ZynEngineServices::LogTasks(0);
    std::string log = file.str();
    EXPECT_TRUE(Contains(log, "@@ INFO    : [ALL RUNNING PROCESSES]:\n")) << log;
    EXPECT_TRUE(Contains(log, "@@ INFO    : [ALL RUNNING PROCESSES] USE  ")) << log;
    EXPECT_TRUE(Contains(log, "@@ INFO    : [ALL engine_tests PROCESSES] USE  ")) << log;

    file.str("");
    // With ownOnly set the table of all processes is left out and the program's own ones remain,
    // one line each.
    ZynEngineServices::LogTasks(1);
    log = file.str();
    EXPECT_FALSE(Contains(log, "[ALL RUNNING PROCESSES]")) << log;
    EXPECT_TRUE(Contains(log, "@@ INFO    : engine_tests ")) << log;
}

// The end of a run lists the program's own processes, and once more before the NX session's dump.
TEST_F(EngineServices, RunFinishLogsOwnTasks)
{
    RegisterAll();
    gRoxLumen.SetWorkingDir(dir.Path());
    // Counts anew at each call, so it can be used again after the list has been cleared.
    const auto ownTaskLogs = [this]
    { return std::count(services.calls.begin(), services.calls.end(), "tasks 1"); };
    ZynMainFinishRun(1);
    EXPECT_EQ(ownTaskLogs(), 1);

    services.calls.clear();
    // Asking for the dump of the NX session adds the second listing.
    SetTestSwitches("DumpNXSession");
    ZynMainFinishRun(1);
    EXPECT_EQ(ownTaskLogs(), 2);
    // Even with the dump, the end of a run asks only for its own processes; listing all of them is
    // left to an abort.
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "tasks 0"), 0);
}
