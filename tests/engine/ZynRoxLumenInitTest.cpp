/*
 * Checks the start-up of the global gRoxLumen object: which modes it decides on, and which option
 * values it leaves behind. Each test fills the global option list, runs gRoxLumen.Init, then reads
 * the options back or searches the captured console and file logs. Because Init does its work only
 * once per run, options, environment variables and files have to be in place before the first call
 * that triggers it. The fixture supplies a minimal input file in a temporary folder, and that
 * folder also becomes the expected working directory.
 */
#include "EngineTestSupport.h"
#include "ZYNNXSysUtils.h"
#include "ZynError.h"
#include <cstdlib>
#include <sys/stat.h>

namespace
{
class Init : public EngineTest
{
protected:
    // The base set-up comes first because SetOption works on the state it prepares. The
    // environment variables are cleared so that values from the developer's shell cannot change
    // what Init decides.
    void SetUp() override
    {
        EngineTest::SetUp();
        unsetenv("MORLEX_CHEAT_SHEET");
        unsetenv("MORLEX_CHEAT_SHEET_REVERSE");
        unsetenv("RoxLumenConsoleLogPrefixVar");
        SetOption("InFile", dir.Write("top.tsl", "x"));
        SetOption("OutFormat", "NX");
    }
    void TearDown() override
    {
        unsetenv("MORLEX_CHEAT_SHEET");
        unsetenv("RoxLumenConsoleLogPrefixVar");
        // The log stream is shared by the whole process, so it is pointed back at std::cout, with
        // empty strings for the other arguments, before the next test runs.
        ZYNNXSysUtils_SetLogStream(&std::cout, "", "");
        EngineTest::TearDown();
    }
    static std::string Value(const std::string& name)
    {
        return ZynOptionList::Get()->GetOption(name)->GetValueString();
    }
    TempFolder dir{"morlex_engine_"};
};
} // namespace

TEST_F(Init, RunsOnceAndDecidesTheModes)
{
    // No Init call comes before these checks, yet the object must already count as initialised
    // once IsActive has been asked.
    EXPECT_TRUE(gRoxLumen.IsActive());
    EXPECT_TRUE(gRoxLumen.IsInitialised());
    EXPECT_EQ(gRoxLumen.GetRunMode(), 1);
    EXPECT_EQ(gRoxLumen.GetCustMode(), 1);
    EXPECT_EQ(gRoxLumen.GetWorkingDir(0), dir.Path());
    // Both logs are saved before the explicit Init, so a second pass that writes even one line
    // makes the comparison below fail.
    const std::string output = console.str() + file.str();
    gRoxLumen.Init();
    EXPECT_EQ(console.str() + file.str(), output);
}

// No customer mode is given, so mode 1 applies. Its rules override even an explicit value:
// CleanBrokenLinks goes in as "No" and must come out as "Yes".
TEST_F(Init, VelmoraRules)
{
    SetOption("RoxLumenCleanBrokenLinks", "No");
    gRoxLumen.Init();
    EXPECT_EQ(Value("RoxLumenJTInstantiation"), "JtAsJt");
    EXPECT_EQ(Value("RoxLumenTransienceSwitchPermission"), "(PRODUCT:*)");
    EXPECT_EQ(Value("RoxLumenCleanBrokenLinks"), "Yes");
    EXPECT_EQ(Value("RoxLumenActivationMode"), "Activate");
    EXPECT_EQ(gRoxLumen.GetMappedOptionName("LDH"), "RoxLumenSubAssHandling");
}

TEST_F(Init, VelmoraTslExportAndScaledRepairSize)
{
    SetOption("RoxLumenTslExport", "Yes");
    SetOption("RoxLumenSubAssHandling", "PerGenericLDH");
    SetOption("RoxLumenWriteTslFile", "out.tsl::ONLY");
    SetOption("RoxLumenVerbosity", "Info");
    gRoxLumen.Init();
    EXPECT_EQ(Value("RoxLumenTransienceSwitchPermission"), "(PRODUCT:TPO)");
    EXPECT_EQ(Value("RoxLumenMMLAnalysis"), "No");
    EXPECT_EQ(Value("RoxLumenCleanBrokenLinks"), "PerMaster");
    EXPECT_EQ(Value("RoxLumenCritAssSizeRepair"), "450000000");
    EXPECT_TRUE(Contains(console.str(), "Switching the critical assembly (repair) size to >450000000<"));
    // The "::ONLY" ending must be gone from the file name after Init, while data processing is
    // expected to be "None".
    EXPECT_EQ(Value("RoxLumenWriteTslFile"), "out.tsl");
    EXPECT_EQ(Value("RoxLumenDataProcessing"), "None");
}

// In contrast to mode 1, a value that was given survives: MDProcessing stays "All", while options
// left alone get the defaults of mode 2. The short name "LDH" has no mapping here and so comes
// back unchanged.
TEST_F(Init, OtherCustomersGetTheirDefaultsUnlessGiven)
{
    SetOption("RoxLumenCustMode", "Vantor");
    SetOption("RoxLumenRenameMethod", "UF_Clone");
    SetOption("RoxLumenMDProcessing", "All");
    gRoxLumen.Init();
    EXPECT_EQ(gRoxLumen.GetCustMode(), 2);
    EXPECT_EQ(Value("RoxLumenActivationMode"), "None");
    EXPECT_EQ(Value("RoxLumenMDProcessing"), "All");
    EXPECT_EQ(Value("RoxLumenInvalidPNChars"), "!:");
    EXPECT_EQ(Value("RoxLumenJTInstantiation"), "JtAsWrapper");
    EXPECT_EQ(gRoxLumen.GetMappedOptionName("LDH"), "LDH");
}

