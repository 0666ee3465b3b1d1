#include "ZynHugePageHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The VmFlags line of the mapping that holds `address`, from the process's own map.
std::string FlagsOfMappingHolding(const void* address)
{
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line))
    {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (line.find(':') > line.find(' ') && (range >> std::hex >> from >> dash >> to) && dash == '-')
            inside = from <= target && target < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The program reserves at its start; blocks that earlier work freed would be served before the room, so the
// checks run in a fresh process of this test program.
void ExpectLaterHeapBlocksInTheAdvisedRoom()
{
    const size_t advised = ZynHugePageHeap::Reserve(64 << 20);
    ASSERT_GE(advised, 60u << 20);
    EXPECT_EQ(advised % ZynHugePageHeap::HUGE_PAGE, 0u);
    // Large blocks and a run of small ones come from the advised room once the old free top is used up
    // (the first block may begin below it), and they work.
    std::unique_ptr<char[]> large(new char[8 << 20]);
    // Wherever the heap starts, the same stretch of small pages lies below its huge ones: the first block
    // after the set-up begins that stretch below a huge page.
    const auto begin = reinterpret_cast<uintptr_t>(large.get());
    const uintptr_t belowHugePages =
        (begin / ZynHugePageHeap::HUGE_PAGE + 1) * ZynHugePageHeap::HUGE_PAGE - begin;
    EXPECT_GE(belowHugePages, ZynHugePageHeap::SMALL_PAGE_STRETCH - 16);
    EXPECT_LE(belowHugePages, ZynHugePageHeap::SMALL_PAGE_STRETCH + (64 << 10));
    EXPECT_EQ(FlagsOfMappingHolding(large.get()).find(" hg"), std::string::npos);
    large[0] = 'a';
    large[(8 << 20) - 1] = 'z';
    EXPECT_NE(FlagsOfMappingHolding(&large[(8 << 20) - 1]).find(" hg"), std::string::npos);
    std::unique_ptr<char[]> medium(new char[200 << 10]);
    EXPECT_NE(FlagsOfMappingHolding(medium.get()).find(" hg"), std::string::npos);
    std::vector<std::unique_ptr<int>> small;
    for (int i = 0; i < 10000; ++i)
        small.push_back(std::make_unique<int>(i));
    EXPECT_NE(FlagsOfMappingHolding(small.back().get()).find(" hg"), std::string::npos);
    EXPECT_EQ(*small.back(), 9999);
}

// Blocks placed before the switch keep their huge pages and their contents; blocks the heap grows by
// afterwards lie in room no longer advised.
void ExpectGrowthAfterTheSwitchOnSmallPages()
{
    ASSERT_GE(ZynHugePageHeap::Reserve(64 << 20), 60u << 20);
    std::unique_ptr<char[]> before(new char[4 << 20]);
    before[(4 << 20) - 1] = 'b';
    EXPECT_NE(FlagsOfMappingHolding(&before[(4 << 20) - 1]).find(" hg"), std::string::npos);
    const size_t switched = ZynHugePageHeap::KeepLaterGrowthOnSmallPages();
    EXPECT_GE(switched, 50u << 20);
    std::unique_ptr<char[]> after(new char[8 << 20]);
    after[(8 << 20) - 1] = 'a';
    const std::string flags = FlagsOfMappingHolding(&after[(8 << 20) - 1]);
    EXPECT_EQ(flags.find(" hg"), std::string::npos);
    EXPECT_NE(flags.find(" nh"), std::string::npos);
    EXPECT_NE(FlagsOfMappingHolding(&before[(4 << 20) - 1]).find(" hg"), std::string::npos);
    EXPECT_EQ(before[(4 << 20) - 1], 'b');
    EXPECT_EQ(after[(8 << 20) - 1], 'a');
}

// The exit code of a death test's child: 1 after its failed checks, written where the parent shows them.
int ExitWithFailuresShown()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed())
            std::cerr << result->GetTestPartResult(i).file_name() << ':'
                      << result->GetTestPartResult(i).line_number() << ": "
                      << result->GetTestPartResult(i).message() << '\n';
    return result->Failed() ? 1 : 0;
}
} // namespace

TEST(ZynHugePageHeap, LaterHeapBlocksLandInTheAdvisedRoom)
{
    if (kSanitized)
    {
        // The sanitizer's allocator owns the heap: nothing is changed.
        EXPECT_EQ(ZynHugePageHeap::Reserve(64 << 20), 0u);
        return;
    }
    // "threadsafe" starts the test program again for the checks instead of forking this process.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExpectLaterHeapBlocksInTheAdvisedRoom();
            std::exit(ExitWithFailuresShown());
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(ZynHugePageHeap, GrowthAfterTheSwitchStaysOnSmallPages)
{
    if (kSanitized)
    {
        EXPECT_EQ(ZynHugePageHeap::KeepLaterGrowthOnSmallPages(), 0u);
        return;
    }
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExpectGrowthAfterTheSwitchOnSmallPages();
            std::exit(ExitWithFailuresShown());
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(ZynHugePageHeap, RefusesRoomsOutsideOneHeapStep)
{
    EXPECT_EQ(ZynHugePageHeap::Reserve(0), 0u);
    EXPECT_EQ(ZynHugePageHeap::Reserve(size_t{1} << 40), 0u);
    const size_t usual = ZynHugePageHeap::DefaultReserve();
    EXPECT_EQ(usual % ZynHugePageHeap::HUGE_PAGE, 0u);
    EXPECT_LT(usual, size_t{1} << 31);
}
