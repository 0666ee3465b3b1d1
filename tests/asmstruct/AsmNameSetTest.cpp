#include "AsmNameSet.h"
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

// Random names with repeats, the empty name and names that differ in one character or in length only, through
// table growth, then forgotten and filled again: every question is answered as a plain set does.
TEST(AsmNameSetTest, AnswersAsAPlainSetThroughGrowthAndClearing)
{
    std::mt19937 random(15);
    AsmNameSet names;
    for (int round = 0; round < 3; ++round)
    {
        std::set<std::string> expected;
        for (int i = 0; i < 5000; ++i)
        {
            const unsigned pick = random() % 3000;
            std::string name = pick == 0 ? std::string() : "PN-" + std::to_string(pick);
            if (pick % 7 == 0)
                name += '\0'; // the length decides too
            const std::string asked = "PN-" + std::to_string(random() % 3000);
            ASSERT_EQ(names.Contains(asked), expected.count(asked) == 1) << asked << " round " << round;
            if (random() % 2)
            {
                names.Insert(name);
                expected.insert(name);
            }
            ASSERT_EQ(names.Contains(name), expected.count(name) == 1) << name << " round " << round;
        }
        names.Clear();
        EXPECT_FALSE(names.Contains("PN-1"));
        EXPECT_FALSE(names.Contains(""));
    }
}

// A reservation made before or between insertions keeps every name and takes more beyond it.
TEST(AsmNameSetTest, AReservationKeepsTheNamesAndTakesMoreBeyondIt)
{
    AsmNameSet names;
    names.Reserve(100);
    for (int i = 0; i < 60; ++i)
        names.Insert("N" + std::to_string(i));
    names.Reserve(10); // smaller than what is there: nothing changes
    names.Reserve(500);
    for (int i = 60; i < 1000; ++i)
        names.Insert("N" + std::to_string(i));
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(names.Contains("N" + std::to_string(i))) << i;
    EXPECT_FALSE(names.Contains("N1000"));
}
