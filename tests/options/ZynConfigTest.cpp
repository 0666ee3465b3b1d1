/*
 * Checks how the configuration singleton gathers its values from an INI file and from environment
 * variables, then the program identity and some shared constants. The Config fixture empties the
 * variables involved and resets the singleton around each test. A test therefore sets its
 * variables first and calls GetInstance afterwards, which reads the INI file named by
 * ZYN_CONFIG_FILE.
 */
#include "ZynConfig.h"
#include "OptionListFixture.h"
#include "ZynError.h"
#include "ZynProcessorInfo.h"
#include "ZynStringConstants.h"

namespace
{
class Config : public OptionListFixture
{
protected:
    // The reset makes the next GetInstance load anew instead of returning the values of an earlier
    // test. The file log is emptied last, so that a test sees only its own messages.
    void SetUp() override
    {
        OptionListFixture::SetUp();
        ZynConfig::ResetForTests();
        for (const char* name : kVariables)
            ZynSystemTools::SetEnvVar(name, "");
        file.str("");
    }
    void TearDown() override
    {
        for (const char* name : kVariables)
            ZynSystemTools::SetEnvVar(name, "");
        ZynConfig::ResetForTests();
        OptionListFixture::TearDown();
    }
    static std::string Fixture(const std::string& name)
    {
        return std::string(MORLEX_FIXTURES_DIR) + "/options/" + name;
    }
    // The variables that the tests set or that the configuration exports itself. One left filled
    // would override the INI value in a later test, so a test that uses another variable of this
    // kind should add it here.
    static constexpr const char* kVariables[] = {
        "ZYN_CONFIG_FILE",    "ZYN_TOOLKIT_CONFIG", "KORVAL_TOOLKIT_CONFIG", "ZYN_TOOLKIT_DIR",
        "KORVAL_TOOLKIT_DIR", "ZYN_LOGFILE_VIEWER", "ZYN_STEPBIF_LIB"};
};
} // namespace

TEST_F(Config, IniFileLines)
{
    ZynSystemTools::SetEnvVar("ZYN_CONFIG_FILE", Fixture("config.ini"));
    ZynConfig& config = ZynConfig::GetInstance();
    // A name ends at the first equals sign, so the value a=b=c keeps the other two, and a leading
    // # does not turn a line into a comment. ZYN_TOOLKIT_CONFIG shows that an emptied environment
    // variable leaves the INI value in place.
    const std::pair<const char*, const char*> cases[] = {
        {"ZYN_SHOW_LOCALE", "yes please"},
        {"ZYN_RESOURCE_FOLDER", ""},
        {"MORLEX_INI_EQUALS", "a=b=c"},
        {"#comment", "hash key"},
        {"MORLEX_INI_LAST", "last line"},
        {"ZYN_TOOLKIT_CONFIG", "from_ini"},
        {"ZYN_EXECUTABLE", ""},
    };
    for (const auto& [name, value] : cases)
        EXPECT_EQ(config.GetValue(name), value) << name;
    // Names with an empty value are looked up silently; only the empty name in the next call is
    // reported. The log must be checked before that call.
    EXPECT_EQ(file.str(), "");
    EXPECT_EQ(config.GetValue(""), "");
    EXPECT_NE(file.str().find("ZynConfig::GetValue is called with an undefined name"), std::string::npos);
}

TEST_F(Config, LongIniLinesAreReadWhole)
{
    const std::string value(700, 'v');
    ZynSystemTools::SetEnvVar("ZYN_CONFIG_FILE",
                              WriteFile("long.ini", "ZYN_SHOW_LOCALE=" + value + "\nA_B=c\n"));
    EXPECT_EQ(ZynConfig::GetInstance().GetValue("ZYN_SHOW_LOCALE"), value);
    // The second entry shows that the reader is still in step after the long line and did not take
    // its tail for a new one.
    EXPECT_EQ(ZynConfig::GetInstance().GetValue("A_B"), "c");
}

TEST_F(Config, EnvironmentOverridesIniOverridesDefault)
{
    ZynSystemTools::SetEnvVar("ZYN_CONFIG_FILE", Fixture("config.ini"));
    ZynSystemTools::SetEnvVar("ZYN_LOGFILE_VIEWER", "from_env");
    // Both names of one setting are filled, and the KORVAL_ name wins over the ZYN_ name, which in
    // turn would win over from_ini in the file. ZYN_STEPBIF_LIB is set under its own name only and
    // is used as it is.
    ZynSystemTools::SetEnvVar("ZYN_TOOLKIT_CONFIG", "own_name");
    ZynSystemTools::SetEnvVar("KORVAL_TOOLKIT_CONFIG", "alternative");
    ZynSystemTools::SetEnvVar("ZYN_STEPBIF_LIB", "own_only");
    ZynConfig& config = ZynConfig::GetInstance();
    EXPECT_EQ(config.GetValue("ZYN_LOGFILE_VIEWER"), "from_env");
    EXPECT_EQ(config.GetValue("ZYN_TOOLKIT_CONFIG"), "alternative");
    EXPECT_EQ(config.GetValue("ZYN_STEPBIF_LIB"), "own_only");
}

