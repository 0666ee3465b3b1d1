#include "ZynTSLIdSet.h"
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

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

// Clear forgets every id, wherever the ids of the rounds before lay: a round's ids are drawn close to a base
// that changes from round to round, across word edges of the bits, beyond their room and outside them, and
// the set answers as a set that knows only the ids of its own round.
TEST(ZynTSLIdSetTest, ClearForgetsEveryIdOfEarlierRounds)
{
    const int bases[] = {0, 60, 64, 127, 2000, 95000, 3, 16777200, 500000, 64};
    std::mt19937 random(16);
    ZynTSLIdSet set;
    std::vector<int> everInserted;
    for (const int base : bases)
    {
        std::set<int> round;
        std::uniform_int_distribution<int> near(0, 200);
        for (int i = 0; i < 150; ++i)
        {
            const int id = base + near(random);
            const bool added = round.insert(id).second;
            // Every third id comes as its text.
            EXPECT_EQ(i % 3 == 0 ? set.Insert(std::to_string(id)) : set.Insert(id), added) << id;
            everInserted.push_back(id);
        }
        for (const int id : everInserted)
        {
            const bool expected = round.count(id) != 0;
            EXPECT_EQ(set.Contains(id), expected) << id;
            EXPECT_EQ(set.Contains(std::to_string(id)), expected) << id;
        }
        set.Clear();
        for (const int id : everInserted)
            ASSERT_FALSE(set.Contains(id)) << id;
    }
}

// Numbers on either side of the first one kept, near it and far from it, are each their own id.
TEST(ZynTSLIdSetTest, NumbersBeforeAndFarPastTheFirstAreKept)
{
    const int first = 1000;
    const int ids[] = {first,      first - 1,  0,         first + 1, first + (1 << 24) - 1, first + (1 << 24),
                       2147483647, first + 63, first + 64};
    ZynTSLIdSet set;
    for (const int id : ids)
    {
        EXPECT_FALSE(set.Contains(id)) << id;
        EXPECT_TRUE(set.Insert(id)) << id;
        EXPECT_FALSE(set.Insert(std::to_string(id))) << id;
    }
    for (const int id : ids)
        EXPECT_TRUE(set.Contains(id)) << id;
    for (const int other : {first - 2, 1, first + 2, first + (1 << 24) + 1, 2147483646, first + 65})
        EXPECT_FALSE(set.Contains(other)) << other;
}
