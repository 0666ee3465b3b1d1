/*
 * Checks that the enter and exit callbacks come in matching pairs around wrapper calls, even when
 * a call is left by an exception. The callbacks append to one global list, which SetUp empties
 * before each test, and ExpectBalanced then replays that list against a stack. The abort callback
 * throws, so the aborted open unwinds through the library before the test catches it.
 */
#include "NXWrapperTestSupport.h"
#include "ZYNNXPart.h"
#include "ZYNNXSysUtils.h"
#include <stdexcept>
#include <vector>

namespace
{
struct Call
{
    bool enter;
    std::string file;
    int line;
    std::string function;
};
// Global because the callbacks are plain function pointers with no argument for user data.
std::vector<Call> gCalls;

void OnEnter(const char* file, int line, const char* function)
{
    gCalls.push_back({true, file, line, function});
}
void OnExit(const char* file, int line, const char* function)
{
    gCalls.push_back({false, file, line, function});
}
void OnAbort(const char* reason, int)
{
    throw std::runtime_error(reason);
}

class MonitorCallbacks : public NXWrapperTest
{
protected:
    void SetUp() override
    {
        NXWrapperTest::SetUp();
        gCalls.clear();
    }
    // Every exit closes the innermost open entry of the same function and file, at a later line.
    static void ExpectBalanced()
    {
        // Entries not yet left, innermost last. For enter A, enter B, exit B, exit A it grows to
        // two and shrinks back to none; exit A before exit B would fail on the function name.
        std::vector<Call> open;
        for (const Call& call : gCalls)
        {
            if (call.enter)
            {
                open.push_back(call);
                continue;
            }
            ASSERT_FALSE(open.empty()) << "exit of " << call.function << " without an entry";
            EXPECT_EQ(call.function, open.back().function);
            EXPECT_EQ(call.file, open.back().file);
            EXPECT_GT(call.line, open.back().line);
            open.pop_back();
        }
        EXPECT_TRUE(open.empty());
    }
};
} // namespace

TEST_F(MonitorCallbacks, NotReportedWithoutRegisteredCallbacks)
{
    ZYNNXPart* part = ZYNNXPart::Open(Write("p.prt", PartText("part")).c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Save(), 0);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(MonitorCallbacks, EveryEntryIsLeftAlsoWhenTheCallEndsInAnAbort)
{
    ZYNNXSysUtils_SetMonitorCallbackEnter(&OnEnter);
    ZYNNXSysUtils_SetMonitorCallbackExit(&OnExit);
    ZYNNXSysUtils_SetAbortCallbackMethod(&OnAbort);
    ZYNNXPart* part = ZYNNXPart::Open(Write("p.prt", PartText("part")).c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Save(), 0);
    const std::string aborting =
        Write("abort.prt", PartText("part", "<Fixture abortCode=\"299\" abortReason=\"licence lost\"/>\n"));
    EXPECT_THROW(ZYNNXPart::Open(aborting.c_str(), nullptr, 0, 0, 1, "", 0), std::runtime_error);
    // Two opens and one save give at least an entry and an exit each, hence six; nested calls may
    // add more.
    ASSERT_GE(gCalls.size(), 6u);
    ExpectBalanced();
    // The last call reported is the aborted open, entered and left.
    EXPECT_EQ(gCalls.back().function, "Open");
    EXPECT_FALSE(gCalls.back().enter);
}
