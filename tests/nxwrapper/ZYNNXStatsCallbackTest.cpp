/*
 * Checks that the statistics hook hands each file and value to the registered callback unchanged
 * and in order, and does nothing once the callback is removed. The callback appends to a global
 * list, which each test clears first.
 */
#include "NXWrapperTestSupport.h"
#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<std::string, int>> gReported;

// Builds a std::string from file, which must not be null, so it relies on the hook to replace a
// null name.
void OnStats(const char* file, int value)
{
    gReported.emplace_back(file, value);
}

using ZYNNXStatsCallbackTest = NXWrapperTest;

// The hook reports through the registered callback exactly what it is given, the part counters included.
TEST_F(ZYNNXStatsCallbackTest, HookReportsEveryValueThroughTheRegisteredCallback)
{
    gReported.clear();
    ZYNNXSysUtils_SetStatsCallbackMethod(&OnStats);
    const std::vector<std::pair<std::string, int>> sent = {{"/w/a.prt", 80}, {"/w/a.prt", 81}, {"b.prt", 82},
                                                           {"b.prt", 83},    {"c.prt", 84},    {"", 5}};
    for (const auto& [file, value] : sent)
        ZYNNXSysUtils_FireStatsCallbackForTests(file.c_str(), value);
    // A null file name reaches the callback as an empty string, hence the extra expected pair.
    ZYNNXSysUtils_FireStatsCallbackForTests(nullptr, 10);
    std::vector<std::pair<std::string, int>> expected = sent;
    expected.emplace_back("", 10);
    EXPECT_EQ(gReported, expected);
}

TEST_F(ZYNNXStatsCallbackTest, HookWithoutCallbackReportsNothing)
{
    gReported.clear();
    ZYNNXSysUtils_SetStatsCallbackMethod(&OnStats);
    // Registering null removes the callback set just before.
    ZYNNXSysUtils_SetStatsCallbackMethod(nullptr);
    ZYNNXSysUtils_FireStatsCallbackForTests("a.prt", 80);
    EXPECT_TRUE(gReported.empty());
}
} // namespace
