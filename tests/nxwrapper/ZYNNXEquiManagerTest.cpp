/*
 * Checks the cache of local equivalents from two sides. The first test goes through real parts: it
 * removes a component and shows that the old answer stays until Clear is called on the manager.
 * The second drives Remember, Find and Forget directly and compares them with a std::map given the
 * same input. Both work on the one shared instance, so the cache test empties it before and after
 * its own entries.
 */
#include "ZYNNXEquiManager.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXPart.h"
#include <cstddef>
#include <map>
#include <random>
#include <vector>

using ZYNNXEquiManagerTest = NXWrapperTest;

TEST_F(ZYNNXEquiManagerTest, NoRemovedOccurrenceIsALocalEquivalentAfterClear)
{
    Write("leaf.prt", PartText("part"));
    Write("sub.prt", PartText("product", "<Component id=\"1\" name=\"LEAF\" file=\"leaf.prt\"/>\n"));
    Write("top.prt", PartText("product", "<Component id=\"1\" name=\"SUB\" file=\"sub.prt\"/>\n"));
    ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(top, nullptr);
    ZYNNXComponentList* all = top->GetRootComponent()->GetAllChildren();
    // The list holds SUB at index 0 and the LEAF below it at index 1, which gives the count of 2.
    ASSERT_EQ(all->count, 2);
    ZYNNXComponent* leafInTop = all->occurrences[1];
    ZYNNXComponent::TidyChildrenList(all);
    ZYNNXComponent* local = leafInTop->GetLocalEquivalent();
    ASSERT_NE(local, nullptr);

    ZYNNXPart* sub = leafInTop->GetDirectOwnerPart();
    ZYNNXComparator any;
    int removed = 0;
    // A comparator with nothing set matches the only child of sub.prt, so removed becomes 1.
    ASSERT_EQ(sub->GetComponentAssembly()->RemoveChildComponents(any, 0, removed), 0);
    ASSERT_EQ(removed, 1);
    // Until the cache is cleared NX answers what it looked up before.
    EXPECT_EQ(leafInTop->GetLocalEquivalent(), local);
    EXPECT_NE(local->WasRemoved(), 0);
    ZYNNXEquiManager::GetInstance().Clear();
    EXPECT_EQ(leafInTop->GetLocalEquivalent(), nullptr);
    EXPECT_EQ(local->GetLocalEquivalent(), nullptr);
}

// The cache answers as a map of component to equivalent would: on many components whose addresses lie close
// together, with answers replaced, null answers and an emptied cache.
TEST(ZYNNXEquiManagerCacheTest, AnswersAsAMapDoes)
{
    // Addresses only: the cache never reaches through them.
    std::vector<std::max_align_t> storage(5000);
    auto component = [&](size_t i) { return reinterpret_cast<ZYNNXComponent*>(&storage[i]); };
    ZYNNXEquiManager& cache = ZYNNXEquiManager::GetInstance();
    cache.Forget();
    std::map<const ZYNNXComponent*, ZYNNXComponent*> expected;
    std::mt19937 random(20);
    for (int step = 0; step < 20000; ++step)
    {
        const size_t i = random() % storage.size();
        // The extra value 5000 stands for a null equivalent, since valid indexes end at 4999.
        const size_t j = random() % (storage.size() + 1);
        ZYNNXComponent* equivalent = j == storage.size() ? nullptr : component(j);
        cache.Remember(component(i), equivalent);
        expected[component(i)] = equivalent;
    }
    // Walks every address, also those never drawn: 20000 draws over 5000 slots leave roughly 90 of
    // them unused, so hits and misses are both tested.
    for (size_t i = 0; i < storage.size(); ++i)
    {
        // Starts non-null, so a remembered null passes only if Find really writes it.
        ZYNNXComponent* answer = component(0);
        const auto found = expected.find(component(i));
        ASSERT_EQ(cache.Find(component(i), answer), found != expected.end()) << i;
        if (found != expected.end())
        {
            EXPECT_EQ(answer, found->second) << i;
        }
    }
    cache.Forget();
    ZYNNXComponent* answer = nullptr;
    for (size_t i = 0; i < storage.size(); ++i)
        EXPECT_FALSE(cache.Find(component(i), answer)) << i;
    // A remembered null is still a hit, unlike a component the cache knows nothing about.
    cache.Remember(component(7), nullptr);
    ASSERT_TRUE(cache.Find(component(7), answer));
    EXPECT_EQ(answer, nullptr);
    cache.Forget();
}
