/*
 * Covers the static readers of ZynOptionList, which look up an option by name in the installed
 * list and return a fallback when there is none. The tests go from a missing option and a missing
 * list to options of the matching kind, and then to a text option read as boolean or number. The
 * last test separates an option's default from a value that was given.
 */
#include "OptionListFixture.h"

namespace
{
class OptionReaders : public OptionListFixture
{
};

const char* const kMissing = "NoSuchOptionAnywhere";
} // namespace

TEST_F(OptionReaders, MissingOptionGivesTheFallback)
{
    EXPECT_EQ(ZynOptionList::Find(kMissing), nullptr);
    EXPECT_EQ(ZynOptionList::Text(kMissing), "");
    EXPECT_EQ(ZynOptionList::Text(kMissing, "given"), "given");
    EXPECT_FALSE(ZynOptionList::Bool(kMissing));
    EXPECT_TRUE(ZynOptionList::Bool(kMissing, true));
    EXPECT_EQ(ZynOptionList::Int(kMissing), 0);
    EXPECT_EQ(ZynOptionList::Int(kMissing, 7), 7);
    EXPECT_FALSE(ZynOptionList::IsSpecified(kMissing));
}

TEST_F(OptionReaders, NoInstalledListGivesTheFallback)
{
    // The readings are kept in locals so that the list is installed again before the first check.
    ZynOptionList::Set(nullptr);
    const bool found = ZynOptionList::Find("LogFile") != nullptr;
    const std::string text = ZynOptionList::Text("LogFile", "none");
    const int number = ZynOptionList::Int("RoxLumenSubProcLevel", 3);
    ZynOptionList::Set(&list);
    EXPECT_FALSE(found);
    EXPECT_EQ(text, "none");
    EXPECT_EQ(number, 3);
}

TEST_F(OptionReaders, TypedOptionsGiveTheirValue)
{
    SetOption("RoxLumenPatchTslFile", "No");
    SetOption("RoxLumenSubProcLevel", "4");
    // The fallback is the opposite of the stored value, so a pass proves that the option itself
    // was read; the fallback 9 below does the same for 4.
    EXPECT_FALSE(ZynOptionList::Bool("RoxLumenPatchTslFile", true));
    EXPECT_EQ(ZynOptionList::Text("RoxLumenPatchTslFile"), "No");
    EXPECT_EQ(ZynOptionList::Int("RoxLumenSubProcLevel", 9), 4);
    SetOption("RoxLumenPatchTslFile", "Yes");
    EXPECT_TRUE(ZynOptionList::Bool("RoxLumenPatchTslFile"));
    EXPECT_EQ(ZynOptionList::Find("RoxLumenSubProcLevel"), list.GetOption("RoxLumenSubProcLevel"));
}

// An option of another kind is read from its text: the boolean keywords, or a number filling the whole text.
TEST_F(OptionReaders, OtherKindIsReadFromItsText)
{
    // Keywords must match over their full length, so "yesterday" is not a yes. A number may have
    // blanks around it, but "12abc" and a number too large for int give the fallback.
    const struct
    {
        const char* text;
        bool boolean;
        int number; // with fallback -1
    } cases[] = {{"Yes", true, -1},         {"y_s", true, -1},        {"TRUE", true, -1},
                 {"No", false, -1},         {"yesterday", false, -1}, {"42", false, 42},
                 {" -17 ", false, -17},     {"12abc", false, -1},     {"", false, -1},
                 {"99999999999", false, -1}};
    for (const auto& c : cases)
    {
        SetOption("RoxLumenConsoleLogPrefix", c.text);
        EXPECT_EQ(ZynOptionList::Bool("RoxLumenConsoleLogPrefix"), c.boolean) << c.text;
        EXPECT_EQ(ZynOptionList::Int("RoxLumenConsoleLogPrefix", -1), c.number) << c.text;
        // The fallback is for a missing option: one that exists with an empty text returns that
        // empty text.
        EXPECT_EQ(ZynOptionList::Text("RoxLumenConsoleLogPrefix", "fallback"), c.text) << c.text;
    }
}

TEST_F(OptionReaders, SpecifiedOnlyOnceGiven)
{
    EXPECT_FALSE(ZynOptionList::IsSpecified("LogFile"));
    SetOption("LogFile", "/tmp/run.log");
    EXPECT_TRUE(ZynOptionList::IsSpecified("LogFile"));
}
