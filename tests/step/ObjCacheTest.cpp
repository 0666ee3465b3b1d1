#include "ZynObjCache.h"

#include <gtest/gtest.h>
#include <map>

namespace
{
Obj* Fake(std::uintptr_t n)
{
    return reinterpret_cast<Obj*>(n * 16);
}
} // namespace

// Whatever order the instance numbers come in, the cache answers as a plain map would: appended, out of
// order, set again in either part, the marker, never set; its entries come in number order.
TEST(ObjCacheTest, AnswersAsAMapWhateverTheOrderOfNumbers)
{
    const std::vector<std::vector<std::uint32_t>> orders = {
        {1, 2, 3, 10, 20},        // model order
        {20, 10, 3, 2, 1},        // backwards: all but the first beside the arrays
        {5, 1, 7, 6, 9, 2, 9, 5}, // mixed, with numbers set again
        {},
    };
    Obj* const marker = reinterpret_cast<Obj*>(~std::uintptr_t{0});
    for (const auto& order : orders)
    {
        ZynObjCache cache;
        std::map<std::uint32_t, Obj*> expected;
        std::uintptr_t serial = 1;
        for (std::uint32_t instance : order)
        {
            Obj* value = serial % 3 == 0 ? marker : Fake(serial);
            ++serial;
            cache.Set(instance, value);
            expected[instance] = value;
        }
        const auto check = [&]
        {
            for (std::uint32_t instance = 0; instance <= 25; ++instance)
            {
                const auto found = expected.find(instance);
                EXPECT_EQ(cache.Find(instance), found == expected.end() ? nullptr : found->second) << instance;
            }
        };
        check();
        // Set again, every other number, in the arrays and beside them.
        bool again = true;
        for (auto& [instance, value] : expected)
        {
            if ((again = !again))
                continue;
            value = Fake(instance + 100);
            cache.Set(instance, value);
        }
        check();
        const std::vector<std::pair<std::uint32_t, Obj*>> entries(expected.begin(), expected.end());
        EXPECT_EQ(cache.Entries(), entries);
        cache.Clear();
        EXPECT_EQ(cache.Find(order.empty() ? 1 : order.front()), nullptr);
        EXPECT_TRUE(cache.Entries().empty());
    }
}
