#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "TestOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"

class RoxLumenEnvironmentTest : public LogCaptureTest
{
protected:
    RoxLumenEnvironmentTest() : LogCaptureTest("Warning") {}
};

TEST_F(RoxLumenEnvironmentTest, FullDumpMasksSecretsAndSplitsThePath)
{
    ScopedEnv trigger("ROXLUMEN_DUMP_ENV", "");
    ScopedEnv password("MORLEX_TEST_DB_PassWord", "hunter2");
    ScopedEnv token("MORLEX_TEST_API_TOKEN", "abc123");
    ScopedEnv url("MORLEX_TEST_SERVER", "https://alice:s3cret@pdm.example/x");
    ScopedEnv plain("MORLEX_TEST_PLAIN", "visible");
    ScopedEnv path("PATH", "/a::/b");
    ZynRoxLumenUtils::DumpEnvironment(1, 1, 0);
    const std::string log = Log();
    EXPECT_TRUE(Logged("Start    dumping ALL environment variables :"));
    EXPECT_TRUE(Logged("MORLEX_TEST_PLAIN=visible"));
    EXPECT_TRUE(Logged("MORLEX_TEST_DB_PassWord=********"));
    EXPECT_TRUE(Logged("MORLEX_TEST_API_TOKEN=********"));
    EXPECT_TRUE(Logged("MORLEX_TEST_SERVER=https://********@pdm.example/x"));
    for (const char* secret : {"hunter2", "abc123", "s3cret", "alice"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    // One line per item of the search path, the empty one included.
    EXPECT_TRUE(Logged("PATH : /a;"));
    EXPECT_TRUE(Logged("PATH : ;"));
    EXPECT_TRUE(Logged("PATH : /b;"));
    EXPECT_TRUE(Logged("Start    dumping compiler defines"));
    // skipRuntime: no run-time block.
    EXPECT_FALSE(Logged("My process ID"));
}

TEST_F(RoxLumenEnvironmentTest, WithoutTheTriggerOnlyTheRuntimeInformation)
{
    ScopedEnv trigger("ROXLUMEN_DUMP_ENV", std::nullopt);
    ScopedEnv secret("UGS_LICENSE_SERVER", "28000@lic");
    ScopedEnv unset("UGII_LANG", std::nullopt);
    ZynRoxLumenUtils::DumpEnvironment(0, 0, 0);
    EXPECT_FALSE(Logged("Start    dumping ALL environment variables"));
    // NX variables are forced lines when the caller is not forced.
    EXPECT_NE(console.str().find("UGS_LICENSE_SERVER           = >28000@lic< "), std::string::npos);
    EXPECT_NE(console.str().find("UGII_LANG                    = <not set>"), std::string::npos);
    // Without an NX session neither the version nor the system log.
    EXPECT_FALSE(Logged("UGII_FULL_VERSION"));
    EXPECT_FALSE(Logged("NX system logfile"));
}

TEST_F(RoxLumenEnvironmentTest, SessionFailureDumpIsFullAndQuietOnTheConsole)
{
    ScopedEnv trigger("ROXLUMEN_DUMP_ENV", std::nullopt);
    ScopedEnv lang("UGII_LANG", "german");
    ZynRoxLumenUtils::DumpEnvironment(0, 0, 1);
    EXPECT_TRUE(Logged("Start    dumping ALL environment variables :"));
    // Forced callers write the NX variables as INFO lines: the log file has them, the console not.
    EXPECT_NE(file.str().find("UGII_LANG                    = >german< "), std::string::npos);
    EXPECT_EQ(console.str().find("UGII_LANG                    = >german< "), std::string::npos);
}

TEST_F(RoxLumenEnvironmentTest, LongVariableNamesStayUnpaddedAndSecretNamesMasked)
{
    ScopedEnv longName("MORLEX_A_VARIABLE_NAME_LONGER_THAN_28", "v");
    ScopedEnv key("MORLEX_SSH_KEY", "private");
    ZynRoxLumenUtils::DumpEnvVar("MORLEX_A_VARIABLE_NAME_LONGER_THAN_28", 0);
    ZynRoxLumenUtils::DumpEnvVar("MORLEX_SSH_KEY", 0);
    EXPECT_TRUE(Logged("MORLEX_A_VARIABLE_NAME_LONGER_THAN_28 = >v< "));
    EXPECT_TRUE(Logged("MORLEX_SSH_KEY               = >********< "));
}
