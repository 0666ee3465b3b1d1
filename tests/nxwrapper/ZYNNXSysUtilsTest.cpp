/*
 * Checks the library's link to the program around it: log format and level, warning and error
 * flags, callbacks during load and save, session start and option storage. The callbacks are plain
 * functions without a context argument, so they write to one global recorder as lines of text, and
 * the tests compare those lines in order. Controls come from environment variables and take effect
 * through ZYNNXControls::Reload, so tests that set one unset it and reload at the end.
 */
#include "NXWrapperTestSupport.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXOptionManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include <cstdlib>
#include <gmock/gmock.h>
#include <vector>

namespace
{
struct Recorder
{
    std::vector<std::string> events;
};
Recorder gRecorder;

void OnAfterDump(int line)
{
    gRecorder.events.push_back("dump " + std::to_string(line));
}
// Keeps only the file name, so the expected text does not depend on the folder the test files are
// in.
void OnStats(const char* file, int value)
{
    gRecorder.events.push_back("stats " + std::to_string(value) + " " +
                               std::filesystem::path(file).filename().string());
}
void OnError(const char* msg, const char* detail)
{
    gRecorder.events.push_back(std::string("error ") + msg + " | " + detail);
}
void OnEnter(const char*, int line, const char* func)
{
    gRecorder.events.push_back(std::string("enter ") + func + " " + std::to_string(line));
}
void OnExit(const char*, int line, const char* func)
{
    gRecorder.events.push_back(std::string("exit ") + func + " " + std::to_string(line));
}
void OnTachometer()
{
    gRecorder.events.push_back("tachometer");
}
// Leaves by exception, so control does not return to the library code that reported the abort.
void OnAbort(const char* reason, int code)
{
    throw std::runtime_error(std::string(reason) + " " + std::to_string(code));
}
} // namespace

class ZYNNXSysUtilsTest : public NXWrapperTest
{
protected:
    // The recorder is global and would otherwise still hold the events of the previous test.
    void SetUp() override
    {
        NXWrapperTest::SetUp();
        gRecorder.events.clear();
    }
};

TEST_F(ZYNNXSysUtilsTest, LogLinesCarryPrefixLevelAndShareTheConsoleLineCount)
{
    ZYNNXSysUtils_SetLogStream(&mLog, "", "[child 2] ");
    ZYNNXSysUtils_SetLogLevel("Info");
    ZYNNXSysUtils_SetAfterDumpCallbackMethod(&OnAfterDump);
    // Starts the shared count at 41. The first line makes it 42 and the warning 43, each followed
    // by a callback with the new number. The trace line is above level Info, so it is neither
    // written nor counted.
    ZYNNXSysUtils_SetConsoleWarningCount(41);

    ZYNNXLibLog::Info("first");
    ZYNNXLibLog::Trace("filtered");
    ZYNNXLibLog::Warning("second");

    EXPECT_EQ(Log(), "[child 2] ZYNNX INFO: first\n[child 2] ZYNNX WARNING: second\n");
    EXPECT_EQ(ZYNNXSysUtils_GetConsoleWarningCount(), 43);
    EXPECT_EQ(gRecorder.events, (std::vector<std::string>{"dump 42", "dump 43"}));
}

TEST_F(ZYNNXSysUtilsTest, LogLevelsByTextAndNumber)
{
    struct Case
    {
        const char* text;
        int level;
    };
    // The lower-case "info" shows that the level text is matched without regard to case.
    for (const Case& c : {Case{"Error", 1}, Case{"Warning", 2}, Case{"info", 3}, Case{"Trace", 4}})
    {
        ZYNNXSysUtils_SetLogLevel(c.text);
        EXPECT_EQ(ZYNNXSysUtils_GetLogLevel(), c.level) << c.text;
    }
    ZYNNXSysUtils_SetLogLevel(2);
    EXPECT_EQ(ZYNNXSysUtils_GetLogLevel(), 2);
    ZYNNXSysUtils_SetLogLevel(9); // not a level: kept
    EXPECT_EQ(ZYNNXSysUtils_GetLogLevel(), 2);
}

