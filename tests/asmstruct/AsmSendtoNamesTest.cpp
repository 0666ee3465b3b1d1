#include "AsmSendtoNames.h"
#include <gtest/gtest.h>
#include <cctype>
#include <map>
#include <random>
#include <string>

namespace
{
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

// Random names in mixed letter case, with the empty name and names that differ in length only, through table
// growth, a reservation in between and clearing: every entry keeps its key and texts, every name is found as a
// plain map finds it, and the roles regardless of letter case are those of every variant together.
TEST(AsmSendtoNamesTest, AnswersAsPlainMapsThroughGrowthReservationAndClearing)
{
    std::mt19937 random(15);
    AsmSendtoNames names;
    for (int round = 0; round < 3; ++round)
    {
        std::map<std::string, std::string> kept; // name -> the text kept beside it
        std::map<std::string, unsigned char> roles;
        auto randomName = [&]
        {
            const unsigned pick = random() % 2000;
            std::string name = pick == 0 ? std::string() : "Pn-" + std::to_string(pick);
            if (pick % 5 == 0)
                name = Upper(name);
            if (pick % 7 == 0)
                name += '\0'; // the length decides too
            if (pick % 11 == 0)
                name += "@[`{\xE4\xC4"; // beside the letters, and above ASCII, where only the call raises
            if (pick % 13 == 0)
                name = Upper(name);
            return name;
        };
        for (int i = 0; i < 4000; ++i)
        {
            if (i == 1000)
                names.Reserve(3000);
            const std::string name = randomName();
            const uint32_t at = names.Insert(name);
            auto& text = kept[name];
            if (random() % 2)
            {
                text = "new-" + std::to_string(i);
                names.At(at).newName = names.Keep(text);
            }
            const unsigned char role = static_cast<unsigned char>(1 + random() % 2);
            names.AddNoCaseRoles(at, role);
            roles[Upper(name)] |= role;
            if (random() % 3 == 0)
            {
                // A name kept as it is gets its second role at once, and a variant in other letter case
                // joins the roles of the first.
                const unsigned char second = static_cast<unsigned char>(1 + random() % 2);
                names.AddNoCaseRoles(at, second);
                const std::string variant = Upper(name);
                const uint32_t other = names.Insert(variant);
                kept.emplace(variant, std::string());
                names.AddNoCaseRoles(other, 4);
                roles[variant] |= second | 4;
            }
            const std::string asked = randomName();
            const uint32_t found = names.Find(asked);
            ASSERT_EQ(found != AsmSendtoNames::kNone, kept.count(asked) == 1) << asked << " round " << round;
            const auto role_it = roles.find(Upper(asked));
            EXPECT_EQ(names.NoCaseRoles(asked), role_it == roles.end() ? 0 : role_it->second) << asked;
        }
        for (const auto& [name, text] : kept)
        {
            const uint32_t at = names.Find(name);
            ASSERT_NE(at, AsmSendtoNames::kNone) << name;
            EXPECT_EQ(names.At(at).key, name);
            EXPECT_EQ(names.At(at).newName, text);
        }
        names.Clear();
        EXPECT_EQ(names.Find("Pn-1"), AsmSendtoNames::kNone);
        EXPECT_EQ(names.Find(""), AsmSendtoNames::kNone);
        EXPECT_EQ(names.NoCaseRoles("PN-1"), 0);
    }
}

// Every byte value at every place of two eight-byte blocks and a tail: a name and its upper-case form hash
// alike and compare equal, and two names compare equal exactly when their upper-case forms are the same.
TEST(AsmSendtoNamesTest, LetterCaseIsIgnoredForEveryByteAtEveryPlace)
{
    const std::string base = "Name_of_19_chars.pr";
    for (size_t at = 0; at < base.size(); ++at)
        for (int byte = 0; byte < 256; ++byte)
        {
            std::string name = base;
            name[at] = static_cast<char>(byte);
            const std::string upper = Upper(name);
            ASSERT_EQ(AsmSendtoNames::NoCaseHash(name), AsmSendtoNames::NoCaseHash(upper)) << at << " " << byte;
            ASSERT_TRUE(AsmSendtoNames::EqualNoCase(name, upper)) << at << " " << byte;
            ASSERT_EQ(AsmSendtoNames::EqualNoCase(name, base), upper == Upper(base)) << at << " " << byte;
        }
}
