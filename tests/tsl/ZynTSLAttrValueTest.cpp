#include "ZynTSLAttrValue.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Lengths around the room a value has in itself, and far beyond it.
const std::vector<std::size_t> kLengths = {0,
                                           1,
                                           ZynTSLAttrValue::kInline - 1,
                                           ZynTSLAttrValue::kInline,
                                           ZynTSLAttrValue::kInline + 1,
                                           2 * ZynTSLAttrValue::kInline + 3,
                                           1000};

std::string Text(std::size_t length, char first)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>(first + i % 26);
    return text;
}

// Runs check on a pair of texts for every pair of the lengths above.
template <typename Check> void ForEachPairOfTexts(Check check)
{
    for (std::size_t first : kLengths)
        for (std::size_t second : kLengths)
        {
            SCOPED_TRACE(std::to_string(first) + "/" + std::to_string(second));
            check(Text(first, 'a'), Text(second, 'A'));
        }
}
} // namespace

// A value holds the text it was given, whatever its length and however it was copied, moved or set again.
TEST(ZynTSLAttrValueTest, KeepsItsTextThroughCopiesMovesAndNewTexts)
{
    ForEachPairOfTexts([](const std::string& a, const std::string& b) {
        ZynTSLAttrValue value(a);
        EXPECT_EQ(value.View(), a);
        ZynTSLAttrValue copy(value);
        value = b;
        EXPECT_EQ(copy.View(), a);
        EXPECT_EQ(value.View(), b);
        ZynTSLAttrValue moved(std::move(copy));
        EXPECT_EQ(moved.View(), a);
        EXPECT_TRUE(copy.empty());
        moved = value;
        EXPECT_EQ(moved.View(), b);
        value = std::move(moved);
        EXPECT_EQ(value.View(), b);
        EXPECT_EQ(value.size(), b.size());
        EXPECT_EQ(static_cast<std::string>(value), b);
    });
}

// Growing a value keeps what it held, also when the added text is part of the value itself.
TEST(ZynTSLAttrValueTest, AppendKeepsTheTextAlsoFromItself)
{
    ForEachPairOfTexts([](const std::string& a, const std::string& b) {
        ZynTSLAttrValue value(a);
        value.append(b);
        EXPECT_EQ(value.View(), a + b);
        value.append(value.View());
        EXPECT_EQ(value.View(), a + b + a + b);
        value = value.View().substr(value.size() / 2);
        EXPECT_EQ(value.View(), (a + b + a + b).substr((a + b).size()));
    });
    ZynTSLAttrValue list;
    std::string expected;
    for (int item = 0; item < 200; ++item)
    {
        const std::string text = (item ? "||" : "") + std::to_string(item);
        list.append(text);
        expected += text;
    }
    EXPECT_EQ(list.View(), expected);
}

TEST(ZynTSLAttrValueTest, ComparesByText)
{
    const ZynTSLAttrValue shortValue("1.0000000000000000");
    const ZynTSLAttrValue longValue(Text(100, 'a'));
    EXPECT_TRUE(shortValue == std::string("1.0000000000000000"));
    EXPECT_TRUE(shortValue != std::string("1.000000000000000"));
    EXPECT_TRUE(longValue == ZynTSLAttrValue(Text(100, 'a')));
    EXPECT_FALSE(longValue == shortValue);
}
