#include "AsmKeyChains.h"
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// The previous item of each key as a plain map gives it.
std::vector<size_t> Expected(const std::vector<std::string>& keys)
{
    std::map<std::string, size_t> last;
    std::vector<size_t> previous;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        auto found = last.find(keys[i]);
        previous.push_back(found == last.end() ? AsmKeyChains::kNone : found->second);
        last[keys[i]] = i;
    }
    return previous;
}
} // namespace

// Random keys with many repeats, the empty key among them, with room announced for the list, for none and
// for a tenth of it (it grows while items come).
TEST(AsmKeyChainsTest, EachItemFindsThePreviousItemOfItsKeyAsAMapDoes)
{
    std::mt19937 random(15);
    for (const size_t count : {0u, 1u, 7u, 500u, 20000u})
        for (const size_t announced : {count, size_t{0}, count / 10})
        {
            std::vector<std::string> keys;
            for (size_t i = 0; i < count; ++i)
            {
                const unsigned pick = random() % (count / 3 + 2);
                keys.push_back(pick == 0 ? std::string() : "name_" + std::to_string(pick) + ".prt");
            }
            AsmKeyChains chains(announced);
            std::vector<size_t> previous;
            for (const std::string& key : keys)
                previous.push_back(chains.Add(key));
            EXPECT_EQ(previous, Expected(keys)) << count << " announced " << announced;
        }
}

// Keys that differ only in their last character or in letter case are keys of their own.
TEST(AsmKeyChainsTest, KeysMatchExactly)
{
    const std::vector<std::string> keys{"a.prt", "A.prt", "a.prt ", "a.prt", "a.pr", "A.prt"};
    AsmKeyChains chains(2);
    std::vector<size_t> previous;
    for (const std::string& key : keys)
        previous.push_back(chains.Add(key));
    EXPECT_EQ(previous, Expected(keys));
}
