#include "ZynRoxLumenStats.h"
#include <gtest/gtest.h>

namespace
{
TEST(ZynRoxLumenStatsTest, StoreStartsEmpty)
{
    EXPECT_TRUE(gRoxLumenStats.MatchStats(ROXL_STATS_FILEEXISTS).empty());
}
} // namespace
