/*
 * Checks how options are set from command line words, option files, environment variables and
 * input files, and which source wins. ProcessWord handles a single word, ProcessOptFile a file of
 * them, and RunCommandLine passes a whole argument vector to ProcessCmdLine, which also applies
 * the ROXLUMEN_ variables. The tests then compare the current value, the saved value and the
 * captured messages. The list keeps its state within a test, so the order of the words counts.
 */
#include "OptionListFixture.h"
#include "ScopedEnv.h"
#include "ZynOptError.h"
#include "ZynOptionI.h"

namespace
{
class CommandLine : public OptionListFixture
{
protected:
    std::string Fixture(const std::string& name)
    {
        return std::string(MORLEX_FIXTURES_DIR) + "/options/" + name;
    }

    // Takes the words by value because argv needs writable characters. The program name goes in
    // first, as inserting it after the pointers were collected would move the strings they point
    // to.
    void RunCommandLine(std::vector<std::string> words)
    {
        words.insert(words.begin(), "morlex");
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        list.ProcessCmdLine(static_cast<int>(argv.size()), argv.data());
    }
};
} // namespace

TEST_F(CommandLine, OptionWordsReachTheirOption)
{
    // A word may use the full name, the name without its RoxLumen prefix or a short name, in upper
    // or lower case. The value starts after the first equals sign, loses its quotes, and for
    // InFile its trailing slash. For trace the option holds its own spelling Trace, while the
    // saved value stays as typed. The last word has no value: it returns 0 and leaves x=y from an
    // earlier case.
    const struct
    {
        const char* word;
        int result;
        const char* option;
        const char* value;
        const char* saved;
    } cases[] = {
        {"-verbosity=Info", 1, "RoxLumenVerbosity", "Info", "Info"},
        {"-RoxLumenVerbosity=Error", 1, "RoxLumenVerbosity", "Error", "Error"},
        {"-ROXLUMENVERBOSITY=trace", 1, "RoxLumenVerbosity", "Trace", "trace"},
        {"-rlvs=Strict", 1, "RoxLumenVerbosityStrictness", "Strict", "Strict"},
        {"-OutFile=\"a b.tsl\"", 1, "OutFile", "a b.tsl", "a b.tsl"},
        {"-OutFile=x=y", 1, "OutFile", "x=y", "x=y"},
        {"-spto=30", 1, "SubProcessTimeoutInSeconds", "30", "30"},
        {"-InFile=/data/dir/", 1, "InFile", "/data/dir", "/data/dir"},
        {"-OutFile", 0, "OutFile", "x=y", "x=y"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(list.ProcessWord(c.word, 0), c.result) << c.word;
        EXPECT_EQ(Value(c.option), c.value) << c.word;
        EXPECT_EQ(list.GetOption(c.option)->GetSavedValueString(), c.saved) << c.word;
    }
    // Even the word without a value is passed over without a message.
    EXPECT_EQ(console.str() + file.str(), "");
}

TEST_F(CommandLine, SharedShortNamesTakeTheFirstInNameOrder)
{
    // The names are compared alphabetically, so for rlve RoxLumenCapsVerbosity comes before
    // RoxLumenVerbosity. The message lists the options that were passed over.
    const struct
    {
        const char* word;
        const char* option;
        const char* value;
        const char* others;
    } cases[] = {
        {"-rlve=Info", "RoxLumenCapsVerbosity", "Info", "RoxLumenVerbosity"},
        {"-osc=Yes", "OmitStructureCheckDiffPaths", "Yes",
         "OmitStructureCheckIdentBaseName, OmitStructureCheckMultiComp, OmitStructureChecks"},
        {"-rltf=/tmp/progress.txt", "RoxLumenTrackTachometerFile", "/tmp/progress.txt",
         "RoxLumenWriteTachometerFile"},
    };
    for (const auto& c : cases)
    {
        file.str("");
        EXPECT_EQ(list.ProcessWord(c.word, 0), 1) << c.word;
        EXPECT_EQ(Value(c.option), c.value) << c.word;
        // Cuts the name out between the hyphen and the equals sign: in -rlve=Info the sign is at
        // index 5, which leaves the 4 characters rlve.
        const std::string given = std::string(c.word).substr(1, std::string(c.word).find('=') - 1);
        EXPECT_EQ(file.str(), "@@ INFO    : Option >>" + given + "<< is taken as >>" + c.option +
                                  "<<; it also names " + c.others + "\n");
    }
    // The other options sharing the name keep their values.
    EXPECT_EQ(Value("RoxLumenVerbosity"), "Warning");
    EXPECT_EQ(Value("OmitStructureChecks"), "No");
    EXPECT_EQ(Value("RoxLumenWriteTachometerFile"), "/tmp/tachometer.txt");
    // The notes about shared names leave the run status at 3; a refused value sets it to 1, as a
    // later test shows.
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 3);
}

