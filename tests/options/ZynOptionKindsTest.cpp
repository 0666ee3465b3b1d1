/*
 * Pins down how each kind of option parses text, shows its value and reports refused input. Most
 * tests build a single option directly and feed it a table of texts, in which rows run in order on
 * the same object, so a refused row expects what the rows before it left behind. The value is then
 * compared with its text form and, for several kinds, with the copy held by the NX option manager.
 * Further tests cover switching, locking and the errors thrown for unknown or surplus enumeration
 * values.
 */
#include "OptionListFixture.h"
#include "ZYNNXOptionManager.h"
#include "ZynError.h"
#include "ZynOptError.h"
#include "ZynOptionB.h"
#include "ZynOptionC.h"
#include "ZynOptionE.h"
#include "ZynOptionI.h"
#include "ZynOptionMS.h"
#include "ZynOptionR.h"
#include "ZynOptionS.h"
#include "ZynStringTools.h"

namespace
{
std::string Mirrored(const char* name)
{
    // GetC may return null, which must not reach the std::string constructor, so a visible marker
    // stands in for it.
    const char* value = ZYNNXOptionManager::GetInstance().GetC(name);
    return value ? value : "<none>";
}

class OptionKinds : public OptionListFixture
{
};
} // namespace

TEST_F(OptionKinds, BooleanKeywordsAndMirror)
{
    // The default is false, and the NX side must hold "No" before any value has been set.
    ZynOptionB option("KindsB", "kb", "Kinds B", true, true, 0xffffffffu, false, "Yes", "No", 2, 1);
    EXPECT_EQ(Mirrored("KindsB"), "No");
    // Case does not matter, and one letter may be replaced, as in "y_s" or "f lse". Digits, "on"
    // and an empty text are refused, so the last three rows still show the true left by "t_ue".
    const struct
    {
        const char* text;
        bool accepted;
        bool value;
    } cases[] = {{"YES", true, true},  {"no", true, false}, {"y_s", true, true}, {"f lse", true, false},
                 {"t_ue", true, true}, {"1", false, true},  {"on", false, true}, {"", false, true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(option.SetValue(c.text), c.accepted) << c.text;
        EXPECT_EQ(option.GetValue(), c.value) << c.text;
        EXPECT_EQ(option.GetValueString(), c.value ? "Yes" : "No") << c.text;
        // Every accepted change reaches the NX side.
        EXPECT_EQ(Mirrored("KindsB"), c.value ? "Yes" : "No") << c.text;
    }
    EXPECT_EQ(option.GetValueHint(), ">Yes< >No<");
}

TEST_F(OptionKinds, RefusedValueNeverBecomesTheSavedValue)
{
    ZynOptionB option("KindsB2", "kb2", "Kinds B", true, true, 0xffffffffu, true, "Yes", "No", 2, 1);
    // The refusal must stop both steps: neither the value nor the saved value may change.
    EXPECT_FALSE(option.SetValueAndSaved("maybe"));
    EXPECT_EQ(option.GetValueString(), "Yes");
    EXPECT_EQ(option.GetSavedValueString(), "Yes");
    // Switching away and back reads the saved value, so a stored "maybe" would show up here.
    option.SwitchValue("No");
    option.SwitchBack();
    EXPECT_TRUE(option.GetValue());
    EXPECT_EQ(option.GetValueString(), "Yes");
}

TEST_F(OptionKinds, EnumerationTakesTheListSpellingOrAborts)
{
    ZynOptionE option("KindsE", "ke", "Kinds E", true, true, 0xffffffffu, "CC6", 2, 14);
    for (const char* value : {"CC1", "CC2", "CC6"})
        option.AddValue(value);
    // The match ignores case, but the option stores the spelling of the list: "cc2" becomes "CC2".
    EXPECT_TRUE(option.SetValue("cc2"));
    EXPECT_EQ(option.GetValue(), "CC2");
    EXPECT_EQ(Mirrored("KindsE"), "CC2");
    try
    {
        // Unlike the boolean and integer kinds, an unknown enumeration value does not return false
        // but throws.
        option.SetValue("CC9");
        FAIL() << "no abort";
    }
    catch (const ZynError& error)
    {
        const std::string expected =
            "Trying to set unknown parameter >CC9< for option >KindsE<\nvalid values are:  >CC1< >CC2< >CC6<";
        // Just the end is compared, because the message may carry other text in front.
        EXPECT_TRUE(ZynStringTools::EndsWith(error.GetMessage(), expected)) << error.GetMessage();
    }
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 280);
    // The abort leaves the last accepted value in place.
    EXPECT_EQ(option.GetValue(), "CC2");
}

TEST_F(OptionKinds, CustomerModeAbortListsNoValues)
{
    try
    {
        // For this option the message stops after the name, without the list of valid values that
        // other enumerations append.
        list.GetOption("RoxLumenCustMode")->SetValue("Nobody");
        FAIL() << "no abort";
    }
    catch (const ZynError& error)
    {
        EXPECT_TRUE(ZynStringTools::EndsWith(
            error.GetMessage(), "Trying to set unknown parameter >Nobody< for option >RoxLumenCustMode<"))
            << error.GetMessage();
    }
}

