/*
 * Exercises how the pair OutFormat and SubordinateOutFormat is turned into a banner, a main and a
 * secondary format. The tests store options through Give, then call Switch, which hands back the
 * message of a thrown ZynOptError or an empty string on success. The results are compared with the
 * three strings and with the current and saved option values.
 */
#include "OptionListFixture.h"
#include "ZynOptError.h"

namespace
{
class FormatSwitching : public OptionListFixture
{
protected:
    void Give(const std::string& name, const std::string& value)
    {
        list.GetOption(name)->SetValueAndSaved(value);
    }

    std::string Switch(std::string& banner, std::string& main, std::string& secondary)
    {
        try
        {
            list.SwitchOutFormats(banner, main, secondary);
        }
        catch (const ZynOptError& error)
        {
            return error.GetMessage();
        }
        return "";
    }
};
} // namespace

TEST_F(FormatSwitching, WithoutSubordinateFormatNothingIsSwitched)
{
    // No subordinate format was given, so the mapping must not even be marked as switched.
    list.SwitchAsmMap();
    EXPECT_EQ(list.GetOption("AsmMap")->GetState(), ZynOption::STATE_DEFAULT);
    for (const char* format : {"STEP-AP214", "CATIA", "PLMXML", "JT", "NX", "CREO", "TSL", "TXT"})
    {
        Give("OutFormat", format);
        // The strings start as "x" so that an empty secondary proves the call cleared it.
        std::string banner = "x", main = "x", secondary = "x";
        EXPECT_EQ(Switch(banner, main, secondary), "") << format;
        EXPECT_EQ(banner, format);
        EXPECT_EQ(main, format);
        // PLMXML is the one format in this list that also becomes its own secondary format.
        EXPECT_EQ(secondary, std::string(format) == "PLMXML" ? "PLMXML" : "") << format;
    }
}

TEST_F(FormatSwitching, AnySubordinateFormatForcesAssemblyMappingCC6)
{
    Give("AsmMap", "CC1");
    Give("SubordinateOutFormat", "None");
    // Even "None" counts as a subordinate format once it is given: CC1 becomes CC6, while the
    // saved value stays CC1.
    list.SwitchAsmMap();
    EXPECT_EQ(Value("AsmMap"), "CC6");
    EXPECT_EQ(list.GetOption("AsmMap")->GetSavedValueString(), "CC1");
}

TEST_F(FormatSwitching, RefusedPairs)
{
    const struct
    {
        const char* main;
        const char* subordinate;
        const char* verdict;
    } cases[] = {{"JT", "CATIA", "is not supported"},      {"CATIA", "None", "is not yet supported"},
                 {"STEP-AP214", "NX", "is not supported"}, {"PLMXML", "STEP-AP214", "is not supported"},
                 {"CATIA", "JT", "is not supported"},      {"STEP-AP214", "None", "is not yet supported"}};
    for (const auto& c : cases)
    {
        Give("OutFormat", c.main);
        Give("SubordinateOutFormat", c.subordinate);
        std::string banner, main, secondary;
        EXPECT_EQ(Switch(banner, main, secondary),
                  std::string("Outformat/SubordinateFormat option combination >") + c.main + "</>" +
                      c.subordinate + "< " + c.verdict + ", execution stopped !");
        // A refused pair must leave OutFormat as it was given.
        EXPECT_EQ(Value("OutFormat"), c.main);
    }
    // NX with JT is accepted, but the subordinate format is dropped.
    Give("OutFormat", "NX");
    Give("SubordinateOutFormat", "JT");
    std::string banner, main, secondary;
    EXPECT_EQ(Switch(banner, main, secondary), "");
    EXPECT_EQ(main, "NX");
    EXPECT_EQ(secondary, "");
}

TEST_F(FormatSwitching, StepWithJtSubordinateWritesJt)
{
    const std::string in = TempDir() + "/car.tsl";
    Give("InFile", in);
    Give("OutFormat", "STEP-AP214");
    Give("SubordinateOutFormat", "JT");
    // The checks must run before the switch: they derive car.stp from car.tsl, and the switch then
    // turns that name into car.jt.
    list.PerformChecks(0);
    EXPECT_EQ(Value("OutFile"), TempDir() + "/car.stp");
    std::string banner, main, secondary;
    EXPECT_EQ(Switch(banner, main, secondary), "");
    EXPECT_EQ(banner, "STEP-AP214");
    EXPECT_EQ(main, "JT");
    EXPECT_EQ(secondary, "STEP-AP214");
    EXPECT_EQ(Value("OutFormat"), "JT");
    EXPECT_EQ(list.GetOption("OutFormat")->GetSavedValueString(), "STEP-AP214");
    EXPECT_EQ(Value("OutFile"), TempDir() + "/car.jt");
    EXPECT_EQ(list.GetOutputFormats(), 0x80u);
    // The way back relies on the saved value, which the switch left at STEP-AP214.
    list.SwitchBackToDefaults();
    EXPECT_EQ(Value("OutFormat"), "STEP-AP214");
}
