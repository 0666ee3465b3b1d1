// A name kept as it is reaches the send-to mapping as one text handed in twice (a node whose new name follows
// its name). The mapping must come out as it does for two equal texts: every name's roles and partners, in
// either letter case, and the contradictions noted on the way.
#include "AsmStructUtils.h"
#include "LogCaptureTest.h"
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Call
{
    std::string oldName;
    std::string newName; // empty: the old name is kept, and handed in as one text
    int ambiguityAllowed = 0;
};

struct Outcome
{
    std::vector<std::string> conflicts;
    std::vector<std::string> answers;
    bool operator==(const Outcome&) const = default;
};

// Names with and without folders in both separators, letter-case variants, and the edge texts a path split
// must get right: a bare separator, a trailing one, none at all, the empty text.
const std::vector<std::string> kNames = {
    "a.prt", "A.PRT", "b.prt",    "/x/a.prt", "x\\a.prt",  "/y/b.prt", "c.jt",     "/",
    "dir/",  "",      "/top.prt", "\\c.jt",   "x/\\b.prt", "keep.prt", "KEEP.prt", "d",
};

Outcome MapAll(const std::vector<Call>& calls, bool keptAsOneText)
{
    AsmStructUtils::ClearSendtoMappings();
    Outcome outcome;
    for (const Call& call : calls)
    {
        if (!call.newName.empty())
            AsmStructUtils::AddSendtoMapping(call.oldName, call.newName, call.ambiguityAllowed,
                                             &outcome.conflicts);
        else if (keptAsOneText)
            AsmStructUtils::AddSendtoMapping(call.oldName, call.oldName, call.ambiguityAllowed,
                                             &outcome.conflicts);
        else
            AsmStructUtils::AddSendtoMapping(call.oldName, std::string(call.oldName), call.ambiguityAllowed,
                                             &outcome.conflicts);
    }
    for (const std::string& name : kNames)
    {
        outcome.answers.push_back(name + " -> " + AsmStructUtils::GetNewSendtoName(name) + " <- " +
                                  AsmStructUtils::GetOldSendtoName(name));
        for (int normalised : {0, 1})
            outcome.answers.push_back(std::to_string(AsmStructUtils::IsOldSendtoName(name, normalised)) +
                                      std::to_string(AsmStructUtils::IsNewSendtoName(name, normalised)));
    }
    AsmStructUtils::ClearSendtoMappings();
    return outcome;
}

class AsmStructSendToOneTextTest : public LogCaptureTest
{
};
} // namespace

TEST_F(AsmStructSendToOneTextTest, OneTextHandedInTwiceMapsAsTwoEqualTexts)
{
    // Edge sequences: a kept name met before and after it was mapped elsewhere, in both roles, in other
    // letter case, and with ambiguity allowed.
    const std::vector<std::vector<Call>> fixed = {
        {{"keep.prt", "", 0}},
        {{"keep.prt", "", 0}, {"keep.prt", "", 0}, {"KEEP.prt", "", 0}},
        {{"a.prt", "b.prt", 0}, {"a.prt", "", 0}, {"b.prt", "", 0}},
        {{"a.prt", "", 0}, {"a.prt", "b.prt", 0}, {"c.jt", "a.prt", 1}},
        {{"/x/a.prt", "", 0}, {"x\\a.prt", "", 1}, {"/", "", 0}, {"dir/", "", 0}, {"", "", 0}},
        {{"/top.prt", "/", 1}, {"/", "", 0}, {"top.prt", "", 0}},
    };
    for (size_t i = 0; i < fixed.size(); ++i)
    {
        SCOPED_TRACE("fixed sequence " + std::to_string(i));
        EXPECT_EQ(MapAll(fixed[i], true), MapAll(fixed[i], false));
    }
    std::mt19937 random(61);
    for (int round = 0; round < 300; ++round)
    {
        std::vector<Call> calls(1 + random() % 24);
        for (Call& call : calls)
        {
            call.oldName = kNames[random() % kNames.size()];
            if (random() % 2)
                call.newName = kNames[random() % kNames.size()];
            call.ambiguityAllowed = static_cast<int>(random() % 3 == 0);
        }
        SCOPED_TRACE("random round " + std::to_string(round));
        const Outcome kept = MapAll(calls, true);
        EXPECT_EQ(kept, MapAll(calls, false));
        if (HasFailure())
            break;
    }
}
