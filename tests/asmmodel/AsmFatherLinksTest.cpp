#include "AsmFatherLinks.h"
#include "AsmPool.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
AsmLink* Fake(int number)
{
    return reinterpret_cast<AsmLink*>(static_cast<uintptr_t>(16 * (number + 1)));
}

// The list must read as a vector given the same pushes, sets and erases would, through the step from the one
// link in place to a block of its own and back after a clear.
TEST(AsmFatherLinksTest, ReadsAsAVectorUnderRandomEdits)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round)
    {
        AsmFatherLinks links;
        std::vector<AsmLink*> expected;
        for (int step = 0; step < 40; ++step)
        {
            const int what = static_cast<int>(random() % 6);
            AsmLink* link = Fake(static_cast<int>(random() % 8));
            if (what <= 2)
            {
                links.PushBack(link);
                expected.push_back(link);
            }
            else if (what == 3 && !expected.empty())
            {
                const size_t at = random() % expected.size();
                links.Set(at, link);
                expected[at] = link;
            }
            else if (what == 4)
            {
                auto it = std::find(expected.begin(), expected.end(), link);
                EXPECT_EQ(links.EraseFirst(link), it != expected.end());
                if (it != expected.end())
                    expected.erase(it);
            }
            else if (random() % 8 == 0)
            {
                links.Clear();
                expected.clear();
            }
            ASSERT_EQ(links, expected);
            ASSERT_EQ(links.size(), expected.size());
            ASSERT_EQ(links.empty(), expected.empty());
        }
        const AsmFatherLinks copy = links;
        EXPECT_EQ(copy, expected);
        AsmFatherLinks assigned;
        assigned.PushBack(Fake(9));
        assigned = links;
        EXPECT_EQ(assigned, expected);
        EXPECT_EQ(static_cast<std::vector<AsmLink*>>(links), expected);
    }
}

TEST(AsmFatherLinksTest, ReserveKeepsTheLinks)
{
    AsmFatherLinks links;
    links.PushBack(Fake(1));
    links.Reserve(10);
    links.PushBack(Fake(2));
    EXPECT_EQ(links, (std::vector<AsmLink*>{Fake(1), Fake(2)}));
    EXPECT_EQ(links.front(), Fake(1));
    EXPECT_EQ(links.back(), Fake(2));
    EXPECT_EQ(links[1], Fake(2));
}

// The block of a node with several fathers comes from the pool of the nodes and links, small and past the
// pool's largest block alike, and goes back to it when the list grows, is copied over or ends.
TEST(AsmFatherLinksTest, BlocksComeFromThePoolAndGoBackToIt)
{
    const size_t start = AsmPool::BytesHandedOut();
    for (const int count : {2, 5, 100, 300})
    {
        SCOPED_TRACE(count);
        {
            AsmFatherLinks links;
            std::vector<AsmLink*> expected;
            for (int i = 0; i < count; ++i)
            {
                links.PushBack(Fake(i));
                expected.push_back(Fake(i));
            }
            if (AsmPool::BytesInChunks() != 0)
            {
                EXPECT_GE(AsmPool::BytesHandedOut() - start, count * sizeof(AsmLink*));
            }
            AsmFatherLinks copy;
            copy.PushBack(Fake(1));
            copy.PushBack(Fake(2));
            copy = links;
            EXPECT_EQ(copy, expected);
            EXPECT_EQ(links, expected);
        }
        EXPECT_EQ(AsmPool::BytesHandedOut(), start);
    }
}
} // namespace
