#include "StepStrings.h"

#include <gtest/gtest.h>

// Each raw string content (as between the quotes, apostrophes still doubled) decodes to the UTF-8 text a
// reader must see, and that text encodes to a form that decodes to it again.
TEST(StepStrings, DirectivesDecodeToTheirCharactersAndRoundTrip)
{
    struct Case
    {
        const char* raw;
        const char* text;
    };
    const Case cases[] = {
        {"it''s", "it's"},
        {"\\S\\''", "\u00A7"},
        {"a\\S\\''b''c", "a\u00A7b'c"},
        {"\\S\\d", "\u00E4"},
        {"\\X2\\D800\\X0\\", "\uFFFD"},
        {"\\X2\\D800\\X0\\x", "\uFFFDx"},
        {"\\X2\\DC00\\X0\\", "\uFFFD"},
        {"\\X2\\D800D800DC00\\X0\\", "\uFFFD\U00010000"},
        {"\\X2\\D8000041\\X0\\", "\uFFFDA"},
        {"\\X4\\0000D800\\X0\\", "\uFFFD"},
        {"\\X2\\D83DDE00\\X0\\", "\U0001F600"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raw);
        const std::string text = StepStrings::Decode(c.raw);
        EXPECT_EQ(text, c.text);
        std::string quoted;
        StepStrings::Encode(text, quoted);
        ASSERT_GE(quoted.size(), 2u);
        EXPECT_EQ(StepStrings::Decode(std::string_view(quoted).substr(1, quoted.size() - 2)), text)
            << "written as " << quoted;
    }
}