TEST_F(Init, OrskAddsTheFullComponentLoadSwitchOnce)
{
    SetOption("RoxLumenCustMode", "Orsk");
    gRoxLumen.Init();
    EXPECT_EQ(gRoxLumen.GetCustMode(), 6);
    // The option text holds the switch with a leading underscore, whereas TestSwitchIsSetTo is
    // asked without it.
    EXPECT_TRUE(Contains(Value("RoxLumenGenericTestSwitch"), "_COMPONENT_LOAD_FULL"));
    EXPECT_TRUE(ZynSystemTools::TestSwitchIsSetTo("COMPONENT_LOAD_FULL"));
    EXPECT_EQ(Value("RoxLumenAssembleInstanceName"), "DontTouch");
}

TEST_F(Init, XpdmInputSelectsItsCustomerMode)
{
    SetOption("InFile", dir.Write("top.xpdm", "x"));
    gRoxLumen.Init();
    EXPECT_EQ(gRoxLumen.GetCustMode(), 7);
    EXPECT_EQ(Value("RoxLumenCustMode"), "XPDM");
    EXPECT_EQ(Value("RoxLumenActivationMode"), "ActivateAndDeactivate");
    EXPECT_EQ(Value("RoxLumenVerbosityStrictness"), "Strict");
    // SetCustMode warns when one mode replaces another, so the missing warning shows that mode 7
    // was not set on top of an earlier one.
    EXPECT_FALSE(Contains(console.str(), "Resetting the customer mode"));
}

// IsActive already answers false before the explicit Init. The run mode becomes 4 instead of the 1
// of a normal run.
TEST_F(Init, ReverseRunCreatesFiles)
{
    SetOption("RoxLumenReverse", "Yes");
    SetOption("RoxLumenVerbosity", "Info");
    EXPECT_FALSE(gRoxLumen.IsActive());
    gRoxLumen.Init();
    EXPECT_TRUE(gRoxLumen.IsReverse());
    EXPECT_EQ(gRoxLumen.GetRunMode(), 4);
    EXPECT_TRUE(Contains(console.str(), "@@ INFO    : KOR/TivenNX runs in STEP file creation mode\n"));
}

TEST_F(Init, ConsoleLogPrefixFromTheEnvironment)
{
    setenv("RoxLumenConsoleLogPrefixVar", "E", 1);
    SetOption("RoxLumenConsoleLogPrefix", "P");
    gRoxLumen.Init();
    // The environment value goes in front of the option value with one blank between them, so "E"
    // and "P" give "E P".
    EXPECT_EQ(Value("RoxLumenConsoleLogPrefix"), "E P");
}

TEST_F(Init, ObsoleteErrorFileIsRemoved)
{
    // The old error file lies in the folder of the input file, which is the working directory Init
    // uses.
    const std::string errorFile = dir.Write("MorlexError.txt", "old");
    gRoxLumen.Init();
    EXPECT_FALSE(std::filesystem::exists(errorFile));
}

TEST_F(Init, CheatSheetOfTheUserIsReadAndLocksItsOptions)
{
    const std::string sheet = dir.Write("sheet.txt", "-RoxLumenMMLAnalysis=Only\n");
    // Mode 0600 leaves the sheet writable by its owner only. With 0666, as in the next test, the
    // sheet is ignored.
    chmod(sheet.c_str(), 0600);
    setenv("MORLEX_CHEAT_SHEET", sheet.c_str(), 1);
    SetOption("RoxLumenCustMode", "Vantor"); // its rules would switch the option to "No"
    gRoxLumen.Init();
    EXPECT_EQ(Value("RoxLumenMMLAnalysis"), "Only");
    EXPECT_TRUE(ZynOptionList::Get()->GetOption("RoxLumenMMLAnalysis")->IsLocked());
    EXPECT_TRUE(
        Contains(console.str(), "@@ WARNING : I detected+parsed a KOR/TivenNX cheat sheet : " + sheet));
    EXPECT_TRUE(Contains(file.str(), "[CHEAT SHEET CONTENTS] -RoxLumenMMLAnalysis=Only"));
}

TEST_F(Init, CheatSheetOthersMayWriteIsIgnored)
{
    const std::string sheet = dir.Write("sheet.txt", "-RoxLumenMMLAnalysis=Only\n");
    chmod(sheet.c_str(), 0666);
    setenv("MORLEX_CHEAT_SHEET", sheet.c_str(), 1);
    gRoxLumen.Init();
    // The lock is checked rather than the value, because a lock shows that the sheet was applied
    // even if the value happens to match.
    EXPECT_FALSE(ZynOptionList::Get()->GetOption("RoxLumenMMLAnalysis")->IsLocked());
    EXPECT_TRUE(Contains(console.str(), "Ignoring the cheat sheet >" + sheet + "<"));
}

TEST_F(Init, CheatSheetCannotChangeSubAssHandlingOfAChildRun)
{
    const std::string sheet = dir.Write("sheet.txt", "-RoxLumenSubAssHandling=PerGenericLDH\n");
    chmod(sheet.c_str(), 0600);
    setenv("MORLEX_CHEAT_SHEET", sheet.c_str(), 1);
    // Level 1 makes this a child run. The sheet has the same 0600 mode as the accepted one, so its
    // permissions cannot be the reason that the value stays.
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenWorkingBaseDir", dir.Path());
    const std::string before = Value("RoxLumenSubAssHandling");
    gRoxLumen.Init();
    EXPECT_EQ(Value("RoxLumenSubAssHandling"), before);
}
