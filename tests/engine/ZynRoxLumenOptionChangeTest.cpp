#include "EngineTestSupport.h"
#include "ZYNNXSysUtils.h"
#include "ZynOptionListImpl.h"
#include "ZynOptionS.h"
#include <functional>
#include <gmock/gmock.h>

namespace
{
ZynOption* AfterLineDump()
{
    return ZynOptionList::Get()->GetOption("RoxLumenProcessAfterLineDump");
}

// One way of giving the after-line dump option a value.
struct Change
{
    const char* way;
    std::function<void(const std::string&)> apply;
};

const std::vector<Change>& Changes()
{
    static const std::vector<Change> changes = {
        {"set", [](const std::string& value) { AfterLineDump()->SetValue(value); }},
        {"set and saved", [](const std::string& value) { AfterLineDump()->SetValueAndSaved(value); }},
        {"switched", [](const std::string& value) { AfterLineDump()->SwitchValue(value); }},
        {"switched by name",
         [](const std::string& value) { ZynOptionList::Get()->SwitchOption("RoxLumenProcessAfterLineDump", value); }},
        {"switched from input", [](const std::string& value)
         { ZynOptionList::Get()->ReplaceOptionValues("(NONE: :0)", value); }},
    };
    return changes;
}

class OptionChangeBetweenMessages : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetOption("RoxLumenVerbosity", "Warning");
        ZynRoxLumen::ResetOutputSettings();
    }
    void TearDown() override
    {
        ResetAllOptions();
        EngineTest::TearDown();
    }

    // The text of the abort the next (unwritten) debug message ends with; "" when it ends none.
    static std::string AbortOfNextMessage()
    {
        return AbortText([] { gRoxLumen.DebugMessage("Mod", "not written"); });
    }
    static std::string AbortAtNextLine()
    {
        return "(ABORT: :" + std::to_string(ZYNNXSysUtils_GetConsoleWarningCount() + 1) + ")";
    }
};
} // namespace

// The actions asked for after a line are seen at the very next message, however the option got its value,
// and dropped as soon as the value no longer asks for them.
TEST_F(OptionChangeBetweenMessages, AfterLineDumpValueIsSeenAtTheNextMessage)
{
    const std::string tableValue = AfterLineDump()->GetSavedValueString();
    for (const Change& change : Changes())
    {
        SCOPED_TRACE(change.way);
        ResetAllOptions();
        AfterLineDump()->SetValue("(NONE: :0)");
        gRoxLumen.ResetForTests();
        EXPECT_EQ(AbortOfNextMessage(), "");

        // A switch may log a line of its own: the action fires at the first line that follows the change.
        const std::string line = std::to_string(ZYNNXSysUtils_GetConsoleWarningCount() + 1);
        const std::string text = AbortText(
            [&]
            {
                change.apply("(ABORT: :*)");
                gRoxLumen.DebugMessage("Mod", "not written");
            });
        EXPECT_THAT(text, ::testing::HasSubstr("after dumping line >" + line + "<"));

        gRoxLumen.ResetForTests();
        AfterLineDump()->SwitchBack();
        AfterLineDump()->SetValueAndSaved(tableValue);
        EXPECT_EQ(AbortOfNextMessage(), "");
    }
}

// A list installed in between, or an option filed anew under the name, is the one the next message asks.
TEST_F(OptionChangeBetweenMessages, AfterLineDumpOfANewListOrOptionIsSeen)
{
    ZynOptionListItf* installed = ZynOptionList::Get();
    ZynOptionListImpl other;
    EXPECT_EQ(AbortOfNextMessage(), "");

    ZynOptionList::Set(&other);
    std::string line = std::to_string(ZYNNXSysUtils_GetConsoleWarningCount() + 1);
    other.GetOption("RoxLumenProcessAfterLineDump")->SetValue(AbortAtNextLine());
    std::string text = AbortOfNextMessage();
    EXPECT_THAT(text, ::testing::HasSubstr("after dumping line >" + line + "<"));

    gRoxLumen.ResetForTests();
    other.GetOption("RoxLumenProcessAfterLineDump")->SetValue("");
    EXPECT_EQ(AbortOfNextMessage(), "");
    line = std::to_string(ZYNNXSysUtils_GetConsoleWarningCount() + 1);
    other.InsertOption("RoxLumenProcessAfterLineDump",
                       new ZynOptionS("RoxLumenProcessAfterLineDump", "pald", "After line dump", true, false,
                                      0xffffffffu, AbortAtNextLine(), 9, 1));
    text = AbortOfNextMessage();
    EXPECT_THAT(text, ::testing::HasSubstr("after dumping line >" + line + "<"));

    gRoxLumen.ResetForTests();
    ZynOptionList::Set(installed);
    EXPECT_EQ(AbortOfNextMessage(), "");
}

// A test switch set between two messages is seen at the next message.
TEST_F(OptionChangeBetweenMessages, ConsoleTraceSwitchIsSeenAtTheNextMessage)
{
    gRoxLumen.DebugMessage("Mod", "before the switch");
    SetTestSwitches("DoDebugConsoleTrace");
    gRoxLumen.DebugMessage("Mod", "after the switch");
    SetTestSwitches("");
    gRoxLumen.DebugMessage("Mod", "switched off");
    EXPECT_FALSE(Contains(console.str(), "before the switch"));
    EXPECT_TRUE(Contains(console.str(), "after the switch"));
    EXPECT_FALSE(Contains(console.str(), "switched off"));
}
