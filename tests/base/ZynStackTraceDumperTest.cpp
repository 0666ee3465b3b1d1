#include "ZynStackTraceDumper.h"
#include "ZynStringBuffer.h"
#include <csignal>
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

// Functions of the program that the trace must name; outside the unnamed namespace, so that they are
// seen as the program's own exported functions are.
__attribute__((noinline)) int StackTraceProbeDump(std::string& trace)
{
    ZynStringBuffer buffer(&trace);
    const int result = ZynStackTraceDumper::Dump(&buffer);
    asm volatile("" ::: "memory");
    return result;
}

void StackTraceProbeOnSignal(int, siginfo_t*, void* context)
{
    CollectStackTraceOfContext(context);
}

__attribute__((noinline)) void StackTraceProbeRaise()
{
    struct sigaction action
    {
    };
    struct sigaction previous
    {
    };
    action.sa_sigaction = StackTraceProbeOnSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous);
    raise(SIGUSR1);
    sigaction(SIGUSR1, &previous, nullptr);
    asm volatile("" ::: "memory");
}

TEST(StackTraceDumper, ProgramFunctionsAreNamed)
{
    std::string trace;
    testing::internal::CaptureStdout();
    EXPECT_EQ(StackTraceProbeDump(trace), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("StackTraceProbeDump("), std::string::npos) << trace;
    EXPECT_NE(trace.find("CollectStackTrace(ZynIStringBuffer*)"), std::string::npos) << trace;
}

// The program's functions are named from its symbol table as the loader's table named them: functions
// the program keeps to a unit of its own have no name there.
TEST(StackTraceDumper, FunctionsOfOneUnitStayUnnamed)
{
    std::string trace;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Deep(2, trace), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace.find("Deep("), std::string::npos) << trace;
    EXPECT_NE(trace.find("(Function name unavailable)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("FunctionsOfOneUnitStayUnnamed"), std::string::npos) << trace;
}

TEST(StackTraceDumper, ContextOfASignalIsWalkedToItsCallers)
{
    testing::internal::CaptureStdout();
    StackTraceProbeRaise();
    const std::string shown = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = LinesOf(shown);
    // Each frame shows twice without a sink; the walk starts where the signal came, below the handler.
    ASSERT_GE(lines.size(), 4u) << shown;
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(shown.find("StackTraceProbeRaise("), std::string::npos) << shown;
    EXPECT_EQ(shown.find("StackTraceProbeOnSignal("), std::string::npos) << shown;
    EXPECT_NE(shown.find("ContextOfASignalIsWalkedToItsCallers"), std::string::npos) << shown;
    EXPECT_LE(lines.size(), 200u);
}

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