TEST_F(OptionKinds, EnumerationHoldsTwentyValues)
{
    ZynOptionE option("KindsE20", "ke", "Kinds E", true, true, 0xffffffffu, "v0", 2, 14);
    // Values v0 to v19 fill the list, so v20 is the first one too many.
    for (int i = 0; i < 20; ++i)
        option.AddValue("v" + std::to_string(i));
    try
    {
        option.AddValue("v20");
        FAIL() << "21st value accepted";
    }
    catch (const ZynOptError& error)
    {
        EXPECT_EQ(error.GetMessage(),
                  "Error while trying to setup ZynOptionE \nReason: parameter list is full.");
    }
    // The refused value must not have been stored.
    EXPECT_EQ(option.GetValues().size(), 20u);
}

TEST_F(OptionKinds, IntegerAcceptsOnlyWholeIntegers)
{
    ZynOptionI option("KindsI", "ki", "Kinds I", true, true, 0xffffffffu, 300, 6, 13);
    EXPECT_EQ(Mirrored("KindsI"), "300");
    // Surrounding blanks and a plus sign are fine, while trailing letters, fractions and empty
    // text are refused. 2147483647 is accepted and one more is refused instead of wrapping.
    // Refused rows repeat the last good number: "abc" still shows the 5 from "+5".
    const struct
    {
        const char* text;
        bool accepted;
        int value;
    } cases[] = {{"42", true, 42},          {" -7 ", true, -7},
                 {"+5", true, 5},           {"abc", false, 5},
                 {"12abc", false, 5},       {"", false, 5},
                 {"2147483648", false, 5},  {"2147483647", true, 2147483647},
                 {"1.5", false, 2147483647}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(option.SetValue(c.text), c.accepted) << c.text;
        EXPECT_EQ(option.GetValue(), c.value) << c.text;
    }
    EXPECT_EQ(option.GetValueString(), "2147483647");
    EXPECT_EQ(Mirrored("KindsI"), "2147483647");
}

TEST_F(OptionKinds, SwitchingKeepsStateAndSavedValue)
{
    ZynOptionI option("KindsSwitch", "ks", "Kinds", true, true, 0xffffffffu, 0, 6, 12);
    TraceToFileLog();
    // Switching to the value already held writes no log line, yet the state still changes.
    option.SwitchValue("0");
    EXPECT_EQ(file.str(), "");
    EXPECT_EQ(option.GetState(), ZynOption::STATE_SWITCHED);
    option.SwitchBack();
    option.SwitchValue("300");
    // The log is laid out in columns: the quoted name takes 13 characters plus 22 blanks, the
    // quoted old value 3 plus 7.
    const std::string expected =
        "Switching >KindsSwitch<" + std::string(22, ' ') + " from >0<" + std::string(7, ' ') + " to >300<";
    EXPECT_NE(file.str().find(expected), std::string::npos) << file.str();
    EXPECT_TRUE(option.IsSpecified());
    // A switched option counts as specified, and resetting that mark does not undo the switch;
    // SwitchBack is needed.
    option.ResetSpecified();
    EXPECT_EQ(option.GetState(), ZynOption::STATE_SWITCHED);
    option.SwitchBack();
    EXPECT_EQ(option.GetState(), ZynOption::STATE_DEFAULT);
    EXPECT_FALSE(option.IsSpecified());
    EXPECT_EQ(option.GetValue(), 0);

    // Set and switched are tracked together, so switching back returns to the set state and the
    // saved 5, not to the default 0.
    option.SetValueAndSaved("5");
    option.SwitchValue("6");
    EXPECT_EQ(option.GetState(), ZynOption::STATE_SET_AND_SWITCHED);
    option.SwitchBack();
    EXPECT_EQ(option.GetState(), ZynOption::STATE_SET);
    EXPECT_EQ(option.GetValue(), 5);
    option.SwitchBack(); // not switched: nothing happens
    EXPECT_EQ(option.GetState(), ZynOption::STATE_SET);
}

TEST_F(OptionKinds, LockedOptionsKeepTheirValue)
{
    TraceToFileLog();
    ZynOptionI integer("KindsLockI", "kl", "Kinds", true, true, 0xffffffffu, 1, 6, 12);
    ZynOptionS text("KindsLockS", "kl", "Kinds", true, true, 0xffffffffu, "old", 6, 12);
    integer.Lock();
    text.Lock();
    // A locked option reports success although it keeps its value, so a caller learns of the
    // refusal from the log.
    EXPECT_TRUE(integer.SetValue("2"));
    EXPECT_TRUE(text.SetValue("new"));
    EXPECT_EQ(integer.GetValue(), 1);
    EXPECT_EQ(text.GetValue(), "old");
    // The integer message ends after the name, whereas the string message also gives the old and
    // the new text.
    EXPECT_NE(file.str().find("Cannot set locked option >KindsLockI<\n"), std::string::npos) << file.str();
    EXPECT_NE(file.str().find("Cannot set locked option >KindsLockS< from >old< to >new<"),
              std::string::npos);
    // Switching a locked option changes its state but not its value.
    text.SwitchValue("new");
    EXPECT_EQ(text.GetValue(), "old");
    EXPECT_EQ(text.GetState(), ZynOption::STATE_SWITCHED);
}

