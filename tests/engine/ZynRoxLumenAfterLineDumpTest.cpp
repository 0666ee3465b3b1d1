/*
 * Checks the option that triggers an action once a given console line has been written. Its value
 * is a row of bracketed items with action, log prefix and line number, where "*" stands for any
 * line. A test sets the option and then logs through gRoxLumen.Message, which raises ZynError when
 * an ABORT item matches.
 */
#include "EngineTestSupport.h"
#include "ZYNNXSysUtils.h"
#include "ZynError.h"

namespace
{
class AfterLineDump : public EngineTest
{
protected:
    int NextLine() const { return ZYNNXSysUtils_GetConsoleWarningCount() + 1; }
};

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++count;
    return count;
}
} // namespace

TEST_F(AfterLineDump, AbortAfterTheNamedLine)
{
    const int line = NextLine() + 1;
    SetOption("RoxLumenProcessAfterLineDump", "(ABORT: :" + std::to_string(line) + ")");
    EXPECT_NO_THROW(gRoxLumen.Message("before"));
    try
    {
        gRoxLumen.Message("the line");
        FAIL() << "no abort";
    }
    catch (const ZynError& error)
    {
        EXPECT_TRUE(Contains(error.GetMessage(), "This is an intentional Abort() after dumping line >" +
                                                     std::to_string(line) + "<"));
    }
}

TEST_F(AfterLineDump, PrefixSelectsTheRun)
{
    SetOption("RoxLumenProcessAfterLineDump", "(ABORT::*)");
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenConsoleLogPrefix", "SUB1");
    EXPECT_NO_THROW(gRoxLumen.Message("a child run with a prefix is not meant"));
    SetOption("RoxLumenProcessAfterLineDump", "(ABORT:SUB1:*)");
    EXPECT_THROW(gRoxLumen.Message("now it is"), ZynError);
}

TEST_F(AfterLineDump, UnknownActionWarnsOnceAndMalformedItemsAreIgnored)
{
    // The last two items have too few fields. Had either been taken as an abort, the Message call
    // would throw.
    SetOption("RoxLumenProcessAfterLineDump", "(NOSUCH::*)(ABORT:*)(ABORT)");
    gRoxLumen.Message("x");
    // The warning is a message of its own, but it does not start the actions again.
    EXPECT_EQ(
        CountOf(console.str(), "ZynRoxLumen::ProcessAfterLineDump - doWhat = (NOSUCH) is not supported"), 1);
}

TEST_F(AfterLineDump, ValueWithoutBracketsDoesNothing)
{
    SetOption("RoxLumenProcessAfterLineDump", "ABORT::*");
    EXPECT_NO_THROW(gRoxLumen.Message("x"));
}
