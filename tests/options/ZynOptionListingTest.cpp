/*
 * Compares the texts the option list writes for people: start and end banner, option listing,
 * option echo, online help and memory line. Tests give options through the list, call one of its
 * print methods and then read the captured log or console text. The expected lines are built from
 * rulers and padding, so column positions are checked together with the content. Where time stamps
 * are disabled, the banners can be compared in full.
 */
#include "OptionListFixture.h"
#include "ZynProcessorInfo.h"
#include "ZynStringTools.h"

namespace
{
// Ten blanks and 60 signs make the 70 columns that the banner lines are measured against.
const std::string kDollarRuler = std::string(10, ' ') + std::string(60, '$');
const std::string kListingRuler = "  +" + std::string(73, '-');
const std::string kEchoRuler = "@@ " + std::string(62, '-');

class OptionListing : public OptionListFixture
{
protected:
    void Give(const std::string& name, const std::string& value)
    {
        list.GetOption(name)->SetValueAndSaved(value);
    }

    static std::string Line(const std::string& description, const std::string& value)
    {
        // The value starts at a fixed column: "Input File" has 10 characters and gets 54 blanks. A
        // description must not be longer than 64 characters, or the unsigned subtraction wraps.
        return "  | " + description + ":" + std::string(64 - description.size(), ' ') + value + "\n";
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(file.str());
        // A final newline does not produce an extra entry, but an empty line before it does.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};
} // namespace

TEST_F(OptionListing, StartBannerAndListingForTslToNx)
{
    Give("DisableTimeStamps", "Yes");
    Give("InFile", "/data/car.tsl");
    Give("OutFormat", "NX");
    // Given on purpose although the input is TSL, so that its absence from the listing shows the
    // format filter at work.
    Give("RoxLumenScanHiddenInstances", "Yes"); // CATIA V5 input only
    Give("RoxLumenBrokenLinkPrefix", "OLD ");
    // This option is given as well, yet the listing must not show it.
    Give("RoxLumenSubProcID", "4");
    Give("BatchConversionTmpDir", "/tmp/bc");
    Give("CatiaEnforceSetting", "x");
    list.GetOption("RoxLumenTSLFileOptMap")->SetValueAndSaved("(A,B)");
    // Locked after the value is set, because a locked option ignores new values.
    list.GetOption("RoxLumenTSLFileOptMap")->Lock();
    // The output format as the checks set it.
    list.ProcessWord("-OutFile=/dev/null", 0);
    list.SetInputFormatByImport(17);
    list.PerformChecks(1);
    // The listing depends on the output format mask, so there is no point in going on with a wrong
    // one.
    ASSERT_EQ(list.GetOutputFormats(), 0x8000u);
    list.PrintHeader("NX-banner");
    const std::string log = file.str();
    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    const std::string program = ZynStringTools::FillUp("KOR/TivenNX V391.5 ", 32);
    // Three lines of 70 characters, each with its newline, make the first 213 characters of the
    // log.
    EXPECT_EQ(log.substr(0, 3 * 71), kDollarRuler + "\n          $   Program " + program + "  " +
                                         info.GetVersionDate() + "  $\n" + kDollarRuler + "\n");
    // Group 1 in position order.
    EXPECT_NE(log.find(kListingRuler + "\n" + Line("Input File", "/data/car.tsl") +
                       Line("Output File", "/dev/null") + Line("Logfile", Value("LogFile")) +
                       Line("Output Format", "NX-banner") + kListingRuler + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(Line("Update Part Attributes", "Yes")), std::string::npos);
    EXPECT_NE(log.find(Line("Delete TBSV XML file", "No")), std::string::npos);
    // A locked option is marked behind its value.
    EXPECT_NE(log.find(Line("Options via j0Note", "(A,B) [LOCKED]")), std::string::npos);
    EXPECT_NE(log.find(Line("Obsolete Prefix", "OLD ")), std::string::npos);
    // These two options share the same group and position, and neither may push the other out of
    // the listing.
    EXPECT_NE(log.find(Line("CATBatch Conversion Tmp Dir", "/tmp/bc") + Line("Catia Setting Switch", "x")),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Respect hidden instances"), std::string::npos);
    EXPECT_EQ(log.find("SubProc ID"), std::string::npos);
    EXPECT_EQ(log.find("Create artificial prods"), std::string::npos);
    EXPECT_EQ(log.find("Print options"), std::string::npos); // group 5, listed, not given
    // The listing must close with a ruler.
    EXPECT_EQ(log.substr(log.size() - kListingRuler.size() - 1), kListingRuler + "\n");
    // A group without a shown option has no ruler of its own.
    const std::vector<std::string> lines = Lines();
    // Written as i + 1 < size because size - 1 would wrap if there were no lines.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_FALSE(lines[i] == kListingRuler && lines[i + 1] == kListingRuler) << i;
}

TEST_F(OptionListing, EndBannerWithoutTimeStamps)
{
    Give("DisableTimeStamps", "Yes");
    list.PrintExit();
    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    // The end banner pads the program name differently from the start banner but must reach the
    // same 70 columns.
    const std::string program =
        "          $   Program KOR/TivenNX  V391.5    " + info.GetVersionDate() + std::string(13, ' ') + "$";
    EXPECT_EQ(file.str(), kDollarRuler + "\n" + program + "\n" + kDollarRuler + "\n\n");
    EXPECT_EQ(program.size(), 70u);
    // Without a start banner the time counts from time value 0.
    EXPECT_GE(info.GetElapsedTime().size(), 8u);
}

TEST_F(OptionListing, EndBannerWithTimes)
{
    list.PrintHeader("TSL");
    // Drops the start banner, so the line numbers below count from the start of the end banner.
    file.str("");
    list.PrintExit();
    const std::vector<std::string> lines = Lines();
    // An assertion that stops the test, since the checks below index into the lines.
    ASSERT_EQ(lines.size(), 6u) << file.str();
    EXPECT_EQ(lines[2].rfind("          $          End   Date: ", 0), 0u);
    EXPECT_EQ(lines[2].size(), 70u);
    EXPECT_EQ(lines[3], "          $          Elapsed total time: " +
                            ZynProcessorInfo::GetInstance().GetElapsedTime() + std::string(20, ' ') + "$");
    // The banner is followed by one blank line.
    EXPECT_EQ(lines[5], "");
}

TEST_F(OptionListing, OptionEchoModes)
{
    Give("AsmMap", "CC2");
    list.GetOption("AsmMap")->Lock();
    // Each mode decides whether options that were not given appear and how much is added.
    // OnlySpecified leaves out InFile, Yes adds it and marks given options with [SPEC], and
    // FullInfo puts the value hint and the default behind each value.
    const struct
    {
        const char* mode;
        bool printed;
        const char* asmMapLine;
        const char* inFileLine;
    } cases[] = {
        {"No", false, "", ""},
        {"OnlySpecified", true, "-AsmMap=CC2 [LOCKED]\n", ""},
        {"Yes", true, "-AsmMap=CC2 [LOCKED] [SPEC]\n", "-InFile=test.stp\n"},
        {"FullInfo", true, "-AsmMap=CC2 [LOCKED] [>CC1< >CC2< >CC6<]  [DEFAULT:CC2] \n",
         "-InFile=test.stp [>Any string<]  [DEFAULT:test.stp] \n"},
    };
    for (const auto& c : cases)
    {
        list.GetOption("PrintOptions")->SetValue(c.mode);
        file.str("");
        list.WriteOptions("Externally specified options at program start:");
        const std::string log = file.str();
        // With "No" not even the heading may be written.
        if (!c.printed)
        {
            EXPECT_EQ(log, "");
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(log.rfind(kEchoRuler + "\n@@ INFO    : Externally specified options at program start:\n" +
                                kEchoRuler + "\n",
                            0),
                  0u)
            << c.mode;
        EXPECT_NE(log.find(c.asmMapLine), std::string::npos) << c.mode << "\n" << log;
        // An empty expectation means that InFile must be absent; searching for an empty string
        // would always succeed.
        if (*c.inFileLine)
            EXPECT_NE(log.find(c.inFileLine), std::string::npos) << c.mode;
        else
            EXPECT_EQ(log.find("-InFile="), std::string::npos) << c.mode;
        EXPECT_NE(log.find(kEchoRuler + "\n@@ INFO    : Note that option prioritization is as follows:\n"
                                        "@@ INFO    : CheatSheet > j0Note > ext.spec. > internal default\n"),
                  std::string::npos);
    }
}

TEST_F(OptionListing, HelpGoesToTheConsole)
{
    list.PrintOnlineHelp();
    EXPECT_EQ(console.str(), "Help page for ZYN:\n\navailable options:\n"
                             "-InFile  [filename] specifies the file to convert,\n"
                             "you have to provide the full path and name\n"
                             "-OutFile [filename] specifies the file to create\n"
                             "-OutFormat [format] specifies the output format, valid values are:\n"
                             "   VDAFS | BIF | CATIA | STEP-AP203 | STEP-AP214\n");
    // The help must not leak into the log file.
    EXPECT_EQ(file.str(), "");
}

TEST_F(OptionListing, MemoryLineOfASubProcess)
{
    list.GetOption("RoxLumenGenericTestSwitch")->SetValue("DoTaskLogging");
    // The test switch is cached, so without this reset the value set above might not be seen.
    ZynSystemTools::ResetTestSwitchCache();
    // The number is printed in groups of three: 1234567 becomes 1.234.567 K.
    gRoxLumen.RecordMemoryUsage(1234567);
    Give("RoxLumenSubProcLevel", "1");
    // This ID appears in parentheses in the memory line.
    Give("RoxLumenSubProcID", "4");
    list.PrintExit();
    const std::string expected =
        "          $          Max. memory usage (4) : 1.234.567 K" + std::string(17, ' ') + "$";
    EXPECT_NE(file.str().find(expected + "\n"), std::string::npos) << file.str();
    // The line is 74 columns wide, four more than the other banner lines, which is just what "
    // (4)" takes up.
    EXPECT_EQ(expected.size(), 74u);
}