TEST_F(ZYNNXSysUtilsTest, TimeStampsPrecedeTheLevel)
{
    ZYNNXSysUtils_AddTimeStamps();
    ZYNNXLibLog::Info("stamped");
    EXPECT_THAT(Log(), ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} ZYNNX INFO: stamped\n"));
}

TEST_F(ZYNNXSysUtilsTest, WarningAndErrorFlagsAndTheErrorCallback)
{
    ZYNNXSysUtils_SetErrorMsgCallbackMethod(&OnError);
    EXPECT_EQ(ZYNNXSysUtils_WarningOccurred(), 0);
    EXPECT_EQ(ZYNNXSysUtils_ErrorOccurred(), 0);
    ZYNNXLibLog::Info("nothing wrong");
    // An info line raises neither flag, so the sum stays 0. Below, a warning raises only its own
    // flag, and only the error reaches the callback.
    EXPECT_EQ(ZYNNXSysUtils_WarningOccurred() + ZYNNXSysUtils_ErrorOccurred(), 0);
    ZYNNXLibLog::Warning("careful");
    EXPECT_NE(ZYNNXSysUtils_WarningOccurred(), 0);
    EXPECT_EQ(ZYNNXSysUtils_ErrorOccurred(), 0);
    ZYNNXLibLog::Error("broken", "because");
    EXPECT_NE(ZYNNXSysUtils_ErrorOccurred(), 0);
    EXPECT_EQ(gRecorder.events, (std::vector<std::string>{"error broken | because"}));
}

TEST_F(ZYNNXSysUtilsTest, GenericTestSwitchIsLookedUpAsSubstring)
{
    ZYNNXSysUtils_InitGenericTestSwitch("AddTimeStamps,NXSession::EnableRedo");
    EXPECT_TRUE(ZYNNXLibLog::TestSwitch("NXSession::EnableRedo"));
    // A part of a listed name is enough to match, so a short switch name can also hit a longer
    // one.
    EXPECT_TRUE(ZYNNXLibLog::TestSwitch("EnableRedo"));
    EXPECT_FALSE(ZYNNXLibLog::TestSwitch("KeepStandardOptions"));
    // Null clears the switches, and the lookup then answers false.
    ZYNNXSysUtils_InitGenericTestSwitch(nullptr);
    EXPECT_FALSE(ZYNNXLibLog::TestSwitch("AddTimeStamps"));
}

TEST_F(ZYNNXSysUtilsTest, PartLoadAndSaveCallTheProgramBack)
{
    ZYNNXSysUtils_SetStatsCallbackMethod(&OnStats);
    ZYNNXSysUtils_SetDeltaWriteTachometerFile(&OnTachometer);
    ZYNNXSysUtils_SetMonitorCallbackEnter(&OnEnter);
    ZYNNXSysUtils_SetMonitorCallbackExit(&OnExit);
    ZYNNXPart* part = ZYNNXPart::Open(Write("p.prt", PartText("part")).c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(part, nullptr);
    part->SetAttributeC("A", "1");
    EXPECT_EQ(part->Save(), 0);

    // Fatal on purpose, as the lines below index up to 8. Loading gives four events and saving
    // five, each set enclosed by its enter and exit.
    ASSERT_EQ(gRecorder.events.size(), 9u);
    // rfind with position 0 tests for a prefix, which leaves the source line number at the end of
    // the event open.
    EXPECT_EQ(gRecorder.events[0].rfind("enter Open ", 0), 0u);
    EXPECT_EQ(gRecorder.events[1], "stats 80 p.prt");
    EXPECT_EQ(gRecorder.events[2], "tachometer");
    EXPECT_EQ(gRecorder.events[3].rfind("exit Open ", 0), 0u);
    EXPECT_EQ(gRecorder.events[4].rfind("enter Save ", 0), 0u);
    EXPECT_EQ(gRecorder.events[5], "stats 82 p.prt");
    EXPECT_EQ(gRecorder.events[6], "stats 83 p.prt");
    EXPECT_EQ(gRecorder.events[7], "tachometer");
    EXPECT_EQ(gRecorder.events[8].rfind("exit Save ", 0), 0u);
    // The exit line follows the entry line of the same function.
    auto line = [](const std::string& e) { return std::stoi(e.substr(e.rfind(' ') + 1)); };
    EXPECT_GT(line(gRecorder.events[3]), line(gRecorder.events[0]));
}

// The exception thrown by the callback must travel through Open to the caller. Afterwards the part
// cannot be found by its path, so a later load does not meet a half-built object, and the error
// flag stays set.
TEST_F(ZYNNXSysUtilsTest, AbortCallbackRaisesOutOfTheLoadAndLeavesNothingHalfLoaded)
{
    ZYNNXSysUtils_SetAbortCallbackMethod(&OnAbort);
    std::string path =
        Write("abort.prt", PartText("part", "<Fixture abortCode=\"299\" abortReason=\"licence lost\"/>\n"));
    EXPECT_THROW(ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0), std::runtime_error);
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetC(path.c_str(), 2), nullptr);
    EXPECT_NE(ZYNNXSysUtils_ErrorOccurred(), 0);
}

