#include "StepModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every text value reads back its own bytes, whatever came before it: empty texts, a text repeated at once
// (which shares the one before), a text repeated later, texts with zero bytes and long texts.
TEST(StepModelTest, EveryTextValueReadsBackItsText)
{
    const std::string zeroes("a\0b\0", 4);
    const std::string longText(100000, 'x');
    const std::vector<std::string> texts = {"",    "NAME", "NAME", "",       "ID1",    "NAME", zeroes, zeroes,
                                            "NAM", "",     "",     longText, longText, "x",    "NAME", ""};
    StepModel model;
    std::vector<StepValue> values;
    for (const std::string& text : texts)
        values.emplace_back(StepValueKind::String, model.AddText(text));
    for (std::size_t n = 0; n < texts.size(); ++n)
        EXPECT_EQ(model.Text(values[n]), texts[n]) << "text " << n;
    // A value made without a text holds the empty text.
    StepValue unset;
    unset.kind = StepValueKind::String;
    EXPECT_EQ(model.Text(unset), "");
    // Texts repeated at once keep their bytes once.
    EXPECT_EQ(model.texts.size(), std::string("NAMEID1NAME").size() + 4 + 3 + longText.size() + 1 + 4);
}