TEST_F(CommandLine, UnknownOptionAndRefusedValue)
{
    // An unknown name returns 0 and is reported on the console. The refused value below returns 1,
    // since its option was found, and is reported in the file log.
    EXPECT_EQ(list.ProcessWord("-NoSuchOption=1", 0), 0);
    EXPECT_EQ(console.str(), "@@ INFO    : Option >>-NoSuchOption=1<< unknown\n");
    // A time-out that is not a number must not quietly become "no time-out".
    EXPECT_EQ(list.ProcessWord("-spto=abc", 0), 1);
    EXPECT_EQ(file.str(),
              "@@ ERROR   : Error while processing option >>SubProcessTimeoutInSeconds<<, value >abc< "
              "refused, the option keeps its value >0<\n");
    EXPECT_EQ(static_cast<ZynOptionI*>(list.GetOption("SubProcessTimeoutInSeconds"))->GetValue(), 0);
    EXPECT_EQ(list.GetOption("SubProcessTimeoutInSeconds")->GetSavedValueString(), "0");
    EXPECT_FALSE(list.GetOption("SubProcessTimeoutInSeconds")->IsSpecified());
}

TEST_F(CommandLine, LockFlagLocks)
{
    // The second argument 1 locks the option along with setting it, so the later word has no
    // effect.
    list.ProcessWord("-AsmMap=CC1", 1);
    list.ProcessWord("-AsmMap=CC2", 0);
    EXPECT_EQ(Value("AsmMap"), "CC1");
    EXPECT_TRUE(list.GetOption("AsmMap")->IsLocked());
}

TEST_F(CommandLine, InFileGivenTwiceStopsTheRun)
{
    // The option file already sets InFile, so the word below is the second setting. This call
    // stays outside the try block, so that an error raised here is not mistaken for the expected
    // one.
    RunCommandLine({Fixture("basic.opt"), "-OutFile=/data/out/car.prt"});
    try
    {
        list.ProcessWord("-InFile=/data/other.tsl", 0);
        FAIL() << "second InFile accepted";
    }
    catch (const ZynOptError& error)
    {
        EXPECT_EQ(error.GetMessage(), "Option >> InFile << was set twice!");
    }
    // The report names both values with their line counts.
    EXPECT_NE(
        file.str().find("InFile option error:\n/data/in/car.tsl (Line: 5)\n/data/other.tsl (Line: 12)\n"),
        std::string::npos)
        << file.str();
}

TEST_F(CommandLine, EnDashWordsAreTakenAsOptionWords)
{
    const std::string warning = "@@ WARNING : Suspicious leading character for option >";
    // The byte 96 hex is the en dash in Windows-1252. The literals are split after it because the
    // A of AsmMap is a hex digit and would otherwise become part of the escape. The second word
    // has no value, so it draws the warning but leaves CC2 from the first.
    const struct
    {
        std::string word;
        int result;
        const char* asmMap;
    } cases[] = {
        {"\x96"
         "AsmMap=CC2",
         1, "CC2"},
        {"\x96"
         "AsmMap",
         0, "CC2"},
    };
    for (const auto& c : cases)
    {
        // This warning goes straight to standard output, so it is captured there and not read from
        // the console or file log of the fixture.
        testing::internal::CaptureStdout();
        EXPECT_EQ(list.ProcessWord(c.word.c_str(), 0), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  warning + c.word + "<, please use it with the standard hyphen - (ASCII 45)\n");
        EXPECT_EQ(Value("AsmMap"), c.asmMap);
    }
}

