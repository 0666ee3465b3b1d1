#include "ZynTSLIdMap.h"
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace
{
// Adds, asks for, takes out and looks up the keys the generator gives, beside a map of the key texts, and
// compares every answer and, at the end, every entry; the values are the step that set them, as Value.
template <typename Value>
void CompareWithMapOfTexts(const std::string& scenario, const std::function<std::string(std::mt19937&)>& key,
                           unsigned seed)
{
    std::mt19937 random(seed);
    const auto valueOf = [](int step) -> Value
    {
        if constexpr (std::is_same_v<Value, std::string>)
            return "value " + std::to_string(step);
        else
            return static_cast<Value>(step);
    };
    ZynTSLIdMap<Value> map("ID");
    std::map<std::string, Value> expected;
    for (int step = 0; step < 6000; ++step)
    {
        const std::string added = key(random);
        const unsigned action = random() % 8;
        // Once in a while everything goes, and the table starts again where the next number lies.
        if (step % 2500 == 2499)
        {
            map.Clear();
            expected.clear();
        }
        else if (action < 5)
        {
            map[added] = valueOf(step);
            expected[added] = valueOf(step);
        }
        else if (action == 5)
        {
            map.Erase(added);
            expected.erase(added);
        }
        else
        {
            // A key asked for with [] is made with a value-initialised value.
            ASSERT_EQ(map[added], expected[added]) << scenario << ": " << added;
        }
        const std::string probe = key(random);
        const Value* found = map.Find(probe);
        const auto it = expected.find(probe);
        ASSERT_EQ(found != nullptr, it != expected.end()) << scenario << ": " << probe << " at step " << step;
        if (found)
        {
            ASSERT_EQ(*found, it->second) << scenario << ": " << probe;
        }
        ASSERT_EQ(map.Size(), expected.size()) << scenario << " at step " << step;
    }
    for (const auto& [text, value] : expected)
    {
        const Value* found = map.Find(text);
        ASSERT_NE(found, nullptr) << scenario << ": " << text;
        EXPECT_EQ(*found, value) << scenario << ": " << text;
    }
}

// Numbers in a run from start, step apart, read in turn: the keys of a written file read in file order.
struct NumberRun
{
    uint64_t start;
    int step;
    uint64_t next = 0;
    bool begun = false;

    uint64_t Next()
    {
        if (!begun)
        {
            begun = true;
            next = start;
        }
        else
            next = step > 0 ? next + static_cast<uint64_t>(step) : next - static_cast<uint64_t>(-step);
        return next;
    }
};
} // namespace

// The table follows the numbers wherever their span starts and in whichever direction it grows: numbers far
// above zero read upwards and downwards, a few far ones among them that stay hashed until the span reaches
// them, numbers far apart, keys that are no plain numbers; the table emptied by a clear starts again.
TEST(ZynTSLIdMapTest, AnswersAsAMapOfTextsWhereverTheNumbersStart)
{
    struct Scenario
    {
        std::string name;
        std::function<std::string(std::mt19937&)> key;
    };
    const auto id = [](uint64_t number) { return "ID" + std::to_string(number); };
    const auto upwards = std::make_shared<NumberRun>(NumberRun{53000, 4});
    const auto downwards = std::make_shared<NumberRun>(NumberRun{900000, -3});
    const auto sparse = std::make_shared<NumberRun>(NumberRun{120000, 12});
    // As far apart as the table of an int (nine slots an entry) or of a text (two) may hold them.
    const auto downwardsAtTheLimit = std::make_shared<NumberRun>(NumberRun{700000, -9});
    const auto downwardsAtTheTextLimit = std::make_shared<NumberRun>(NumberRun{300000, -2});
    const std::vector<Scenario> scenarios = {
        {"upwards from far above zero", [=](std::mt19937& random)
         { return random() % 3 == 0 ? id(53000 + random() % 30000) : id(upwards->Next()); }},
        {"downwards from far above zero", [=](std::mt19937& random)
         { return random() % 3 == 0 ? id(880000 + random() % 25000) : id(downwards->Next()); }},
        {"a window and far numbers below and above it",
         [=](std::mt19937& random)
         {
             const unsigned kind = random() % 10;
             if (kind < 6)
                 return id(70000 + random() % 4000);
             if (kind < 8)
                 return id(60000 + random() % 30000);
             return id(random() % 2 == 0 ? random() % 500 : 1000000000 + random() % 100);
         }},
        {"downwards as far apart as the table may hold", [=](std::mt19937& random)
         { return id(random() % 2 == 0 ? downwardsAtTheLimit->Next() : downwardsAtTheTextLimit->Next()); }},
        {"sparser than the table may hold", [=](std::mt19937& random)
         { return random() % 4 == 0 ? id(random() % 200000) : id(sparse->Next()); }},
        {"numbers and other keys",
         [=](std::mt19937& random)
         {
             const unsigned kind = random() % 6;
             if (kind == 0)
                 return "ID0" + std::to_string(random() % 40);
             if (kind == 1)
                 return "x" + std::to_string(random() % 40);
             if (kind == 2)
                 return std::string("ID");
             return id(5000 + random() % 1500);
         }},
    };
    unsigned seed = 20261219;
    for (const Scenario& scenario : scenarios)
    {
        CompareWithMapOfTexts<int>(scenario.name, scenario.key, seed++);
        CompareWithMapOfTexts<std::string>(scenario.name, scenario.key, seed++);
    }
}

// Read in turn, each number of a run just past the last one: every entry stays found as the table grows below
// and above its first number.
TEST(ZynTSLIdMapTest, RunsAboveAndBelowTheFirstNumberStayFound)
{
    ZynTSLIdMap<uint32_t> map("");
    std::map<uint64_t, uint32_t> expected;
    uint32_t value = 1;
    for (uint64_t offset = 0; offset < 20000; offset += 2)
    {
        for (const uint64_t number : {400000 + offset, 400000 - offset - 1})
        {
            map[std::to_string(number)] = value;
            expected[number] = value++;
        }
    }
    ASSERT_EQ(map.Size(), expected.size());
    for (uint64_t number = 380000 - 10; number < 420000 + 10; ++number)
    {
        const uint32_t* found = map.Find(std::to_string(number));
        const auto it = expected.find(number);
        ASSERT_EQ(found != nullptr, it != expected.end()) << number;
        if (found)
        {
            ASSERT_EQ(*found, it->second) << number;
        }
    }
}