TEST_F(Config, ExportedVariableReachesTheEnvironment)
{
    ZynSystemTools::SetEnvVar("ZYN_CONFIG_FILE", WriteFile("dir.ini", "ZYN_TOOLKIT_DIR=/opt/toolkit\n"));
    EXPECT_EQ(ZynConfig::GetInstance().GetValue("ZYN_TOOLKIT_DIR"), "/opt/toolkit");
    // The value from the INI file is also written to the process environment, so TearDown has to
    // clear this variable too.
    EXPECT_EQ(ZynSystemTools::GetEnvVar("ZYN_TOOLKIT_DIR"), "/opt/toolkit");
}

TEST_F(Config, MissingIniFileFailsOnce)
{
    // A folder is no INI file, though it opens for reading on this system.
    for (const std::string& path : {TempDir() + "/missing.ini", TempDir()})
    {
        ZynConfig::ResetForTests();
        ZynSystemTools::SetEnvVar("ZYN_CONFIG_FILE", path);
        ZynSystemTools::SetEnvVar("ZYN_LOGFILE_VIEWER", "from_env");
        try
        {
            ZynConfig::GetInstance();
            FAIL() << "INI file accepted: " << path;
        }
        catch (const ZynError& error)
        {
            EXPECT_EQ(error.GetMessage(), "Could not read INI file [" + path + "].");
        }
        // The second call no longer throws. It returns the instance that the failed load left
        // behind, and the environment value was not taken over, hence the empty text instead of
        // from_env.
        EXPECT_EQ(ZynConfig::GetInstance().GetValue("ZYN_LOGFILE_VIEWER"), "");
    }
}

TEST_F(Config, AddDropsOnePairOfQuotes)
{
    ZynConfig& config = ZynConfig::GetInstance();
    // A pair needs two characters, so a single quote stays as it is. Only the outer pair goes: two
    // quotes on each side of a leave one on each side.
    const std::pair<const char*, const char*> cases[] = {
        {"\"\"", ""}, {"\"", "\""}, {"\"a\"", "a"}, {"\"\"a\"\"", "\"a\""}, {"plain", "plain"}};
    for (const auto& [given, stored] : cases)
    {
        config.Add("MORLEX_ADD_TEST", given);
        EXPECT_EQ(config.GetValue("MORLEX_ADD_TEST"), stored) << given;
    }
    config.Add(std::string("ZYN_EXECUTABLE"), std::string("/usr/bin/morlex"));
    EXPECT_EQ(config.GetValue("ZYN_EXECUTABLE"), "/usr/bin/morlex");
}

TEST(ProgramIdentity, ConstantsAndElapsedTime)
{
    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    EXPECT_EQ(&info, &ZynProcessorInfo::GetInstance());
    // The singleton keeps the elapsed time for the whole process, so the initial value has to be
    // checked before SetElapsedTime.
    EXPECT_EQ(info.GetElapsedTime(), "00:00");
    EXPECT_EQ(info.GetVersion(), "391.5");
    EXPECT_EQ(info.GetTslRelease(), "18.1");
    EXPECT_EQ(info.GetYear(), "2023");
    EXPECT_EQ(info.GetTargetSystemName(), "NX");
    EXPECT_EQ(info.GetProgramName(), "KOR/TivenNX");
    EXPECT_EQ(info.GetVersionDate().size(), 11u);
    EXPECT_EQ(info.GetBuildTime().size(), 8u);
    info.SetElapsedTime("01:02:03");
    EXPECT_EQ(info.GetElapsedTime(), "01:02:03");
}

TEST(SharedConstants, CaseMattersAndRulers)
{
    EXPECT_NE(ZYN_TSL_ITEMREV, ZYN_TSL_ITEMREV_LOWER);
    EXPECT_NE(ZYN_TSL_J2DPVREV, ZYN_TSL_J2DPVREV_LOWER);
    EXPECT_EQ(ZYN_TSL_J0PRTMST, ZYN_TSL_PART_MASTER);
    // Both rulers are 79 characters wide: the prefix of 3 plus 76 equals signs.
    EXPECT_EQ(ZYN_LOG_RULER, "@@ " + std::string(76, '='));
    EXPECT_EQ(ZYN_RULER.size(), 79u);
    EXPECT_EQ(ZYN_TSL_J0CDIUNDEFINED, "<j0CdiUndefined>");
}