TEST_F(OptionKinds, ColourNamesAndNumbers)
{
    ZynOptionC colour("KindsC", "kc", "Kinds C", true, true, 0xffffffffu, "white", 2, 1);
    EXPECT_FALSE(colour.IsSpecified());
    // A colour option is not mirrored to the NX side.
    EXPECT_EQ(Mirrored("KindsC"), "<none>");
    EXPECT_TRUE(colour.SetValue("magenta"));
    EXPECT_EQ(colour.GetValueString(), "magenta");
    // Packs the three channels into decimal digits: magenta has red 1, green 0 and blue 1, which
    // gives 1 + 0 + 100 = 101.
    EXPECT_EQ(colour.GetRed() + colour.GetGreen() * 10 + colour.GetBlue() * 100, 101);
    // Channels are clamped to the range 0 to 1, so 2 becomes 1.00 and -1 becomes 0.00.
    EXPECT_TRUE(colour.SetValue("  0.5, 2 ,-1  "));
    EXPECT_EQ(colour.GetValueString(), "Red: 0.50 Green: 1.00 Blue: 0.00");
    // Text after the third number is ignored.
    EXPECT_TRUE(colour.SetValue("0.25,0.5,0.75,junk"));
    EXPECT_DOUBLE_EQ(colour.GetBlue(), 0.75);
    // A refused colour does not keep the previous value as other kinds do: the option goes to
    // white, which is also its default here.
    for (const char* bad : {"0.1;0.2;0.3", "0.1,,0.3", "0.1,0.2", "x,0,0"})
    {
        EXPECT_FALSE(colour.SetValue(bad)) << bad;
        EXPECT_EQ(colour.GetValueString(), "Red: 1.00 Green: 1.00 Blue: 1.00") << bad;
    }
    EXPECT_TRUE(colour.SetValue("orvane_default"));
    EXPECT_DOUBLE_EQ(colour.GetRed(), 0.498);
}

TEST_F(OptionKinds, RealNumbersAndTheirTexts)
{
    ZynOptionR real("KindsR", "kr", "Kinds R", true, false, 0x00080008u, 1.0, 2, 19);
    EXPECT_EQ(real.GetValueString(), "1.000000");
    // A decimal comma is turned into a point, also in the shown text. Otherwise the text is kept
    // as given, even with a unit or a leading blank. Empty text is accepted and clears the shown
    // text, but the number stays at 3.5.
    const struct
    {
        const char* text;
        bool accepted;
        double value;
        const char* shown;
    } cases[] = {{"2,5", true, 2.5, "2.5"},
                 {"3.5mm", true, 3.5, "3.5mm"},
                 {"abc", false, 3.5, "3.5mm"},
                 {"", true, 3.5, ""},
                 {" -1e2", true, -100, " -1e2"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(real.SetValue(c.text), c.accepted) << c.text;
        EXPECT_DOUBLE_EQ(real.GetValue(), c.value) << c.text;
        EXPECT_EQ(real.GetValueString(), c.shown) << c.text;
    }
}

TEST_F(OptionKinds, MultiStringParts)
{
    ZynOptionMS multi("KindsMS", "km", "Kinds MS", true, false, 0xffff0080u, "x;y", 6, 0);
    // The default "x;y" is not split; parts appear once a value is set.
    EXPECT_TRUE(multi.GetParts().empty());
    const struct
    {
        const char* text;
        // Each semicolon separates two parts, so "a;" gives two and an empty text gives one empty
        // part. Blanks are kept.
        std::vector<std::string> parts;
    } cases[] = {{"a;b;c", {"a", "b", "c"}},
                 {"a;;b", {"a", "", "b"}},
                 {"a;", {"a", ""}},
                 {"", {""}},
                 {" a ", {" a "}}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(multi.SetValue(c.text));
        EXPECT_EQ(multi.GetParts(), c.parts) << c.text;
        EXPECT_EQ(multi.GetValue(), c.text);
    }
    multi.SetValue("ab;c");
    EXPECT_TRUE(multi.Contains("c"));
    // Whole parts are compared, so "a" is not found in "ab".
    EXPECT_FALSE(multi.Contains("a"));
    EXPECT_EQ(multi.GetKind(), ZynOption::KIND_MS);
}

TEST_F(OptionKinds, StringOptionMirrorsEveryValue)
{
    // The blanks around the default must survive in the mirrored copy.
    ZynOptionS text("KindsS", "ksx", "Kinds S", true, true, 0xffffffffu, " keep ", 9, 1);
    EXPECT_EQ(Mirrored("KindsS"), " keep ");
    EXPECT_TRUE(text.SetValue("changed"));
    EXPECT_EQ(Mirrored("KindsS"), "changed");
    EXPECT_EQ(text.GetValueHint(), ">Any string<");
}
