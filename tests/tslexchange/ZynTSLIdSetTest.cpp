#include "ZynTSLIdSet.h"
#include <gtest/gtest.h>
#include <string>

// Texts that read as the same number are still different ids.
TEST(ZynTSLIdSetTest, EveryTextIsItsOwnId)
{
    const std::string ids[] = {
        "0",  "7",   "07",       "007",      "70",       "12a",       "",
        "-7", "ID7", "16777215", "16777216", "99999999", "123456789", "0000000000001A2B"};
    ZynTSLIdSet set;
    for (const std::string& id : ids)
    {
        EXPECT_FALSE(set.Contains(id)) << id;
        EXPECT_TRUE(set.Insert(id)) << id;
        EXPECT_FALSE(set.Insert(id)) << id;
    }
    for (const std::string& id : ids)
        EXPECT_TRUE(set.Contains(id)) << id;
    for (const char* other : {"1", "00", "8", "0007", "16777214", "ID07", "99999998"})
        EXPECT_FALSE(set.Contains(other)) << other;
    set.Clear();
    for (const std::string& id : ids)
        EXPECT_FALSE(set.Contains(id)) << id;
    EXPECT_TRUE(set.Insert("7"));
}