TEST_F(ZYNNXSysUtilsTest, SessionStartsUnlessTheControlForbidsIt)
{
    EXPECT_EQ(ZYNNXSetup::IsUFInitialized(), 0);
    EXPECT_EQ(ZYNNXSetup::UFInitialize(0, nullptr), 0);
    EXPECT_NE(ZYNNXSetup::IsUFInitialized(), 0);

    // Forgets the successful start above; the failing start is then tried from an uninitialised
    // state and must leave it so.
    ZYNNXSetup::ResetForTests();
    setenv("ZYNNX_STANDIN_UFINIT_FAIL", "1", 1);
    ZYNNXControls::Reload();
    EXPECT_NE(ZYNNXSetup::UFInitialize(0, nullptr), 0);
    EXPECT_EQ(ZYNNXSetup::IsUFInitialized(), 0);
    unsetenv("ZYNNX_STANDIN_UFINIT_FAIL");
    ZYNNXControls::Reload();
}

TEST_F(ZYNNXSysUtilsTest, SessionStartWritesTheSystemLogNamedBySession)
{
    // Has to be set and reloaded before UFInitialize, because the start writes the log to this
    // path.
    setenv("ZYNNX_STANDIN_SYSLOG", Path("nx_syslog.log").c_str(), 1);
    ZYNNXControls::Reload();
    ASSERT_EQ(ZYNNXSetup::UFInitialize(0, nullptr), 0);
    char name[1024] = "";
    ZYNNXSession::GetSysLogName(name);
    EXPECT_EQ(std::string(name), Path("nx_syslog.log"));
    EXPECT_NE(Read(name).find("NX 12.0.2.9"), std::string::npos);
    unsetenv("ZYNNX_STANDIN_SYSLOG");
    ZYNNXControls::Reload();
}

TEST_F(ZYNNXSysUtilsTest, CheckerVersionsAndSessionVariables)
{
    ZYNNXOptionManager::GetInstance().SetC("RoxLumenVEKLibsPath", "/opt/vek");
    EXPECT_EQ(ZYNNXSetup::VekInitialize(1), 0);
    EXPECT_NE(Log().find(">/opt/vek<"), std::string::npos);
    char first[256] = "", second[256] = "";
    char* a = first;
    char* b = second;
    ZYNNXSetup::GetVekVersion(a, b);
    EXPECT_STRNE(first, "");
    EXPECT_STRNE(second, "");

    char value[256] = "x";
    ZYNNXSession::GetSessionVar("UGII_FULL_VERSION", value);
    EXPECT_STREQ(value, "NX 12.0.2.9");
    // An unknown variable empties the buffer, so the version text from the call before does not
    // linger.
    ZYNNXSession::GetSessionVar("NO_SUCH_VARIABLE", value);
    EXPECT_STREQ(value, "");
}

// A second SetC replaces the first value, and a name that was not set gives null instead of an
// empty string.
TEST(ZYNNXOptionManagerTest, KeepsTheLastValuePerName)
{
    ZYNNXOptionManager& manager = ZYNNXOptionManager::GetInstance();
    EXPECT_EQ(&manager, &ZYNNXOptionManager::GetInstance());
    manager.SetC("RoxLumenTestOption", "one");
    manager.SetC("RoxLumenTestOption", "two");
    EXPECT_STREQ(manager.GetC("RoxLumenTestOption"), "two");
    EXPECT_EQ(manager.GetC("RoxLumenNoSuchOption"), nullptr);
}
