#include "ZynStackTraceDumper.h"
#include "ZynStringBuffer.h"
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace
{
__attribute__((noinline)) int Deep(int depth, std::string& trace)
{
    if (depth == 0)
    {
        ZynStringBuffer buffer(&trace);
        return ZynStackTraceDumper::Dump(&buffer);
    }
    const int result = Deep(depth - 1, trace);
    // Keeps the call from becoming a jump in optimised builds, so every level has its frame.
    asm volatile("" ::: "memory");
    return result;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

TEST(StackTraceDumper, WithoutSinkNothingHappens)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(CollectStackTrace(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(StackTraceDumper, OneLinePerFrame)
{
    std::string trace;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Deep(3, trace), 0);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown, trace);
    const std::vector<std::string> lines = LinesOf(trace);
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, std::regex(".{50,} :"))) << line;
}

TEST(StackTraceDumper, AtMostAHundredFrames)
{
    std::string trace;
    testing::internal::CaptureStdout();
    Deep(150, trace);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(LinesOf(trace).size(), 100u);
}