TEST_F(CommandLine, CheatSheetMustBeTrusted)
{
    const std::string path = WriteFile("cheat.opt", "-AsmMap=CC1\n");
    // The permission is set explicitly, so the result does not depend on the umask. A file that
    // its group may write to is skipped with a warning, and AsmMap keeps CC6.
    std::filesystem::permissions(path, std::filesystem::perms::group_write,
                                 std::filesystem::perm_options::add);
    list.ProcessOptFile(path, 1);
    EXPECT_EQ(Value("AsmMap"), "CC6");
    EXPECT_NE(file.str().find("@@ WARNING : Option file >" + path + "< is not used"), std::string::npos)
        << file.str();
    std::filesystem::permissions(path, std::filesystem::perms::group_write,
                                 std::filesystem::perm_options::remove);
    // Content and flag are the same as before, so the permission bit alone decides. The flag 1
    // also locks the options that the file sets.
    list.ProcessOptFile(path, 1);
    EXPECT_EQ(Value("AsmMap"), "CC1");
    EXPECT_TRUE(list.GetOption("AsmMap")->IsLocked());
}

TEST_F(CommandLine, OptionFileThenWords)
{
    // A word without a leading hyphen or dollar sign names an option file when it comes first,
    // whereas the later word stray is ignored. The words after the file are applied on top of it.
    RunCommandLine(
        {Fixture("basic.opt"), "-AsmMap=CC1", "$MORLEX_OPTTEST_CMD=1", "stray", "-OutFile=/x/y.prt"});
    EXPECT_EQ(Value("OutFormat"), "JT");
    EXPECT_EQ(Value("ZynMonitor"), "No");
    EXPECT_EQ(Value("InFile"), "/data/in/car.tsl");
    EXPECT_EQ(Value("RoxLumenGenericTestSwitch"), "DoThis DoThat");
    EXPECT_EQ(Value("RoxLumenVerbosityStrictness"), "Strict");
    EXPECT_EQ(Value("AsmMap"), "CC1");
    EXPECT_EQ(Value("OutFile"), "/x/y.prt");
    // One word of the value DoThis DoThat is enough for the switch to count as set.
    EXPECT_EQ(ZynSystemTools::TestSwitchIsSetTo("DoThat"), 1);
    EXPECT_EQ(ZynSystemTools::GetEnvVar("MORLEX_OPTTEST_VAR"), "from_file");
    // A dollar line sets a variable only from within an option file; the same form on the command
    // line has no effect. A line with a second equals sign is reported and not used.
    EXPECT_EQ(ZynSystemTools::GetEnvVar("MORLEX_OPTTEST_CMD"), "");
    const std::string log = file.str();
    EXPECT_NE(log.find("@@ INFO    : Processing option file: " + Fixture("basic.opt") + "\n"),
              std::string::npos);
    EXPECT_NE(log.find("(Re)Setting environment variable >MORLEX_OPTTEST_VAR< to value >from_file<"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Unexpected syntax for envvar option line >$MORLEX_OPTTEST_BAD=a=b<"),
              std::string::npos);
}

TEST_F(CommandLine, LongLinesAreReadWhole)
{
    // The option after the long line shows that reading goes on at the right place.
    const std::string longValue(3000, 'x');
    const std::string path = WriteFile("long.opt", "-OutFile=" + longValue + "\n-AsmMap=CC2\n");
    list.ProcessOptFile(path, 0);
    EXPECT_EQ(Value("OutFile"), longValue);
    EXPECT_EQ(Value("AsmMap"), "CC2");
}

TEST_F(CommandLine, UnreadableOptionFile)
{
    // A folder opens for reading on this system but is no option file.
    for (const std::string& path : {TempDir() + "/missing.opt", TempDir()})
    {
        try
        {
            // An option file that cannot be read stops the run with an exception instead of being
            // skipped.
            RunCommandLine({path});
            FAIL() << "option file accepted: " << path;
        }
        catch (const ZynOptError& error)
        {
            EXPECT_EQ(error.GetMessage(), "option file cannot be read: " + path + ", execution stopped !");
        }
    }
}

TEST_F(CommandLine, EnvironmentOverridesAreSwitches)
{
    ASSERT_EQ(ZynSystemTools::SetEnvVar("ROXLUMEN_OutFile", "/env/out.prt"), 0);
    ASSERT_EQ(ZynSystemTools::SetEnvVar("ROXLUMEN_RoxLumenVerbosity", "Info"), 0);
    RunCommandLine({"-OutFile=/cmd/out.prt", "-Verbosity=Error"});
    // Cleared before the checks, because a variable left set would override the options in later
    // tests that process a command line.
    ZynSystemTools::SetEnvVar("ROXLUMEN_OutFile", "");
    ZynSystemTools::SetEnvVar("ROXLUMEN_RoxLumenVerbosity", "");
    EXPECT_EQ(Value("OutFile"), "/env/out.prt");
    // The override replaces only the current value. The saved value keeps the command line text,
    // and SwitchBackToDefaults copies it back below.
    EXPECT_EQ(list.GetOption("OutFile")->GetSavedValueString(), "/cmd/out.prt");
    EXPECT_EQ(Value("RoxLumenVerbosity"), "Info");
    EXPECT_NE(
        file.str().find("@@ WARNING : Envvar >ROXLUMEN_OutFile< is set, reset the ROXLumen option >OutFile< "
                        "to value >/env/out.prt<\n"),
        std::string::npos)
        << file.str();
    list.SwitchBackToDefaults();
    EXPECT_EQ(Value("OutFile"), "/cmd/out.prt");
    EXPECT_EQ(Value("RoxLumenVerbosity"), "Error");
}

TEST_F(CommandLine, EnvironmentOverridesThatAreEmptyOrRefused)
{
    // Set to the empty text, a variable is still set; a refused value is reported as on the command line.
    ScopedEnv outFile("ROXLUMEN_OutFile", "");
    ScopedEnv timeout("ROXLUMEN_SubProcessTimeoutInSeconds", "abc");
    RunCommandLine({"-OutFile=/cmd/out.prt", "-SubProcessTimeoutInSeconds=30"});
    EXPECT_EQ(Value("OutFile"), "");
    EXPECT_EQ(list.GetOption("OutFile")->GetSavedValueString(), "/cmd/out.prt");
    // The refused override leaves the 30 of the command line in force, unlike the empty one, which
    // does replace the value of OutFile.
    EXPECT_EQ(Value("SubProcessTimeoutInSeconds"), "30");
    const std::string log = file.str();
    EXPECT_NE(log.find("@@ WARNING : Envvar >ROXLUMEN_OutFile< is set, reset the ROXLumen option >OutFile< "
                       "to value ><\n"),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find("@@ ERROR   : Error while processing option >>SubProcessTimeoutInSeconds<<, value >abc< "
                 "refused, the option keeps its value >30<\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 1);
}

TEST_F(CommandLine, ValuesExpandEnvironmentReferences)
{
    ASSERT_EQ(ZynSystemTools::SetEnvVar("MORLEX_OPTTEST_DIR", "/expanded"), 0);
    // A reference between percent signs is replaced by the value of the variable; when the
    // variable is not set, the text stays as written, percent signs included.
    list.ProcessWord("-OutFile=%MORLEX_OPTTEST_DIR%/a.prt", 0);
    list.ProcessWord("-LogFile=%MORLEX_OPTTEST_UNSET%/a.log", 0);
    EXPECT_EQ(Value("OutFile"), "/expanded/a.prt");
    EXPECT_EQ(Value("LogFile"), "%MORLEX_OPTTEST_UNSET%/a.log");
}

TEST_F(CommandLine, InputFilesCannotSetDangerousOptions)
{
    EXPECT_TRUE(ZynOptionList::IsSettableFromInput("RoxLumenSubAssHandling"));
    // An option has to be refused under its full name and without its prefix alike, since both
    // reach the same option.
    for (const char* name :
         {"RoxLumenZipTool", "ZipTool", "OutFile", "CleanupTempDirs", "RoxLumenGenericTestSwitch",
          "GenericTestSwitch", "RoxLumenVEKLibsPath", "ExecuteCommand", "RoxLumenVlmDesignTableDir"})
        EXPECT_FALSE(ZynOptionList::IsSettableFromInput(name)) << name;
    // These static calls act on the installed list, which the fixture has set to its own. A
    // refusal returns false, keeps the value and names the source given as the third argument.
    EXPECT_FALSE(ZynOptionList::SwitchOptionFromInput("RoxLumenZipTool", "/bin/evil", "car.tsl"));
    EXPECT_EQ(Value("RoxLumenZipTool"), "");
    EXPECT_EQ(file.str(),
              "@@ WARNING : Option >RoxLumenZipTool< cannot be set from >car.tsl<, value >/bin/evil< is "
              "ignored\n");
    // The name without its prefix is accepted here too and reaches the full option.
    EXPECT_TRUE(ZynOptionList::SwitchOptionFromInput("SubAssHandling", "PerRoot", "car.tsl"));
    EXPECT_EQ(Value("RoxLumenSubAssHandling"), "PerRoot");
}
