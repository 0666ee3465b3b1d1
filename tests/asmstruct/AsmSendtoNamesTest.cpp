#include "AsmSendtoNames.h"
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <string_view>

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
// growth, a reservation in between and clearing: every entry keeps its key and its mappings, every name is
// found as a plain map finds it, and the roles regardless of letter case are those of every variant together.
TEST(AsmSendtoNamesTest, AnswersAsPlainMapsThroughGrowthReservationAndClearing)
{
    std::mt19937 random(15);
    AsmSendtoNames names;
    for (int round = 0; round < 3; ++round)
    {
        std::map<std::string, std::string> kept; // name -> the name it was last mapped to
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
            const std::size_t at = names.Insert(name);
            auto& mapped = kept[name];
            if (random() % 2)
            {
                // Adding a name may move the entries: the mapping goes by entry number.
                mapped = "new-" + std::to_string(i);
                const std::size_t to = names.Insert(mapped);
                kept.emplace(mapped, std::string());
                names.At(at).newEntry = to;
                names.At(at).isOld = true;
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
                const std::size_t other = names.Insert(variant);
                kept.emplace(variant, std::string());
                names.AddNoCaseRoles(other, 4);
                roles[variant] |= second | 4;
            }
            const std::string asked = randomName();
            const std::size_t found = names.Find(asked);
            ASSERT_EQ(found != AsmSendtoNames::kNone, kept.count(asked) == 1) << asked << " round " << round;
            const auto role_it = roles.find(Upper(asked));
            EXPECT_EQ(names.NoCaseRoles(asked), role_it == roles.end() ? 0 : role_it->second) << asked;
        }
        for (const auto& [name, mapped] : kept)
        {
            const std::size_t at = names.Find(name);
            ASSERT_NE(at, AsmSendtoNames::kNone) << name;
            const AsmSendtoNames::Entry& entry = names.At(at);
            EXPECT_EQ(entry.Key(), name);
            EXPECT_EQ(entry.isOld ? names.At(entry.newEntry).Key() : std::string_view(), mapped) << name;
        }
        names.Clear();
        EXPECT_EQ(names.Find("Pn-1"), AsmSendtoNames::kNone);
        EXPECT_EQ(names.Find(""), AsmSendtoNames::kNone);
        EXPECT_EQ(names.NoCaseRoles("PN-1"), 0);
    }
}

// Every byte value at every place of a name: a name and its upper-case form hash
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
            ASSERT_EQ(AsmSendtoNames::NoCaseHash(name), AsmSendtoNames::NoCaseHash(upper))
                << at << " " << byte;
            ASSERT_TRUE(AsmSendtoNames::EqualNoCase(name, upper)) << at << " " << byte;
            ASSERT_EQ(AsmSendtoNames::EqualNoCase(name, base), upper == Upper(base)) << at << " " << byte;
        }
}

// The letter-case table is made at the first question: roles added before it, a reservation before or after
// it and names added after it all count, and each variant of a name answers the roles of every variant.
TEST(AsmSendtoNamesTest, RolesAddedBeforeTheFirstLetterCaseQuestionCountAsThoseAddedAfterIt)
{
    struct Case
    {
        int askedFrom;  // names added before the first question
        int reservedAt; // names added before the reservation
    };
    for (const Case c : {Case{0, 0}, Case{300, 100}, Case{300, 500}, Case{600, 700}})
    {
        SCOPED_TRACE(c.askedFrom);
        AsmSendtoNames names;
        std::map<std::string, unsigned char> roles; // upper-case name -> roles
        for (int i = 0; i < 600; ++i)
        {
            if (i == c.reservedAt)
                names.Reserve(400);
            std::string name = "Pn-" + std::to_string(i % 250);
            if (i % 3 == 0)
                name = Upper(name);
            const auto role = static_cast<unsigned char>(1 << (i % 3));
            names.AddNoCaseRoles(names.Insert(name), role);
            roles[Upper(name)] |= role;
            if (i >= c.askedFrom)
            {
                ASSERT_EQ(names.NoCaseRoles("pN-" + std::to_string(i % 250)), roles[Upper(name)]) << i;
            }
        }
        for (const auto& [upper, expected] : roles)
            EXPECT_EQ(names.NoCaseRoles("p" + upper.substr(1)), expected) << upper;
        EXPECT_EQ(names.NoCaseRoles("PN-250"), 0);
    }
}
