#include "RoofTestSupport.h"
#include <gmock/gmock.h>

namespace
{
using ::testing::HasSubstr;

class DriverTest : public SubAssStructTest
{
protected:
    std::string ProcessIn(int subAssMode)
    {
        ZynSubAssManager::GetState().mSubAssMode = subAssMode;
        return AbortText([this] { ZynSubAssManager::Process(&proceed, 1); });
    }
    int proceed = -1;
};

// Modes the driver does not carry out end the run before any child run; the flag stays as it was.
TEST_F(DriverTest, UnknownModesAbortBeforeAnyChildRun)
{
    Product("R1.prt");
    Product("R2.prt");
    const struct
    {
        int mode;
        const char* text;
    } cases[] = {{0, "Internal error I in ZynSubAssManager::Process"},
                 {14, "Internal error I in ZynSubAssManager::Process"},
                 {3, "Subass handling [NO PARTMETA] via ZynSubAssManager::Process() is NYI"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_THAT(ProcessIn(c.mode), HasSubstr(": " + std::string(c.text)));
        EXPECT_EQ(proceed, -1);
        EXPECT_FALSE(Logged("The batch job finished"));
    }
    // With an artificial root the node list is chosen first, and the dispatch refuses the mode.
    AsmStruct::GetMainStruct()->CreateArtificialRoot();
    ASSERT_TRUE(AsmStruct::GetMainStruct()->HasArtificialRoot());
    EXPECT_THAT(ProcessIn(0), HasSubstr(": Internal error II in ZynSubAssManager::Process"));
}

TEST_F(DriverTest, ResetClearsTheChildRunCounters)
{
    ZynSubAssState& state = ZynSubAssManager::GetState();
    state.mSubProcCount = 5;
    state.mMainLevelSubProcCount = 3;
    ProcessIn(0);
    EXPECT_EQ(state.mSubProcCount, 0);
    EXPECT_EQ(state.mMainLevelSubProcCount, 0);
}
} // namespace
